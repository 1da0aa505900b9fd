// window.porukaneTest, the one object the page offers tests and figures (test-contract.js says
// what each of its calls gives), asleep until a test first calls it: nothing is made or posted
// for it before. Its first call loads test-contract.js, whose page half tells the runner to
// start watching. The marks on the performance timeline are set here, in play too: they cost the
// page no task.
import { audio } from './page-audio.js';
import { port, post } from './page-port.js';

/** @typedef {import('./test-contract.js').PageContract} PageContract */

export const testHook = {
  /** @type {string[]} each state the music took, in order, since sound.js loaded */
  musicStates: [],
  /** @type {PageContract | null} the contract, once loaded */
  contract: null,
  /** @type {Promise<PageContract> | null} */
  loading: null,
};

/** @returns {Promise<PageContract>} */
function wake() {
  if (!testHook.loading) {
    testHook.loading = import('./test-contract.js').then(({ pageContract }) => {
      const contract = pageContract(post, () => (audio.sound ? audio.sound.state : null), () => port.gone);
      testHook.contract = contract;
      port.tests = contract.heard;
      return contract;
    });
  }
  return testHook.loading;
}

export function offerToTests() {
  audio.loaded.then((sound) => sound.addEventListener('change', () => testHook.musicStates.push(sound.state)), () => {});
  Object.defineProperty(window, 'porukaneTest', {
    value: Object.freeze({
      boardState() {
        wake();
        return testHook.contract ? testHook.contract.boardState() : null;
      },
      snapshot: () => wake().then((contract) => contract.snapshot()),
      music: () => (audio.sound ? audio.sound.state : null),
      musicStates: testHook.musicStates,
      stopMusic() {
        if (audio.sound) audio.sound.stop();
      },
      /** @param {number} card @param {number} x @param {number} y */
      moveCard: (card, x, y) => wake().then((contract) => contract.moveCard(card, x, y)),
    }),
  });
}

// The first frame of the board with its cards is shown.
export const markDrawn = () => performance.mark('board-drawn');
// A frame drawn from a denser set of pictures is shown.
/** @param {number} density */
export const markDenser = (density) => performance.mark('pictures-denser', { detail: { density } });

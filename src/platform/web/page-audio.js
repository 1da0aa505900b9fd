// The music on the page: sound.js, asked for at once, plays and stops as the core calls (the
// core holds the start of play's call until the board is shown), and the player's activations
// unlock the audio: browsers let audio start only inside one (HTML: keydown, mousedown,
// pointerdown for a mouse, pointerup for touch and pen, touchend; not touchstart).
import { pointer } from './page-pointer.js';
import { tuneWorker } from './page-tune.js';

/** @typedef {import('./sound.js').Sound} Sound */

export const audio = {
  /** @type {Sound | null} the music, once sound.js has loaded */
  sound: null,
  /** @type {boolean | null} the core's last music call, until the music has loaded */
  wanted: null,
  drawn: false,  // the board is drawn: the tune may render
  /** @type {Promise<Sound>} the music, once loaded (never, where sound.js cannot be had) */
  loaded: import('./sound.js').then((m) => m.sound),
};

function apply() {
  const { sound, wanted } = audio;
  if (wanted === null || !sound) return;
  if (wanted) sound.play();
  else sound.stop();
  audio.wanted = null;
}

audio.loaded.then((sound) => {
  audio.sound = sound;
  if (audio.drawn) sound.drawn(tuneWorker);
  apply();
}, () => {});

/** The core's music call. @param {boolean} play */
export function musicCall(play) {
  audio.wanted = play;
  apply();
}

// The board is drawn: the tune renders now, whether or not anyone has tapped yet.
export function renderTune() {
  audio.drawn = true;
  if (audio.sound) audio.sound.drawn(tuneWorker);
}

function unlock() {
  if (audio.sound) audio.sound.unlock();
}

// Of the activations, the release of a press (the pointer's or the mouse's), once the release has
// gone to the runner: making the audio context can hold the page's thread a while, and the card
// turns meanwhile. A mouse's press has activated the page by then, which lets the audio start.
export function listenForActivations() {
  window.addEventListener('keydown', unlock, true);
  window.addEventListener('touchend', unlock, true);
  pointer.afterRelease = unlock;
}

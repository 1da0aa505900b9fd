// The runner: the core (core.wasm, through core-binding.js), its clock, and the drawing of each
// frame's draws (drawing.js) with the texts (texts.js). A module worker where the browser can hand
// it the canvas (OffscreenCanvas), so the cards drift 64 times a second without the page's own
// thread; elsewhere porukane.js runs it on the page with run(port, canvas). Its messages are
// listed in messages.js.
import { pictures as kPictures } from './board-constants.js';
import { startCore } from './core-binding.js';
import { paintFrame, textsOf } from './drawing.js';
import { toPage, toRunner } from './messages.js';
import { TextImages, loadFace, textsHere } from './texts.js';

/**
 * @typedef {import('./messages.js').ToPage} ToPage
 * @typedef {import('./messages.js').ToRunner} ToRunner
 * @typedef {ReturnType<typeof import('./test-contract.js').runnerContract>} RunnerContract
 */

const frameSoon = typeof requestAnimationFrame === 'function'
  ? (f) => requestAnimationFrame(f)
  : (f) => setTimeout(() => f(performance.now()), 16);

class Runner {
  constructor(port, canvas) {
    this.port = port;
    this.canvas = canvas;
    this.g = null;
    this.core = null;
    this.pictures = [];           // by the core's numbering: { image, density }, decoded
    this.later = 0;               // the pictures after the first frame's that have arrived
    this.size = null;             // the backing store the page measured: { width, height }
    this.idle = false;            // the board is drawn and the page has been idle since
    this.density = 1;             // the set the board is drawn from
    this.loading = 0;             // the denser set on its way, or 0
    this.missing = new Set();     // denser sets that could not be had
    this.denserShown = 0;         // a denser set swapped in, to be told once a frame shows it
    this.values = ['', ''];       // the texts by role, as the core last told them
    this.drawnOnce = false;
    this.visible = true;
    this.looping = false;
    this.failed = false;
    // The texts are rendered here where the engine has fonts in workers, or on the page when it
    // runs there; else (WebKit's workers) the page renders them.
    this.textsHere = textsHere();
    this.texts = new TextImages(this.textsHere ? null
      : (role, value, points, colour) => this.send({ type: toPage.text, role, value, points, colour }));
    // A text that came after the frames that wanted it: the next frame repaints all.
    this.texts.onArrived = () => {
      if (this.drawnOnce) this.core.invalidate();
      this.whenReady();
    };
    // The test contract's half, loaded on its first message (test-contract.js): until a test
    // asks, nothing is made or sent for tests.
    /** @type {RunnerContract | null} */
    this.contract = null;
    /** @type {Promise<RunnerContract> | null} */
    this.contractLoading = null;
    this.frame = this.frame.bind(this);
    port.onmessage = (event) => this.heard(event.data);
  }

  /**
   * @param {ToPage} message
   * @param {Transferable[]} [transfer]
   */
  send(message, transfer) {
    this.port.postMessage(message, transfer || []);
  }

  // A message of the test contract's page half: its runner half loaded on the first, then each
  // handed to it in order.
  /** @param {ToRunner} m */
  wakeContract(m) {
    if (!this.contractLoading) {
      this.contractLoading = import('./test-contract.js').then(({ runnerContract }) => {
        this.contract = runnerContract((message, transfer) => this.send(message, transfer), () => this.core.boardDump(), () => {
          const { width, height } = this.canvas;
          return { width, height, pixels: this.g.getImageData(0, 0, width, height).data };
        }, this.drawnOnce, (card, x, y) => this.core.moveCard(card, x, y));
        return this.contract;
      });
    }
    this.contractLoading.then((contract) => contract.heard(m, this.looping), () => {});
  }

  fail(what) {
    if (this.failed) return;
    this.failed = true;
    this.looping = false;
    this.send({ type: toPage.failed, what });
  }

  start(bytes) {
    this.g = this.canvas.getContext('2d', { alpha: false, willReadFrequently: false });
    startCore(bytes, (play) => this.send({ type: toPage.sound, play })).then((core) => {
      this.core = core;
      const { width, height } = this.size || this.canvas;
      core.placeOn(width, height);
      this.values = [core.text(0), core.text(1)];
      this.whenReady();
    }).catch(() => this.fail('core.wasm'));
  }

  // The texts the frame's table says changed, read.
  readTexts(frame) {
    for (let role = 0; role < this.values.length; ++role) {
      if (frame.textsChanged & (1 << role)) this.values[role] = this.core.text(role);
    }
  }

  text(role, points, colour) {
    return this.texts.image(role, this.values[role], points, colour).image;
  }

  // The first frame waits for the core, its pictures and its texts (the face comes with them):
  // its table is read, as soon as the core is in, to ask for the texts at their size (they render
  // while the pictures are still on their way), and made again once all is there.
  whenReady() {
    if (this.failed || !this.core) return;
    if (!this.drawnOnce) {
      const frame = this.core.frame();
      this.readTexts(frame);
      this.core.invalidate();
      const missing = textsOf(frame).filter(({ role, points, colour }) =>
        !this.texts.image(role, this.values[role], points, colour).exact);
      if (missing.length > 0 || !kPictures.first.every((n) => this.pictures[n])) return;
    }
    this.denser();
    if (this.looping || !this.visible) return;
    this.looping = true;
    frameSoon(this.frame);
  }

  frame(now) {
    if (!this.looping || this.failed) return;
    if (!this.visible) {
      this.looping = false;
      return;
    }
    // A new backing store, in the task that repaints it all: no frame shows it empty.
    if (this.size && (this.size.width !== this.canvas.width || this.size.height !== this.canvas.height)) {
      this.canvas.width = this.size.width;
      this.canvas.height = this.size.height;
    }
    const ticks = this.core.advance(now);
    const frame = this.core.frame();
    this.readTexts(frame);
    paintFrame(this.g, frame, (n) => this.pictures[n], (role, points, colour) => this.text(role, points, colour));
    const drew = frame.regions > 0;
    const first = !this.drawnOnce;
    if (first) {
      this.drawnOnce = true;
      this.send({ type: toPage.drawn });
      // The core's start of play's music call comes now, from inside this call.
      this.core.boardShown();
      setTimeout(() => this.fetchLaterPictures(), 0);
    }
    if (this.denserShown && drew) {
      const density = this.denserShown;
      this.denserShown = 0;
      this.send({ type: toPage.denser, density, files: kPictures.denser[density - 2].filter((f) => f !== null) });
    }
    if (this.contract) this.contract.frame(now, first, ticks, drew);
    frameSoon(this.frame);
  }

  // The pictures after the first frame's, asked for by the runner itself once the board is drawn:
  // the page's thread does nothing for them.
  fetchLaterPictures() {
    kPictures.files.forEach((file, n) => {
      if (!file || kPictures.first.includes(n)) return;
      fetch(file).then((response) => {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return response.blob();
      }).then((blob) => this.decode(n, blob)).catch(() => this.fail(file));
    });
  }

  decode(n, blob) {
    createImageBitmap(blob).then((bitmap) => this.arrived(n, bitmap)).catch(() => this.fail('picture ' + n));
  }

  arrived(n, bitmap) {
    this.pictures[n] = { image: bitmap, density: 1 };
    if (!kPictures.first.includes(n)) ++this.later;
    if (this.core) this.core.pictureReady(n);
    this.whenReady();
  }

  // The denser set the board's scale draws from (the core's choice), once the board is drawn with
  // every picture and the page is idle: all its pictures fetched and decoded, then swapped in at
  // once, and the whole board repainted from them in the next frame. Until then, and for good if
  // one of them cannot be had (offline, before the device ever used them), the board is drawn
  // from the pictures it has. A set no denser than the one in use is not fetched.
  denser() {
    const all = kPictures.files.filter((f, n) => f && !kPictures.first.includes(n)).length;
    if (!this.drawnOnce || !this.idle || this.later < all || this.loading || this.failed) return;
    const density = this.core.pictureDensity();
    if (density <= this.density || this.missing.has(density)) return;
    this.loading = density;
    const files = kPictures.denser[density - 2];
    Promise.all(files.map((file) => file && fetch(file).then((response) => {
      if (!response.ok) throw new Error(file + ': ' + response.status);
      return response.blob();
    }).then((blob) => createImageBitmap(blob)))).then((bitmaps) => {
      for (const [n, image] of bitmaps.entries()) {
        if (!image) continue;
        this.pictures[n].image.close();
        this.pictures[n] = { image, density };
      }
      this.density = density;
      this.denserShown = density;
      this.core.invalidate();
    }, () => this.missing.add(density)).then(() => {
      this.loading = 0;
      this.denser();
    });
  }

  /** @param {ToRunner} m */
  heard(m) {
    if (this.failed) return;
    switch (m.type) {
      case toRunner.canvas:
        this.canvas = m.canvas;
        break;
      case toRunner.core:
        this.start(m.bytes);
        break;
      case toRunner.picture:
        if ('bitmap' in m) this.arrived(m.picture, m.bitmap);
        else this.decode(m.picture, m.blob);
        break;
      case toRunner.face:
        // Where the texts are not rendered here, the face goes back to the page.
        if (this.textsHere) {
          loadFace(/** @type {any} */ (self).fonts || document.fonts, m.bytes).then((loaded) => this.texts.faceIn(loaded));
        } else {
          this.send({ type: toPage.face, bytes: m.bytes }, m.bytes ? [m.bytes] : []);
        }
        break;
      case toRunner.text:
        this.texts.arrived(m.role, m.value, m.points, m.colour, m.bitmap);
        break;
      case toRunner.press:
        if (this.drawnOnce) this.core.press(m.x, m.y, m.px, m.py, m.t);
        break;
      case toRunner.release:
        if (this.drawnOnce && this.core.release(m.x, m.y) && this.contract) this.contract.clicked(m.t);
        break;
      case toRunner.place:
        // The board placed at once, so that a press after this message hits what the player saw;
        // the backing store takes the size in the next frame, which repaints it all.
        this.size = { width: m.width, height: m.height };
        if (this.core) {
          this.core.placeOn(m.width, m.height);
          this.denser();
        }
        break;
      case toRunner.idle:
        this.idle = true;
        this.whenReady();
        break;
      case toRunner.visible:
        this.visible = m.visible;
        if (!this.visible && this.core) this.core.pause();
        this.whenReady();
        break;
      case toRunner.watch:
      case toRunner.snapshot:
      case toRunner.move:
        this.wakeContract(m);
        break;
    }
  }
}

export function run(port, canvas) {
  return new Runner(port, canvas);
}

// As a worker, the runner is the whole script.
if (typeof WorkerGlobalScope === 'function' && self instanceof WorkerGlobalScope) run(self, null);

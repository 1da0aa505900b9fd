// The page's tune against the desktop's: node tune_test.mjs TUNE.wasm MUSICBOX.wav
// tune.wasm (the music box's synthesiser compiled for the page) must give musicbox.wav's samples,
// every one of them exactly, in the loop's opening rendered on its own as in the whole loop: the
// same C++ in IEEE double arithmetic on both sides, rounded to the same 16-bit steps. Only the C
// libraries' exp, sin, cos and pow differ (glibc's natively, musl's in the wasm); a difference of
// an ulp there would have to fall right on a rounding boundary of a 16-bit step to show, and none
// does.
// Also prints how long the render takes here, instantiated from bytes as the page does.
import { existsSync, readFileSync } from 'node:fs';

const [tunePath, wavPath] = process.argv.slice(2);
if (!tunePath || !wavPath) {
  console.error('usage: node tune_test.mjs TUNE.wasm MUSICBOX.wav');
  process.exit(2);
}
if (!existsSync(tunePath)) {
  console.error(`tune test: no ${tunePath}: run scripts/build-web first`);
  process.exit(1);
}

let failed = 0;
function expect(condition, message) {
  if (condition) return;
  console.log(`FAIL ${message}`);
  failed += 1;
}

// The WAV's format and its 16-bit samples, chunk by chunk.
function readWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (at) => bytes.subarray(at, at + 4).toString('latin1');
  if (tag(0) !== 'RIFF' || tag(8) !== 'WAVE') throw new Error('not a RIFF/WAVE file');
  const wav = {};
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = view.getUint32(at + 4, true);
    if (tag(at) === 'fmt ') {
      wav.format = view.getUint16(at + 8, true);
      wav.channels = view.getUint16(at + 10, true);
      wav.rate = view.getUint32(at + 12, true);
      wav.bits = view.getUint16(at + 22, true);
    } else if (tag(at) === 'data') {
      wav.samples = new Int16Array(size / 2);
      for (let i = 0; i < wav.samples.length; ++i) wav.samples[i] = view.getInt16(at + 8 + 2 * i, true);
    }
    at += 8 + size + (size & 1);
  }
  return wav;
}

const wav = readWav(readFileSync(wavPath));
expect(wav.format === 1 && wav.channels === 1 && wav.bits === 16,
  `musicbox.wav is mono 16-bit PCM (format ${wav.format}, ${wav.channels} channels, ${wav.bits} bits)`);

// As the page's worker does it: the opening, then the whole loop.
const started = performance.now();
const { instance } = await WebAssembly.instantiate(readFileSync(tunePath), {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: { proc_exit(code) { throw new Error(`exit ${code}`); } },
});
const tune = instance.exports;
tune._initialize();
const openingAt = tune.tune_opening();
const opening = new Float32Array(tune.memory.buffer, openingAt, tune.tune_opening_length()).slice();
const openingSeconds = (performance.now() - started) / 1000;
const at = tune.tune_loop();
const samples = new Float32Array(tune.memory.buffer, at, tune.tune_length());
const seconds = (performance.now() - started) / 1000;

expect(tune.tune_rate() === wav.rate, `the rate: ${tune.tune_rate()} Hz, musicbox.wav's ${wav.rate} Hz`);
expect(samples.length === wav.samples.length,
  `the length: ${samples.length} samples, musicbox.wav's ${wav.samples.length}`);
let differing = 0;
let largest = 0;
let first = -1;
for (let i = 0; i < Math.min(samples.length, wav.samples.length); ++i) {
  const difference = Math.abs(samples[i] * 32768 - wav.samples[i]);
  if (difference === 0) continue;
  differing += 1;
  largest = Math.max(largest, difference);
  if (first < 0) first = i;
}
// Scaled for a peak other than the loop's own, every sample would differ a little: tune.cpp's
// kLoopPeak must be the loop's, as tune_loop_peak() gives it.
const hex = (x) => Buffer.from(new Float64Array([x]).buffer).toString('hex');
expect(differing === 0,
  `${differing} samples differ from musicbox.wav's, by up to ${largest} steps of 16 bits (the first at ${first}); ` +
  `the loop's own peak: ${tune.tune_loop_peak()} (bytes ${hex(tune.tune_loop_peak())}, little-endian)`);
let peak = 0;
for (const s of samples) peak = Math.max(peak, Math.abs(s));
expect(peak > 0.5, `the tune is there: peak ${peak}`);

// The opening, rendered on its own and scaled for the loop's peak known ahead, is the loop's own
// first seconds: the loop takes over from it without a seam.
expect(opening.length > 0 && opening.length < wav.samples.length, `the opening's length: ${opening.length} samples`);
let openingDiffers = 0;
for (let i = 0; i < opening.length; ++i) openingDiffers += opening[i] * 32768 === wav.samples[i] ? 0 : 1;
expect(openingDiffers === 0, `${openingDiffers} of the opening's ${opening.length} samples differ from musicbox.wav's`);

console.log(`  the opening's ${opening.length} samples in ${openingSeconds.toFixed(2)} s; ` +
  `the loop's ${samples.length} samples at ${tune.tune_rate()} Hz rendered in ${seconds.toFixed(2)} s`);
console.log(failed === 0 ? 'PASS tune.wasm gives musicbox.wav\'s samples exactly' : `${failed} checks failed`);
process.exit(failed === 0 ? 0 : 1);

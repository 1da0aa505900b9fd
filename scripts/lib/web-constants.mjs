// The page's constants, taken from the core's own definitions: runs page-constants.wasm (built
// from src/platform/web/page_constants.cpp with the core's headers) under node, asks it for them
// (porukane_page_constants) and writes them as the module board-constants.js; fills them into
// index.html too, with the files its head asks for at once.
//
//   node web-constants.mjs PAGE-CONSTANTS.wasm WEB_SOURCES OUT_DIR
//
// writes OUT_DIR/board-constants.js and OUT_DIR/index.html (from WEB_SOURCES/index.html, without
// its comments and indentation):
//   @BOARD_WIDTH@, @BOARD_HEIGHT@   the board's size
//   @FIRST_FRAME_FILES@             the files the first frame needs but the runner's script (its
//                                   worker asks for that itself), as a list: the core, the first
//                                   frame's pictures and the texts' face
//   @FIRST_FRAME_PICTURES@          the first frame's pictures among them, as a list
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [wasm, sources, out] = process.argv.slice(2);
if (!wasm || !sources || !out) {
  console.error('usage: node web-constants.mjs PAGE-CONSTANTS.wasm WEB_SOURCES OUT_DIR');
  process.exit(2);
}

const { instance } = await WebAssembly.instantiate(readFileSync(wasm), {
  wasi_snapshot_preview1: { proc_exit(code) { throw new Error(`exit ${code}`); } },
});
const exports = instance.exports;
exports._initialize();
const at = exports.porukane_page_constants();
const bytes = new Uint8Array(exports.memory.buffer, at);
const constants = JSON.parse(new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))));

const { board, core, pictures, face } = constants;
const firstFrame = [core.file, ...pictures.first.map((n) => pictures.files[n]), face.file];

let html = readFileSync(join(sources, 'index.html'), 'utf8');
for (const [slot, value] of [['@BOARD_WIDTH@', board.width], ['@BOARD_HEIGHT@', board.height],
  ['@FIRST_FRAME_FILES@', JSON.stringify(firstFrame)],
  ['@FIRST_FRAME_PICTURES@', JSON.stringify(pictures.first.map((n) => pictures.files[n]))]]) {
  if (!html.includes(slot)) throw new Error(`index.html has no ${slot}`);
  html = html.replaceAll(slot, String(value));
}

// The page as it is sent: without its comments and its lines' indentation, which the page's own
// script and requests wait behind (1.3 KB less gzipped, of 3.3). Its source, src/platform/web's
// index.html, keeps them.
html = html.replace(/<!--[\s\S]*?-->\n?/g, '').replace(/\/\*[\s\S]*?\*\/\n?/g, '')
  .replace(/^[ \t]*\/\/.*\n/gm, '').replace(/^[ \t]+/gm, '');

const module = [
  '// Made by the build (scripts/lib/web-constants.mjs): what the page needs to know',
  '// of the core. Not to be edited: src/platform/web/page_table.h says it.',
  ...Object.entries(constants).map(([name, value]) => `export const ${name} = Object.freeze(${JSON.stringify(value)});`),
  '',
].join('\n');

mkdirSync(out, { recursive: true });
for (const [name, text] of [['board-constants.js', module], ['index.html', html]]) {
  writeFileSync(join(out, `${name}.new`), text);
  renameSync(join(out, `${name}.new`), join(out, name));
}

// The floor page's drawing: the board, then twenty card backs that each take a random step on both
// axes 64 times a second; each frame paints every card's place before and after its steps again,
// from the board up. The canvas's backing store is the size the page measures (the game's: the
// CSS size times the pixel ratio, at most 3), the board scaled to it.
const kCard = 150;
const cards = [[672, 96], [1008, 352], [296, 304], [480, 40], [24, 216], [856, 472], [872, 24],
  [272, 128], [400, 480], [80, 400], [592, 544], [488, 224], [552, 376], [824, 248], [112, 16],
  [240, 8], [1032, 56], [1040, 536], [232, 488], [32, 544]];
const kTickMs = 1000 / 64;
let canvas = null;
let g = null;
let size = null;  // the backing store the page asked for: [width, height]
let board = null;
let back = null;
let ticked = 0;

const step = (at, limit) => Math.min(limit, Math.max(0,
  Math.trunc(at + Math.random() + 6 * Math.random() - 7 * Math.random())));

function paint(x0, y0, x1, y1) {
  g.save();
  g.beginPath();
  g.rect(x0, y0, x1 - x0, y1 - y0);
  g.clip();
  g.drawImage(board, x0, y0, x1 - x0, y1 - y0, x0, y0, x1 - x0, y1 - y0);
  for (const [x, y] of cards) if (x < x1 && x + kCard > x0 && y < y1 && y + kCard > y0) g.drawImage(back, x, y);
  g.restore();
}

function frame(now) {
  const resized = size && (size[0] !== canvas.width || size[1] !== canvas.height);
  if (resized) {
    [canvas.width, canvas.height] = size;
    const s = Math.min(size[0] / 1233, size[1] / 772);
    g.setTransform(s, 0, 0, s, 0, 0);
  }
  if (ticked === 0 || resized) {
    g.drawImage(board, 0, 0);
    for (const [x, y] of cards) g.drawImage(back, x, y);
  }
  if (ticked === 0) {
    ticked = now;
    self.postMessage('drawn');
  }
  const was = cards.map(([x, y]) => [x, y]);
  let moved = false;
  for (; now - ticked >= kTickMs; ticked += kTickMs) {
    moved = true;
    for (const card of cards) {
      card[0] = step(card[0], 1000);
      card[1] = step(card[1], 600);
    }
  }
  if (moved) {
    cards.forEach(([x, y], i) => {
      const [wx, wy] = was[i];
      paint(Math.min(x, wx), Math.min(y, wy), Math.max(x, wx) + kCard, Math.max(y, wy) + kCard);
    });
  }
  requestAnimationFrame(frame);
}

self.onmessage = (event) => {
  if (event.data.canvas) {
    canvas = event.data.canvas;
    g = canvas.getContext('2d', { alpha: false });
  }
  if (event.data.size) size = event.data.size;
  if (event.data.blobs) {
    Promise.all(event.data.blobs.map((blob) => createImageBitmap(blob))).then(([b, c]) => {
      board = b;
      back = c;
      requestAnimationFrame(frame);
    });
  }
};

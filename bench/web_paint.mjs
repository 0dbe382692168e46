// What the page's painting costs, per changed picture: in script, looking
// for the changed pixels over the whole picture; and in the module, a tick.
// The fillRect calls go to a counter, so the script's figure is the looking
// alone. (Looking only inside rectangles the module reported, measured
// beside it until the module stopped reporting them, is in
// docs/figures.md's history.)
//
//   node bench/web_paint.mjs build/web/web/page/miravolt.wasm [rounds]
//
// One whole game is played on the real module, as a busy player would (Down
// held three ticks out of eight); every changed picture is kept, then the
// painting is timed over them, round after round, with the page's own paint
// function (read from web/miravolt.js). Then the module's own time a tick,
// over a few more games. Prints the median time per changed picture, and
// the runs painted.
import { existsSync, readFileSync } from "node:fs";

const W = 94, H = 72, NONE = 0xffffffff;

const [wasmPath, roundsText = "30"] = process.argv.slice(2);
if (!wasmPath) {
  console.error("usage: node bench/web_paint.mjs PATH/miravolt.wasm [rounds]");
  process.exit(2);
}
if (!existsSync(wasmPath)) {
  console.error(`web_paint.mjs: no ${wasmPath}; ./play --web builds build/web/web/page/miravolt.wasm`);
  process.exit(1);
}
let memory = null;
const { instance } = await WebAssembly.instantiate(readFileSync(wasmPath), {
  wasi_snapshot_preview1: {
    clock_time_get(id, precision, out) {
      new DataView(memory.buffer).setBigUint64(out, 1n, true);
      return 0;
    },
    proc_exit(status) { throw new Error(`stopped (status ${status})`); },
  },
});
const game = instance.exports;
memory = game.memory;
game._initialize();
const pixels = new Uint32Array(memory.buffer, game.miravolt_pixels(), W * H);

// Every changed picture of one game, with the picture before it.
const changes = [];
let last = new Uint32Array(W * H).fill(NONE);
function keep(changed) {
  if (!changed) return;
  const now = Uint32Array.from(pixels);
  changes.push({ before: last, after: now });
  last = now;
}
keep(game.miravolt_load(0));
changes.length = 0;  // the first picture is painted whole either way

// Games played in a row; the module's own time (handlers, composing and
// comparing) is summed over the ticks of all but the first, which warms it.
const GAMES = 6;
let moduleNs = 0n, moduleTicks = 0;
for (let g = 0; g < GAMES; ++g) {
  const record = g === 0 ? keep : () => {};
  record(game.miravolt_key_up(38, 0));
  for (let tick = 0; game.miravolt_due() >= 0; ++tick) {
    const now = game.miravolt_due();
    const t0 = process.hrtime.bigint();
    if (tick % 8 === 0) record(game.miravolt_key_down(40, now));
    if (tick % 8 === 3) record(game.miravolt_key_up(40, now));
    record(game.miravolt_tick(now));
    if (g > 0) {
      moduleNs += process.hrtime.bigint() - t0;
      ++moduleTicks;
    }
  }
}

let runs = 0;
const screen = { fillStyle: "", fillRect() { ++runs; } };

// The page's own painting, read from web/miravolt.js, with the picture and
// what is shown handed to it for each call.
const script = readFileSync(new URL("../web/miravolt.js", import.meta.url), "utf8");
const source = script.match(/\n  function draw\(\) \{[\s\S]*?\n  }\n/);
if (!source) {
  console.error("web_paint.mjs: no function draw in web/miravolt.js");
  process.exit(1);
}
const paint = new Function("W", "H", "screen", "fillStyle", "zoom",
  `let pixels = null, shown = null, drawn = true;${source[0]}
   return (picture, seen) => {
     pixels = picture;
     shown = seen;
     draw();
   };`)(W, H, screen, (rgb) => rgb, 1);

const ways = { "whole picture": (c, shown) => paint(c.after, shown) };

const times = Object.fromEntries(Object.keys(ways).map((k) => [k, []]));
const painted = {};
const shown = new Uint32Array(W * H);
for (let round = 0; round < Number(roundsText); ++round) {
  for (const [name, way] of Object.entries(ways)) {
    runs = 0;
    let spent = 0n;
    for (const c of changes) {
      shown.set(c.before);
      const t0 = process.hrtime.bigint();
      way(c, shown);
      spent += process.hrtime.bigint() - t0;
      // The painting must leave the new picture shown.
      if (round === 0 && !shown.every((p, i) => p === c.after[i])) {
        console.error(`web_paint.mjs: painting ${name} left an old pixel`);
        process.exit(1);
      }
    }
    times[name].push(Number(spent) / changes.length / 1000);
    painted[name] = runs;
  }
}
// The middle value; for an even count the mean of the two middle ones, as
// the Python benches take it (tests/harness/stats.py).
const median = (v) => {
  const s = [...v].sort((a, b) => a - b), m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
console.log(`${changes.length} changed pictures in one game, ${roundsText} rounds`);
console.log(`module: ${(Number(moduleNs) / moduleTicks / 1000).toFixed(2)} µs a tick with its keys, ` +
            `over ${GAMES - 1} games`);
for (const name of Object.keys(ways))
  console.log(`${name.padEnd(14)} ${median(times[name]).toFixed(2).padStart(7)} µs a picture, ${painted[name]} runs painted`);

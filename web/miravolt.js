// Miravolt's browser host: the page around the game's WebAssembly module
// (web/web_host.cpp), as app/ is the desktop window around the same code.
//
// Implements: loading the module, and handing it start-up, key presses
//   (auto-repeats too) and releases, touch-button presses and releases, and
//   Timer1's ticks, one at a time; a single timeout for the next tick while
//   Timer1 runs and nothing at all while it is stopped; drawing the 94 x 72
//   picture's changed pixels only, at the largest whole zoom that fits, one
//   canvas pixel on exactly one screen pixel at any devicePixelRatio; the
//   window icon as the page's icon.
// Does not: know the game's rules or its tick grid; the module keeps the
//   grid and says when the next tick is due.
"use strict";

(() => {
  const W = 94, H = 72, ICON = 32;

  const canvas = document.getElementById("miravolt");
  const below = document.getElementById("below");
  const pad = document.getElementById("pad");
  const screen = canvas.getContext("2d", { alpha: false });
  let game = null;    // the module's exports
  let pixels = null;  // the module's picture: W x H words of 0x00RRGGBB
  const NONE = 0xffffffff;  // no picture pixel is ever this
  const shown = new Uint32Array(W * H).fill(NONE);  // what the screen canvas holds
  const colours = new Map();  // 0x00RRGGBB to fillStyle
  let zoom = 0;
  let drawn = false;
  let timer = 0;     // the pending tick's timeout, 0 when none
  let timerDue = -1;
  const held = new Set();  // game key codes pressed and not yet released

  // ---- drawing

  // Paints the pixels that differ from those shown, each run of one colour
  // in a row as one rectangle of whole device pixels: exact whatever the
  // browser's scaling filter, and a tick repaints only the few runs that
  // changed instead of the whole zoomed picture.
  function draw() {
    for (let y = 0; y < H; ++y) {
      const row = y * W;
      for (let x = 0; x < W;) {
        const colour = pixels[row + x];
        if (colour === shown[row + x]) { ++x; continue; }
        let end = x + 1;
        while (end < W && pixels[row + end] === colour && shown[row + end] !== colour) ++end;
        screen.fillStyle = fillStyle(colour);
        screen.fillRect(x * zoom, y * zoom, (end - x) * zoom, zoom);
        shown.fill(colour, row + x, row + end);
        x = end;
      }
    }
    // For anyone timing the page (the bench): when the game first showed.
    if (!drawn) performance.mark("miravolt-first-picture");
    drawn = true;
  }

  function fillStyle(rgb) {
    let style = colours.get(rgb);
    if (style === undefined) {
      style = `#${rgb.toString(16).padStart(6, "0")}`;
      colours.set(rgb, style);
    }
    return style;
  }

  // The largest whole zoom that fits the visible area above the help line
  // (and the touch buttons), in device pixels. The canvas's CSS size is its
  // backing store's divided by the ratio and its place whole device pixels,
  // so the browser puts each of its pixels on exactly one screen pixel.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const root = document.documentElement;
    const wide = Math.round(root.clientWidth * ratio);
    const high = Math.round((root.clientHeight - below.offsetHeight) * ratio);
    const z = Math.max(1, Math.floor(Math.min(wide / W, high / H)));
    if (z !== zoom) {
      zoom = z;
      canvas.width = W * z;  // clears the canvas
      canvas.height = H * z;
      shown.fill(NONE);
    }
    canvas.style.width = `${(W * z) / ratio}px`;
    canvas.style.height = `${(H * z) / ratio}px`;
    canvas.style.marginLeft = `${centredLeft((wide - W * z) / 2 / ratio, ratio)}px`;
    if (pixels) draw();
  }

  // Chromium puts a canvas on whole CSS pixels before it scales to device
  // pixels, so its left edge must be whole in both: the whole CSS pixel
  // nearest the centre, at or left of it, that is also a whole device pixel
  // (at ratio 1.25, every fourth). 0 always is.
  function centredLeft(centre, ratio) {
    for (let k = Math.floor(centre); k > 0; --k) {
      if (Math.abs(k * ratio - Math.round(k * ratio)) < 1e-6) return k;
    }
    return 0;
  }

  // A change of devicePixelRatio alone (a window moved to another screen)
  // fires no resize; a media query on the present ratio notices it.
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
      .addEventListener("change", () => { layout(); watchRatio(); }, { once: true });
  }

  // ---- the module's handlers

  // After every handler: draw a changed picture, then keep exactly one
  // timeout for the next tick, or none while Timer1 is stopped.
  function handled(changed) {
    if (changed) draw();
    const due = game.miravolt_due();
    if (due === timerDue && (timer || due < 0)) return;
    clearTimeout(timer);
    timer = 0;
    timerDue = due;
    if (due < 0) return;
    // Timeouts count whole milliseconds and never fire early: rounding up
    // keeps a tick within about a millisecond after its deadline.
    timer = setTimeout(onTimer, Math.max(0, Math.ceil(due - performance.now())));
  }

  function onTimer() {
    timer = 0;
    timerDue = -1;
    handled(game.miravolt_tick(performance.now()));
  }

  function press(code) { handled(game.miravolt_key_down(code, performance.now())); }
  function release(code) { handled(game.miravolt_key_up(code, performance.now())); }

  // ---- keys

  // The game's two keys by KeyboardEvent.key, or .code where a layout names
  // the key differently; every other key is code 0, which the game ignores.
  const GAME_KEYS = { ArrowUp: 38, ArrowDown: 40, Up: 38, Down: 40 };
  function gameKey(e) { return GAME_KEYS[e.key] || GAME_KEYS[e.code] || 0; }

  function onKey(e) {
    if (!game) return;
    const code = gameKey(e);
    if (code) e.preventDefault();  // the arrows never scroll the page
    if (e.type === "keydown") {
      if (code) held.add(code);
      press(code);
    } else {
      held.delete(code);
      release(code);
    }
  }

  // Keys held while the page loses the focus are released, as the desktop
  // window releases them: otherwise a ball would charge on unseen.
  function releaseHeld() {
    for (const code of [...held]) {
      held.delete(code);
      release(code);
    }
    for (const b of pad.querySelectorAll("button.held")) b.classList.remove("held");
  }

  // ---- touch

  // Each button is one key: pressed by the first finger on it, released when
  // that finger lifts or the browser takes it away. No repeats: charging
  // counts ticks, not presses.
  function setUpPad() {
    if (!(navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches)) return;
    pad.hidden = false;
    for (const button of pad.querySelectorAll("button[data-key]")) {
      const code = Number(button.dataset.key);
      let finger = null;
      button.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        if (finger !== null || !game) return;
        finger = e.pointerId;
        button.setPointerCapture(e.pointerId);
        button.classList.add("held");
        held.add(code);
        press(code);
      });
      const lift = (e) => {
        if (e.pointerId !== finger) return;
        finger = null;
        button.classList.remove("held");
        if (held.delete(code)) release(code);
      };
      button.addEventListener("pointerup", lift);
      button.addEventListener("pointercancel", lift);
      button.addEventListener("lostpointercapture", lift);
    }
    // No long-press menu, no selection, no double-tap zoom on the buttons.
    pad.addEventListener("contextmenu", (e) => e.preventDefault());
    pad.addEventListener("touchstart", (e) => e.preventDefault(), { passive: false });
  }

  // ---- start-up

  function setIcon(memory) {
    const icon = document.createElement("canvas");
    icon.width = ICON;
    icon.height = ICON;
    const bytes = new Uint8ClampedArray(memory.buffer, game.miravolt_icon(), ICON * ICON * 4);
    icon.getContext("2d").putImageData(new ImageData(bytes, ICON, ICON), 0, 0);
    document.querySelector("link[rel=icon]").href = icon.toDataURL("image/png");
  }

  async function start() {
    let memory = null;
    const imports = {
      wasi_snapshot_preview1: {
        // The game seeds its random numbers from the clock, in nanoseconds.
        clock_time_get(id, precision, out) {
          const ns = BigInt(Math.round((performance.timeOrigin + performance.now()) * 1e6));
          new DataView(memory.buffer).setBigUint64(out, ns, true);
          return 0;
        },
        proc_exit(status) { throw new Error(`Miravolt stopped (status ${status})`); },
      },
    };
    // Fetched as bytes, so any static host will do, whatever type it gives .wasm.
    const bytes = await (await fetch("miravolt.wasm")).arrayBuffer();
    const { instance } = await WebAssembly.instantiate(bytes, imports);
    game = instance.exports;
    memory = game.memory;
    game._initialize();
    pixels = new Uint32Array(memory.buffer, game.miravolt_pixels(), W * H);

    setUpPad();
    layout();
    addEventListener("resize", layout);
    watchRatio();
    addEventListener("keydown", onKey);
    addEventListener("keyup", onKey);
    addEventListener("blur", releaseHeld);
    handled(game.miravolt_load(performance.now()));
    setIcon(memory);
  }

  start();
})();

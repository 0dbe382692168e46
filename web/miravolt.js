// Miravolt's browser host: the page around the game's WebAssembly module
// (web/web_host.cpp), as app/ is the desktop window around the same code.
//
// Implements: loading the module, and handing it start-up, key presses
//   (auto-repeats too) and releases, touch-button presses and releases, and
//   Timer1's ticks, one at a time; a single timeout for the next tick while
//   Timer1 runs and nothing at all while it is stopped; drawing the 94 x 72
//   picture's changed pixels only, at the largest whole zoom that fits, one
//   canvas pixel on exactly one screen pixel at any devicePixelRatio, in the
//   middle of the room the page's layout leaves it; the window icon as the
//   page's icon; the offline worker (worker.js), and one console warning
//   that says why when the page will not play offline; one line on the
//   page that says why the game cannot run, when it cannot; one console
//   warning for a game pad it cannot read, which it then leaves out; after
//   TIME OVER a link that shares the game's replay (#replay=TOKEN), and such
//   a link played back, with a line that says so.
// Does not: know the game's rules or its tick grid; the module keeps the
//   grid and says when the next tick is due.
"use strict";

(() => {
  const W = 94, H = 72, ICON = 32;

  const canvas = document.getElementById("miravolt");
  const stage = document.getElementById("stage");
  const help = document.getElementById("help");
  const pad = document.getElementById("pad");
  const screen = canvas.getContext("2d", { alpha: false });
  let game = null;    // the module's exports
  let memory = null;  // the module's memory
  let pixels = null;  // the module's picture: W x H words of 0x00RRGGBB
  const NONE = 0xffffffff;  // no picture pixel is ever this
  const shown = new Uint32Array(W * H).fill(NONE);  // what the screen canvas holds
  const colours = new Map();  // 0x00RRGGBB to fillStyle
  let zoom = 0;
  let drawn = false;
  let timer = 0;     // the pending tick's timeout, 0 when none
  let timerDue = -1;
  const held = new Set();  // on-screen buttons pressed and not yet released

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

  // The largest whole zoom that fits the stage, the room the page's layout
  // leaves the game, in device pixels. The canvas's CSS size is its backing
  // store's divided by the ratio and its place whole device pixels, so the
  // browser puts each of its pixels on exactly one screen pixel.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const wide = Math.round(room.width * ratio);
    const high = Math.round(room.height * ratio);
    const z = Math.max(1, Math.floor(Math.min(wide / W, high / H)));
    if (z !== zoom) {
      zoom = z;
      canvas.width = W * z;  // clears the canvas
      canvas.height = H * z;
      shown.fill(NONE);
    }
    const cssWide = (W * z) / ratio, cssHigh = (H * z) / ratio;
    canvas.style.width = `${cssWide}px`;
    canvas.style.height = `${cssHigh}px`;
    canvas.style.left = `${centred(room.left, room.right - cssWide, ratio)}px`;
    canvas.style.top = `${centred(room.top, room.bottom - cssHigh, ratio)}px`;
    if (pixels) draw();
  }

  // Chromium puts a canvas on whole CSS pixels before it scales to device
  // pixels, so each edge must be whole in both: of the places from `low` to
  // `high`, the one nearest the middle that is a whole CSS pixel and a whole
  // device pixel (at ratio 1.25, every fourth); with none there, the
  // nearest such place before the middle. 0 always is one.
  function centred(low, high, ratio) {
    const whole = (k) => Math.abs(k * ratio - Math.round(k * ratio)) < 1e-6;
    const middle = (low + high) / 2;
    let best = null;
    for (let k = Math.ceil(low); k <= high; ++k) {
      if (whole(k) && (best === null || Math.abs(k - middle) < Math.abs(best - middle))) best = k;
    }
    if (best !== null) return best;
    for (let k = Math.floor(middle); k > 0; --k) if (whole(k)) return k;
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
    followReplays();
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

  // ---- game pads

  // Read through the Gamepad API only while one is connected (see
  // schedulePads). Only pads the browser maps to its standard layout are
  // read: the others' buttons have no known places.
  const pads = new Set();  // indices of the connected pads
  let padTimer = 0;

  // Bit 0 D-pad up, 1 D-pad down, 2 south, 3 Start (web_host.cpp).
  const PAD_BUTTONS = [12, 13, 0, 9];

  // Browsers fill every pad's arrays, but an extension or a page script can
  // replace the API or a pad: whatever cannot be read is left out, said once
  // in the console, and never stops the game's clock.
  const padsWarned = new Set();
  function warnPads(what, e) {
    if (padsWarned.has(what)) return;
    padsWarned.add(what);
    console.warn(`Miravolt leaves out ${what}: ${e && e.message ? e.message : e}`);
  }

  function padsNow() {
    try {
      return Array.from(navigator.getGamepads() || []);
    } catch (e) {
      warnPads("the game pads, which cannot be listed", e);
      return [];
    }
  }

  // A pad's buttons as the module's bits and its stick's y, or null for a
  // pad that is not one of ours.
  function padState(pad, index) {
    if (!pads.has(index) || pad.mapping !== "standard") return null;
    let bits = 0;
    PAD_BUTTONS.forEach((b, bit) => { if (pad.buttons[b] && pad.buttons[b].pressed) bits |= 1 << bit; });
    const y = Math.round(Math.max(-1, Math.min(1, Number(pad.axes[1]) || 0)) * 32767);
    return [bits, y];
  }

  function readPads() {
    if (!pads.size || !navigator.getGamepads) return 0;
    let changed = 0;
    for (const pad of padsNow()) {
      if (!pad) continue;
      let index, state;
      try {
        index = pad.index;
        state = padState(pad, index);
      } catch (e) {
        // Read as let go, so that nothing it held before stays held.
        warnPads(`game pad ${index}, which cannot be read`, e);
        state = pads.has(index) ? [0, 0] : null;
      }
      if (state) changed |= game.miravolt_pad(index, state[0], state[1], performance.now());
    }
    return changed;
  }

  // The Gamepad API keeps no events, only the state now: a press shorter
  // than the time between two readings can pass unseen. A running game
  // reads the pads at its ticks and once between them; the waiting screens
  // every miravolt_pad_read_ms() (the game's own period).
  function schedulePads() {
    clearTimeout(padTimer);
    padTimer = 0;
    if (!pads.size) return;
    const wait = timer ? Math.max(0, (timerDue - performance.now()) / 2) : game.miravolt_pad_read_ms();
    padTimer = setTimeout(() => {
      padTimer = 0;
      handled(readPads());
      // In a game the next tick schedules the next reading.
      if (!timer) schedulePads();
    }, wait);
  }

  function watchPads() {
    addEventListener("gamepadconnected", (e) => {
      pads.add(e.gamepad.index);
      schedulePads();
    });
    addEventListener("gamepaddisconnected", (e) => {
      if (!pads.delete(e.gamepad.index)) return;
      handled(game.miravolt_pad_gone(e.gamepad.index, performance.now()));
      schedulePads();
    });
  }

  // ---- fullscreen

  // A double click on the picture toggles the browser's fullscreen, where
  // it has one (an installed app opens fullscreen already; iPhone Safari
  // has none, and then nothing shows or happens).
  function setUpFullscreen() {
    const root = document.documentElement;
    const enter = root.requestFullscreen || root.webkitRequestFullscreen;
    const leave = document.exitFullscreen || document.webkitExitFullscreen;
    if (!enter || !leave || document.fullscreenEnabled === false) return;
    canvas.addEventListener("dblclick", (e) => {
      e.preventDefault();
      const now = document.fullscreenElement || document.webkitFullscreenElement;
      const asked = now ? leave.call(document) : enter.call(root);
      // Refused (no gesture, a frame that may not): the page stays as it is.
      if (asked && asked.catch) asked.catch(() => {});
    });
  }

  function onTimer() {
    timer = 0;
    timerDue = -1;
    // A running game reads the pads at its ticks: what they did before the
    // tick reaches the game first, at no wake-up of their own.
    const due = game.miravolt_due();
    const padChanged = readPads();
    if (game.miravolt_due() !== due) handled(padChanged);
    else handled(game.miravolt_tick(performance.now()) | padChanged);
    schedulePads();
  }

  function press(code) { handled(game.miravolt_key_down(code, performance.now())); }
  function release(code) { handled(game.miravolt_key_up(code, performance.now())); }

  // ---- keys

  // The game's two keys by KeyboardEvent.key, or .code where a layout names
  // the key differently; every other key is code 0, which the game ignores.
  // The codes come from the module, which has them from the game.
  let GAME_KEYS = {};
  function learnKeys() {
    const up = game.miravolt_key_up_code(), down = game.miravolt_key_down_code();
    GAME_KEYS = { ArrowUp: up, ArrowDown: down, Up: up, Down: down };
  }
  function gameKey(e) { return GAME_KEYS[e.key] || GAME_KEYS[e.code] || 0; }

  function onKey(e) {
    if (!game) return;
    if (e.type === "keydown" && notice) helpAgain();
    const code = gameKey(e);
    if (code) e.preventDefault();  // the arrows never scroll the page
    if (e.type === "keydown") press(code);
    else release(code);
  }

  // Keys held while the page loses the focus are released by the game's
  // core, as in the desktop windows: otherwise a ball would charge on unseen.
  function releaseHeld() {
    held.clear();
    for (const b of pad.querySelectorAll("button.held")) b.classList.remove("held");
    if (game) handled(game.miravolt_focus_lost(performance.now()));
  }


  // ---- touch

  // Each button is one key: pressed by the first finger on it, released when
  // that finger lifts or the browser takes it away. No repeats: charging
  // counts ticks, not presses.
  function setUpPad() {
    if (!(navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches)) return;
    pad.hidden = false;
    document.body.classList.add("touch");
    for (const button of pad.querySelectorAll("button[data-key]")) {
      const key = button.dataset.key;  // a KeyboardEvent.key of GAME_KEYS
      let finger = null;
      button.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        if (finger !== null || !game) return;
        finger = e.pointerId;
        button.setPointerCapture(e.pointerId);
        button.classList.add("held");
        held.add(key);
        press(GAME_KEYS[key]);
      });
      const lift = (e) => {
        if (e.pointerId !== finger) return;
        finger = null;
        button.classList.remove("held");
        if (held.delete(key)) release(GAME_KEYS[key]);
      };
      button.addEventListener("pointerup", lift);
      button.addEventListener("pointercancel", lift);
      button.addEventListener("lostpointercapture", lift);
    }
    // No long-press menu, no selection, no double-tap zoom on the buttons.
    // A touch the browser has already let go (a gesture it started) cannot
    // be cancelled, and is not tried.
    pad.addEventListener("contextmenu", (e) => e.preventDefault());
    pad.addEventListener("touchstart", (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  }

  // ---- replays

  const MAX_TOKEN = 4096;  // the module refuses a longer token (platform/replay_token.h)
  const REPLAY_END_MS = 4000;  // a replay's last picture stays this long, then the title
  const HELP = help.textContent;
  let saying = false;  // the help line says something else
  let notice = false;  // what it says goes at the next key
  let watching = 0;    // 0 no replay, 1 one plays, 2 it has ended
  let titleTimer = 0;

  function say(...parts) {
    help.replaceChildren(...parts);
    saying = true;
    notice = false;
  }
  function tell(line) {
    say(line);
    notice = true;
  }
  function helpAgain() {
    if (saying && !watching) help.textContent = HELP;
    saying = notice = false;
  }

  // The module's text at `at`: `length` bytes, or up to its NUL.
  function text(at, length) {
    const bytes = new Uint8Array(memory.buffer, at, length ?? memory.buffer.byteLength - at);
    return new TextDecoder().decode(bytes.subarray(0, length ?? bytes.indexOf(0)));
  }

  function linkTo(token) { return `${location.href.split("#")[0]}#replay=${token}`; }

  // After TIME OVER: the game's link. Shared through the system's sheet
  // where the browser has one; otherwise copied, and the page says so.
  function offerShare(token) {
    const url = linkTo(token);
    const share = document.createElement("a");
    share.id = "share";
    share.href = url;
    share.textContent = "Share this game";
    share.addEventListener("click", async (e) => {
      e.preventDefault();
      if (navigator.share) {
        navigator.share({ title: "Miravolt", text: "A game of Miravolt", url }).catch(() => {});
        return;
      }
      try {
        await navigator.clipboard.writeText(url);
        share.textContent = "Link copied";
      } catch {
        share.textContent = "This browser will not copy it: copy this link";
        share.replaceWith(share.cloneNode(true));  // the link itself, without this handler
      }
    });
    say(share, " or ↑ to play again.");
  }

  // After every handler: a finished game's token, a replay's end and the
  // title after it, and the help line back once a game of one's own starts.
  function followReplays() {
    const finished = game.miravolt_finished();
    if (finished > 0) offerShare(text(game.miravolt_token(), finished));
    else if (finished < 0) tell("This game has more key presses than a replay link carries.");
    else if (saying && !watching && game.miravolt_due() >= 0) helpAgain();
    const now = game.miravolt_replaying();
    if (now === 2 && !titleTimer) {
      titleTimer = setTimeout(() => {
        titleTimer = 0;
        handled(game.miravolt_show_title(performance.now()));
      }, REPLAY_END_MS);
    }
    if (now !== 2 && titleTimer) {
      clearTimeout(titleTimer);
      titleTimer = 0;
    }
    if (watching && !now) {
      watching = 0;
      helpAgain();
      history.replaceState(null, "", location.href.split("#")[0]);
    }
    watching = now;
  }

  // A link with #replay=TOKEN plays that game back from start-up; a bad
  // token is one visible line over the title. No more than one byte past
  // the longest token is handed over: the module's bound does the rest.
  function playFromAddress() {
    const found = /^#replay=(.*)$/s.exec(location.hash);
    if (!found || !game) return;
    const bytes = new TextEncoder().encode(found[1]).subarray(0, MAX_TOKEN + 1);
    new Uint8Array(memory.buffer, game.miravolt_token_room(bytes.length), bytes.length).set(bytes);
    const score = game.miravolt_replay(performance.now());
    if (score < 0) {
      tell(`This replay link cannot be played: ${text(game.miravolt_fault())}.`);
      history.replaceState(null, "", location.href.split("#")[0]);
      return handled(game.miravolt_show_title(performance.now()));
    }
    handled(1);
    say(`Replay of a game that scored ${score}. Any key or touch: back to the title.`);
  }

  // A touch anywhere ends a replay too, not only on the buttons.
  function touchEndsReplay() {
    if (game && game.miravolt_replaying()) handled(game.miravolt_show_title(performance.now()));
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

  // ---- when the game cannot run

  const SERVE = "serve this folder over http, for example with ./play --web from the game's source, " +
    "or with python3 -m http.server --bind 127.0.0.1 run in this folder, and open the address it prints.";

  // The one line the page shows instead of the help, in place of the game.
  function cannotRun(error) {
    let why;
    if (location.protocol === "file:") {
      why = `Miravolt cannot load from a file on disk: ${SERVE}`;
    } else if (typeof WebAssembly !== "object") {
      why = "Miravolt needs WebAssembly, which this browser lacks or has turned off: " +
        "open the page in a current Firefox, Chrome or Safari.";
    } else {
      why = `Miravolt could not load (${error.message}): ${SERVE}`;
    }
    help.textContent = why;
    pad.hidden = true;
    canvas.hidden = true;
  }

  // ---- offline

  const NOT_OFFLINE = "Miravolt will not play offline";

  // After the game shows, so it never waits for this; the game plays on
  // without it, and the console says why in one warning.
  function keepForOffline() {
    if (!window.isSecureContext) {
      console.warn(`${NOT_OFFLINE}: not a secure context (browsers keep pages for offline play only ` +
        "over https, or over http from localhost)");
    } else if (!("serviceWorker" in navigator)) {
      console.warn(`${NOT_OFFLINE}: this browser offers no service workers here`);
    } else {
      navigator.serviceWorker.register("worker.js")
        .catch((e) => console.warn(`${NOT_OFFLINE}: worker.js: ${e.message}`));
    }
  }

  // A build the worker could not keep, and why (a file the host changed or
  // did not serve): one warning. With an older build kept, that one stays.
  function hearWorker() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.onmessage = (e) => {
      if (typeof e.data?.notKept !== "string") return;
      console.warn(e.data.older
        ? `Miravolt plays offline on the build it kept before, not on the one on the host: ${e.data.notKept}`
        : `${NOT_OFFLINE}: ${e.data.notKept}`);
    };
  }

  async function start() {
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
    if (location.protocol === "file:" || typeof WebAssembly !== "object") throw new Error("cannot run here");
    // Fetched as bytes, so any static host will do, whatever type it gives .wasm.
    const response = await fetch("miravolt.wasm");
    if (!response.ok) throw new Error(`miravolt.wasm: ${response.status} ${response.statusText}`.trim());
    const bytes = await response.arrayBuffer();
    const { instance } = await WebAssembly.instantiate(bytes, imports);
    game = instance.exports;
    memory = game.memory;
    game._initialize();
    pixels = new Uint32Array(memory.buffer, game.miravolt_pixels(), W * H);
    learnKeys();

    layout();
    addEventListener("keydown", onKey);
    addEventListener("keyup", onKey);
    addEventListener("blur", releaseHeld);
    handled(game.miravolt_load(performance.now()));
    playFromAddress();
    addEventListener("hashchange", playFromAddress);
    addEventListener("pointerdown", touchEndsReplay);
    watchPads();
    setIcon(memory);
    keepForOffline();
  }

  // The layout first, so the buttons and the help have their places while
  // the module loads.
  hearWorker();
  setUpPad();
  setUpFullscreen();
  layout();
  addEventListener("resize", layout);
  new ResizeObserver(layout).observe(stage);
  watchRatio();
  start().catch(cannotRun);
})();

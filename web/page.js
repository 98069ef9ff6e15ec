// The browser page around the game. It downloads the program and its data
// itself (a progress bar, and a clear message when a file is missing or
// refused), waits for the player's first key, click, touch or controller
// button (browsers start sound only then), starts the game, fits its
// picture to the window, and on touch screens turns a thumb's drags and
// taps into the game's keys. Everything runs from this file: the page
// works under a Content-Security-Policy that allows no inline script or
// style ('wasm-unsafe-eval' is the one thing it needs).
"use strict";

(function () {
  const body = document.body;
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const overlay = document.getElementById("overlay");
  const loading = document.getElementById("loading");
  const loadingText = document.getElementById("loading-text");
  const bar = document.getElementById("bar");
  const play = document.getElementById("play");
  const playHint = document.getElementById("play-hint");
  const message = document.getElementById("message");
  const notice = document.getElementById("notice");
  const muteButton = document.getElementById("mute");
  const fullscreenButton = document.getElementById("fullscreen");

  // --- messages -----------------------------------------------------------

  let failed = false;
  // The game cannot go on: the overlay says why, and stays.
  function fail(text) {
    failed = true;
    overlay.hidden = false;
    loading.hidden = true;
    play.hidden = true;
    playHint.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }
  let noticeTimer = 0;
  // A word that does not stop the game, for a while.
  function tell(text, seconds) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    if (seconds) noticeTimer = setTimeout(function () { notice.hidden = true; }, seconds * 1000);
  }

  // --- fitting the picture ------------------------------------------------

  // The largest whole number of screen pixels per game pixel that fits,
  // from 1 up; below 1 (a small frame, a phone) the exact fit, smooth.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(stage.clientWidth, stage.clientHeight) * ratio;
    let scale = room / 480;
    if (scale >= 1) scale = Math.floor(scale);
    const side = (scale * 480) / ratio;
    canvas.style.width = side + "px";
    canvas.style.height = side + "px";
    canvas.classList.toggle("smooth", scale < 1);
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fit);
  fit();

  // --- fullscreen and mute ------------------------------------------------

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
      return;
    }
    if (!document.fullscreenEnabled || !stage.requestFullscreen) {
      tell("Fullscreen is not allowed here: the page showing the game would have to let its frame " +
           "go fullscreen (allow=\"fullscreen\").", 8);
      return;
    }
    stage.requestFullscreen().catch(function () {
      tell("The browser refused fullscreen.", 6);
    });
  }
  // F11 as on the desktop: the game alone, fullscreen, and back.
  window.addEventListener("keydown", function (event) {
    if (event.code !== "F11") return;
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
  });
  fullscreenButton.addEventListener("click", function () {
    toggleFullscreen();
    canvas.focus();
  });
  if (!document.fullscreenEnabled) fullscreenButton.title = "Fullscreen is not allowed in this frame";

  // The page's mute, kept for the next visit; the game's own volume levels
  // are its profile's and stay as they are.
  function storedMute() {
    try {
      return localStorage.getItem("quilbara.muted") === "1";
    } catch (e) {
      return false;
    }
  }
  function setMuted(muted) {
    Module.quilbaraMuted = muted;
    muteButton.setAttribute("aria-pressed", muted ? "true" : "false");
    muteButton.textContent = muted ? "Sound off" : "Mute";
    const audio = Module.quilbaraAudio;
    if (audio && audio.gain) audio.gain.gain.value = muted ? 0 : 1;
    try {
      localStorage.setItem("quilbara.muted", muted ? "1" : "0");
    } catch (e) {
    }
  }
  muteButton.addEventListener("click", function () {
    setMuted(!Module.quilbaraMuted);
    canvas.focus();
  });

  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  canvas.addEventListener("mousedown", function () { canvas.focus(); });
  document.getElementById("again").addEventListener("click", function () {
    window.location.reload();
  });

  // --- the game's module --------------------------------------------------

  const Module = window.Module = {
    canvas: canvas,
    noInitialRun: true,  // the game starts on the player's first input
    quilbaraMuted: false,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    setStatus: function () {},
    onRuntimeInitialized: function () { waitForPlayer(); },
    onAbort: function (what) {
      if (!failed) fail("The game stopped: " + what);
    },
    // Quit: the game has ended and saved; the page says goodbye.
    onGameEnded: function () {
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
      body.classList.add("ended");
      document.getElementById("again").focus();
    },
    onGameFailed: function (what) {
      if (what === "webgl") fail(noWebGl);
    },
    onSaveRefused: function (what) {
      if (what === "file")
        tell("A replay could not be kept for your next visit: this browser's storage for the page " +
             "is full or blocked (your scores and settings come first).", 10);
      else
        tell("Your scores and settings could not be saved: this browser refused to store them " +
             "(storage full or blocked, or a private window).", 0);
    },
    onReplayStarted: function () { replays.started(); },
    onReplayDropped: function () { replays.dropped(); },
    onReplayEnded: function (end) { replays.ended(end); },
  };
  setMuted(storedMute());

  const noWebGl = "This browser cannot draw the game: WebGL is turned off or not available " +
                  "(check its settings, or try another browser).";
  window.addEventListener("error", function () {
    if (!failed) fail("The game stopped on an error (see the browser's console).");
  });
  // A Content-Security-Policy that forbids WebAssembly: its report comes as
  // an event, before the compile fails.
  let wasmRefused = false;
  document.addEventListener("securitypolicyviolation", function (event) {
    if (event.blockedURI === "wasm-eval" || /wasm/.test(event.sample || "")) wasmRefused = true;
  });
  const cspMessage = "This page's Content-Security-Policy does not allow WebAssembly, which the " +
                     "game is made of: its script-src needs 'wasm-unsafe-eval'.";

  // --- loading ------------------------------------------------------------

  // Each file's bytes, with the progress of all of them on the bar.
  const files = {wasm: {name: "quilbara.wasm", got: 0, size: 0},
                 data: {name: "quilbara.data", got: 0, size: 0}};
  function showProgress() {
    let got = 0, size = 0, known = true;
    for (const key in files) {
      got += files[key].got;
      size += files[key].size;
      if (!files[key].size) known = false;
    }
    if (known && size > 0) bar.value = Math.min(1, got / size);
    else bar.removeAttribute("value");  // the bar's own "under way" look
  }
  function download(file) {
    return fetch(file.name).then(function (response) {
      if (!response.ok)
        throw new Error(file.name + " could not be downloaded (" + response.status + " " +
                        response.statusText + ")");
      // A compressed body's length is not the bytes that arrive: the bar
      // then only shows that the download is under way.
      file.size = response.headers.get("Content-Encoding") ? 0 :
                  Number(response.headers.get("Content-Length")) || 0;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer();
      }
      const reader = response.body.getReader();
      const parts = [];
      function more() {
        return reader.read().then(function (part) {
          if (part.done) {
            const bytes = new Uint8Array(file.got);
            let at = 0;
            for (const p of parts) {
              bytes.set(p, at);
              at += p.length;
            }
            return bytes.buffer;
          }
          parts.push(part.value);
          file.got += part.value.length;
          if (file.size && file.got > file.size) file.size = file.got;
          showProgress();
          return more();
        });
      }
      return more();
    }, function () {
      throw new Error(file.name + " could not be downloaded (the server did not answer)");
    });
  }

  function hasWebGl() {
    try {
      const scratch = document.createElement("canvas");
      return !!(window.WebGLRenderingContext &&
                (scratch.getContext("webgl") || scratch.getContext("experimental-webgl")));
    } catch (e) {
      return false;
    }
  }

  function start() {
    if (!hasWebGl()) {
      fail(noWebGl);
      return;
    }
    if (typeof WebAssembly !== "object") {
      fail("This browser cannot run WebAssembly, which the game is made of.");
      return;
    }
    overlay.hidden = false;
    loading.hidden = false;
    showProgress();
    const wasm = download(files.wasm);
    const data = download(files.data);
    Promise.all([wasm, data]).then(function (got) {
      const wasmBytes = got[0], dataBytes = got[1];
      loadingText.textContent = "Starting\u2026";
      bar.value = 1;
      Module.getPreloadedPackage = function () { return dataBytes; };
      Module.instantiateWasm = function (imports, done) {
        WebAssembly.instantiate(wasmBytes, imports).then(function (result) {
          done(result.instance, result.module);
        }, function (error) {
          if (wasmRefused || /unsafe-eval|Content Security Policy/i.test(String(error)))
            fail(cspMessage);
          else
            fail("quilbara.wasm could not be started: " + error.message);
        });
        return {};
      };
      const script = document.createElement("script");
      script.src = "quilbara.js";
      script.onerror = function () {
        fail("quilbara.js could not be downloaded: the game's files on this server are incomplete.");
      };
      document.body.appendChild(script);
    }, function (error) {
      fail(error.message + ": the game's files on this server are incomplete.");
    });
  }

  // --- the first input starts the game ------------------------------------

  let started = false;
  let padWatch = 0;
  function waitForPlayer() {
    if (failed) return;
    loading.hidden = true;
    play.hidden = false;
    playHint.hidden = false;
    play.focus();
    window.addEventListener("keydown", onFirstKey, true);
    overlay.addEventListener("pointerdown", begin);
    overlay.addEventListener("touchstart", begin, {passive: true});
    play.addEventListener("click", begin);
    // Controllers are seen only when polled.
    const poll = function () {
      if (started) return;
      const pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (const pad of pads) {
        if (pad && pad.buttons.some(function (b) { return b.pressed; })) {
          begin();
          return;
        }
      }
      padWatch = requestAnimationFrame(poll);
    };
    padWatch = requestAnimationFrame(poll);
  }
  function onFirstKey(event) {
    if (event.code === "F11" || event.code === "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    event.stopPropagation();
    begin();
  }
  function begin() {
    if (started || failed) return;
    started = true;
    cancelAnimationFrame(padWatch);
    window.removeEventListener("keydown", onFirstKey, true);
    play.hidden = true;
    playHint.hidden = true;
    loading.hidden = false;
    loadingText.textContent = "Starting\u2026";
    canvas.focus();
    document.getElementById("replays-button").hidden = false;
    // The game's first frame takes the overlay away.
    const shown = function () {
      if (Module.quilbaraFrames > 0 || failed) {
        if (!failed) overlay.hidden = true;
        return;
      }
      requestAnimationFrame(shown);
    };
    requestAnimationFrame(shown);
    Module.callMain([]);
  }

  // --- touch controls -----------------------------------------------------

  function key(type, code, keyName) {
    window.dispatchEvent(new KeyboardEvent(type, {code: code, key: keyName, bubbles: true,
                                                  cancelable: true}));
  }
  function tapKey(code, keyName) {
    key("keydown", code, keyName);
    key("keyup", code, keyName);
  }
  const arrows = [{code: "ArrowLeft", key: "ArrowLeft"}, {code: "ArrowUp", key: "ArrowUp"},
                  {code: "ArrowRight", key: "ArrowRight"}, {code: "ArrowDown", key: "ArrowDown"}];
  const held = {};  // code -> true, the keys the touch layer holds
  function hold(code, keyName, down) {
    if (!!held[code] === down) return;
    held[code] = down;
    key(down ? "keydown" : "keyup", code, keyName);
  }
  function releaseAll() {
    for (const a of arrows) hold(a.code, a.key, false);
    hold("Space", " ", false);
  }

  function inGame() {
    const pictures = Module.quilbaraPictures || {};
    return !!pictures["sprites.tga"];
  }
  // A finger's place in the 480 by 480 picture.
  function pictureAt(touch) {
    const box = canvas.getBoundingClientRect();
    return {x: Math.floor(((touch.clientX - box.left) * 480) / box.width),
            y: Math.floor(((touch.clientY - box.top) * 480) / box.height)};
  }
  function mouse(type, touch) {
    canvas.dispatchEvent(new MouseEvent(type, {clientX: touch.clientX, clientY: touch.clientY,
                                               button: 0, buttons: type === "mouseup" ? 0 : 1,
                                               bubbles: true, cancelable: true}));
  }

  // The finger that steers: where it went down, and what it does there.
  let finger = null;
  const deadZone = 12;  // CSS pixels of drag before the ship moves
  function steer(touch) {
    const dx = touch.clientX - finger.x, dy = touch.clientY - finger.y;
    const far = Math.hypot(dx, dy) > deadZone;
    // Eight ways, as the keys give them: each axis counts once the drag
    // leans at least 22.5 degrees its way.
    const lean = Math.tan(Math.PI / 8);
    const ax = Math.abs(dx), ay = Math.abs(dy);
    hold("ArrowLeft", "ArrowLeft", far && dx < 0 && ax >= ay * lean);
    hold("ArrowRight", "ArrowRight", far && dx > 0 && ax >= ay * lean);
    hold("ArrowUp", "ArrowUp", far && dy < 0 && ay >= ax * lean);
    hold("ArrowDown", "ArrowDown", far && dy > 0 && ay >= ax * lean);
  }
  function onTouchStart(event) {
    if (!started || body.classList.contains("ended") || body.classList.contains("watching")) return;
    if (event.target.closest && event.target.closest("button, #replays")) return;
    event.preventDefault();
    body.classList.add("touch");
    if (finger) return;
    const touch = event.changedTouches[0];
    finger = {id: touch.identifier, x: touch.clientX, y: touch.clientY, time: performance.now(),
              game: inGame(), moved: false};
    if (finger.game) {
      hold("Space", " ", true);  // fire while touching
    } else {
      mouse("mousemove", touch);
      mouse("mousedown", touch);
    }
  }
  function ownTouch(event) {
    if (!finger) return null;
    for (const touch of event.changedTouches) if (touch.identifier === finger.id) return touch;
    return null;
  }
  function onTouchMove(event) {
    const touch = ownTouch(event);
    if (!touch) return;
    event.preventDefault();
    if (Math.hypot(touch.clientX - finger.x, touch.clientY - finger.y) > deadZone) finger.moved = true;
    if (finger.game) steer(touch);
    else mouse("mousemove", touch);
  }
  function onTouchEnd(event) {
    const touch = ownTouch(event);
    if (!touch) return;
    event.preventDefault();
    const was = finger;
    finger = null;
    if (was.game) {
      releaseAll();
      return;
    }
    mouse("mouseup", touch);
    if (was.moved || event.type === "touchcancel") return;
    // A tap on a menu item: the highlight walks there and the item is
    // confirmed, with the menu's own keys.
    const at = pictureAt(touch);
    const tap = Module._QuilbaraMenuTap ? Module._QuilbaraMenuTap(at.x, at.y) : -1;
    if (tap < 0) return;
    const item = tap >> 2, lit = tap & 3;
    const down = (item - lit + 4) % 4;
    if (down === 3) tapKey("ArrowUp", "ArrowUp");
    else for (let i = 0; i < down; i++) tapKey("ArrowDown", "ArrowDown");
    tapKey("Enter", "Enter");
  }
  stage.addEventListener("touchstart", onTouchStart, {passive: false});
  stage.addEventListener("touchmove", onTouchMove, {passive: false});
  stage.addEventListener("touchend", onTouchEnd, {passive: false});
  stage.addEventListener("touchcancel", onTouchEnd, {passive: false});

  function touchButton(id, code, keyName) {
    // While a replay plays, its pause is Space.
    const press = function () {
      if (code === "KeyP" && body.classList.contains("watching")) tapKey("Space", " ");
      else tapKey(code, keyName);
    };
    const button = document.getElementById(id);
    button.addEventListener("touchstart", function (event) {
      event.preventDefault();
      press();
    }, {passive: false});
    button.addEventListener("click", press);
  }
  touchButton("touch-pause", "KeyP", "p");
  touchButton("touch-back", "Escape", "Escape");
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) body.classList.add("touch");

  // --- replays -----------------------------------------------------------

  // The replays the game keeps in this browser (the last game, the
  // high-score rows, an uploaded file), each to watch in the canvas or to
  // download; and a file to upload, which the game checks as strictly as
  // quilbara-replay --watch reads one before it keeps it.
  const replays = (function () {
    const panel = document.getElementById("replays");
    const toggle = document.getElementById("replays-button");
    const list = document.getElementById("replays-list");
    const empty = document.getElementById("replays-empty");
    const result = document.getElementById("replays-result");
    const problem = document.getElementById("replays-message");
    const fileInput = document.getElementById("replays-file");
    const last = -1, uploaded = -2;

    function text(pointer) { return pointer ? Module.UTF8ToString(pointer) : null; }
    function say(line) {
      problem.textContent = line || "";
      problem.hidden = !line;
    }
    function label(entry, score, wave) {
      const what = entry === last ? "Last game" : entry === uploaded ? "Uploaded" :
                   "High score " + (entry + 1);
      return what + ": " + score + " points, wave " + wave;
    }
    function button(name, onClick) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = name;
      b.addEventListener("click", onClick);
      return b;
    }
    function refresh() {
      if (!Module._QuilbaraReplayList) return;
      list.textContent = "";
      const lines = text(Module._QuilbaraReplayList()).split("\n").filter(Boolean);
      for (const line of lines) {
        const [entry, score, wave, name] = line.split("\t");
        const item = document.createElement("li");
        item.dataset.entry = entry;
        item.dataset.name = name;
        const what = document.createElement("span");
        what.className = "what";
        what.textContent = label(Number(entry), score, wave);
        item.appendChild(what);
        item.appendChild(button("Watch", function () { watch(Number(entry)); }));
        item.appendChild(button("Download", function () { download(Number(entry), name); }));
        if (Number(entry) === uploaded) item.appendChild(button("Remove", removeUpload));
        list.appendChild(item);
      }
      empty.hidden = lines.length > 0;
    }
    function open() {
      refresh();
      panel.hidden = false;
      toggle.setAttribute("aria-expanded", "true");
      const first = panel.querySelector("li button") || document.getElementById("replays-upload");
      first.focus();
    }
    function close() {
      panel.hidden = true;
      toggle.setAttribute("aria-expanded", "false");
      canvas.focus();
    }
    toggle.addEventListener("click", function () {
      if (panel.hidden) open();
      else close();
    });
    document.getElementById("replays-close").addEventListener("click", close);
    // Keys pressed in the list are the list's (Enter on a button, Tab,
    // Escape to close it), not the game's, which would take them first.
    // Their releases still reach the game: a key held when the list opened
    // is let go there.
    window.addEventListener("keydown", function (event) {
      // (The touch buttons' keys are sent to the window, no node of it.)
      if (!(event.target instanceof Node) || !panel.contains(event.target)) return;
      event.stopImmediatePropagation();
      if (event.code === "Escape") close();
    }, true);

    function watch(entry) {
      say("");
      const refused = text(Module._QuilbaraReplayWatch(entry));
      if (refused) say("This replay cannot be watched: " + refused + ".");
    }
    function download(entry, name) {
      say("");
      const size = Module._QuilbaraReplayRead(entry);
      if (size < 0) {
        say(name + ": " + text(Module._QuilbaraReplayProblem()) + ".");
        return;
      }
      const at = Module._QuilbaraReplayBytes();
      const blob = new Blob([Module.HEAPU8.slice(at, at + size)], {type: "application/octet-stream"});
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    }
    function removeUpload() {
      Module._QuilbaraReplayRemoveUpload();
      refresh();
    }
    function upload(file) {
      say("");
      const capacity = Module._QuilbaraReplayCapacity();
      const check = function (size) {
        const refused = text(Module._QuilbaraReplayUpload(size));
        if (refused) {
          say(file.name + ": " + refused + ".");
          return;
        }
        refresh();
        const kept = list.querySelector('li[data-entry="' + uploaded + '"] .what');
        result.textContent = file.name + " is kept (" + (kept ? kept.textContent : "Uploaded") + ").";
        result.className = "";
        result.hidden = false;
      };
      // An oversized file is refused before it is read.
      if (file.size > capacity) {
        check(file.size);
        return;
      }
      file.arrayBuffer().then(function (buffer) {
        if (buffer.byteLength > capacity) {
          check(buffer.byteLength);
          return;
        }
        Module.HEAPU8.set(new Uint8Array(buffer), Module._QuilbaraReplayBytes());
        check(buffer.byteLength);
      }, function () {
        say(file.name + ": the file cannot be read.");
      });
    }
    document.getElementById("replays-upload").addEventListener("click", function () {
      fileInput.click();
    });
    fileInput.addEventListener("change", function () {
      const file = fileInput.files && fileInput.files[0];
      fileInput.value = "";
      if (file) upload(file);
    });

    return {
      started: function () {
        body.classList.add("watching");
        result.hidden = true;
        close();
      },
      dropped: function () {
        say("The replay did not start: a game began first.");
      },
      ended: function (end) {
        body.classList.remove("watching");
        const same = end.score === end.recordedScore && end.wave === end.recordedWave;
        let line = "Replay: score " + end.score + ", wave " + end.wave;
        if (end.problem)
          line += ": " + end.problem + " (recorded: score " + end.recordedScore + ", wave " +
                  end.recordedWave + ").";
        else if (end.left)
          line += ", left before its end (recorded: score " + end.recordedScore + ", wave " +
                  end.recordedWave + ").";
        else if (end.cut)
          line += ": the recording was cut short, watched up to there.";
        else
          line += (same ? ", as recorded." : ".");
        result.textContent = line;
        result.className = end.problem ? "differs" : "";
        result.hidden = false;
        open();
      },
    };
  })();

  start();
})();

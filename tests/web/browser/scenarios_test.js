// The page where players and game portals put it: two tabs on one profile
// keep both games' scores; a phone's 360 by 640 screen plays a game to its
// first kill by touch alone; a portal's 640 by 360 frame shows the whole
// picture; and a page that cannot run says why (no WebGL, a missing file, a
// Content-Security-Policy without 'wasm-unsafe-eval', no JavaScript, a
// storage that refuses the save) while a strict policy that allows
// WebAssembly runs the game.
//
//   node scenarios_test.js --page BUILD_WEB
"use strict";

const path = require("path");
const lib = require("./lib");
const {check, sleep, frames, waitFrames, later} = lib;

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.page) {
  console.error("usage: node scenarios_test.js --page BUILD_WEB");
  process.exit(2);
}

const score = (page) => page.evaluate(() => Module._QuilbaraScore());
const inGame = (page) => page.evaluate(() => !!(Module.quilbaraPictures || {})["sprites.tga"]);

// A table any kill enters, with the music off. Its last two rows are 0, so
// two tabs' games both enter it whatever they score (with one such row the
// better game pushed the other's out).
const lowScores = [50, 40, 30, 0, 0, 0];
const lowWaves = [1, 1, 1, 1, 1, 0];

async function twoTabs(browser, server) {
  const context = await browser.createBrowserContext();
  const seed = lib.profileHex(10, 0, lowScores, lowWaves);
  const open = async () => {
    const page = await context.newPage();
    await page.setViewport({width: 800, height: 700});
    await page.evaluateOnNewDocument((hex) => {
      if (!localStorage.getItem("test-seeded")) {
        localStorage.setItem("quilbara:quilbar.prf", hex);
        localStorage.setItem("test-seeded", "1");
      }
    }, seed);
    await page.goto(server.url);
    await lib.startWithKey(page);
    await waitFrames(page, 60);
    return page;
  };
  // Both tabs read the same table before either plays.
  const a = await open();
  const b = await open();
  await a.bringToFront();
  const scoreA = await lib.playToTheEnd(a, 120);
  const afterA = await lib.storedProfile(a);
  await b.bringToFront();
  await later(b, 30);
  const scoreB = await lib.playToTheEnd(b, 120);
  const afterB = await lib.storedProfile(b);
  // Both tabs closed, the later one last: its table must not undo the other's.
  await a.close({runBeforeUnload: true});
  await b.close({runBeforeUnload: true});
  const c = await context.newPage();
  await c.goto(server.url);
  const final = await lib.storedProfile(c);
  await context.close();
  const has = (profile, value) => profile && profile.scores.slice(0, 5).includes(value);
  check("a high score is stored as soon as it is entered", scoreA > 0 && has(afterA, scoreA),
        `tab A scored ${scoreA}; stored ${afterA && afterA.scores.join(",")}`);
  check("two tabs on one profile keep both games' scores over their closing",
        scoreB > 0 && has(afterB, scoreA) && has(afterB, scoreB) && has(final, scoreA) && has(final, scoreB) &&
            final.music === 0,
        `A ${scoreA}, B ${scoreB}; stored after B ${afterB && afterB.scores.join(",")}, ` +
            `after both closed ${final && final.scores.join(",")}`);
}

async function phone(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = lib.watchErrors(page);
  await page.setViewport({width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await page.evaluateOnNewDocument((hex) => localStorage.setItem("quilbara:quilbar.prf", hex),
                                   lib.profileHex(10, 0, lowScores, lowWaves));
  await page.goto(server.url);
  await page.waitForSelector("#play:not([hidden])", {timeout: 60000});
  await page.tap("#play");
  await waitFrames(page, 180);
  const layout = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const canvas = box("canvas"), controls = box("controls"), buttons = box("touch-buttons");
    const apart = (p, q) => p.bottom <= q.top || q.bottom <= p.top || p.right <= q.left || q.right <= p.left;
    return {canvas: [canvas.left, canvas.top, canvas.width, canvas.height],
            inside: canvas.left >= 0 && canvas.top >= 0 && canvas.right <= innerWidth && canvas.bottom <= innerHeight,
            clear: apart(canvas, controls) && apart(canvas, buttons),
            buttons: buttons.width > 0 && getComputedStyle(document.getElementById("touch-buttons")).display !== "none",
            smooth: document.getElementById("canvas").classList.contains("smooth")};
  });
  check("a phone's screen shows the whole picture, scaled down smoothly, with the touch buttons clear of it",
        layout.inside && layout.clear && layout.buttons && layout.smooth && layout.canvas[2] === 360,
        JSON.stringify(layout));

  // A tap at a point of the picture.
  const box = await (await page.$("#canvas")).boundingBox();
  const at = (x, y) => [box.x + (x * box.width) / 480, box.y + (y * box.height) / 480];
  const tap = async (x, y) => {
    await page.touchscreen.tap(...at(x, y));
    await later(page, 15);
  };
  await tap(240, 350);  // Options
  await later(page, 20);
  await tap(179, 179);  // the sound row's fifth square: level 4
  const panel = lib.soundLevelShown(await lib.canvasPicture(page));
  await page.tap("#touch-back");
  await later(page, 20);
  const closed = lib.soundLevelShown(await lib.canvasPicture(page));
  check("taps open the options panel, set a level on it, and the back button closes it",
        panel === 4 && closed < 0, `level shown ${panel}, then ${closed} after back`);

  await tap(240, 322);  // Play: lit and confirmed
  const started = await page.waitForFunction(() => (Module.quilbaraPictures || {})["sprites.tga"],
                                             {timeout: 20000}).then(() => true, () => false);
  await later(page, 60);
  // One thumb: down in the middle, held (firing), dragged round a square.
  const [cx, cy] = at(240, 300);
  await page.touchscreen.touchStart(cx, cy);
  const offsets = [[40, 0], [0, -40], [-40, 0], [0, 40]];
  const until = Date.now() + 90000;
  let kill = 0;
  for (let i = 0; Date.now() < until && (await inGame(page)); i++) {
    const [dx, dy] = offsets[i % 4];
    await page.touchscreen.touchMove(cx + dx, cy + dy);
    await sleep(600);
    kill = await score(page);
    if (kill > 0) break;
  }
  await page.touchscreen.touchEnd();
  await page.tap("#touch-pause");
  const paused = await page.waitForFunction(() => (Module.quilbaraPictures || {})["screen"], {timeout: 5000})
                     .then(() => true, () => false);
  await later(page, 20);
  await page.tap("#touch-pause");
  const resumed = await page.waitForFunction(() => !(Module.quilbaraPictures || {})["screen"], {timeout: 5000})
                      .then(() => true, () => false);
  check("a game played by touch alone reaches its first kill; the pause button pauses and resumes",
        started && kill > 0 && paused && resumed,
        `started ${started}, score ${kill}, paused ${paused}, resumed ${resumed}`);
  check("no console error on the phone", errors.length === 0, errors.slice(0, 3).join(" | "));
  await context.close();
}

async function portalFrame(browser, server) {
  // The portal is another site (localhost against the game's 127.0.0.1), and
  // its frame has no fullscreen allowance.
  server.settings.pages["/portal.html"] =
      '<!doctype html><title>portal</title><body style="margin:0;background:#333">' +
      `<iframe src="${server.url}" width="640" height="360" style="border:0;display:block"></iframe></body>`;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 640, height: 360});
  await page.goto(server.url.replace("127.0.0.1", "localhost") + "portal.html");
  const frame = await (await page.$("iframe")).contentFrame();
  await frame.waitForSelector("#play:not([hidden])", {timeout: 60000});
  await frame.click("#play");
  await frame.waitForFunction(() => Module.quilbaraFrames >= 60, {timeout: 60000});
  const layout = await frame.evaluate(() => {
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    const shown = (id) => getComputedStyle(document.getElementById(id)).display !== "none";
    return {canvas: [canvas.left, canvas.top, canvas.width, canvas.height],
            inside: canvas.left >= 0 && canvas.top >= 0 && canvas.right <= innerWidth && canvas.bottom <= innerHeight,
            lines: shown("controls") || document.querySelector("header").offsetHeight > 0};
  });
  check("a portal's 640 by 360 frame shows the whole picture, the page's lines out of its way",
        layout.inside && !layout.lines && layout.canvas[3] === 360, JSON.stringify(layout));
  await frame.click("#fullscreen");
  const said = await frame.waitForFunction(() => !document.getElementById("notice").hidden, {timeout: 5000})
                   .then(() => frame.evaluate(() => document.getElementById("notice").textContent), () => "");
  check("fullscreen in a frame that does not allow it says so", /not allowed/.test(said), JSON.stringify(said));
  await context.close();
}

// One page that cannot run: what it says.
async function failing(browser, server, {missing = [], csp = "", script = null, javascript = true}) {
  server.settings.missing = missing;
  server.settings.csp = csp;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (!javascript) await page.setJavaScriptEnabled(false);
  if (script) await page.evaluateOnNewDocument(script);
  await page.goto(server.url);
  await page.waitForFunction(() => {
    const message = document.getElementById("message");
    return !message.hidden || !document.scripts.length;
  }, {timeout: 30000, polling: 100}).catch(() => {});
  if (!javascript) await sleep(1500);
  const shown = await page.evaluate(() => document.body.innerText.replace(/\s+/g, " "));
  await context.close();
  server.settings.missing = [];
  server.settings.csp = "";
  return shown;
}

async function failures(browser, server) {
  const cases = [
    {what: "no WebGL", expect: /WebGL is turned off or not available/,
     script: () => {
       const getContext = HTMLCanvasElement.prototype.getContext;
       HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
         return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
       };
     }},
    {what: "a missing .wasm", missing: ["quilbara.wasm"], expect: /quilbara\.wasm could not be downloaded \(404/},
    {what: "a missing .data", missing: ["quilbara.data"], expect: /quilbara\.data could not be downloaded \(404/},
    {what: "a missing .js", missing: ["quilbara.js"], expect: /quilbara\.js could not be downloaded/},
    {what: "a policy without 'wasm-unsafe-eval'", csp: "default-src 'self'; script-src 'self'; style-src 'self'",
     expect: /Content-Security-Policy does not allow WebAssembly/},
    {what: "no JavaScript", javascript: false, expect: /needs? JavaScript|with JavaScript, which is turned off/,
     absent: /Loading/},
  ];
  for (const c of cases) {
    const shown = await failing(browser, server, c);
    check(`the page says what failed: ${c.what}`, c.expect.test(shown) && !(c.absent && c.absent.test(shown)),
          JSON.stringify(shown.slice(0, 160)));
  }

  // A strict policy with the one allowance: the game runs, nothing refused.
  // (Played with a controller that has no standard mapping: its first
  // button starts the page, its left stick moves the highlight.)
  server.settings.csp = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
                        "img-src 'self'; connect-src 'self'";
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1000, height: 700});
  await page.evaluateOnNewDocument(() => {
    window.refused = [];
    document.addEventListener("securitypolicyviolation", (e) => refused.push(e.violatedDirective + " " + e.blockedURI));
  });
  await lib.addTestPad(page, "");
  await page.goto(server.url);
  await page.waitForSelector("#play:not([hidden])", {timeout: 60000});
  await page.evaluate(() => { testPad.buttons[0].pressed = true; });
  await waitFrames(page, 1);
  await page.evaluate(() => { testPad.buttons[0].pressed = false; });
  await waitFrames(page, 120);
  const refused = await page.evaluate(() => window.refused);
  check("under a strict Content-Security-Policy that allows WebAssembly the game runs",
        (await frames(page)) >= 120 && refused.length === 0, refused.join(" | "));
  await page.evaluate(() => { testPad.axes[1] = 1; });
  await later(page, 8);
  await page.evaluate(() => { testPad.axes[1] = 0; });
  await later(page, 20);
  const level = lib.soundLevelShown(await lib.canvasPicture(page));
  check("a controller without the standard mapping starts the page and moves the menu's highlight",
        level === 9, `the options panel shows level ${level} (9: all ten squares lit)`);
  await context.close();
  server.settings.csp = "";

  // A storage that refuses every save: the page says so, once.
  const refusing = await browser.createBrowserContext();
  const full = await refusing.newPage();
  await full.evaluateOnNewDocument(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key.startsWith("quilbara:")) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      return setItem.call(this, key, value);
    };
  });
  await full.goto(server.url);
  await lib.startWithKey(full);
  await waitFrames(full, 60);
  await full.evaluate(() => {
    window.refusals = 0;
    const tell = Module.onSaveRefused;
    Module.onSaveRefused = function () {
      refusals++;
      tell();
    };
  });
  for (let i = 0; i < 2; i++) {  // the options panel opened and closed: a save each time
    await full.keyboard.press("ArrowDown");
    await later(full, 10);
    await full.keyboard.press("Escape");
    await later(full, 10);
  }
  const notice = await full.evaluate(() => ({shown: !document.getElementById("notice").hidden,
                                             text: document.getElementById("notice").textContent,
                                             times: window.refusals}));
  check("a save the storage refuses is told on the page, once", notice.shown && notice.times === 1 &&
        /could not be saved/.test(notice.text), JSON.stringify(notice));
  await refusing.close();
}

async function main() {
  const server = await lib.serve(path.resolve(args.page));
  const browser = await lib.launch();
  try {
    await failures(browser, server);
    await portalFrame(browser, server);
    await phone(browser, server);
    await twoTabs(browser, server);
  } finally {
    await browser.close();
    server.close();
  }
  lib.finish("browser-scenarios");
}

main().catch((error) => lib.stopped("browser scenarios", error));

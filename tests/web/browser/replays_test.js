// The page's replays: a game played to its end on the page is listed as the
// last game and as its high-score row, watches in the canvas to the score it
// ended with (the watcher's pause, step and fast-forward working, the
// player's table untouched by the watched game), is still listed after a
// reload and downloads as the bytes stored; a replay recorded by the desktop
// program uploads and watches to the desktop's score, while damaged files
// are refused with the desktop's own sentences and nothing of them kept; and
// storage keeps to its rules: the profile before any replay, no key writing
// outside its folder, a removed replay's key gone. A phone's screen can use
// the list.
//
//   node replays_test.js --page BUILD_WEB --build DESKTOP_BUILD --replay DESKTOP.qbreplay
//                        [--shots DIR]
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const lib = require("./lib");
const {check, sleep, frames, waitFrames, later} = lib;

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.page || !args.build || !args.replay) {
  console.error("usage: node replays_test.js --page BUILD_WEB --build DESKTOP_BUILD --replay FILE [--shots DIR]");
  process.exit(2);
}
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "quilbara-replays-"));

const inGame = (page) => page.evaluate(() => !!(Module.quilbaraPictures || {})["sprites.tga"]);
const stored = (page, name) => page.evaluate((key) => localStorage.getItem(key), "quilbara:" + name);
async function shot(page, name) {
  if (args.shots) await page.screenshot({path: path.join(args.shots, name + ".png")});
}

// What the desktop's quilbara-replay --watch says of a file: its sentence
// when it refuses it, else its final line.
function desktopWatch(file) {
  const run = childProcess.spawnSync(path.join(args.build, "quilbara-replay"),
                                     ["--watch", file, "--trace", "/dev/null"], {encoding: "utf8"});
  const refused = /^quilbara-replay: .*?: (.*)$/m.exec(run.stderr);
  return {status: run.status, sentence: refused ? refused[1] : null,
          result: /score (\d+) wave (\d+)/.exec(run.stdout)};
}

// A table any kill enters (its fifth row is 0), with the music off.
// Scores no game can tie (an alien is worth a multiple of 5): a game that
// tied a seeded row would sit below it, and the row it entered would be
// looked for in the wrong place.
const lowScores = [51, 41, 31, 21, 0, 0];
const lowWaves = [1, 1, 1, 1, 1, 0];

async function openPage(context, {width = 800, height = 700, seed = null, touch = false} = {}) {
  const page = await context.newPage();
  const errors = lib.watchErrors(page);
  await page.setViewport({width, height, isMobile: touch, hasTouch: touch, deviceScaleFactor: 1});
  if (seed) {
    await page.evaluateOnNewDocument((items) => {
      if (localStorage.getItem("test-seeded")) return;
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
      localStorage.setItem("test-seeded", "1");
    }, seed);
  }
  await page.goto(args.server);
  await lib.startWithKey(page);
  await waitFrames(page, 60);
  return {page, errors};
}

// The list as the page shows it: entry, label and file name of each line.
async function listed(page) {
  if (await page.evaluate(() => document.getElementById("replays").hidden)) {
    await page.click("#replays-button");
  }
  return page.evaluate(() => [...document.querySelectorAll("#replays-list li")].map((li) => ({
    entry: Number(li.dataset.entry), name: li.dataset.name,
    label: li.querySelector(".what").textContent})));
}
const entryButton = (page, entry, name) =>
  page.evaluateHandle((entry, name) => [...document.querySelectorAll(`#replays-list li[data-entry="${entry}"] button`)]
                          .find((b) => b.textContent === name), entry, name);

// Watches an entry to its end, fast; the result line the page shows.
async function watchToTheEnd(page, entry, {tryKeys = false} = {}) {
  await (await entryButton(page, entry, "Watch")).click();
  await page.waitForFunction(() => document.body.classList.contains("watching"), {timeout: 10000});
  const keys = {};
  if (tryKeys) {
    await later(page, 20);
    await page.keyboard.press("Space");
    await sleep(300);
    const held = await frames(page);
    await sleep(500);
    keys.heldStill = (await frames(page)) - held;
    await page.keyboard.press("ArrowRight");
    await sleep(300);
    keys.stepped = (await frames(page)) - held;
    await page.keyboard.press("Space");
    const from = await frames(page), at = Date.now();
    await sleep(1000);
    keys.normalRate = ((await frames(page)) - from) / ((Date.now() - at) / 1000);
  }
  await page.keyboard.press("KeyF");
  if (tryKeys) {
    const from = await frames(page), at = Date.now();
    await sleep(1000);
    keys.fastRate = ((await frames(page)) - from) / ((Date.now() - at) / 1000);
  }
  await page.waitForFunction(() => !document.body.classList.contains("watching"), {timeout: 240000});
  const line = await page.evaluate(() => document.getElementById("replays-result").textContent);
  return {line, keys};
}

async function download(page, entry) {
  const folder = fs.mkdtempSync(path.join(tmp, "download-"));
  const session = await page.target().createCDPSession();
  await session.send("Page.setDownloadBehavior", {behavior: "allow", downloadPath: folder});
  await (await entryButton(page, entry, "Download")).click();
  for (let i = 0; i < 100; i++) {
    const names = fs.readdirSync(folder).filter((n) => !n.endsWith(".crdownload"));
    if (names.length) return {name: names[0], bytes: fs.readFileSync(path.join(folder, names[0]))};
    await sleep(100);
  }
  return {name: null, bytes: null};
}

async function upload(page, file) {
  await page.evaluate(() => {
    document.getElementById("replays-message").hidden = true;
    document.getElementById("replays-result").hidden = true;
  });
  const input = await page.$("#replays-file");
  await input.uploadFile(file);
  await page.waitForFunction(() => !document.getElementById("replays-message").hidden ||
                                   !document.getElementById("replays-result").hidden, {timeout: 10000});
  return page.evaluate(() => ({message: document.getElementById("replays-message").hidden ? null :
                                        document.getElementById("replays-message").textContent,
                               result: document.getElementById("replays-result").textContent}));
}

async function playedGame(browser) {
  const context = await browser.createBrowserContext();
  const {page, errors} = await openPage(context, {
    seed: {"quilbara:quilbar.prf": lib.profileHex(10, 0, lowScores, lowWaves)}});
  const played = await lib.playToTheEnd(page);
  await page.waitForFunction(() => !(Module.quilbaraPictures || {})["sprites.tga"], {timeout: 20000});
  await later(page, 10);
  const tableBefore = await lib.storedProfile(page);
  const lines = await listed(page);
  await shot(page, "replays-list");
  const last = lines.find((l) => l.entry === -1);
  const row = tableBefore && tableBefore.scores.indexOf(played);
  const rowLine = lines.find((l) => l.entry === row);
  check("a game played to its end is listed as the last game and as its high-score row",
        played > 0 && last && rowLine && last.label === `Last game: ${played} points, wave ${tableBefore.waves[row]}` &&
            rowLine.label === `High score ${row + 1}: ${played} points, wave ${tableBefore.waves[row]}` &&
            rowLine.name === `score-${played}-wave-${tableBefore.waves[row]}.qbreplay`,
        JSON.stringify({played, lines}));
  const storedLast = await stored(page, "replays/last.qbreplay");
  check("the replays are in the browser's storage as soon as the game has ended",
        storedLast && (await stored(page, "replays/" + (rowLine || {}).name)) === storedLast,
        storedLast ? `${storedLast.length / 2} bytes` : "nothing stored");

  const got = await download(page, -1);
  check("a download gives the stored file under its own name",
        got.name === "last.qbreplay" && got.bytes && got.bytes.toString("hex") === storedLast,
        `${got.name}, ${got.bytes && got.bytes.length} bytes`);

  const watched = await watchToTheEnd(page, -1, {tryKeys: true});
  await shot(page, "replays-watched");
  check("the last game watched in the canvas ends on its own score, as recorded",
        watched.line.includes(`score ${played},`) && /as recorded/.test(watched.line), watched.line);
  const k = watched.keys;
  check("the watcher's keys: Space holds the frame, Right steps one, F runs it faster",
        k.heldStill === 0 && k.stepped === 1 && k.fastRate > 2.5 * k.normalRate,
        JSON.stringify(k));
  const tableAfter = await lib.storedProfile(page);
  const count = (t) => t.scores.slice(0, 5).filter((s) => s === played).length;
  check("watching enters nothing in the player's table",
        tableAfter && count(tableAfter) === 1 && JSON.stringify(tableAfter) === JSON.stringify(tableBefore),
        tableAfter && tableAfter.scores.join(","));
  // Back at the menu as the watch found it (High scores lit, after the
  // game's entry), the game plays again.
  await page.click("#replays-close");
  // Its keys only once the menu runs again (its picture back, frames
  // passing): on a loaded machine the watch's end can take a while.
  await page.waitForFunction(() => (Module.quilbaraPictures || {})["menu.tga"], {timeout: 20000});
  await later(page, 5);
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Enter");
  const playsOn = await page.waitForFunction(() => (Module.quilbaraPictures || {})["sprites.tga"],
                                             {timeout: 20000}).then(() => true, () => false);
  check("after a watch the menu starts a game again", playsOn);
  // The list opened in a game covers the picture: the game pauses, as for a
  // hidden tab. A watch asked for there is refused, and the game goes on.
  await page.click("#replays-button");
  const pausedByList = await page.waitForFunction(() => (Module.quilbaraPictures || {})["screen"],
                                                  {timeout: 5000}).then(() => true, () => false);
  check("opening the list in a game pauses it", pausedByList);
  await (await entryButton(page, -1, "Watch")).click();
  const refused = await page.evaluate(() => document.getElementById("replays-message").textContent);
  const stillWatching = await page.evaluate(() => document.body.classList.contains("watching"));
  check("a watch is not started inside a running game",
        /only be watched from the title menu/.test(refused) && !stillWatching && (await inGame(page)), refused);

  await page.reload();
  await lib.startWithKey(page);
  await waitFrames(page, 30);
  const again = await listed(page);
  check("after a reload the last game is still listed",
        again.some((l) => l.entry === -1 && l.label.startsWith(`Last game: ${played} points,`)), JSON.stringify(again));
  check("no error on the page", errors.length === 0, errors.join(" | "));
  await context.close();
}

async function uploads(browser) {
  const good = fs.readFileSync(args.replay);
  const desktop = desktopWatch(args.replay);
  // Damaged files, and what the desktop says of each.
  const flipped = Buffer.from(good);
  flipped[Math.floor(flipped.length / 2)] ^= 0x10;
  const newer = Buffer.from(good);
  newer.writeUInt16LE(newer.readUInt16LE(4) + 1, 4);
  const bad = [
    {name: "truncated.qbreplay", bytes: good.subarray(0, Math.floor(good.length * 0.6))},
    {name: "bit-flipped.qbreplay", bytes: flipped},
    {name: "newer-version.qbreplay", bytes: newer},
    {name: "oversized.qbreplay", bytes: Buffer.concat([good, Buffer.alloc(256 * 1024)])},
    {name: "notes.txt", bytes: Buffer.from("not a replay at all\n")},
    {name: "empty.qbreplay", bytes: Buffer.alloc(0)},
  ];
  const context = await browser.createBrowserContext();
  const {page, errors} = await openPage(context);
  await page.click("#replays-button");
  for (const file of bad) {
    const where = path.join(tmp, file.name);
    fs.writeFileSync(where, file.bytes);
    const expected = desktopWatch(where);
    const shown = await upload(page, where);
    const keptKeys = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes("uploaded")));
    const list = await listed(page);
    check(`an upload of a ${file.name} is refused with the desktop's sentence, nothing kept`,
          expected.status === 1 && expected.sentence && shown.message === `${file.name}: ${expected.sentence}.` &&
              keptKeys.length === 0 && !list.some((l) => l.entry === -2),
          `desktop: ${expected.sentence}; page: ${shown.message}`);
  }
  await shot(page, "replays-refused");

  const where = path.join(tmp, "desktop.qbreplay");
  fs.writeFileSync(where, good);
  const shown = await upload(page, where);
  const list = await listed(page);
  const line = list.find((l) => l.entry === -2);
  const [, dScore, dWave] = desktop.result || [];
  check("a replay recorded by the desktop program uploads and is listed with its score and wave",
        desktop.status === 0 && !shown.message && line && line.label === `Uploaded: ${dScore} points, wave ${dWave}` &&
            (await stored(page, "replays/uploaded.qbreplay")) === good.toString("hex"),
        `desktop: score ${dScore} wave ${dWave}; page: ${JSON.stringify(line)} ${shown.message || shown.result}`);
  await shot(page, "replays-uploaded");
  const watched = await watchToTheEnd(page, -2);
  check("the desktop's replay watched in the page ends on the desktop's score and wave",
        watched.line.startsWith(`Replay: score ${dScore}, wave ${dWave}`) && !/differently/.test(watched.line),
        watched.line);
  await (await entryButton(page, -2, "Remove")).click();
  await later(page, 2);
  check("removing the uploaded replay removes its stored key",
        (await stored(page, "replays/uploaded.qbreplay")) === null && !(await listed(page)).some((l) => l.entry === -2));
  check("no error on the page", errors.length === 0, errors.join(" | "));
  await context.close();
}

// Storage that holds little: the profile is kept before any replay, and a
// key whose name leads out of the replays folder writes nothing there.
async function storageRules(browser) {
  const good = fs.readFileSync(args.replay);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = lib.watchErrors(page);
  await page.setViewport({width: 800, height: 700});
  const planted = lib.profileHex(10, 10, [777777, 2000, 1000, 500, 250, 0], [9, 4, 3, 2, 1, 0]);
  // Room for the profile and a little more, not for the replay beside it.
  const limit = 200 + good.length;
  await page.evaluateOnNewDocument((planted, stale, limit) => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      let total = 0;
      for (let i = 0; i < this.length; i++) {
        const k = this.key(i);
        if (k !== key) total += k.length + this.getItem(k).length;
      }
      if (total + key.length + String(value).length > limit) throw new DOMException("full", "QuotaExceededError");
      return setItem.call(this, key, value);
    };
    if (localStorage.getItem("test-seeded")) return;
    // A stored replay taking nearly all the room, and keys that lead out of
    // the replays folder onto the profile.
    setItem.call(localStorage, "quilbara:replays/score-1-wave-1.qbreplay", stale);
    setItem.call(localStorage, "quilbara:replays/../quilbar.prf", planted);
    setItem.call(localStorage, "quilbara:replays\\..\\quilbar.prf", planted);
    setItem.call(localStorage, "test-seeded", "1");
  }, planted, "0".repeat(limit - 100), limit);
  await page.goto(args.server);
  await lib.startWithKey(page);
  await waitFrames(page, 60);
  await page.click("#replays-button");
  const where = path.join(tmp, "desktop.qbreplay");
  fs.writeFileSync(where, good);
  await upload(page, where);
  const profile = await lib.storedProfile(page);
  const notice = await page.evaluate(() => document.getElementById("notice").textContent);
  check("storage too full for a replay keeps the profile and says the replay was not kept",
        profile && profile.scores[0] === 3000 && (await stored(page, "replays/uploaded.qbreplay")) === null &&
            /A replay could not be kept/.test(notice),
        `${profile && profile.scores.join(",")}; ${notice}`);
  check("no stored key writes outside the replays folder (the planted table is not read)",
        profile && !profile.scores.includes(777777), profile && profile.scores.join(","));
  check("no error on the page", errors.length === 0, errors.join(" | "));
  await context.close();
}

async function phone(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await page.goto(args.server);
  await page.waitForSelector("#play:not([hidden])", {timeout: 60000});
  await page.tap("#play");
  await waitFrames(page, 60);
  await page.tap("#replays-button");
  const where = path.join(tmp, "desktop.qbreplay");
  fs.writeFileSync(where, fs.readFileSync(args.replay));
  await upload(page, where);
  await shot(page, "replays-phone");
  const layout = await page.evaluate(() => {
    const panel = document.getElementById("replays").getBoundingClientRect();
    const buttons = [...document.querySelectorAll("#replays button")].map((b) => b.getBoundingClientRect());
    return {panel: [panel.left, panel.top, panel.right, panel.bottom],
            inside: panel.left >= 0 && panel.top >= 0 && panel.right <= innerWidth && panel.bottom <= innerHeight,
            buttonsInside: buttons.every((b) => b.left >= 0 && b.right <= innerWidth),
            smallest: Math.min(...buttons.map((b) => b.height))};
  });
  check("on a phone the list fits the screen with buttons a thumb can take",
        layout.inside && layout.buttonsInside && layout.smallest >= 36, JSON.stringify(layout));
  await (await entryButton(page, -2, "Watch")).tap();
  const started = await page.waitForFunction(() => document.body.classList.contains("watching"),
                                             {timeout: 10000}).then(() => true, () => false);
  await page.tap("#touch-back");
  const back = await page.waitForFunction(() => !document.body.classList.contains("watching"),
                                          {timeout: 20000}).then(() => true, () => false);
  const line = await page.evaluate(() => document.getElementById("replays-result").textContent);
  check("on a phone a tap watches a replay and the back button leaves it",
        started && back && /left before its end/.test(line), line);
  await context.close();
}

(async () => {
  const server = await lib.serve(path.resolve(args.page));
  server.settings.csp = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  args.server = server.url;
  const browser = await lib.launch();
  try {
    await playedGame(browser);
    await uploads(browser);
    await storageRules(browser);
    await phone(browser);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(tmp, {recursive: true, force: true});
  }
  lib.finish("replays");
})().catch((error) => lib.stopped("replays", error));

// The browser build in Debian's headless chromium (software WebGL), driven
// through puppeteer-core: the page loads without a console error; the menu,
// once its title has landed, looks as the desktop draws it; the audio starts
// with the first key; the options panel changes a volume level on a click;
// Play starts a game whose frames advance; a reload keeps the level and the
// high-score table (the save on leaving the page); Quit leaves the goodbye
// and its button starts the game again.
//
//   node page_test.js --page BUILD_WEB --desktop-menu FOLDER_OF_PNGS [--shots DIR]
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.page || !args["desktop-menu"]) {
  console.error("usage: node page_test.js --page BUILD_WEB --desktop-menu FOLDER_OF_PNGS [--shots DIR]");
  process.exit(2);
}

const results = [];
function check(name, ok, detail) {
  results.push({name, ok});
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
}

// The page's files from 127.0.0.1, nothing else.
const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
               ".data": "application/octet-stream", ".png": "image/png"};
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(request.url.split("?")[0]);
    const file = path.join(root, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                               "Cache-Control": "no-store"});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The profile the first visit finds in local storage: both levels 10 and a
// table of its own, so the test can tell it from the built-in one.
const seededScores = [9000, 8000, 7000, 6000, 5000, 0];
const seededWaves = [9, 8, 7, 6, 5, 0];
function profileHex(sound, music, scores, waves) {
  const bytes = Buffer.alloc(56);
  [sound, music, ...scores, ...waves].forEach((v, i) => bytes.writeInt32LE(v, i * 4));
  return bytes.toString("hex");
}
function readProfile(hex) {
  const bytes = Buffer.from(hex || "", "hex");
  if (bytes.length !== 56) return null;
  const v = (i) => bytes.readInt32LE(i * 4);
  return {sound: v(0), music: v(1), scores: [0, 1, 2, 3, 4, 5].map((i) => v(2 + i))};
}

// A PNG (8-bit RGB or RGBA, as chromium and ImageMagick's PNG24 write them)
// into 480 by 480 RGBA, one pixel of each block of the page's scale. Decoded
// here rather than by the browser, which would apply the file's gamma.
function toPicture(png) {
  const bytes = Buffer.from(png);
  let at = 8, width = 0, height = 0, type = 0, depth = 0, interlace = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = {2: 3, 6: 4}[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG of a kind not read here (type ${type}, depth ${depth})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = value & 255;
    }
  }
  const step = width / 480;
  const picture = Buffer.alloc(480 * 480 * 4);
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 480; x++) {
      const from = (Math.floor(y * step) * width + Math.floor(x * step)) * channels;
      const to = (y * 480 + x) * 4;
      picture[to] = rows[from];
      picture[to + 1] = rows[from + 1];
      picture[to + 2] = rows[from + 2];
      picture[to + 3] = 255;
    }
  }
  return picture;
}

// Mean difference per channel (0..255) and the share of pixels that differ
// by more than a quarter of full scale in some channel.
function difference(a, b) {
  let sum = 0, far = 0;
  for (let i = 0; i < a.length; i += 4) {
    let most = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a[i + c] - b[i + c]);
      sum += d;
      if (d > most) most = d;
    }
    if (most > 64) far++;
  }
  return {mean: sum / (a.length / 4 * 3), far: far / (a.length / 4)};
}

// The sound level the options panel shows: its row of ten squares at y 174
// to 184, square i at x 115 + 15 i, lit for every level from i up.
function soundLevelShown(picture) {
  let lit = 0;
  for (let i = 0; i < 10; i++) {
    const x = 115 + 15 * i + 4, y = 179, at = (y * 480 + x) * 4;
    const light = (picture[at] + picture[at + 1] + picture[at + 2]) / 3;
    if (light > 200) lit++;
  }
  return lit - 1;
}

async function main() {
  const root = path.resolve(args.page);
  const server = await serve(root);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), "quilbara-chromium-"));
  const launchArgs = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--no-first-run",
    "--disable-sync", "--disable-quic",
  ];
  if (process.getuid && process.getuid() === 0) launchArgs.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true,
                                          userDataDir: profileDir, args: launchArgs});
  const shots = args.shots;
  if (shots) fs.mkdirSync(shots, {recursive: true});
  try {
    const page = await browser.newPage();
    // Room for the picture at twice its size: the page scales by whole numbers.
    await page.setViewport({width: 1200, height: 1100});
    const errors = [];
    page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("requestfailed", (request) => errors.push("request failed: " + request.url()));
    // A game controller of the standard layout, held by the test: the page
    // sees it through the Gamepad API as it would a real one.
    await page.evaluateOnNewDocument(() => {
      const pad = {id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                   axes: [0, 0, 0, 0],
                   buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
      window.testPad = pad;
      Object.defineProperty(navigator, "getGamepads", {value: () => [pad, null, null, null]});
    });
    await page.evaluateOnNewDocument((hex) => {
      if (!sessionStorage.getItem("seeded")) {
        localStorage.setItem("quilbara:quilbar.prf", hex);
        sessionStorage.setItem("seeded", "1");
      }
    }, profileHex(10, 10, seededScores, seededWaves));

    const frames = () => page.evaluate(() => window.Module && Module.quilbaraFrames || 0);
    const waitFrames = (n, timeout = 60000) =>
      page.waitForFunction((n) => window.Module && Module.quilbaraFrames >= n, {timeout}, n);
    const canvas = async () => {
      const shot = await (await page.$("#canvas")).screenshot();
      return toPicture(shot);
    };
    const later = async (count) => waitFrames((await frames()) + count);
    const press = async (key) => {
      await page.keyboard.press(key);
      await later(10);
    };

    // Loading and the title.
    await page.goto(url);
    await waitFrames(1);
    await waitFrames(180);  // the title has slid in and landed (the desktop's 2.5 s)
    const side = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width);
    const title = await page.title();
    check("the page, titled Quilbara, scales the picture by a whole number",
          side === 960 && title === "Quilbara", `"${title}", canvas ${side} px wide`);
    const menuShot = await (await page.$("#canvas")).screenshot();
    if (shots) fs.writeFileSync(path.join(shots, "menu.png"), menuShot);
    const menu = toPicture(menuShot);
    // The desktop's screenshots were taken a moment apart as its title
    // landed; the nearest in time to this frame is the one to match.
    const desktopShots = fs.readdirSync(args["desktop-menu"]).filter((n) => n.endsWith(".png")).sort();
    let menuDiff = null, nearest = "";
    for (const name of desktopShots) {
      const d = difference(menu, toPicture(fs.readFileSync(path.join(args["desktop-menu"], name))));
      if (!menuDiff || d.mean < menuDiff.mean) {
        menuDiff = d;
        nearest = name;
      }
    }
    check("the menu looks as the desktop draws it",
          menuDiff && menuDiff.mean < 4 && menuDiff.far < 0.02,
          menuDiff ? `mean difference ${menuDiff.mean.toFixed(2)} of 255, ${(100 * menuDiff.far).toFixed(2)}% ` +
                         `of pixels far apart (desktop's ${nearest})` : "no desktop screenshot");

    // The first key: the sound starts, and the menu moves to Options.
    // Headless chromium lets an audio context run from the start whatever
    // its autoplay policy, so the context is first put back where a
    // player's browser has it, suspended.
    const audioBefore = await page.evaluate(async () => {
      await Module.quilbaraAudio.context.suspend();
      return Module.quilbaraAudio.context.state;
    });
    await page.keyboard.press("ArrowDown");
    let audioAfter = null;
    for (let i = 0; i < 40 && audioAfter !== "running"; i++) {
      await sleep(50);
      audioAfter = await page.evaluate(() => Module.quilbaraAudio && Module.quilbaraAudio.context.state);
    }
    check("the audio starts with the first key", audioBefore !== "running" && audioAfter === "running",
          `before ${audioBefore}, after ${audioAfter}`);
    await later(10);
    await press("Enter");
    await later(30);
    const optionsShot = await canvas();
    const levelBefore = soundLevelShown(optionsShot);
    // A click on the fifth square of the sound row (x 175 to 183): level 4.
    const box = await (await page.$("#canvas")).boundingBox();
    const scale = box.width / 480;
    await page.mouse.move(box.x + 179.5 * scale, box.y + 179.5 * scale);
    await later(5);
    await page.mouse.down();
    await later(5);
    await page.mouse.up();
    await later(10);
    const optionsAfter = await canvas();
    if (shots) fs.writeFileSync(path.join(shots, "options.png"), await (await page.$("#canvas")).screenshot());
    const levelAfter = soundLevelShown(optionsAfter);
    // Levels 9 and 10 both light every square.
    check("a click on a volume square changes the level", levelBefore === 9 && levelAfter === 4,
          `sound level ${levelBefore}, then ${levelAfter}`);

    // Play: Escape leaves the panel with Play lit, Enter; the game's
    // pictures load and its frames go on.
    await press("Escape");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => Module.quilbaraPictures && Module.quilbaraPictures["sprites.tga"],
                               {timeout: 20000});
    await later(60);
    const gameA = await canvas();
    const framesA = await frames();
    await sleep(1000);
    const framesB = await frames();
    const gameB = await canvas();
    if (shots) fs.writeFileSync(path.join(shots, "game.png"), await (await page.$("#canvas")).screenshot());
    const moved = difference(gameA, gameB);
    check("Play starts a game whose frames advance", framesB - framesA > 10 && moved.mean > 0,
          `${framesB - framesA} frames in a second, the picture changed by ${moved.mean.toFixed(2)}`);
    // P pauses over a grab of the screen and waits for the key to come up
    // (the game's wait for a release, yielding to the page); P again goes on.
    await page.keyboard.press("KeyP");
    await page.waitForFunction(() => Module.quilbaraPictures["screen"], {timeout: 20000});
    const pausedAt = await frames();
    await sleep(500);
    const pausedFrames = (await frames()) - pausedAt;
    await page.keyboard.press("KeyP");
    await page.waitForFunction(() => !Module.quilbaraPictures["screen"], {timeout: 20000});
    check("P pauses the game and P again goes on", pausedFrames > 3,
          `${pausedFrames} paused frames in half a second`);
    await press("Escape");
    await page.waitForFunction(() => !Module.quilbaraPictures["sprites.tga"], {timeout: 20000});

    // F11: the game alone, fullscreen, at the largest whole scale; F11 again
    // brings the page back.
    await page.keyboard.press("F11");
    await page.waitForFunction(() => document.fullscreenElement, {timeout: 5000}).catch(() => {});
    const fullscreen = await page.evaluate(() => [!!document.fullscreenElement,
      document.getElementById("canvas").getBoundingClientRect().width]);
    await page.keyboard.press("F11");
    await page.waitForFunction(() => !document.fullscreenElement, {timeout: 5000}).catch(() => {});
    const back = await page.evaluate(() => !document.fullscreenElement);
    check("F11 switches fullscreen on and off", fullscreen[0] && fullscreen[1] % 480 === 0 && back,
          `fullscreen ${fullscreen[0]}, canvas ${fullscreen[1]} px, back ${back}`);

    // Reload: leaving the page saves; the new page reads it back.
    await page.reload();
    await waitFrames(180);
    const kept = readProfile(await page.evaluate(() => localStorage.getItem("quilbara:quilbar.prf")));
    // This time the controller: down on the d-pad to Options, A to open it.
    const padButton = async (button) => {
      await page.evaluate((b) => { testPad.buttons[b].pressed = true; testPad.buttons[b].value = 1; }, button);
      await later(5);
      await page.evaluate((b) => { testPad.buttons[b].pressed = false; testPad.buttons[b].value = 0; }, button);
      await later(10);
    };
    await padButton(13);
    await padButton(0);
    await later(30);
    const levelReloaded = soundLevelShown(await canvas());
    check("a reload keeps the volume level and the high scores (a controller opens the panel)",
          kept && kept.sound === 4 && kept.music === 10 && kept.scores[0] === seededScores[0] &&
              levelReloaded === 4,
          kept ? `stored sound ${kept.sound}, music ${kept.music}, best ${kept.scores[0]}; the panel shows ${levelReloaded}`
               : "no profile stored");

    // Quit: the goodbye, and its button starts the game again.
    await press("Escape");
    await press("ArrowDown");
    await press("ArrowDown");
    await press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.body.classList.contains("ended"), {timeout: 20000});
    const goodbye = await page.evaluate(() => {
      const thanks = document.getElementById("thanks");
      return getComputedStyle(thanks).display !== "none" ? thanks.innerText : "";
    });
    const afterQuit = readProfile(await page.evaluate(() => localStorage.getItem("quilbara:quilbar.prf")));
    await page.click("#again");
    await page.waitForFunction(() => window.Module && Module.quilbaraFrames >= 30, {timeout: 60000});
    check("Quit leaves a goodbye whose button starts the game again",
          goodbye.includes("Thanks for playing") && afterQuit && afterQuit.sound === 4,
          JSON.stringify(goodbye.replace(/\s+/g, " ")));

    check("no console error on the way", errors.length === 0, errors.slice(0, 5).join(" | "));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profileDir, {recursive: true, force: true});
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`browser-web: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error("browser test stopped:", error);
  console.log(`browser-web: ${results.filter((r) => r.ok).length} passed, ${results.filter((r) => !r.ok).length + 1} failed`);
  process.exit(1);
});

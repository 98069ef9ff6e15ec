// What the browser tests share: a server for the page's files (with files
// left out, a Content-Security-Policy, or extra pages on request), Debian's
// chromium through puppeteer-core, the checks' record, the profile's bytes,
// and reading the canvas's pixels.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const results = [];
function check(name, ok, detail) {
  results.push({name, ok: !!ok});
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
}
function finish(label) {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${label}: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
function stopped(label, error) {
  console.error(`${label} stopped:`, error);
  console.log(`${label}: ${results.filter((r) => r.ok).length} passed, ` +
              `${results.filter((r) => !r.ok).length + 1} failed`);
  process.exit(1);
}

// The page's files from 127.0.0.1, nothing else. What the server does can
// change between pages: `missing` names files it answers 404 for, `csp` is
// sent as the Content-Security-Policy, `pages` maps extra paths to HTML.
const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
               ".data": "application/octet-stream", ".png": "image/png", ".css": "text/css"};
function serve(root) {
  const settings = {missing: [], csp: "", pages: {}};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(request.url.split("?")[0]);
    const headers = {"Cache-Control": "no-store"};
    if (settings.csp) headers["Content-Security-Policy"] = settings.csp;
    if (settings.pages[name]) {
      response.writeHead(200, {...headers, "Content-Type": "text/html"});
      response.end(settings.pages[name]);
      return;
    }
    const file = path.join(root, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(root + path.sep) || settings.missing.includes(path.basename(file))) {
      response.writeHead(file.startsWith(root + path.sep) ? 404 : 403);
      response.end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {...headers, "Content-Type": types[path.extname(file)] ||
                                                           "application/octet-stream"});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    server.settings = settings;
    server.url = `http://127.0.0.1:${server.address().port}/`;
    resolve(server);
  }));
}

// Headless chromium with software WebGL and a profile folder of its own,
// downloading nothing.
async function launch() {
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), "quilbara-chromium-"));
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--no-first-run",
    "--disable-sync", "--disable-quic",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true,
                                          userDataDir: profileDir, args});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profileDir, {recursive: true, force: true});
  };
  return browser;
}

// Console errors, page errors and failed requests of a page.
function watchErrors(page) {
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error)));
  // (A download cut short by the test's own reload or by the browser is
  // not the page's failure: chromium reports those as aborted.)
  page.on("requestfailed", (request) => {
    const reason = (request.failure() || {}).errorText || "";
    if (reason !== "net::ERR_ABORTED") errors.push(`request failed: ${request.url()} (${reason})`);
  });
  return errors;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A game controller held by the test, of the standard layout unless told
// otherwise: the page sees it through the Gamepad API as it would a real one.
function addTestPad(page, mapping = "standard") {
  return page.evaluateOnNewDocument((mapping) => {
    const pad = {id: "test pad", index: 0, connected: true, mapping, timestamp: 0,
                 axes: [0, 0, 0, 0],
                 buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
    window.testPad = pad;
    Object.defineProperty(navigator, "getGamepads", {value: () => [pad, null, null, null]});
  }, mapping);
}

// Frames of the game on a page, and waits on them.
function frames(page) {
  return page.evaluate(() => window.Module && Module.quilbaraFrames || 0);
}
function waitFrames(page, n, timeout = 60000) {
  return page.waitForFunction((n) => window.Module && Module.quilbaraFrames >= n, {timeout}, n);
}
async function later(page, count) {
  return waitFrames(page, (await frames(page)) + count);
}
// The page has loaded and waits for the player; a key starts the game.
async function startWithKey(page) {
  await page.waitForSelector("#play:not([hidden])", {timeout: 60000});
  await page.keyboard.press("Enter");
  await waitFrames(page, 1);
}

// Plays the game on the page from the menu to its end (or for `seconds`),
// firing and weaving the whole time; the score it ended with.
async function playToTheEnd(page, seconds = 180) {
  const inGame = () => page.evaluate(() => !!(Module.quilbaraPictures || {})["sprites.tga"]);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => (Module.quilbaraPictures || {})["sprites.tga"], {timeout: 20000});
  await page.keyboard.down("Space");
  const sides = ["ArrowRight", "ArrowUp", "ArrowLeft", "ArrowDown"];
  const until = Date.now() + seconds * 1000;
  for (let i = 0; (await inGame()) && Date.now() < until; i++) {
    await page.keyboard.down(sides[i % 4]);
    await sleep(600);
    await page.keyboard.up(sides[i % 4]);
  }
  await page.keyboard.up("Space");
  return page.evaluate(() => Module._QuilbaraScore());
}

// The profile's 56 bytes: both levels, six scores, six waves.
function profileHex(sound, music, scores, waves) {
  const bytes = Buffer.alloc(56);
  [sound, music, ...scores, ...waves].forEach((v, i) => bytes.writeInt32LE(v, i * 4));
  return bytes.toString("hex");
}
function readProfile(hex) {
  const bytes = Buffer.from(hex || "", "hex");
  if (bytes.length !== 56) return null;
  const v = (i) => bytes.readInt32LE(i * 4);
  return {sound: v(0), music: v(1), scores: [0, 1, 2, 3, 4, 5].map((i) => v(2 + i)),
          waves: [0, 1, 2, 3, 4, 5].map((i) => v(8 + i))};
}
function storedProfile(page) {
  return page.evaluate(() => localStorage.getItem("quilbara:quilbar.prf")).then(readProfile);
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
async function canvasPicture(page) {
  return toPicture(await (await page.$("#canvas")).screenshot());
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

module.exports = {check, finish, stopped, serve, launch, watchErrors, sleep, addTestPad, frames,
                  waitFrames, later, startWithKey, playToTheEnd, profileHex, readProfile, storedProfile,
                  toPicture, canvasPicture, difference, soundLevelShown};

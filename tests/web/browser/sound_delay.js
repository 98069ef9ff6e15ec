// How long the page's sound lags a key, and whether it breaks up, measured
// in headless chromium (a figure, not a test: it never fails). The music is
// off (the profile's music level 0), so the menu is silent but for the
// highlight's tick that Up and Down play; every piece of sound the page
// queues is noted as it is started, and the tick's first sample is put on
// the page's clock twice: when the audio context plays it (what the page's
// queue decides), and when the browser says it leaves for the speakers
// (its output timestamp: the browser's and the device's own latency
// added, the same for any page). A gap is a piece
// that starts later than the previous one ends (the queue ran dry).
// Then the same with the page kept busy: MS of script every EVERY ms.
//
//   node sound_delay.js --page BUILD_WEB [--keys N] [--busy MS/EVERY]
"use strict";

const path = require("path");
const lib = require("./lib");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.page) {
  console.error("usage: node sound_delay.js --page BUILD_WEB [--keys N] [--busy MS/EVERY]");
  process.exit(2);
}
const keys = Number(args.keys || 30);
const [hogMs, hogEvery] = (args.busy || "10/50").split("/").map(Number);

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}

async function measure(page, busy) {
  await page.evaluate((busy, ms, every) => {
    window.pieces = [];
    window.keyTimes = [];
    if (busy) {
      window.hog = setInterval(() => {
        const until = performance.now() + ms;
        while (performance.now() < until) {}
      }, every);
    }
  }, busy, hogMs, hogEvery);
  const sides = ["ArrowDown", "ArrowUp"];
  for (let i = 0; i < keys; i++) {
    await page.keyboard.press(sides[i % 2]);
    await lib.sleep(600);
  }
  return page.evaluate(() => {
    clearInterval(window.hog);
    const delays = [], heard = [];
    for (const key of keyTimes) {
      const piece = pieces.find((p) => p.loudAt !== null && p.scheduledAt >= key - 1);
      if (!piece) continue;
      delays.push(piece.playedAt - key);
      heard.push(piece.heardAt - key);
    }
    let gaps = 0;
    for (let i = 1; i < pieces.length; i++) if (pieces[i].when > pieces[i - 1].end + 0.0005) gaps++;
    const ahead = pieces.map((p) => (p.end - p.now) * 1000);
    return {delays, heard, gaps, pieces: pieces.length, queued: ahead};
  });
}

async function main() {
  const server = await lib.serve(path.resolve(args.page));
  const browser = await lib.launch();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument((hex) => {
      localStorage.setItem("quilbara:quilbar.prf", hex);
      window.pieces = [];
      window.keyTimes = [];
      window.addEventListener("keydown", () => keyTimes.push(performance.now()), true);
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (when, ...rest) {
        const context = this.context, buffer = this.buffer;
        const samples = buffer.getChannelData(0);
        let loud = -1;
        for (let i = 0; i < samples.length; i++) {
          if (Math.abs(samples[i]) > 0.002) {
            loud = i;
            break;
          }
        }
        // Two clocks: the context's (when it plays the sample) and the
        // output's (when the browser says it leaves the speakers).
        const stamp = context.getOutputTimestamp(), now = performance.now();
        const at = Math.max(when, context.currentTime), sample = at + loud / buffer.sampleRate;
        pieces.push({when: at, end: at + buffer.duration, now: context.currentTime,
                     scheduledAt: now, loudAt: loud < 0 ? null : loud,
                     playedAt: loud < 0 ? null : now + (sample - context.currentTime) * 1000,
                     heardAt: loud < 0 ? null : stamp.performanceTime + (sample - stamp.contextTime) * 1000});
        return start.call(this, when, ...rest);
      };
    }, lib.profileHex(10, 0, [3000, 2000, 1000, 500, 250, 0], [5, 4, 3, 2, 1, 0]));
    await page.goto(server.url);
    // The page of this work waits for a first key; the earlier one did not.
    if (await page.$("#play")) await lib.startWithKey(page);
    await lib.waitFrames(page, 400);  // the title has landed and its chime died away
    await lib.sleep(2000);
    const output = await page.evaluate(() => {
      const context = Module.quilbaraAudio.context;
      return ((context.baseLatency || 0) + (context.outputLatency || 0)) * 1000;
    });
    for (const busy of [false, true]) {
      const r = await measure(page, busy);
      console.log(`${busy ? `busy page (${hogMs} ms of script every ${hogEvery})` : "idle page"}: key to sound played median ${median(r.delays).toFixed(1)} ms ` +
                  `(min ${Math.min(...r.delays).toFixed(1)}, max ${Math.max(...r.delays).toFixed(1)}, ` +
                  `${r.delays.length} of ${keys} keys), out of the browser ${median(r.heard).toFixed(1)} ms ` +
                  `(its own base and output latency ${output.toFixed(1)} ms); queued ahead median ` +
                  `${median(r.queued).toFixed(1)} ms; ${r.gaps} gaps in ${r.pieces} pieces`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error("sound_delay stopped:", error);
  process.exit(1);
});

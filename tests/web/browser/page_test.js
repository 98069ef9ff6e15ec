// The browser build in Debian's headless chromium (software WebGL), driven
// through puppeteer-core, as a first visit in a private window (empty local
// storage): the page shows its progress and then waits for the player; a
// controller's button starts the game and its sound; the menu, once its
// title has landed, looks as the desktop draws it; the options panel
// changes a volume level on a click, and the profile is in storage as soon
// as the panel closes; Play starts a game whose frames advance, P pauses,
// and a game whose tab was hidden comes back paused; the page's fullscreen
// and mute buttons work (the mute is kept); a reload keeps the
// level; Quit leaves the goodbye, whose button works from the keyboard.
//
//   node page_test.js --page BUILD_WEB --desktop-menu FOLDER_OF_PNGS [--shots DIR]
"use strict";

const fs = require("fs");
const path = require("path");
const lib = require("./lib");
const {check, sleep, frames, waitFrames, later, canvasPicture, difference, soundLevelShown} = lib;

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
if (!args.page || !args["desktop-menu"]) {
  console.error("usage: node page_test.js --page BUILD_WEB --desktop-menu FOLDER_OF_PNGS [--shots DIR]");
  process.exit(2);
}

async function main() {
  const root = path.resolve(args.page);
  const server = await lib.serve(root);
  const browser = await lib.launch();
  const shots = args.shots;
  if (shots) fs.mkdirSync(shots, {recursive: true});
  try {
    // A private window: nothing stored from any earlier visit.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    // Room for the picture at twice its size: the page scales by whole numbers.
    await page.setViewport({width: 1200, height: 1100});
    const errors = lib.watchErrors(page);
    await lib.addTestPad(page);
    // The page may be told it is hidden and shown again, as a switch of tabs does.
    await page.evaluateOnNewDocument(() => {
      let hidden = false;
      Object.defineProperty(document, "hidden", {get: () => hidden});
      Object.defineProperty(document, "visibilityState", {get: () => hidden ? "hidden" : "visible"});
      window.testSetHidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event("visibilitychange"));
      };
    });
    const press = async (key) => {
      await page.keyboard.press(key);
      await later(page, 10);
    };
    const padButton = async (button) => {
      await page.evaluate((b) => { testPad.buttons[b].pressed = true; testPad.buttons[b].value = 1; }, button);
      await later(page, 5);
      await page.evaluate((b) => { testPad.buttons[b].pressed = false; testPad.buttons[b].value = 0; }, button);
      await later(page, 10);
    };
    const audioState = () => page.evaluate(() => Module.quilbaraAudio && Module.quilbaraAudio.context.state);
    const waitRunning = async () => {
      let state = null;
      for (let i = 0; i < 40 && state !== "running"; i++) {
        await sleep(50);
        state = await audioState();
      }
      return state;
    };

    // Loading: the bar, then the Play button; a controller's button starts
    // the game (no key, no click).
    await page.goto(server.url);
    const loadingShown = await page.evaluate(() =>
      !document.getElementById("overlay").hidden &&
      (!document.getElementById("loading").hidden || !document.getElementById("play").hidden));
    await page.waitForSelector("#play:not([hidden])", {timeout: 60000});
    const storedAtStart = await page.evaluate(() =>
      Object.keys(localStorage).filter((k) => k.startsWith("quilbara:")).length);
    const framesBeforeStart = await frames(page);
    await page.evaluate(() => { testPad.buttons[0].pressed = true; testPad.buttons[0].value = 1; });
    await waitFrames(page, 1);
    await page.evaluate(() => { testPad.buttons[0].pressed = false; testPad.buttons[0].value = 0; });
    check("a first visit shows its loading and waits for the player; a controller's button starts it",
          loadingShown && storedAtStart === 0 && framesBeforeStart === 0,
          `overlay ${loadingShown}, ${storedAtStart} stored files, ${framesBeforeStart} frames before`);

    await waitFrames(page, 180);  // the title has slid in and landed (the desktop's 2.5 s)
    const overlayGone = await page.evaluate(() => document.getElementById("overlay").hidden);
    const side = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width);
    const title = await page.title();
    check("the page, titled Quilbara, scales the picture by a whole number",
          side === 960 && title === "Quilbara" && overlayGone, `"${title}", canvas ${side} px wide`);
    const menuShot = await (await page.$("#canvas")).screenshot();
    if (shots) fs.writeFileSync(path.join(shots, "menu.png"), menuShot);
    const menu = lib.toPicture(menuShot);
    // The desktop's screenshots were taken a moment apart as its title
    // landed; the nearest in time to this frame is the one to match.
    const desktopShots = fs.readdirSync(args["desktop-menu"]).filter((n) => n.endsWith(".png")).sort();
    let menuDiff = null, nearest = "";
    for (const name of desktopShots) {
      const d = difference(menu, lib.toPicture(fs.readFileSync(path.join(args["desktop-menu"], name))));
      if (!menuDiff || d.mean < menuDiff.mean) {
        menuDiff = d;
        nearest = name;
      }
    }
    check("the menu looks as the desktop draws it",
          menuDiff && menuDiff.mean < 4 && menuDiff.far < 0.02,
          menuDiff ? `mean difference ${menuDiff.mean.toFixed(2)} of 255, ${(100 * menuDiff.far).toFixed(2)}% ` +
                         `of pixels far apart (desktop's ${nearest})` : "no desktop screenshot");

    // Headless chromium lets an audio context run from the start whatever
    // its autoplay policy, so the context is put back where a player's
    // browser has it, suspended, before each way of starting it.
    const suspend = () => page.evaluate(() => Module.quilbaraAudio.context.suspend());
    await suspend();
    const padBefore = await audioState();
    await padButton(3);  // Y: nothing in the menu
    const padAfter = await waitRunning();
    await suspend();
    const keyBefore = await audioState();
    await page.keyboard.press("ArrowDown");  // and the menu moves to Options
    const keyAfter = await waitRunning();
    check("a controller's button and a key each start the sound",
          padBefore !== "running" && padAfter === "running" && keyBefore !== "running" && keyAfter === "running",
          `pad: ${padBefore} then ${padAfter}; key: ${keyBefore} then ${keyAfter}`);
    await later(page, 30);
    const optionsShot = await canvasPicture(page);
    const levelBefore = soundLevelShown(optionsShot);
    // A click on the fifth square of the sound row (x 175 to 183): level 4.
    const box = await (await page.$("#canvas")).boundingBox();
    const scale = box.width / 480;
    await page.mouse.move(box.x + 179.5 * scale, box.y + 179.5 * scale);
    await later(page, 5);
    await page.mouse.down();
    await later(page, 5);
    await page.mouse.up();
    await later(page, 10);
    const optionsAfter = await canvasPicture(page);
    if (shots) fs.writeFileSync(path.join(shots, "options.png"), await (await page.$("#canvas")).screenshot());
    const levelAfter = soundLevelShown(optionsAfter);
    const storedInPanel = await lib.storedProfile(page);
    // Levels 9 and 10 both light every square.
    check("a click on a volume square changes the level", levelBefore === 9 && levelAfter === 4,
          `sound level ${levelBefore}, then ${levelAfter}`);

    // Escape closes the panel: the first visit's profile is in storage now,
    // with no quit and no hidden page.
    await press("Escape");
    const storedAfterPanel = await lib.storedProfile(page);
    check("the profile is stored as the options panel closes, on a first visit",
          storedInPanel === null && storedAfterPanel && storedAfterPanel.sound === 4 &&
              storedAfterPanel.scores[0] === 3000,
          storedAfterPanel ? `stored sound ${storedAfterPanel.sound}, best ${storedAfterPanel.scores[0]}` +
                                 (storedInPanel ? " (already while the panel was open)" : "")
                           : "nothing stored");

    // Play (Escape left Play lit): the game's pictures load and its frames go on.
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => Module.quilbaraPictures && Module.quilbaraPictures["sprites.tga"],
                               {timeout: 20000});
    await later(page, 60);
    const gameA = await canvasPicture(page);
    const framesA = await frames(page);
    await sleep(1000);
    const framesB = await frames(page);
    const gameB = await canvasPicture(page);
    if (shots) fs.writeFileSync(path.join(shots, "game.png"), await (await page.$("#canvas")).screenshot());
    const moved = difference(gameA, gameB);
    check("Play starts a game whose frames advance", framesB - framesA > 10 && moved.mean > 0,
          `${framesB - framesA} frames in a second, the picture changed by ${moved.mean.toFixed(2)}`);
    // P pauses over a grab of the screen and waits for the key to come up
    // (the game's wait for a release, yielding to the page); P again goes on.
    await page.keyboard.press("KeyP");
    await page.waitForFunction(() => Module.quilbaraPictures["screen"], {timeout: 20000});
    const pausedAt = await frames(page);
    await sleep(500);
    const pausedFrames = (await frames(page)) - pausedAt;
    await page.keyboard.press("KeyP");
    await page.waitForFunction(() => !Module.quilbaraPictures["screen"], {timeout: 20000});
    check("P pauses the game and P again goes on", pausedFrames > 3,
          `${pausedFrames} paused frames in half a second`);

    // Another tab in front, then this one again: the game waits meanwhile
    // and comes back paused, until P.
    await later(page, 10);
    await page.evaluate(() => testSetHidden(true));
    const hiddenAt = await frames(page);
    await sleep(600);
    const hiddenFrames = (await frames(page)) - hiddenAt;
    await page.evaluate(() => testSetHidden(false));
    const pausedOnReturn = await page.waitForFunction(() => Module.quilbaraPictures["screen"], {timeout: 5000})
                               .then(() => true, () => false);
    await sleep(500);
    const stillPaused = await page.evaluate(() => !!Module.quilbaraPictures["screen"]);
    await page.keyboard.press("KeyP");
    const goesOn = await page.waitForFunction(() => !Module.quilbaraPictures["screen"], {timeout: 5000})
                       .then(() => true, () => false);
    check("a game whose tab was hidden comes back paused and goes on with P",
          hiddenFrames <= 1 && pausedOnReturn && stillPaused && goesOn,
          `${hiddenFrames} frames while hidden, paused on return ${pausedOnReturn}, ` +
              `half a second later ${stillPaused}, P goes on ${goesOn}`);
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

    // The page's own buttons: fullscreen on and off, and the mute, which
    // silences the game's sound without touching its levels and is kept.
    await page.click("#fullscreen");
    const buttonFullscreen = await page.waitForFunction(() => document.fullscreenElement, {timeout: 5000})
                                 .then(() => true, () => false);
    await page.click("#fullscreen");
    await page.waitForFunction(() => !document.fullscreenElement, {timeout: 5000}).catch(() => {});
    const gain = () => page.evaluate(() => [Module.quilbaraAudio.gain.gain.value,
                                            localStorage.getItem("quilbara.muted")]);
    await page.click("#mute");
    const muted = await gain();
    await page.click("#mute");
    const unmuted = await gain();
    check("the page's buttons: fullscreen, and a mute that is kept",
          buttonFullscreen && muted[0] === 0 && muted[1] === "1" && unmuted[0] === 1 && unmuted[1] === "0",
          `fullscreen ${buttonFullscreen}, muted ${muted}, unmuted ${unmuted}`);

    // Reload: the new page reads back what the first visit kept.
    await page.reload();
    await lib.startWithKey(page);
    await waitFrames(page, 180);
    await padButton(13);  // down on the d-pad to Options
    await later(page, 30);
    const levelReloaded = soundLevelShown(await canvasPicture(page));
    check("a reload keeps the first visit's volume level", levelReloaded === 4,
          `the panel shows ${levelReloaded}`);

    // Quit: the goodbye, and its button starts the game again from the keyboard.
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
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    const afterQuit = await lib.storedProfile(page);
    await page.keyboard.press("Space");
    const again = await page.waitForSelector("#play:not([hidden])", {timeout: 60000}).then(() => true, () => false);
    check("Quit leaves a goodbye whose button starts the game again from the keyboard",
          goodbye.includes("Thanks for playing") && focused === "again" && again && afterQuit &&
              afterQuit.sound === 4,
          `${JSON.stringify(goodbye.replace(/\s+/g, " "))}, focus on ${focused}, reloaded ${again}`);

    check("no console error on the way", errors.length === 0, errors.slice(0, 5).join(" | "));
  } finally {
    await browser.close();
    server.close();
  }
  lib.finish("browser-web");
}

main().catch((error) => lib.stopped("browser test", error));

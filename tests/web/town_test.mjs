// The town as the game page's scene: serves web_build/ on 127.0.0.1, opens index.html on scenes/town, waits
// for the first drawn frame, checks the sky, the plaza and the title plate, taps "Disc Shack" in the main
// list and waits for the dialogue box's panel (a first visit's greeting), with no GL error; saves
// web_town.png and web_town_disc_shack.png.
//
// Usage: node town_test.mjs SOURCE_DIR OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, launchChromium, serve } from './web_page.mjs';

const [sourceDir, outputDir] = process.argv.slice(2);
const webRoot = path.join(sourceDir, 'web_build');

// The desktop's own picture size, so the overlay stands where the town's picture tests find it.
const VIEW = { width: 1280, height: 720 };
const DRAWN_TIMEOUT_MS = 180000;
// The greeting's panel comes on the frame after the press; a slow software renderer can take a few frames
// of a second each, so the wait allows more than that and the time it took is printed.
const PANEL_TIMEOUT_MS = 10000;
const DISC_SHACK = { x: 1005, y: 88 };      // the second row of the main list at the top right
const ROAD = { x: 640, y: 500 };            // the road in front of the plaza, under the dialogue box
// Points inside the dialogue box (the middle fifth of its width and below its text), away from the
// portrait: each is dark once the panel is up, whatever the camera has glided to behind it.
const PANEL = [{ x: 500, y: 590 }, { x: 700, y: 590 }, { x: 850, y: 560 }, { x: 1000, y: 520 }];
const TITLE_PLATE = { x: 30, y: 62 };       // inside "Town Square"'s plate, below its text
const GL_ERROR = /GL_INVALID|WebGL:/;
const failures = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const luma = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The town is drawn once the top of the picture is sky (blue above red) and the title plate is dark.
function townDrawn(image) {
  const sky = image.at(VIEW.width / 2, 4);
  return sky[2] > sky[0] + 10 && luma(image.at(TITLE_PLATE.x, TITLE_PLATE.y)) + 25 < luma(sky);
}

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  const server = await serve(path.resolve(webRoot));
  const url = `http://127.0.0.1:${server.address().port}/index.html?scene=scenes/town`;
  const browser = await launchChromium(sourceDir, { viewport: VIEW, hasTouch: true });
  const log = [];
  const glErrors = [];
  try {
    const page = browser.context.pages()[0] || await browser.context.newPage();
    page.on('console', (message) => {
      const text = message.text();
      log.push(`[console] ${text}`);
      if (GL_ERROR.test(text)) glErrors.push(text);
    });
    page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
    const started = Date.now();
    await page.goto(url);

    let image = null;
    while (Date.now() - started < DRAWN_TIMEOUT_MS) {
      image = decodePng(await page.screenshot());
      if (townDrawn(image)) break;
      await sleep(500);
    }
    check(image !== null && townDrawn(image), `the town is drawn (${Date.now() - started} ms after the load)`);
    // A few frames on, then the picture.
    await sleep(1500);
    const png = await page.screenshot();
    fs.writeFileSync(path.join(outputDir, 'web_town.png'), png);
    image = decodePng(png);
    const sky = image.at(VIEW.width / 2, 4);
    check(sky[2] > sky[0], `the sky is blue above red (${hex(sky)})`);
    // The plaza's road is pale stone: brighter than the sky and not green like the meadow.
    const road = image.at(ROAD.x, ROAD.y);
    check(luma(road) > luma(sky) && road[0] >= road[1], `the plaza's road is pale stone (${hex(road)})`);
    const plate = image.at(TITLE_PLATE.x, TITLE_PLATE.y);
    const beside = image.at(300, TITLE_PLATE.y);
    check(luma(plate) + 25 < luma(beside), `the title plate is darker than the sky (${hex(plate)} against ${hex(beside)})`);

    await page.touchscreen.tap(DISC_SHACK.x, DISC_SHACK.y);
    const tapped = Date.now();
    let panel = PANEL.map(() => road);
    const up = () => panel.every((c) => luma(c) < 50);
    while (Date.now() - tapped < PANEL_TIMEOUT_MS) {
      const shot = await page.screenshot();
      const after = decodePng(shot);
      panel = PANEL.map((p) => after.at(p.x, p.y));
      if (up()) {
        fs.writeFileSync(path.join(outputDir, 'web_town_disc_shack.png'), shot);
        break;
      }
      await sleep(100);
    }
    check(up(), `a tap on "Disc Shack" brings the dialogue box's panel (${panel.map(hex).join(' ')}, ` +
      `${Date.now() - tapped} ms after the tap)`);
    check(glErrors.length === 0, `no GL error (${glErrors.slice(0, 3).join(' | ')})`);
  } catch (error) {
    check(false, `the page runs (${error.message})`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length > 0) {
    console.log(log.slice(-60).join('\n'));
    console.log(`[web] ${failures.length} town check(s) failed`);
    process.exit(1);
  }
  console.log('[web] the town page draws and its main list answers a tap');
}

main();

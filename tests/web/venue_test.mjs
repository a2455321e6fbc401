// The venue view in the page: serves web_build/ on 127.0.0.1, opens index.html on the venue view of the
// coliseum's web variant in headless Chromium, waits for the program to log its first venue frame (its
// textures are painted in memory there) and prints how long that took, then checks in a screenshot that
// the sand shows between the fighters, that a glowing brazier flame is brighter than the wall beside it
// and that both fighters' colours show, and that no GL error was reported. Saves web_venue.png.
//
// Usage: node venue_test.mjs SOURCE_DIR OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, launchChromium, serve } from './web_page.mjs';

const [sourceDir, outputDir] = process.argv.slice(2);
const webRoot = path.join(sourceDir, 'web_build');

const VIEW = { width: 960, height: 540 };
const DRAWN_TIMEOUT_MS = 240000;
const GL_ERROR = /GL_INVALID|WebGL:/;
const failures = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const luma = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// "[venue] at player=0.331,0.512 enemy=... sand=... flame=... wall=...": shares of the view.
function parsePlaces(line) {
  const places = {};
  for (const [, name, x, y] of line.matchAll(/(\w+)=([\d.-]+),([\d.-]+)/g)) places[name] = [Number(x), Number(y)];
  return places;
}

// The mean colour of a small square around a share of the view.
function patch(image, [sx, sy], r = 3) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let dy = -r; dy <= r; dy++) {
    for (let dx = -r; dx <= r; dx++) {
      const x = Math.min(Math.max(sx * image.width + dx, 0), image.width - 1);
      const y = Math.min(Math.max(sy * image.height + dy, 0), image.height - 1);
      const c = image.at(x, y);
      sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2];
      n++;
    }
  }
  return sum.map((v) => Math.round(v / n));
}

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  const server = await serve(path.resolve(webRoot));
  const url = `http://127.0.0.1:${server.address().port}/index.html?scene=scenes/venue_view&venue=stone`;
  const browser = await launchChromium(sourceDir, { viewport: VIEW });
  const log = [];
  const glErrors = [];
  let drawn = null;
  let places = null;
  try {
    const page = browser.context.pages()[0] || await browser.context.newPage();
    page.on('console', (message) => {
      const text = message.text();
      log.push(`[console] ${text}`);
      if (GL_ERROR.test(text)) glErrors.push(text);
      if (text.includes('[venue] first frame drawn')) drawn = text;
      if (text.includes('[venue] at ')) places = parsePlaces(text);
    });
    page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
    const started = Date.now();
    await page.goto(url);
    while ((drawn === null || places === null) && Date.now() - started < DRAWN_TIMEOUT_MS) await sleep(250);
    check(drawn !== null, `the first venue frame is drawn (${Date.now() - started} ms after the load; ${drawn})`);
    console.log(`[web] first venue frame ${Date.now() - started} ms after the page load`);
    await sleep(1500);
    const png = await page.screenshot();
    fs.writeFileSync(path.join(outputDir, 'web_venue.png'), png);
    const image = decodePng(png);
    check(places !== null && places.player && places.enemy && places.sand, 'the page tells where the parts are');
    if (places !== null && places.player && places.enemy && places.sand) {
      const player = patch(image, places.player), enemy = patch(image, places.enemy);
      check(player[2] > player[0] + 40, `the player's blue shows (${hex(player)})`);
      check(enemy[0] > enemy[1] + 50, `the enemy's pink shows (${hex(enemy)})`);
      const sand = patch(image, places.sand);
      check(sand[0] > sand[2] + 20 && sand[1] > sand[2], `the sand shows between the fighters (${hex(sand)})`);
      check(Boolean(places.flame && places.wall), 'a brazier flame is in view');
      if (places.flame && places.wall) {
        const flame = patch(image, places.flame, 2), wall = patch(image, places.wall, 2);
        check(luma(flame) > luma(wall), `the flame is brighter than the wall beside it (${hex(flame)} against ${hex(wall)})`);
      }
    }
    check(glErrors.length === 0, `no GL error (${glErrors.slice(0, 3).join(' | ')})`);
  } catch (error) {
    check(false, `the page runs (${error.message})`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length > 0) {
    console.log(log.slice(-60).join('\n'));
    console.log(`[web] ${failures.length} venue check(s) failed`);
    process.exit(1);
  }
  console.log('[web] the venue page draws');
}

main();

// The disc golf round in the page: serves web_build/ on 127.0.0.1, opens index.html on the disc golf scene
// in headless Chromium with a touch screen, waits until the course is drawn, checks the sky, the ground
// and the corner plate in a screenshot, then throws once with two Space presses and once with two taps,
// each time until the program logs the landing (or the holing), and checks that no GL error was reported.
//
// Usage: node discgolf_test.mjs SOURCE_DIR OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, launchChromium, serve } from './web_page.mjs';

const [sourceDir, outputDir] = process.argv.slice(2);
const webRoot = path.join(sourceDir, 'web_build');

const VIEW = { width: 960, height: 540 };
const DRAWN_TIMEOUT_MS = 180000;
const THROW_TIMEOUT_MS = 60000;
const METER_MS = 700;          // a press, then the release this long after: a fair throw
// From a landing to aiming again: 0.9 s, then the thrower's walk of at most 3.2 s.
const BACK_TO_AIMING_MS = 5500;
const GL_ERROR = /GL_INVALID|WebGL:/;
const failures = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const luma = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The meter bar stands 110 px above the bottom, 520 px wide and centred; its EARLY band (0.4, 0.36, 0.3)
// fills the left 58 %. Three points in that band, off its word: the needle can cover one at most.
const EARLY_BAND = [102, 92, 77];
function meterShown(image) {
  const left = image.width / 2 - 260;
  const y = image.height - 110 + 9;
  return [6, 60, 290].some((dx) => image.at(left + dx, y).every((v, i) => Math.abs(v - EARLY_BAND[i]) <= 20));
}

// Screenshots until the meter bar shows, for at most METER_UP_MS (the software renderer's frames are slow).
const METER_UP_MS = 3000;
async function meterUp(page) {
  const started = Date.now();
  for (;;) {
    const png = await page.screenshot();
    const up = meterShown(decodePng(png));
    if (up || Date.now() - started > METER_UP_MS) return { png, up };
    await sleep(100);
  }
}

// The course is drawn once the top of the picture is sky: blue above red.
function skyDrawn(image) {
  const sky = image.at(image.width / 2, 4);
  return sky[2] > sky[0] + 10;
}

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  const server = await serve(path.resolve(webRoot));
  const url = `http://127.0.0.1:${server.address().port}/index.html?scene=scenes/discgolf`;
  const browser = await launchChromium(sourceDir, { viewport: VIEW, hasTouch: true });
  const log = [];
  const glErrors = [];
  const outcomes = [];
  try {
    const page = browser.context.pages()[0] || await browser.context.newPage();
    page.on('console', (message) => {
      const text = message.text();
      log.push(`[console] ${text}`);
      if (GL_ERROR.test(text)) glErrors.push(text);
      if (text.startsWith('[discgolf] landed') || text.startsWith('[discgolf] hole')) outcomes.push(text);
    });
    page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
    const started = Date.now();
    await page.goto(url);

    let image = null;
    while (Date.now() - started < DRAWN_TIMEOUT_MS) {
      image = decodePng(await page.screenshot());
      if (skyDrawn(image)) break;
      await sleep(500);
    }
    check(image !== null && skyDrawn(image), `the course is drawn (${Date.now() - started} ms after the load)`);
    // The hole's flash fades after 2 s: the plate and the ground then show plainly.
    await sleep(3000);
    const png = await page.screenshot();
    fs.writeFileSync(path.join(outputDir, 'web_discgolf.png'), png);
    image = decodePng(png);
    const sky = image.at(VIEW.width / 2, 4);
    check(sky[2] > sky[0], `the sky is blue above red (${hex(sky)})`);
    const ground = image.at(100, VIEW.height - 30);
    check(ground[1] > ground[0] && ground[1] > ground[2], `the ground in the lower third is green (${hex(ground)})`);
    // The plate at the top left: darker than the sky beside it.
    const plate = image.at(24, 100);
    const beside = image.at(VIEW.width - 60, 100);
    check(luma(plate) + 25 < luma(beside), `the corner plate is darker than the sky (${hex(plate)} against ${hex(beside)})`);

    // A throw with the keyboard: the page hands its keys to the program.
    await page.mouse.move(VIEW.width / 2, 40);
    await page.keyboard.press('Space');
    // One press starts the meter and no more: the bar is up, not yet released.
    const swing = await meterUp(page);
    fs.writeFileSync(path.join(outputDir, 'web_discgolf_meter.png'), swing.png);
    check(swing.up, 'a Space press starts the meter');
    await sleep(METER_MS);
    await page.keyboard.press('Space');
    const keyed = Date.now();
    while (outcomes.length < 1 && Date.now() - keyed < THROW_TIMEOUT_MS) await sleep(200);
    check(outcomes.length >= 1, `two Space presses throw the disc (${outcomes[0] || 'nothing logged'})`);

    // The walk back to aiming, then a throw with two taps.
    await sleep(BACK_TO_AIMING_MS);
    await page.touchscreen.tap(VIEW.width / 2, 40);
    // A tap is one press, not a touch and a mouse button both: the meter runs.
    check((await meterUp(page)).up, 'a tap starts the meter');
    await sleep(METER_MS);
    await page.touchscreen.tap(VIEW.width / 2, 40);
    const tapped = Date.now();
    while (outcomes.length < 2 && Date.now() - tapped < THROW_TIMEOUT_MS) await sleep(200);
    check(outcomes.length >= 2, `two taps throw the disc (${outcomes[1] || 'nothing logged'})`);
    check(glErrors.length === 0, `no GL error (${glErrors.slice(0, 3).join(' | ')})`);
  } catch (error) {
    check(false, `the page runs (${error.message})`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length > 0) {
    console.log(log.slice(-60).join('\n'));
    console.log(`[web] ${failures.length} disc golf check(s) failed`);
    process.exit(1);
  }
  console.log('[web] the disc golf page plays');
}

main();

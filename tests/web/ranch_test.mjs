// The ranch as the game page's first scene: serves web_build/ on 127.0.0.1, opens game.html with no scene
// named (so the ranch opens first) and "profile=1" (so the page logs its boot marks), waits for the ranch's
// "ranch_frame" mark and prints its milliseconds, then checks a blue sky pixel along the top and a green
// meadow pixel low in the picture, that the ground found its shader and image and no GL error was reported,
// and saves web_ranch.png.
//
// Usage: node ranch_test.mjs SOURCE_DIR OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, launchChromium, serve } from './web_page.mjs';

const [sourceDir, outputDir] = process.argv.slice(2);
const webRoot = path.join(sourceDir, 'web_build');

const VIEW = { width: 960, height: 540 };
const FRAME_TIMEOUT_MS = 180000;
const GL_ERROR = /GL_INVALID|WebGL:/;
const failures = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The fixed-offset zone whose local hour is 12 at this moment ("Etc/GMT+6" is six hours behind UTC).
function noonZone(now) {
  const ahead = 12 - now.getUTCHours();          // -11 .. 12 hours ahead of UTC
  if (ahead === 0) return 'Etc/UTC';
  return ahead > 0 ? `Etc/GMT-${ahead}` : `Etc/GMT+${-ahead}`;
}

const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  const server = await serve(path.resolve(webRoot));
  const url = `http://127.0.0.1:${server.address().port}/game.html?profile=1`;
  // The ranch lights itself by the local hour, so the page runs in the time zone where it is now noon: the
  // sky and meadow checks hold whenever the test runs.
  const browser = await launchChromium(sourceDir, { viewport: VIEW, timezoneId: noonZone(new Date()) });
  const log = [];
  const glErrors = [];
  let frameMark = null;
  let readyMark = null;
  const missing = [];
  try {
    const page = browser.context.pages()[0] || await browser.context.newPage();
    page.on('console', (message) => {
      const text = message.text();
      log.push(`[console] ${text}`);
      if (GL_ERROR.test(text)) glErrors.push(text);
      if (text.startsWith('[boot] ranch_frame')) frameMark = text;
      if (text.startsWith('[boot] ranch_ready')) readyMark = text;
      if (text.startsWith('[ranch] could not load')) missing.push(text);
    });
    page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
    const started = Date.now();
    await page.goto(url);
    while (frameMark === null && Date.now() - started < FRAME_TIMEOUT_MS) await sleep(250);
    check(readyMark !== null, `the ranch starts (${readyMark || 'no ranch_ready mark'})`);
    check(frameMark !== null, `the ranch draws its first frame (${frameMark || 'no ranch_frame mark'})`);
    const ms = frameMark ? Number((frameMark.match(/(\d+) ms/) || [])[1]) : NaN;
    console.log(`[web] ranch_frame ${ms} ms after the start of the program (${Date.now() - started} ms after the load)`);
    // A few frames on, then the picture.
    await sleep(2000);
    const png = await page.screenshot();
    fs.writeFileSync(path.join(outputDir, 'web_ranch.png'), png);
    const image = decodePng(png);
    // The home view frames the monster (or, before one is chosen, the spot it would stand on), so the barn
    // may fill the middle of the top: the bluest pixel along the top rows is the sky's.
    let sky = image.at(0, 4);
    for (let y = 2; y < 40; y += 6) {
      for (let x = 0; x < VIEW.width; x += 8) {
        const p = image.at(x, y);
        if (p[2] - p[0] > sky[2] - sky[0]) sky = p;
      }
    }
    check(sky[2] > sky[0] + 10, `the sky at the top is blue (${hex(sky)})`);
    // Low on the right: the meadow beyond the path to the yard.
    const meadow = image.at(VIEW.width * 0.86, VIEW.height * 0.9);
    check(meadow[1] > meadow[0] && meadow[1] > meadow[2], `the meadow low in the picture is green (${hex(meadow)})`);
    // The ground's shader and painted meadow are on the page: no fallback.
    check(missing.length === 0, `the ground has its shader and image (${missing.slice(0, 2).join(' | ')})`);
    check(glErrors.length === 0, `no GL error (${glErrors.slice(0, 3).join(' | ')})`);
  } catch (error) {
    check(false, `the page runs (${error.message})`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length > 0) {
    console.log(log.slice(-60).join('\n'));
    console.log(`[web] ${failures.length} ranch check(s) failed`);
    process.exit(1);
  }
  console.log('[web] the ranch opens as the page\'s first scene');
}

main();

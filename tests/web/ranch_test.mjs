// The ranch as the game page's first scene: serves web_build/ on 127.0.0.1, opens index.html with no scene
// named (so the ranch opens first) and "profile=1" (so the page logs its boot marks), waits for the ranch's
// "ranch_frame" mark and prints its milliseconds, then checks a blue sky pixel along the top and a green
// meadow pixel low in the picture, that the ground found its shader and image and no GL error was reported,
// and saves web_ranch.png. Then, as a player of a fresh career does, it picks "The Haunt" in the species
// picker (again in a fresh browser while the new haunt's coat tints it), waits for the ranch to come back
// with it, and finds the haunt's pale lavender cloth where the home view frames the monster, left of the
// command list (web_ranch_monster.png).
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
// A fresh browser holds no career, so the ranch opens on the species picker; its first button, at the top
// left of its grid, is "The Haunt".
const THE_HAUNT = { x: 300, y: 227 };
// The ranch back after the pick: the scene change's timing line, printed once its fade-in ends.
const RELOADED = /^\[transition\] ranch .*total/;
const RELOAD_TIMEOUT_MS = 60000;
// The command column's left edge at this size (its width and margin at the top right). The home follow puts
// the monster halfway across the width left of it, less 24 pixels; while it wanders the view trails it by up
// to a fifth of the width.
const LIST_LEFT = 722;
const MONSTER_X = (LIST_LEFT - 24) / 2;
const MONSTER_SLACK = 0.2 * VIEW.width;
// Where the monster's pixels are sought: left of the list, below the sky's top rows.
const MONSTER_BAND = { x0: 0, x1: LIST_LEFT, y0: 0.2 * VIEW.height, y1: 0.95 * VIEW.height };
// The haunt's cloth as the stand-in model paints it (0.8, 0.8, 0.94). Moving cloud shade and sun light it
// anywhere from lavender to a clipped white, so its colour is judged by proportions: scaled to the cloth's
// brightness, a pixel's red-green balance within 15 of the cloth's (none) and its blue excess over red and
// green within 36 of the cloth's (36). The sky (greener), the barn's wood and doors and sunlit grass
// (yellower), the grass and anything dark fall outside.
const HAUNT = [204, 204, 240];
const RED_GREEN_TOLERANCE = 15;
const BLUE_TOLERANCE = 36;
// The body covers some 3,000 to 8,000 such pixels at this size when it stands near, about 1,200 when it has
// wandered to the barn doors; the ranch without it none.
const HAUNT_PIXELS = 700;
const MISSING_MODEL = 'ranch monster model missing';
const SYMBOLS_FONT = 'assets/fonts/DejaVuSans.ttf';
// The career's save in the page's files (the browser's lasting storage).
const SAVE_FILE = '/vostrel/ranch.save';
// Two careers in three start with the classic coat: eight fresh ones all without it is a chance in 5,000.
const COAT_TRIES = 8;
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

const redGreen = (c) => c[0] - c[1];
const blueExcess = (c) => c[2] - (c[0] + c[1]) / 2;

function hauntColoured(p) {
  const sum = p[0] + p[1] + p[2];
  const cloth = HAUNT[0] + HAUNT[1] + HAUNT[2];
  if (sum < 0.55 * cloth) return false;       // too dark to tell a colour by its proportions
  const scaled = p.map((v) => (v * cloth) / sum);
  return Math.abs(redGreen(scaled) - redGreen(HAUNT)) <= RED_GREEN_TOLERANCE &&
    Math.abs(blueExcess(scaled) - blueExcess(HAUNT)) <= BLUE_TOLERANCE;
}

// The haunt-coloured pixels left of the command list: their count, where they stand on average and their
// mean colour.
function hauntPixels(image) {
  let count = 0, sumX = 0;
  const mean = [0, 0, 0];
  for (let y = Math.round(MONSTER_BAND.y0); y < Math.round(MONSTER_BAND.y1); y++) {
    for (let x = MONSTER_BAND.x0; x < MONSTER_BAND.x1; x++) {
      const p = image.at(x, y);
      if (!hauntColoured(p)) continue;
      count += 1;
      sumX += x;
      for (let i = 0; i < 3; i++) mean[i] += p[i];
    }
  }
  return { count, x: count > 0 ? sumX / count : NaN, mean: mean.map((v) => Math.round(v / Math.max(count, 1))) };
}

const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A fresh browser on the game page, its console watched; resolves once the ranch's first frame is drawn
// (or the wait ran out).
async function openRanch(url, log, glErrors) {
  // The ranch lights itself by the local hour, so the page runs in the time zone where it is now noon: the
  // sky and meadow checks hold whenever the test runs.
  const browser = await launchChromium(sourceDir, { viewport: VIEW, timezoneId: noonZone(new Date()) });
  const session = { browser, page: null, frameMark: null, readyMark: null, missing: [], monsterMissing: [],
    reloaded: false, started: Date.now() };
  const page = browser.context.pages()[0] || await browser.context.newPage();
  session.page = page;
  page.on('console', (message) => {
    const text = message.text();
    log.push(`[console] ${text}`);
    if (GL_ERROR.test(text)) glErrors.push(text);
    if (text.startsWith('[boot] ranch_frame')) session.frameMark = text;
    if (text.startsWith('[boot] ranch_ready')) session.readyMark = text;
    if (text.startsWith('[ranch] could not load')) session.missing.push(text);
    if (text.includes(MISSING_MODEL)) session.monsterMissing.push(text);
    if (RELOADED.test(text)) session.reloaded = true;
  });
  page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
  await page.goto(url);
  while (session.frameMark === null && Date.now() - session.started < FRAME_TIMEOUT_MS) await sleep(250);
  return session;
}

// The player's pick in the species picker; resolves once the ranch is back, with the coat ("finish") the
// new haunt was born with, read from the career's save in the page's files.
async function pickTheHaunt(session) {
  await session.page.mouse.click(THE_HAUNT.x, THE_HAUNT.y);
  const picked = Date.now();
  while (!session.reloaded && Date.now() - picked < RELOAD_TIMEOUT_MS) await sleep(100);
  const finish = await session.page.evaluate((file) => {
    try {
      return (/^finish="([^"]*)"/m.exec(FS.readFile(file, { encoding: 'utf8' })) || [])[1] || '';
    } catch {
      return '';
    }
  }, SAVE_FILE);
  return { ms: Date.now() - picked, finish };
}

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  const server = await serve(path.resolve(webRoot));
  const url = `http://127.0.0.1:${server.address().port}/index.html?profile=1`;
  const log = [];
  const glErrors = [];
  let session = null;
  try {
    session = await openRanch(url, log, glErrors);
    const { frameMark, readyMark, page } = session;
    check(readyMark !== null, `the ranch starts (${readyMark || 'no ranch_ready mark'})`);
    check(frameMark !== null, `the ranch draws its first frame (${frameMark || 'no ranch_frame mark'})`);
    const ms = frameMark ? Number((frameMark.match(/(\d+) ms/) || [])[1]) : NaN;
    console.log(`[web] ranch_frame ${ms} ms after the start of the program (${Date.now() - session.started} ms after the load)`);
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
    check(session.missing.length === 0, `the ground has its shader and image (${session.missing.slice(0, 2).join(' | ')})`);
    // Before a monster is chosen nothing on the ranch (nor the picker over it) has the haunt's colour.
    const before = hauntPixels(image);
    check(before.count < HAUNT_PIXELS / 10, `no monster before the pick (${before.count} pixels of its colour)`);

    // The player's pick: the career adopts the haunt and the ranch comes back with it on its grass. A new
    // monster's coat is drawn at random and tints it; the check wants the cloth's own colour, the classic
    // coat's, so another coat sends a fresh browser (a fresh career) to pick again.
    let pick = await pickTheHaunt(session);
    for (let attempt = 1; attempt < COAT_TRIES && session.reloaded && pick.finish !== 'classic'; attempt++) {
      console.log(`[web] this haunt wears the "${pick.finish}" coat: a fresh career picks again`);
      await session.browser.close();
      session = await openRanch(url, log, glErrors);
      if (session.frameMark === null) break;
      await sleep(1000);
      pick = await pickTheHaunt(session);
    }
    check(session.reloaded, `a click on "The Haunt" brings the ranch back (${pick.ms} ms)`);
    check(pick.finish === 'classic', `a haunt in the classic coat within ${COAT_TRIES} fresh careers ("${pick.finish}")`);
    const shot = await session.page.screenshot();
    fs.writeFileSync(path.join(outputDir, 'web_ranch_monster.png'), shot);
    const found = hauntPixels(decodePng(shot));
    check(session.monsterMissing.length === 0, `the haunt's model loads (${session.monsterMissing.slice(0, 1).join('')})`);
    check(found.count >= HAUNT_PIXELS, `the home view shows the haunt: ${found.count} pixels of its colour ` +
      `(at least ${HAUNT_PIXELS}; mean ${hex(found.mean)} against ${hex(HAUNT)})`);
    check(Math.abs(found.x - MONSTER_X) <= MONSTER_SLACK, `the home view frames the haunt left of the command ` +
      `list (its pixels centred at x ${Math.round(found.x)}, the target ${MONSTER_X} +- ${MONSTER_SLACK})`);
    check(glErrors.length === 0, `no GL error (${glErrors.slice(0, 3).join(' | ')})`);
    // The drills' star and note marks need their own face: the page holds it wherever the fonts were
    // installed, as the desktop does.
    if (fs.existsSync(path.join(sourceDir, SYMBOLS_FONT))) {
      const script = fs.readFileSync(path.join(webRoot, 'vostrel.js'), 'utf8');
      check(script.includes(`"/${SYMBOLS_FONT}"`), `the page holds /${SYMBOLS_FONT}`);
    }
  } catch (error) {
    check(false, `the page runs (${error.message})`);
  } finally {
    if (session) await session.browser.close();
    server.close();
  }
  if (failures.length > 0) {
    console.log(log.slice(-60).join('\n'));
    console.log(`[web] ${failures.length} ranch check(s) failed`);
    process.exit(1);
  }
  console.log('[web] the ranch opens as the page\'s first scene and shows the monster a player picks');
}

main();

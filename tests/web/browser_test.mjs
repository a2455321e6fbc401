// The web build in a real browser: serves web_build/ on 127.0.0.1, opens it in headless Chromium, waits
// until the program reports its first drawn frame, checks pixels of the box and the text in a screenshot,
// then clicks the button and checks that the page heard of it, and that the browser reported no GL error
// meanwhile. Prints the download sizes and the time from page load to the first frame. Then a career
// saved in the page must be there again after a reload, and a browser whose storage fails must still run.
//
// Usage: node browser_test.mjs SOURCE_DIR OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, launchChromium, serve } from './web_page.mjs';

const [sourceDir, outputDir] = process.argv.slice(2);
const webRoot = path.join(sourceDir, 'web_build');

const VIEW = { width: 960, height: 540 };
const FIRST_FRAME_TIMEOUT_MS = 120000;
const failures = [];
// WebGL skips a draw that raises a GL error and only says so on the console: such a message means
// something is missing from the picture, even where the sampled pixels happen to look right.
const GL_ERROR = /GL_INVALID|WebGL:/;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const luma = ([r, g, b]) => 0.299 * r + 0.587 * g + 0.114 * b;
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');

// ---- the career in the browser's storage ----
const CAREER_TIMEOUT_MS = 60000;

// Opens or reloads the page with ?career=1 and answers the program's "career ..." note.
async function careerNote(page, open) {
  await open();
  await page.waitForFunction(
    () => window.vostrelBoot && window.vostrelBoot.notes.some((n) => n.startsWith('career ')),
    null, { timeout: CAREER_TIMEOUT_MS });
  return page.evaluate(() => window.vostrelBoot.notes.find((n) => n.startsWith('career ')));
}

async function checkCareerStorage(context, base, log) {
  const url = `${base}/demo.html?career=1`;
  const page = await context.newPage();
  page.on('console', (message) => log.push(`[career console] ${message.text()}`));
  const first = await careerNote(page, () => page.goto(url));
  const adopted = /^career new haunt ([0-9a-f]{32})$/.exec(first);
  check(adopted !== null, `a fresh browser starts a new career and saves it ("${first}")`);
  // The save reaches the browser's storage a moment after the write: wait for that copy.
  let stored = true;
  try {
    await page.waitForFunction(() => {
      const storage = Module.vostrelStorage;
      return storage && storage.loaded && storage.copies > 0 && !storage.busy && storage.error === '';
    }, null, { timeout: CAREER_TIMEOUT_MS });
  } catch {
    stored = false;
  }
  check(stored, `the save is copied to the browser's storage (${
    JSON.stringify(await page.evaluate(() => Module.vostrelStorage))})`);
  const again = await careerNote(page, () => page.reload());
  check(adopted !== null && again === `career found haunt ${adopted[1]}`,
    `the reloaded page finds the same career ("${again}")`);
  await page.close();

  // Storage that refuses every request (a browser's private mode may): a warning, and the career lives on
  // in the page.
  const blocked = await context.newPage();
  const warnings = [];
  blocked.on('console', (message) => {
    log.push(`[blocked console] ${message.text()}`);
    if (message.type() === 'warning' && message.text().startsWith('[files]')) warnings.push(message.text());
  });
  await blocked.addInitScript(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('storage is blocked', 'SecurityError'); };
  });
  const note = await careerNote(blocked, () => blocked.goto(url));
  check(/^career new haunt [0-9a-f]{32}$/.test(note),
    `without the browser's storage the page still starts a career ("${note}")`);
  check(warnings.length === 1 && /cannot read the saved data/.test(warnings[0]),
    `a storage failure is one warning (${JSON.stringify(warnings)})`);
  await blocked.close();
}

// ---- the checks ----
function checkPicture(image, layout) {
  check(image.width === VIEW.width && image.height === VIEW.height,
    `the screenshot is ${VIEW.width}x${VIEW.height} (${image.width}x${image.height})`);

  // The box: its sunlit face is brighter than its shaded face, and both are the box's own warm colour.
  const lit = image.at(...layout.box_lit);
  const shaded = image.at(...layout.box_shaded);
  check(lit[0] > lit[2] + 40, `the box's lit face is warm (${hex(lit)} at ${layout.box_lit})`);
  check(luma(lit) > luma(shaded) + 15,
    `the box's lit face is brighter than its shaded face (${hex(lit)} against ${hex(shaded)})`);

  // The shadow: the ground behind the box, away from the sun, is darker than open ground.
  if (layout.shadow && layout.ground) {
    const shadow = image.at(...layout.shadow);
    const ground = image.at(...layout.ground);
    check(luma(ground) > luma(shadow) + 15,
      `the box casts a shadow on the ground (${hex(shadow)} against open ground ${hex(ground)})`);
  }

  // The text: inside its rectangle some pixels have the text's colour and most have the background's:
  // glyphs, neither nothing nor a filled block.
  const [tx, ty, tw, th] = layout.text;
  const ink = layout.text_color;
  let inked = 0;
  for (let y = ty; y < ty + th; y++) {
    for (let x = tx; x < tx + tw; x++) {
      const c = image.at(x, y);
      if (Math.abs(c[0] - ink[0]) + Math.abs(c[1] - ink[1]) + Math.abs(c[2] - ink[2]) < 60) inked++;
    }
  }
  const share = inked / (tw * th);
  check(share > 0.08 && share < 0.7,
    `the line of text is drawn: ${(share * 100).toFixed(1)} % of its rectangle has the text colour`);
}

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  fs.rmSync(path.join(outputDir, 'web_figures.txt'), { force: true });
  const server = await serve(path.resolve(webRoot));
  const query = 'perf&name=d%C3%A9mo';
  const url = `http://127.0.0.1:${server.address().port}/demo.html?${query}`;
  const browser = await launchChromium(sourceDir, { viewport: VIEW, hasTouch: true });
  const context = browser.context;
  const log = [];
  const glErrors = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (message) => {
      log.push(`[console] ${message.text()}`);
      if (GL_ERROR.test(message.text())) glErrors.push(message.text());
    });
    page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));

    await page.goto(url);
    await page.waitForFunction(
      () => window.vostrelBoot && window.vostrelBoot.marks.some((m) => m.label === 'first_frame'),
      null, { timeout: FIRST_FRAME_TIMEOUT_MS });
    const mark = await page.evaluate(() => window.vostrelBoot.marks.find((m) => m.label === 'first_frame'));
    const layout = JSON.parse(mark.detail);
    check(layout.web === true, 'the program has the feature tag "web"');
    // The page bridge: the program reads the page's address through it.
    check(layout.query === query && layout.protocol === 'http:' && layout.host === '127.0.0.1',
      `the program sees the page address (query "${layout.query}", protocol "${layout.protocol}", ` +
      `host "${layout.host}")`);

    const shot = path.join(outputDir, 'web_demo.png');
    const picture = decodePng(await page.screenshot({ path: shot }));
    console.log(`[web] screenshot: ${shot}`);
    checkPicture(picture, layout);

    // The button: a click inside it reaches the program, which tells the page and redraws it pressed.
    const [bx, by, bw, bh] = layout.button;
    const before = picture.at(bx + 6, by + 6);
    await page.mouse.click(bx + bw / 2, by + bh / 2);
    let heard = true;
    try {
      await page.waitForFunction(() => window.vostrelBoot.notes.includes('button pressed 1'), null,
        { timeout: 10000 });
    } catch {
      heard = false;
    }
    check(heard, 'the page heard the button press ("button pressed 1")');
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const pressedShot = path.join(outputDir, 'web_demo_pressed.png');
    const after = decodePng(await page.screenshot({ path: pressedShot })).at(bx + 6, by + 6);
    check(luma(after) !== luma(before) || hex(after) !== hex(before),
      `the button is drawn pressed (${hex(before)} became ${hex(after)})`);

    // Touch: each tap of the first finger is one press, never two (SDL also repeats a touch as a mouse
    // click), and a later tap is still the first finger.
    for (const want of ['button pressed 2', 'button pressed 3']) {
      await page.touchscreen.tap(bx + bw / 2, by + bh / 2);
      let tapped = true;
      try {
        await page.waitForFunction((note) => window.vostrelBoot.notes.includes(note), want, { timeout: 10000 });
      } catch {
        tapped = false;
      }
      check(tapped, `a tap on the button is heard ("${want}")`);
    }
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const notes = await page.evaluate(() => window.vostrelBoot.notes.filter((n) => n.startsWith('button')));
    check(notes.length === 3, `one click and two taps make three presses (${JSON.stringify(notes)})`);
    check(glErrors.length === 0, `the browser reports no GL error (${glErrors.length}${
      glErrors.length > 0 ? `, first: ${glErrors[0]}` : ''})`);

    const size = (name) => fs.statSync(path.join(webRoot, name)).size / 1024;
    const program = layout.program || 'vostrel_demo';
    // CTest hides a passing test's output: the figures also go to a file that `make test` prints.
    const figures = `[web] figures: ${program}.wasm ${size(program + '.wasm').toFixed(1)} KiB, ` +
      `${program}.data ${size(program + '.data').toFixed(1)} KiB, ` +
      `${program}.js ${size(program + '.js').toFixed(1)} KiB; ` +
      `first frame ${mark.page_ms} ms after page load (headless Chromium, SwiftShader WebGL 2)`;
    // The page's whole download: program, script and data package together stay within 6 MB.
    const total = ['.wasm', '.data', '.js'].reduce((sum, ext) => sum + size(program + ext) * 1024, 0);
    const download = `[web] page download ${(total / 1e6).toFixed(2)} MB of at most 6 MB`;
    console.log(figures);
    console.log(download);
    fs.writeFileSync(path.join(outputDir, 'web_figures.txt'), figures + '\n' + download + '\n');
    check(total <= 6e6, `the page downloads at most 6 MB (${(total / 1e6).toFixed(2)} MB)`);
    // The data package holds the generated stand-ins, under the paths the game asks for.
    const script = fs.readFileSync(path.join(webRoot, program + '.js'), 'utf8');
    for (const asset of ['/assets/monsters/cairn.glb', '/assets/monsters/lamp_spirit_poses.json',
      '/assets/town/town_square.glb', '/assets/ranch/ranch_meadow_painted.png', '/assets/portraits/sable.png',
      '/assets/audio/door_ranch_guitar.wav']) {
      check(script.includes(`"${asset}"`), `the data package holds ${asset}`);
    }

    await checkCareerStorage(context, `http://127.0.0.1:${server.address().port}`, log);
  } catch (error) {
    failures.push(String(error && error.message || error));
    console.log(`FAIL ${error && error.message || error}`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length > 0) {
    console.log(log.join('\n'));
    console.log(`[web] ${failures.length} browser check(s) failed`);
    process.exit(1);
  }
}

await main();

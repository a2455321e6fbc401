// The game page served by the game's own web server: starts a desktop match server (VOSTREL_SERVER=1,
// which serves web_build/ on port 8080 through WebHost), opens its bare address (the one the host player
// shows phones, whose root is the game's index.html) in headless Chromium and waits for the ranch's first
// frame, so that the browser itself parses every response head, compiles the wasm by streaming (which only
// a response typed "application/wasm" allows) and runs on the big files that arrive in chunks over many of
// the server's frames. Then the page fetches the wasm and the data
// package again and compares their SHA-256 with the files on disk, and a request the server must refuse
// is refused.
//
// Usage: node webhost_test.mjs SOURCE_DIR OUTPUT_DIR VOSTREL_BINARY
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from './web_page.mjs';

const [sourceDir, outputDir, binary] = process.argv.slice(2);
const webRoot = path.resolve(sourceDir, 'web_build');
const PORT = 8080;
const BASE = `http://127.0.0.1:${PORT}`;
const LISTEN_TIMEOUT_MS = 30000;
const FRAME_TIMEOUT_MS = 240000;
const failures = [];
const log = [];

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// The match server, with a save of its own; answers once it says it serves the web build.
function startServer(scratch) {
  const child = spawn(binary, [], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      VOSTREL_SERVER: '1',
      VOSTREL_QUIT_AFTER: String(FRAME_TIMEOUT_MS / 1000 + 120),
      VOSTREL_SAVE: path.join(scratch, 'server.save'),
      HOME: scratch,
    },
  });
  const serving = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server never said it serves')), LISTEN_TIMEOUT_MS);
    const fail = (error) => { clearTimeout(timer); reject(error); };
    let out = '';
    const take = (chunk) => {
      out += chunk;
      for (const line of String(chunk).trimEnd().split('\n')) log.push(`[server] ${line}`);
      const match = /^\[web\] serving (.*) on port (\d+)$/m.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve({ root: match[1], port: Number(match[2]) });
      }
      if (/\[web\] listen failed/.test(out)) fail(new Error('the web server could not listen on 8080'));
      if (/\[net\] create_server failed/.test(out)) fail(new Error('the match server could not listen on 9777'));
    };
    child.stdout.on('data', take);
    child.stderr.on('data', take);
    child.on('error', fail);
    child.on('exit', (code) => fail(new Error(`the server ended before serving (exit ${code})`)));
  });
  return { child, serving };
}

async function main() {
  fs.mkdirSync(outputDir, { recursive: true });
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vostrel-webhost-'));
  const server = startServer(scratch);
  let browser = null;
  try {
    const serving = await server.serving;
    check(serving.port === PORT && fs.realpathSync(serving.root) === fs.realpathSync(webRoot),
      `the match server serves ${serving.root} on port ${serving.port}`);
    browser = await launchChromium(sourceDir, { viewport: { width: 960, height: 540 } });
    const page = browser.context.pages()[0] || await browser.context.newPage();
    const responses = new Map();
    let frameMark = null;
    const streamingFailed = [];
    page.on('response', (response) => {
      responses.set(new URL(response.url()).pathname, { status: response.status(), headers: response.headers() });
    });
    page.on('console', (message) => {
      const text = message.text();
      log.push(`[console] ${text}`);
      if (text.startsWith('[boot] ranch_frame')) frameMark = text;
      if (/streaming compil|falling back to ArrayBuffer/i.test(text)) streamingFailed.push(text);
    });
    page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
    const started = Date.now();
    await page.goto(`${BASE}/?profile=1`);
    while (frameMark === null && Date.now() - started < FRAME_TIMEOUT_MS) await sleep(250);
    check(frameMark !== null, `the page at WebHost's root is the game and draws the ranch (${frameMark || 'no ranch_frame mark'})`);
    console.log(`[web] first frame ${Date.now() - started} ms after the load from WebHost`);
    check(streamingFailed.length === 0, `the wasm compiles by streaming (${streamingFailed.join(' | ')})`);

    // Each response by the path the page asked for, and the file it must be.
    const expected = [
      ['/', '/index.html', 'text/html; charset=utf-8'],
      ['/vostrel.js', '/vostrel.js', 'text/javascript'],
      ['/vostrel.wasm', '/vostrel.wasm', 'application/wasm'],
      ['/vostrel.data', '/vostrel.data', 'application/octet-stream'],
    ];
    for (const [name, file, type] of expected) {
      const seen = responses.get(name);
      const size = fs.statSync(path.join(webRoot, file)).size;
      const ok = seen && seen.status === 200 && seen.headers['content-type'] === type &&
        Number(seen.headers['content-length']) === size && seen.headers['cache-control'] === 'no-cache' &&
        seen.headers['connection'] === 'close';
      check(Boolean(ok), `${name}: 200, ${type}, ${size} bytes, no-cache, close (${JSON.stringify(seen)})`);
    }

    // The big files once more, read whole by the page: the bytes that arrived over many frames are the file's.
    for (const name of ['/vostrel.wasm', '/vostrel.data']) {
      const got = await page.evaluate(async (target) => {
        const response = await fetch(target, { cache: 'no-store' });
        const bytes = await response.arrayBuffer();
        const digest = await crypto.subtle.digest('SHA-256', bytes);
        return { length: bytes.byteLength, hash: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('') };
      }, name);
      const file = path.join(webRoot, name);
      check(got.length === fs.statSync(file).size && got.hash === sha256(file),
        `${name} arrives whole (${got.length} bytes, sha256 ${got.hash.slice(0, 12)})`);
    }
    // A path the server refuses, as the browser sends it: a NUL byte in the decoded path.
    const refused = await page.evaluate(async () => (await fetch('/index.html%00.png')).status);
    check(refused === 400, `a path with a NUL byte is refused (${refused})`);
  } catch (error) {
    check(false, `the page runs from WebHost (${error.message})`);
  } finally {
    if (browser) await browser.close();
    server.child.kill('SIGTERM');
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    console.log(log.slice(-60).join('\n'));
    console.log(`[web] ${failures.length} WebHost check(s) failed`);
    process.exit(1);
  }
  console.log('[web] the game page runs as the match server serves it');
}

main();

// The web build's WebSocket client against a real server: starts net_echo_server (a desktop Multiplayer
// server on 127.0.0.1 at a free port), opens the demo page with ?ws=ws://127.0.0.1:PORT in headless
// Chromium and waits for the page's verdict on one "echo" round trip: its peer id and the typed
// arguments, sent and brought back unchanged. The test fails after DEADLINE_MS, whatever happens.
//
// Usage: node net_test.mjs SOURCE_DIR OUTPUT_DIR NET_ECHO_SERVER
import { spawn } from 'node:child_process';
import path from 'node:path';
import { launchChromium, serve } from './web_page.mjs';

const [sourceDir, , echoServer] = process.argv.slice(2);
const webRoot = path.join(sourceDir, 'web_build');
const DEADLINE_MS = 30000;
const VERDICT_TIMEOUT_MS = 25000;  // from opening the page; the rest is for starting and ending things
// The arguments the page sends, in the text form of values: what the server must have echoed.
const EXPECTED_ARGS = '[9007199254740993, 2.5, true, "h\u00e9llo \\"net\\"", [-7, 0.0, "two"], ' +
  '{"count": 3, "ratio": 1.0}]';

const log = [];
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// Starts the echo server and answers its port once it prints "port N".
function startEchoServer() {
  const child = spawn(echoServer, [String(DEADLINE_MS / 1000 + 10)], { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /^port (\d+)$/m.exec(out);
      if (match) resolve(Number(match[1]));
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`net_echo_server ended before listening (exit ${code})`)));
  });
  child.stderr.on('data', (chunk) => {
    for (const line of String(chunk).trimEnd().split('\n')) log.push(`[server] ${line}`);
  });
  return { child, port };
}

async function run(echo) {
  const port = await echo.port;
  const server = await serve(path.resolve(webRoot));
  try {
    const browser = await launchChromium(sourceDir, { viewport: { width: 960, height: 540 } });
    try {
      const page = browser.context.pages()[0] || await browser.context.newPage();
      page.on('console', (message) => log.push(`[console] ${message.text()}`));
      page.on('pageerror', (error) => log.push(`[page error] ${error.message}`));
      const ws = `ws://127.0.0.1:${port}`;
      await page.goto(`http://127.0.0.1:${server.address().port}/demo.html?ws=${encodeURIComponent(ws)}`);
      await page.waitForFunction(
        () => window.vostrelBoot && window.vostrelBoot.notes.some((n) => n.startsWith('net ')), null,
        { timeout: VERDICT_TIMEOUT_MS });
      const note = await page.evaluate(() => window.vostrelBoot.notes.find((n) => n.startsWith('net ')));
      console.log(`[web] the page says: ${note}`);
      const match = /^net ok peer (\d+) (.*)$/s.exec(note);
      check(match !== null, `the round trip through ${ws} succeeded ("${note}")`);
      if (match) {
        check(Number(match[1]) >= 2, `the server gave the page a client's peer id (${match[1]})`);
        check(match[2] === EXPECTED_ARGS, `the arguments came back with their types (${match[2]})`);
      }
    } finally {
      await browser.close();
    }
  } finally {
    server.close();
  }
}

async function main() {
  const echo = startEchoServer();
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`not done within ${DEADLINE_MS / 1000} s`)), DEADLINE_MS);
  });
  try {
    await Promise.race([run(echo), deadline]);
  } catch (error) {
    failures.push(String(error && error.message || error));
    console.log(`FAIL ${error && error.message || error}`);
  } finally {
    clearTimeout(timer);
    echo.child.kill();
  }
  if (failures.length > 0) {
    console.log(log.join('\n'));
    console.log(`[web] ${failures.length} network check(s) failed`);
    // Past the deadline the browser may still be busy: exiting ends it (playwright closes what it started).
    process.exit(1);
  }
  process.exit(0);
}

await main();

// What the browser tests share: a static file server for web_build/ on the loopback address, and
// Debian's headless Chromium started the same way for each of them.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Serves the files under root (nothing outside it, GET only) on 127.0.0.1 at a free port.
export function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    const inside = file === root || file.startsWith(root + path.sep);
    if (request.method !== 'GET' || !inside || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(request.method === 'GET' ? 404 : 405);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Starts headless Chromium (VOSTREL_CHROMIUM) with a fresh profile; close() ends it and removes the profile.
export async function launchChromium(sourceDir, options) {
  const require = createRequire(path.join(sourceDir, 'web', 'package.json'));
  const { chromium } = require('playwright-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vostrel-chromium-'));
  const root = process.getuid?.() === 0;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
  if (root) args.push('--no-sandbox');       // Chromium refuses to start as root with its sandbox on
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.VOSTREL_CHROMIUM,
      headless: true,
      chromiumSandbox: !root,
      args,
      ...options,
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

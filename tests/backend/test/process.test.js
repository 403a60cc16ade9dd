'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { once } = require('node:events');
const path = require('node:path');

test('the process announces its port on stdout and exits cleanly on SIGTERM', async () => {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--port', '0', '--base', '/api/'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let out = '';
  child.stdout.setEncoding('utf8');
  const port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /^FOGONARO_BACKEND_LISTENING (\d+)\n/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.once('exit', (code) => reject(new Error(`exited early with ${code}`)));
  });
  assert.ok(port > 0);

  // A hung request must not keep the server from stopping.
  await fetch(`http://127.0.0.1:${port}/__test/script`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ method: 'GET', path: '/branches', hang: true }),
  });
  const hung = fetch(`http://127.0.0.1:${port}/api/branches`).catch(() => 'cortada');
  const res = await fetch(`http://127.0.0.1:${port}/api/nada`);
  assert.equal(res.status, 401);

  child.kill('SIGTERM');
  const [code] = await once(child, 'exit');
  assert.equal(code, 0);
  assert.equal(await hung, 'cortada');
  assert.equal(out, `FOGONARO_BACKEND_LISTENING ${port}\n`);
});

test('bad command lines are refused', async () => {
  for (const args of [['--port', 'abc'], ['--nope'], ['--port']]) {
    const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), ...args], { stdio: 'ignore' });
    const [code] = await once(child, 'exit');
    assert.equal(code, 2, args.join(' '));
  }
});

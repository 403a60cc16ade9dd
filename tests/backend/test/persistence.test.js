'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { once } = require('node:events');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { boot } = require('./helpers');

function startProcess(args) {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), ...args], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let out = '';
  child.stdout.setEncoding('utf8');
  const port = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /FOGONARO_BACKEND_LISTENING (\d+)\n/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.once('exit', (code) => reject(new Error(`exited early with ${code}`)));
  });
  return { child, port };
}

const json = async (port, method, url, { token, body } = {}) => {
  const headers = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const res = await fetch(`http://127.0.0.1:${port}${url}`, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  return { status: res.status, text, json: text ? JSON.parse(text) : null };
};

const order = (crid) => ({
  branchId: 'branch-centro',
  channel: 'TAKEOUT',
  clientRequestId: crid,
  lines: [{ productId: 'prod-gaseosa', quantity: 1, clientRequestId: `${crid}-l` }],
});

test('with --state the data, replay keys and tokens survive a SIGKILL and a restart on the same port', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fog-state-'));
  const file = path.join(dir, 'state.json');
  try {
    const first = startProcess(['--port', '0', '--state', file]);
    const port = await first.port;
    const token = (await json(port, 'POST', '/__test/token', { body: { email: 'cajero@demo.fogonaro.co' } })).json
      .accessToken;
    const created = await json(port, 'POST', '/api/orders', { token, body: order('ord-keep') });
    assert.equal(created.status, 201);
    first.child.kill('SIGKILL');
    await once(first.child, 'exit');

    const second = startProcess(['--port', String(port), '--state', file]);
    assert.equal(await second.port, port);
    const again = await json(port, 'POST', '/api/orders', { token, body: order('ord-keep') });
    assert.equal(again.status, 201);
    assert.equal(again.text, created.text);
    const state = (await json(port, 'GET', '/__test/state')).json;
    assert.equal(state.orders.filter((o) => o.clientRequestId === 'ord-keep').length, 1);
    second.child.kill('SIGTERM');
    await once(second.child, 'exit');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a passthrough script makes the change at once and holds only the reply back', async () => {
  const t = await boot();
  try {
    const token = await t.tokenFor('cajero@demo.fogonaro.co');
    await t.control('POST', '/script', { method: 'POST', path: '/orders', passthrough: true, delay: 400, times: 1 });
    const started = Date.now();
    const reply = t.api('POST', '/orders', { token, body: order('ord-held') });
    await new Promise((r) => setTimeout(r, 150));
    const during = (await t.control('GET', '/state')).json;
    assert.equal(during.orders.filter((o) => o.clientRequestId === 'ord-held').length, 1);
    const res = await reply;
    assert.equal(res.status, 201);
    assert.equal(res.json.clientRequestId, 'ord-held');
    assert.ok(Date.now() - started >= 380);
  } finally {
    await t.close();
  }
});

// Sends one request over a raw socket, without closing our side (a half-close would make the server end
// the connection itself), and returns every byte the server wrote before it closed.
function rawExchange(port, method, url, { token, body }) {
  const net = require('node:net');
  const payload = Buffer.from(JSON.stringify(body), 'utf8');
  const head =
    `${method} ${url} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n` +
    `Authorization: Bearer ${token}\r\nContent-Type: application/json\r\nContent-Length: ${payload.length}\r\n\r\n`;
  return new Promise((resolve, reject) => {
    const chunks = [];
    const socket = net.connect(port, '127.0.0.1', () => socket.write(Buffer.concat([Buffer.from(head), payload])));
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', reject);
    socket.on('close', () => resolve(Buffer.concat(chunks)));
  });
}

test('a passthrough script with drop makes and saves the change, then closes without a reply', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fog-drop-'));
  const file = path.join(dir, 'state.json');
  const cases = [
    { delay: 0, crid: 'ord-drop-now' },
    { delay: 200, crid: 'ord-drop-later' },
  ];
  const first = startProcess(['--port', '0', '--state', file]);
  try {
    const port = await first.port;
    const token = (await json(port, 'POST', '/__test/token', { body: { email: 'cajero@demo.fogonaro.co' } })).json
      .accessToken;
    for (const c of cases) {
      await json(port, 'POST', '/__test/script', {
        body: { method: 'POST', path: '/orders', passthrough: true, drop: true, delay: c.delay, times: 1 },
      });
      const started = Date.now();
      const bytes = await rawExchange(port, 'POST', '/api/orders', { token, body: order(c.crid) });
      assert.equal(bytes.length, 0, `${c.crid}: the server wrote ${JSON.stringify(bytes.toString())}`);
      assert.ok(Date.now() - started >= c.delay - 20, `${c.crid}: closed before its delay`);

      const saved = JSON.parse(fs.readFileSync(file, 'utf8'));
      assert.equal(saved.data.orders.filter((o) => o.clientRequestId === c.crid).length, 1, `${c.crid}: not saved`);
      const logged = (await json(port, 'GET', '/__test/requests?path=/orders&method=POST')).json;
      assert.equal(logged.filter((r) => r.body.clientRequestId === c.crid).length, 1);

      // The script is used up: the same request now gets the stored order back, not a second one.
      const again = await json(port, 'POST', '/api/orders', { token, body: order(c.crid) });
      assert.equal(again.status, 201);
      assert.equal(again.json.clientRequestId, c.crid);
      const state = (await json(port, 'GET', '/__test/state')).json;
      assert.equal(state.orders.filter((o) => o.clientRequestId === c.crid).length, 1);
    }
  } finally {
    first.child.kill('SIGTERM');
    if (first.child.exitCode === null) await once(first.child, 'exit');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a passthrough script with an answer makes the change, then sends that answer instead', async () => {
  const t = await boot();
  try {
    const token = await t.tokenFor('cajero@demo.fogonaro.co');
    const cases = [
      { crid: 'ord-502', answer: { status: 502, body: { message: 'Bad Gateway' } }, status: 502, text: '{"message":"Bad Gateway"}' },
      { crid: 'ord-cut', answer: { rawBody: '<html>cortado', contentType: 'text/html' }, status: 200, text: '<html>cortado' },
    ];
    for (const c of cases) {
      await t.control('POST', '/script', { method: 'POST', path: '/orders', passthrough: true, times: 1, answer: c.answer });
      const res = await t.api('POST', '/orders', { token, body: order(c.crid) });
      assert.equal(res.status, c.status, c.crid);
      assert.equal(res.text, c.text, c.crid);
      const stored = (await t.control('GET', '/state')).json.orders.filter((o) => o.clientRequestId === c.crid);
      assert.equal(stored.length, 1, `${c.crid}: not stored`);

      // The repeat gets the order that was stored, not a second one.
      const again = await t.api('POST', '/orders', { token, body: order(c.crid) });
      assert.equal(again.status, 201);
      assert.equal(again.json.id, stored[0].id);
      assert.equal((await t.control('GET', '/state')).json.orders.filter((o) => o.clientRequestId === c.crid).length, 1);
    }
  } finally {
    await t.close();
  }
});

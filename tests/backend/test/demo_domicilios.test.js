'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');
const { startServer } = require('../server');

let t;
let token;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(async () => {
  await t.control('POST', '/reset');
  token = await t.tokenFor('cajero@demo.fogonaro.co');
});

const unfinished = async () => (await t.api('GET', '/orders?branchId=branch-centro&sinTerminar=true', { token })).json;
const summary = (o) => [o.channel, o.status, o.deliveredAt !== null, o.customerName, o.platformName];

test('the demo orders cover each state of the takeout and delivery list, newest first', async () => {
  const made = await t.control('POST', '/demo/domicilios');
  assert.equal(made.status, 201);
  assert.equal(made.json.length, 6);
  const created = made.json.map((o) => Date.parse(o.createdAt));
  assert.deepEqual([...created].sort((a, b) => b - a), created);

  const list = await unfinished();
  assert.deepEqual(list.map(summary), [
    ['TAKEOUT', 'OPEN', false, 'Camilo Rojas', null],
    ['DELIVERY', 'OPEN', false, 'Marta Díaz', null],
    ['PLATFORM', 'OPEN', false, null, 'Rappi'],
    ['DELIVERY', 'CLOSED', false, 'Julián Ortiz', null],
    ['PLATFORM', 'CLOSED', false, null, 'Uber Eats'],
    ['TAKEOUT', 'OPEN', true, 'Sofía Peña', null],
  ]);
  // A charged one is paid in full at the menu's prices; an open one owes its whole total.
  const cobrado = list.find((o) => o.customerName === 'Julián Ortiz');
  assert.equal(cobrado.total, 2 * 28000);
  assert.equal(cobrado.pagado, cobrado.total);
  const abierto = list.find((o) => o.customerName === 'Marta Díaz');
  assert.equal(abierto.total, 2 * 32000 + 2 * 4500);
  assert.equal(abierto.pagado, 0);
  // Numbers follow one another, and a new order takes the next one.
  assert.deepEqual(made.json.map((o) => o.orderNumber), [1, 2, 3, 4, 5, 6]);
  const nuevo = await t.api('POST', '/orders', {
    token,
    body: { branchId: 'branch-centro', channel: 'COUNTER', clientRequestId: 'c-1', lines: [] },
  });
  assert.equal(nuevo.json.orderNumber, 7);
});

test('seeding twice adds nothing, and a reset removes them', async () => {
  await t.control('POST', '/demo/domicilios');
  const again = await t.control('POST', '/demo/domicilios');
  assert.deepEqual(again.json, []);
  assert.equal((await unfinished()).length, 6);
  await t.control('POST', '/reset');
  assert.deepEqual(await unfinished(), []);
});

test('a charged order marked delivered leaves the list; a delivered unpaid one stays', async () => {
  const made = (await t.control('POST', '/demo/domicilios')).json;
  const cobrado = made.find((o) => o.customerName === 'Julián Ortiz');
  const r = await t.api('PATCH', `/orders/${cobrado.id}/delivered`, { token, body: {} });
  assert.equal(r.status, 200);
  assert.notEqual(r.json.deliveredAt, null);
  const ids = (await unfinished()).map((o) => o.id);
  assert.ok(!ids.includes(cobrado.id));
  assert.ok(ids.includes(made.find((o) => o.customerName === 'Sofía Peña').id));
  assert.equal(ids.length, 5);
});

test('started with --demo, the server holds them from the first request', async () => {
  const server = await startServer({ port: 0, host: '127.0.0.1', demo: true });
  try {
    const root = `http://127.0.0.1:${server.port}`;
    const tok = (await (await fetch(`${root}/__test/token`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: 'cajero@demo.fogonaro.co' }),
    })).json()).accessToken;
    const res = await fetch(`${root}/api/orders?branchId=branch-centro&sinTerminar=true`, {
      headers: { Authorization: `Bearer ${tok}` },
    });
    assert.equal((await res.json()).length, 6);
  } finally {
    await server.close();
  }
});

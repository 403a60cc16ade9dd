'use strict';

const { test, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { once } = require('node:events');
const { io } = require('socket.io-client');
const { boot } = require('./helpers');

let t;
const opened = [];
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));
afterEach(() => {
  while (opened.length) opened.pop().close();
});

const connect = (token, options = {}) => {
  const socket = io(t.root, {
    path: '/api/socket.io',
    transports: ['websocket'],
    auth: token === undefined ? {} : { token },
    reconnection: false,
    ...options,
  });
  opened.push(socket);
  return socket;
};

const joined = async (email, branchId) => {
  const socket = connect(await t.tokenFor(email));
  await once(socket, 'connect');
  const ack = await socket.emitWithAck('join_branch', { branchId });
  assert.equal(ack.ok, true);
  return socket;
};

test('a handshake without a known token is refused and logged', async () => {
  for (const token of [undefined, 'inventado']) {
    const socket = connect(token);
    const [err] = await once(socket, 'connect_error');
    assert.equal(err.message, 'unauthorized');
  }
  const handshakes = (await t.control('GET', '/requests?path=/socket.io/')).json;
  assert.deepEqual(handshakes.map((h) => h.auth.token), [undefined, 'inventado']);
  assert.deepEqual((await t.control('GET', '/sockets')).json, []);
});

test('emit reaches only the joined branch room, or everyone without a branch', async () => {
  const centro = await joined('mesero@demo.fogonaro.co', 'branch-norte');
  await centro.emitWithAck('join_branch', { branchId: 'branch-centro' }); // switching leaves the old room
  const norte = await joined('cocina@demo.fogonaro.co', 'branch-norte');

  const sockets = (await t.control('GET', '/sockets')).json;
  assert.deepEqual(sockets.map((s) => s.rooms).sort(), [['branch:branch-centro'], ['branch:branch-norte']]);

  const got = { centro: [], norte: [] };
  centro.on('inventory.low_stock', (p) => got.centro.push(p));
  norte.on('inventory.low_stock', (p) => got.norte.push(p));

  const toCentro = await t.control('POST', '/emit', {
    event: 'inventory.low_stock',
    payload: { type: 'inventory.low_stock', ingredientName: 'Papa criolla' },
    branchId: 'branch-centro',
  });
  const toAll = await t.control('POST', '/emit', { event: 'inventory.low_stock', payload: [1, 2] });
  assert.deepEqual([toCentro.json.delivered, toAll.json.delivered], [1, 2]);

  await new Promise((r) => setTimeout(r, 100));
  assert.deepEqual(got.centro, [{ type: 'inventory.low_stock', ingredientName: 'Papa criolla' }, [1, 2]]);
  assert.deepEqual(got.norte, [[1, 2]]);
});

test('order routes broadcast their events to the branch room', async () => {
  const kitchen = await joined('cocina@demo.fogonaro.co', 'branch-centro');
  const events = [];
  for (const name of ['order.created', 'order.line.added', 'order.line.status_changed', 'order.closed']) {
    kitchen.on(name, (payload) => events.push([name, payload]));
  }
  const waiter = await t.tokenFor('mesero@demo.fogonaro.co');
  const body = {
    branchId: 'branch-centro',
    tableId: 'table-centro-barra',
    channel: 'DINE_IN',
    clientRequestId: 'rt-1',
    lines: [{ productId: 'prod-gaseosa', quantity: 1, clientRequestId: 'rt-l1' }],
  };
  const order = (await t.api('POST', '/orders', { token: waiter, body })).json;
  await t.api('POST', '/orders', { token: waiter, body }); // a replay must not announce the order twice
  const [line] = (
    await t.api('POST', `/orders/${order.id}/lines`, {
      token: waiter,
      body: { lines: [{ productId: 'prod-obleas', quantity: 2, clientRequestId: 'rt-l2' }] },
    })
  ).json;
  await t.api('PATCH', `/orders/${order.id}/lines/${line.id}/status`, { token: waiter, body: { status: 'PREPARING' } });
  await t.api('POST', `/orders/${order.id}/payments`, {
    token: waiter,
    body: { method: 'CARD', amount: 4500 + 12000, clientRequestId: 'rt-p1' },
  });
  await new Promise((r) => setTimeout(r, 100));

  assert.deepEqual(
    events.map(([name, p]) => [name, p.type, p.orderId, p.branchId]),
    ['order.created', 'order.line.added', 'order.line.status_changed', 'order.closed'].map((n) => [n, n, order.id, 'branch-centro']),
  );
  const [[, created], [, added], [, changed], [, closed]] = events;
  assert.equal(created.order.tableId, 'table-centro-barra');
  assert.deepEqual(added.lines.map((l) => l.id), [line.id]);
  assert.deepEqual([changed.orderLineId, changed.status], [line.id, 'PREPARING']);
  assert.deepEqual([closed.tableId, closed.status], ['table-centro-barra', 'CLOSED']);
});

test('disconnect-sockets cuts the transport, or ends the session when asked', async () => {
  const cases = [
    { body: undefined, reason: 'transport close', reconnects: true },
    { body: { close: false }, reason: 'io server disconnect', reconnects: false },
  ];
  for (const c of cases) {
    const socket = connect(await t.tokenFor('cajero@demo.fogonaro.co'), { reconnection: true, reconnectionDelay: 50 });
    await once(socket, 'connect');
    const gone = once(socket, 'disconnect');
    const res = await t.control('POST', '/disconnect-sockets', c.body);
    assert.equal(res.json.disconnected, 1);
    const [reason] = await gone;
    assert.equal(reason, c.reason);
    const back = await Promise.race([
      once(socket, 'connect').then(() => true),
      new Promise((r) => setTimeout(() => r(false), 500)),
    ]);
    assert.equal(back, c.reconnects);
    socket.close();
  }
});

test('realtime control ends accepted sessions at once, until turned off or reset', async () => {
  const token = await t.tokenFor('cajero@demo.fogonaro.co');
  const cases = [
    { body: { endAfterConnect: true }, reason: 'io server disconnect' },
    { body: { endAfterConnect: true, close: true }, reason: 'transport close' },
  ];
  for (const c of cases) {
    const set = await t.control('POST', '/realtime', c.body);
    assert.equal(set.status, 200);
    assert.deepEqual(set.json, { endAfterConnect: true, close: c.body.close === true, pingInterval: 25000 });
    const socket = connect(token);
    const gone = once(socket, 'disconnect');
    await once(socket, 'connect'); // accepted first...
    const [reason] = await gone; // ...then ended by the server
    assert.equal(reason, c.reason);
    assert.deepEqual((await t.control('GET', '/sockets')).json, []);
  }

  // Turned off, a session stays; a reset turns it off too.
  await t.control('POST', '/realtime', { endAfterConnect: false });
  const stays = connect(token);
  await once(stays, 'connect');
  await new Promise((r) => setTimeout(r, 100));
  assert.equal(stays.connected, true);
  assert.equal((await t.control('GET', '/sockets')).json.length, 1);

  await t.control('POST', '/realtime', { endAfterConnect: true });
  await t.control('POST', '/reset');
  const afterReset = connect(token);
  await once(afterReset, 'connect');
  await new Promise((r) => setTimeout(r, 100));
  assert.equal(afterReset.connected, true);
});

test('realtime control sets the ping interval of new sessions; bad values are refused', async () => {
  const set = await t.control('POST', '/realtime', { pingInterval: 80 });
  assert.deepEqual(set.json, { endAfterConnect: false, close: false, pingInterval: 80 });
  const socket = connect(await t.tokenFor('cajero@demo.fogonaro.co'));
  await once(socket, 'connect');
  const pings = [];
  socket.io.engine.on('ping', () => pings.push(Date.now()));
  await new Promise((r) => setTimeout(r, 400));
  assert.ok(pings.length >= 3, `only ${pings.length} pings in 400 ms`);

  for (const bad of [{ pingInterval: 0 }, { pingInterval: 'rápido' }, { pingInterval: 1.5 }, { endAfterConnect: 'sí' }]) {
    const res = await t.control('POST', '/realtime', bad);
    assert.equal(res.status, 400, JSON.stringify(bad));
  }
  await t.control('POST', '/reset');
  assert.equal((await t.control('POST', '/realtime', {})).json.pingInterval, 25000);
});

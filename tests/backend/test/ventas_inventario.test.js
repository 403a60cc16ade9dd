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

const joined = async (email, branchId) => {
  const socket = io(t.root, { path: '/api/socket.io', transports: ['websocket'], auth: { token: await t.tokenFor(email) }, reconnection: false });
  opened.push(socket);
  await once(socket, 'connect');
  assert.equal((await socket.emitWithAck('join_branch', { branchId })).ok, true);
  return socket;
};
const settle = () => new Promise((r) => setTimeout(r, 150));
const stock = async (ids) => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const rows = (await t.api('GET', '/inventory/stock?branchId=branch-centro&lowStockOnly=false', { token })).json;
  return Object.fromEntries(ids.map((id) => [id, rows.find((r) => r.ingredientId === id).currentStock]));
};

// Demo stock of the branch: carne 12.5 (alert 5), huevo 60 (alert 30), pollo 3.2 (alert 4).
// bandeja = 0.15 carne + 1 huevo; ajiaco = 0.2 pollo.
const cases = [
  {
    name: 'two dishes take their recipes twice, nothing reaches its alert',
    lines: [['prod-bandeja', 2]],
    stock: { 'ing-carne-res': '12.200', 'ing-huevo': '58.000', 'ing-pollo': '3.200' },
    warned: [],
  },
  {
    name: 'the sale that brings an ingredient to its alert warns the branch of it alone',
    lines: [['prod-bandeja', 30]],
    stock: { 'ing-carne-res': '8.000', 'ing-huevo': '30.000', 'ing-pollo': '3.200' },
    warned: [['ing-huevo', 30]],
  },
  {
    name: 'a cancelled line consumes nothing; one already under its alert warns again',
    lines: [['prod-bandeja', 1, 'cancel'], ['prod-ajiaco', 3]],
    stock: { 'ing-carne-res': '12.500', 'ing-huevo': '60.000', 'ing-pollo': '2.600' },
    warned: [['ing-pollo', 2.6]],
  },
  {
    name: 'a dish without a recipe deducts nothing',
    lines: [['prod-limonada', 4]],
    stock: { 'ing-carne-res': '12.500', 'ing-huevo': '60.000', 'ing-pollo': '3.200' },
    warned: [],
  },
];

for (const c of cases) {
  test(`closing a sale: ${c.name}`, async () => {
    const centro = [];
    (await joined('admin@demo.fogonaro.co', 'branch-centro')).on('inventory.low_stock', (p) => centro.push(p));
    const norte = [];
    (await joined('admin@demo.fogonaro.co', 'branch-norte')).on('inventory.low_stock', (p) => norte.push(p));
    const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
    const cajero = await t.tokenFor('cajero@demo.fogonaro.co');
    const body = {
      branchId: 'branch-centro',
      tableId: 'table-centro-terraza-1',
      channel: 'DINE_IN',
      clientRequestId: 'venta-1',
      lines: c.lines.map(([productId, quantity], n) => ({ productId, quantity, clientRequestId: `l-${n}` })),
    };
    const created = await t.api('POST', '/orders', { token: mesero, body });
    assert.equal(created.status, 201, created.text);
    const order = created.json;
    const lines = (await t.control('GET', '/state')).json.lines.filter((l) => l.orderId === order.id);
    for (const [n, [, , cancel]] of c.lines.entries()) {
      if (!cancel) continue;
      const line = lines.find((l) => l.clientRequestId === `l-${n}`);
      assert.equal((await t.api('PATCH', `/orders/${order.id}/lines/${line.id}/cancel`, { token: mesero })).status, 200);
    }
    const before = await stock(Object.keys(c.stock));
    // A part payment leaves the order open, and the stock as it was.
    const pay = (crid, amount) => t.api('POST', `/orders/${order.id}/payments`, { token: cajero, body: { method: 'CASH', amount, clientRequestId: crid } });
    assert.equal((await pay('p-1', 1)).json.orderClosed, false);
    assert.deepEqual(await stock(Object.keys(c.stock)), before);
    const closed = await pay('p-2', 10000000);
    assert.equal(closed.json.orderClosed, true);
    // The same payment again is answered from memory and deducts nothing more.
    assert.equal((await pay('p-2', 10000000)).text, closed.text);
    await settle();
    assert.deepEqual(await stock(Object.keys(c.stock)), c.stock);
    assert.deepEqual(centro.map((p) => [p.ingredientId, p.currentStock]), c.warned);
    assert.deepEqual(norte, []);
    const movements = (await t.control('GET', '/state')).json.inventory.movements.filter((m) => m.type === 'VENTA');
    assert.equal(movements.length, Object.entries(c.stock).filter(([id, q]) => q !== before[id]).length);
  });
}

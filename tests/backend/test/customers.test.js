'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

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

test('the demo customers: one in credit, one in debt, money as decimal text', async () => {
  const r = await t.api('GET', '/customers', { token });
  assert.equal(r.status, 200);
  assert.deepEqual(
    r.json.map((c) => [c.id, c.balance, c.loyaltyPoints]),
    [
      ['cust-ana', '25000.00', 120],
      ['cust-luis', '-15000.50', 0],
    ],
  );
  assert.equal(r.json[1].email, null);
});

test('search matches the name without case or accents, and the phone without blanks', async () => {
  const names = async (q) => (await t.api('GET', `/customers?search=${encodeURIComponent(q)}`, { token })).json.map((c) => c.id);
  assert.deepEqual(await names('ana rojas'), ['cust-ana']);
  assert.deepEqual(await names('PEREZ'), ['cust-luis']);
  assert.deepEqual(await names('3107654'), ['cust-luis']);
  assert.deepEqual(await names('nadie'), []);
});

test('a new customer keeps e-mail and notes only when given', async () => {
  const r = await t.api('POST', '/customers', { token, body: { name: ' Marta ', phone: '315 000' } });
  assert.equal(r.status, 201);
  assert.equal(r.json.name, 'Marta');
  assert.equal(r.json.email, null);
  assert.equal(r.json.balance, '0.00');
  assert.equal((await t.api('GET', `/customers/${r.json.id}`, { token })).json.name, 'Marta');
  assert.equal((await t.api('POST', '/customers', { token, body: { name: 'Sin teléfono' } })).status, 400);
});

test('a balance movement moves the balance and is listed first', async () => {
  const r = await t.api('POST', '/customers/cust-luis/saldo', { token, body: { amount: 15000.5, notes: 'Pagó lo fiado' } });
  assert.equal(r.status, 201);
  assert.equal(r.json.balance, '0.00');
  const h = await t.api('GET', '/customers/cust-luis/saldo', { token });
  assert.equal(h.json.balance, '0.00');
  assert.deepEqual(
    h.json.movimientos.map((m) => [m.amount, m.notes, m.createdBy.fullName]),
    [
      ['15000.50', 'Pagó lo fiado', 'Luisa Fernanda Mora'],
      ['-15000.50', null, 'Luisa Fernanda Mora'],
    ],
  );
  assert.equal((await t.api('POST', '/customers/cust-luis/saldo', { token, body: { amount: '5' } })).status, 400);
});

test('loyalty points move by whole numbers and never below zero', async () => {
  const r = await t.api('POST', '/customers/cust-ana/loyalty-adjustment', { token, body: { points: -20, reason: 'Canje' } });
  assert.equal(r.json.loyaltyPoints, 100);
  const refused = await t.api('POST', '/customers/cust-ana/loyalty-adjustment', { token, body: { points: -101, reason: 'x' } });
  assert.equal(refused.status, 400);
  assert.equal((await t.api('POST', '/customers/cust-ana/loyalty-adjustment', { token, body: { points: 1.5, reason: 'x' } })).status, 400);
});

test('the order history lists the closed orders of the customer with their totals', async () => {
  await t.control('POST', '/seed', {
    orders: [
      { id: 'o-1', tenantId: 'tenant-demo', branchId: 'branch-centro', orderNumber: 7, channel: 'TAKEOUT', status: 'CLOSED', customerId: 'cust-ana', closedAt: '2024-03-01T20:00:00.000Z', createdAt: '2024-03-01T19:00:00.000Z' },
      { id: 'o-2', tenantId: 'tenant-demo', branchId: 'branch-centro', orderNumber: 8, channel: 'TAKEOUT', status: 'OPEN', customerId: 'cust-ana', createdAt: '2024-03-01T19:00:00.000Z' },
    ],
    lines: [{ id: 'l-1', orderId: 'o-1', productName: 'Churrasco', quantity: 1, unitPrice: 42000, lineDiscount: 0, status: 'DELIVERED', modifiers: [] }],
  });
  const r = await t.api('GET', '/customers/cust-ana/orders', { token });
  assert.deepEqual(r.json, [{ id: 'o-1', orderNumber: 7, channel: 'TAKEOUT', total: '42000.00', closedAt: '2024-03-01T20:00:00.000Z' }]);
  assert.equal((await t.api('GET', '/customers/nadie/orders', { token })).status, 404);
});

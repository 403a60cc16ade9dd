'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

let t;
let admin;
let cajero;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(async () => {
  await t.control('POST', '/reset');
  admin = await t.tokenFor('admin@demo.fogonaro.co');
  cajero = await t.tokenFor('cajero@demo.fogonaro.co');
  await t.control('POST', '/seed', {
    orders: [
      { id: 'o-pagado', tenantId: 'tenant-demo', branchId: 'branch-centro', orderNumber: 3, channel: 'COUNTER', status: 'CLOSED', createdAt: '2024-03-01T19:00:00.000Z', closedAt: '2024-03-01T19:10:00.000Z' },
      { id: 'o-abierto', tenantId: 'tenant-demo', branchId: 'branch-centro', orderNumber: 4, channel: 'COUNTER', status: 'OPEN', createdAt: '2024-03-01T19:00:00.000Z' },
    ],
  });
});

const buyer = { docType: 'CC', docNumber: '222222222222', name: 'Consumidor Final' };
const activate = () =>
  t.api('PUT', '/tenants/invoicing-config', {
    token: admin,
    body: { sandbox: true, factusClientId: 'cliente', factusClientSecret: 'secreto', factusNumberingRangeId: '8', active: true },
  });

test('the settings start inactive, in the sandbox, without credentials, and never return the secret', async () => {
  assert.equal((await t.api('GET', '/tenants/invoicing-config', { token: cajero })).status, 403);
  const start = await t.api('GET', '/tenants/invoicing-config', { token: admin });
  assert.deepEqual(start.json, { provider: 'FACTUS', sandbox: true, active: false, hasCredentials: false, factusClientId: null, factusNumberingRangeId: null });
  const put = await activate();
  assert.equal(put.status, 200);
  assert.equal(put.json.hasCredentials, true);
  assert.ok(!('factusClientSecret' in put.json));
  // A blank secret keeps the one held.
  const again = await t.api('PUT', '/tenants/invoicing-config', { token: admin, body: { sandbox: false, factusClientSecret: '', active: true } });
  assert.equal(again.json.hasCredentials, true);
  assert.equal(again.json.sandbox, false);
  assert.ok(!(await t.api('GET', '/tenants/invoicing-config', { token: admin })).text.includes('secreto'));
  assert.equal((await t.api('PUT', '/tenants/invoicing-config', { token: cajero, body: { active: false } })).status, 403);
});

test('a simple receipt is issued without a buyer and without a code', async () => {
  const r = await t.api('POST', '/orders/o-pagado/invoice', { token: cajero, body: { type: 'RECEIPT', clientRequestId: 'r-1' } });
  assert.equal(r.status, 201);
  assert.equal(r.json.status, 'ISSUED');
  assert.equal(r.json.cufe, null);
  assert.equal(r.json.type, 'RECEIPT');
});

test('a DIAN invoice is issued with a code only while the settings are active with credentials', async () => {
  const off = await t.api('POST', '/orders/o-pagado/invoice', { token: cajero, body: { type: 'DIAN', clientRequestId: 'd-1', customer: buyer } });
  assert.equal(off.json.status, 'FAILED');
  assert.equal(off.json.errorMessage, 'La facturación electrónica no está activa');
  await activate();
  const on = await t.api('POST', '/orders/o-pagado/invoice', { token: cajero, body: { type: 'DIAN', clientRequestId: 'd-2', customer: buyer } });
  assert.equal(on.json.status, 'ISSUED');
  assert.match(on.json.cufe, /^[0-9a-f]{20,}$/);
  assert.equal(on.json.errorMessage, null);
});

test('each clientRequestId issues once; a refused request issues nothing', async () => {
  const body = { type: 'RECEIPT', clientRequestId: 'r-9' };
  const first = await t.api('POST', '/orders/o-pagado/invoice', { token: cajero, body });
  const again = await t.api('POST', '/orders/o-pagado/invoice', { token: cajero, body });
  assert.equal(again.text, first.text);
  assert.equal((await t.api('POST', '/orders/o-abierto/invoice', { token: cajero, body: { type: 'RECEIPT', clientRequestId: 'r-10' } })).status, 409);
  const noBuyer = await t.api('POST', '/orders/o-pagado/invoice', { token: cajero, body: { type: 'DIAN', clientRequestId: 'd-9' } });
  assert.equal(noBuyer.status, 400);
  const state = (await t.control('GET', '/state')).json;
  assert.equal(state.invoices.length, 1);
});

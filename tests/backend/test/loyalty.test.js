'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

let t;
let admin;
let gerente;
let cajero;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(async () => {
  await t.control('POST', '/reset');
  admin = await t.tokenFor('admin@demo.fogonaro.co');
  gerente = await t.tokenFor('gerente@demo.fogonaro.co');
  cajero = await t.tokenFor('cajero@demo.fogonaro.co');
});

test('the options start off with 1000 per point, and a change shows in the tenant settings', async () => {
  const start = await t.api('GET', '/loyalty-config', { token: admin });
  assert.equal(start.status, 200);
  assert.deepEqual(start.json, { active: false, usarSaldoAlCobrar: false, amountPerPoint: 1000 });

  const put = await t.api('PUT', '/loyalty-config', { token: admin, body: { active: true, usarSaldoAlCobrar: true, amountPerPoint: 2500 } });
  assert.equal(put.status, 200);
  assert.deepEqual(put.json, { active: true, usarSaldoAlCobrar: true, amountPerPoint: 2500 });
  const settings = await t.api('GET', '/tenants/settings', { token: cajero });
  assert.equal(settings.json.puntosActivos, true);
  assert.equal(settings.json.usarSaldoAlCobrar, true);

  // A body without the amount keeps the one held.
  const again = await t.api('PUT', '/loyalty-config', { token: admin, body: { active: false, usarSaldoAlCobrar: true } });
  assert.deepEqual(again.json, { active: false, usarSaldoAlCobrar: true, amountPerPoint: 2500 });
  assert.equal((await t.api('GET', '/tenants/settings', { token: admin })).json.puntosActivos, false);
});

test('only an administrator reads or changes the options', async () => {
  for (const token of [gerente, cajero]) {
    assert.equal((await t.api('GET', '/loyalty-config', { token })).status, 403);
    assert.equal((await t.api('PUT', '/loyalty-config', { token, body: { active: true } })).status, 403);
  }
  assert.equal((await t.api('GET', '/loyalty-config', { token: admin })).json.active, false);
});

test('a malformed change is refused and changes nothing', async () => {
  for (const body of [{ active: 'true' }, { usarSaldoAlCobrar: 1 }, { active: true, amountPerPoint: 1500.5 }, { amountPerPoint: 0 }, { amountPerPoint: '1000' }]) {
    const r = await t.api('PUT', '/loyalty-config', { token: admin, body });
    assert.equal(r.status, 400, JSON.stringify(body));
  }
  assert.deepEqual((await t.api('GET', '/loyalty-config', { token: admin })).json, { active: false, usarSaldoAlCobrar: false, amountPerPoint: 1000 });
});

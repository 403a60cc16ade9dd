'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

let t;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));

const admin = () => t.tokenFor('admin@demo.fogonaro.co');
const me = async (token) => (await t.api('GET', '/users/me', { token })).json;

test('the staff list and the catalogue are for administrators and managers only', async () => {
  for (const email of ['admin@demo.fogonaro.co', 'gerente@demo.fogonaro.co']) {
    const token = await t.tokenFor(email);
    const list = await t.api('GET', '/users', { token });
    assert.equal(list.status, 200);
    assert.deepEqual(list.json.map((u) => u.role), ['ADMIN', 'MANAGER', 'CASHIER', 'WAITER', 'KITCHEN', 'ACCOUNTANT']);
    const waiter = list.json.find((u) => u.role === 'WAITER');
    assert.deepEqual(waiter.effectivePermissions, ['orders.dine_in', 'reservations.manage']);
    const catalog = await t.api('GET', '/users/permissions/catalog', { token });
    assert.equal(catalog.status, 200);
    assert.ok(catalog.json.groups.length > 0);
    assert.ok(catalog.json.permissions.every((p) => catalog.json.groups.includes(p.group) && p.label && p.description));
    assert.deepEqual(catalog.json.roleDefaults.WAITER, ['orders.dine_in', 'reservations.manage']);
  }
  for (const email of ['cajero@demo.fogonaro.co', 'mesero@demo.fogonaro.co', 'contador@demo.fogonaro.co']) {
    const token = await t.tokenFor(email);
    for (const [method, path, body] of [['GET', '/users'], ['GET', '/users/permissions/catalog'], ['POST', '/users', {}], ['PATCH', '/users/user-mesero', {}], ['PATCH', '/users/user-mesero/permissions', { overrides: [] }], ['GET', '/audit-log?from=2026-01-01&to=2026-01-02']]) {
      assert.equal((await t.api(method, path, { token, body })).status, 403, `${email} ${method} ${path}`);
    }
  }
});

test('a new account signs in with its role defaults; a repeated e-mail and a short password are refused', async () => {
  const token = await admin();
  const body = { email: ' nuevo@demo.fogonaro.co ', password: '12345678', fullName: 'Nuevo', role: 'WAITER' };
  const made = await t.api('POST', '/users', { token, body });
  assert.equal(made.status, 201);
  assert.equal(made.json.email, 'nuevo@demo.fogonaro.co');
  assert.deepEqual(made.json.branches, []);
  const again = await t.api('POST', '/users', { token, body: { ...body, email: 'NUEVO@demo.fogonaro.co' } });
  assert.equal(again.status, 409);
  const short = await t.api('POST', '/users', { token, body: { ...body, email: 'otro@demo.fogonaro.co', password: '1234567' } });
  assert.equal(short.status, 400);
  const login = await t.api('POST', '/auth/login', { body: { email: 'nuevo@demo.fogonaro.co', password: '12345678' } });
  assert.equal(login.status, 200);
  assert.deepEqual(login.json.user.permissions, ['orders.dine_in', 'reservations.manage']);
});

test('overrides change /users/me and /users alike, against the role of the moment', async () => {
  const token = await admin();
  const waiter = await t.tokenFor('mesero@demo.fogonaro.co');
  const sent = await t.api('PATCH', '/users/user-mesero/permissions', {
    token,
    body: { overrides: [{ permission: 'reservations.manage', granted: false }, { permission: 'payments.charge', granted: true }] },
  });
  assert.equal(sent.status, 200);
  assert.deepEqual(sent.json.effectivePermissions, ['orders.dine_in', 'payments.charge']);
  assert.deepEqual((await me(waiter)).permissions, ['orders.dine_in', 'payments.charge']);
  const list = (await t.api('GET', '/users', { token })).json;
  assert.deepEqual(list.find((u) => u.id === 'user-mesero').effectivePermissions, ['orders.dine_in', 'payments.charge']);
  // A new role keeps the overrides over its own defaults.
  await t.api('PATCH', '/users/user-mesero', { token, body: { role: 'KITCHEN' } });
  assert.deepEqual((await me(waiter)).permissions, ['kitchen.display', 'inventory.produce', 'inventory.waste', 'payments.charge']);
  // An empty list is the role's defaults.
  await t.api('PATCH', '/users/user-mesero/permissions', { token, body: { overrides: [] } });
  assert.deepEqual((await me(waiter)).permissions, ['kitchen.display', 'inventory.produce', 'inventory.waste']);
  const unknown = await t.api('PATCH', '/users/user-mesero/permissions', { token, body: { overrides: [{ permission: 'x.y', granted: true }] } });
  assert.equal(unknown.status, 400);
});

test('a deactivated account cannot sign in and its sessions end; reactivated it can', async () => {
  const token = await admin();
  const waiter = await t.tokenFor('mesero@demo.fogonaro.co');
  assert.equal((await t.api('PATCH', '/users/user-mesero', { token, body: { active: false } })).status, 200);
  assert.equal((await t.api('GET', '/users/me', { token: waiter })).status, 401);
  const login = await t.api('POST', '/auth/login', { body: { email: 'mesero@demo.fogonaro.co', password: 'demo1234' } });
  assert.equal(login.status, 401);
  await t.api('PATCH', '/users/user-mesero', { token, body: { active: true } });
  assert.equal((await t.api('POST', '/auth/login', { body: { email: 'mesero@demo.fogonaro.co', password: 'demo1234' } })).status, 200);
  assert.equal((await t.api('PATCH', '/users/user-admin', { token, body: { active: false } })).status, 400);
});

test('each change adds an audit entry, read by local calendar dates of the restaurant', async () => {
  const token = await admin();
  await t.api('POST', '/users', { token, body: { email: 'a@b.co', password: '12345678', fullName: 'Ana', role: 'CASHIER' } });
  await t.api('PATCH', '/users/user-mesero/permissions', { token, body: { overrides: [{ permission: 'reservations.manage', granted: false }] } });
  await t.api('PATCH', '/users/user-mesero', { token, body: { active: false } });
  const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Bogota' }).format(new Date());
  const log = await t.api('GET', `/audit-log?from=${today}&to=${today}`, { token });
  assert.equal(log.status, 200);
  assert.deepEqual(log.json.map((e) => e.action).sort(), ['user.created', 'user.deactivated', 'user.permissions_changed']);
  for (const e of log.json) {
    assert.equal(typeof e.id, 'string');
    assert.equal(e.userEmail, 'admin@demo.fogonaro.co');
    assert.ok(e.summary.length > 0);
  }
  // 23:30 in Bogotá on 1 March is 04:30 UTC on 2 March: it belongs to the 1st.
  await t.control('POST', '/seed', { auditLog: [{ id: 'a-1', tenantId: 'tenant-demo', createdAt: '2026-03-02T04:30:00.000Z', userEmail: 'x@y.co', action: 'cash.closed', summary: 'Cerró la caja', ip: null }] });
  assert.deepEqual((await t.api('GET', '/audit-log?from=2026-03-01&to=2026-03-01', { token })).json.map((e) => e.id), ['a-1']);
  assert.deepEqual((await t.api('GET', '/audit-log?from=2026-03-02&to=2026-03-02', { token })).json, []);
  assert.equal((await t.api('GET', '/audit-log?from=2026-3-1&to=2026-03-01', { token })).status, 400);
});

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

const dayAt = (days, hour, minute = 0) => {
  const now = new Date();
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, hour, minute, 0, 0);
};
const q = (d) => encodeURIComponent(d.toISOString());
const localDate = (d) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

test('a shift is in a window when it starts in it; readers see everybody, others only themselves', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
  const window = `&from=${q(dayAt(0, 0))}&to=${q(dayAt(7, 0))}`;
  const all = await t.api('GET', `/shifts?branchId=branch-centro${window}`, { token: admin });
  assert.equal(all.status, 200);
  assert.deepEqual(all.json.map((s) => s.id), ['shift-cajero-hoy', 'shift-mesero-hoy', 'shift-gerente-manana', 'shift-mesero-manana']);
  assert.deepEqual(all.json[0].user, { id: 'user-cajero', fullName: all.json[0].user.fullName });
  assert.equal(all.json[1].checkedInAt, null);
  assert.equal((await t.api('GET', `/shifts?branchId=branch-centro${window}`, { token: mesero })).status, 403);
  const own = await t.api('GET', `/shifts?branchId=branch-centro${window}&userId=user-mesero`, { token: mesero });
  assert.deepEqual(own.json.map((s) => s.id), ['shift-mesero-hoy', 'shift-mesero-manana']);
  const other = await t.api('GET', `/shifts?branchId=branch-centro&userId=user-cajero`, { token: mesero });
  assert.equal(other.status, 403);
});

test('entry and exit are marked once each, in order, by the person or a manager', async () => {
  const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
  const cocina = await t.tokenFor('cocina@demo.fogonaro.co');
  const steps = [
    [cocina, 'check-in', 403],
    [mesero, 'check-out', 409],
    [mesero, 'check-in', 200],
    [mesero, 'check-in', 409],
    [mesero, 'check-out', 200],
    [mesero, 'check-out', 409],
  ];
  for (const [token, action, status] of steps) {
    const res = await t.api('POST', `/shifts/shift-mesero-hoy/${action}`, { token, body: {} });
    assert.equal(res.status, status, action);
  }
  const cancelled = await t.api('POST', '/shifts/shift-mesero-manana/check-in', { token: mesero, body: {} });
  assert.equal(cancelled.status, 409);
});

test('cancelling needs shifts.manage and happens once', async () => {
  const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
  const gerente = await t.tokenFor('gerente@demo.fogonaro.co');
  assert.equal((await t.api('PATCH', '/shifts/shift-mesero-hoy/cancel', { token: mesero, body: {} })).status, 403);
  const res = await t.api('PATCH', '/shifts/shift-cocina-ayer/cancel', { token: gerente, body: {} });
  assert.equal(res.status, 200);
  assert.ok(res.json.cancelledAt);
  assert.equal((await t.api('PATCH', '/shifts/shift-cocina-ayer/cancel', { token: gerente, body: {} })).status, 409);
});

test('a new shift checks its employee, its span and the person being free', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const good = { branchId: 'branch-centro', userId: 'user-mesero', startsAt: dayAt(2, 8).toISOString(), endsAt: dayAt(2, 16).toISOString() };
  const cases = [
    [good, 201],
    [good, 409],
    [{ ...good, userId: 'user-nadie' }, 400],
    [{ ...good, startsAt: dayAt(3, 16).toISOString(), endsAt: dayAt(3, 8).toISOString() }, 400],
  ];
  for (const [body, status] of cases) assert.equal((await t.api('POST', '/shifts', { token: admin, body })).status, status);
  const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
  assert.equal((await t.api('POST', '/shifts', { token: mesero, body: good })).status, 403);
});

test('a series books each chosen weekday through the local last date and skips days already worked', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const start = dayAt(0, 11);
  const weekday = ((start.getDay() + 6) % 7) + 1;
  const res = await t.api('POST', '/shifts/serie', {
    token: admin,
    body: { branchId: 'branch-centro', userId: 'user-mesero', startsAt: start.toISOString(), endsAt: dayAt(0, 19).toISOString(), dias: [weekday], hasta: localDate(dayAt(14, 0)) },
  });
  assert.equal(res.status, 201);
  // Today (already worked) is skipped; the same weekday one and two weeks on is booked.
  assert.deepEqual(res.json.omitidos, [{ startsAt: start.toISOString() }]);
  assert.deepEqual(res.json.creados.map((s) => new Date(s.startsAt).getTime()), [dayAt(7, 11).getTime(), dayAt(14, 11).getTime()]);
  const bad = await t.api('POST', '/shifts/serie', { token: admin, body: { branchId: 'branch-centro', userId: 'user-mesero', startsAt: start.toISOString(), endsAt: dayAt(0, 19).toISOString(), dias: [8], hasta: '2027-01-05' } });
  assert.equal(bad.status, 400);
});

test('the employees are the tenant\'s, each with its branches', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const res = await t.api('GET', '/users', { token: admin });
  assert.equal(res.status, 200);
  assert.ok(res.json.some((u) => u.id === 'user-mesero' && u.role === 'WAITER' && Array.isArray(u.branches)));
  assert.ok(!res.json.some((u) => u.isPlatformAdmin));
});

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

const todayAt = (hour, minute) => {
  const now = new Date();
  return new Date(now.getFullYear(), now.getMonth(), now.getDate(), hour, minute, 0, 0);
};

test("the demo reservations are today's, in local time, earliest first, with the table's name", async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const res = await t.api('GET', '/reservations?branchId=branch-centro', { token });
  assert.equal(res.status, 200);
  const list = res.json;
  assert.deepEqual(
    list.map((r) => [r.id, new Date(r.reservedFor).getHours(), new Date(r.reservedFor).getMinutes(), r.status]),
    [
      ['res-centro-3-almuerzo', 12, 0, 'CONFIRMED'],
      ['res-centro-2-no-vino', 12, 30, 'NO_SHOW'],
      ['res-centro-1-sentada', 13, 15, 'SEATED'],
      ['res-centro-sin-mesa', 18, 45, 'CONFIRMED'],
      ['res-centro-5-cena', 19, 30, 'CONFIRMED'],
      ['res-centro-3-cena', 20, 0, 'CONFIRMED'],
      ['res-centro-4-cancelada', 21, 0, 'CANCELLED'],
    ],
  );
  for (const r of list) assert.equal(new Date(r.reservedFor).toDateString(), new Date().toDateString());
  assert.deepEqual(list[0].table, { id: 'table-centro-3', name: '3' });
  assert.equal(list[0].partySize, 4);
  assert.equal(list.find((r) => r.id === 'res-centro-sin-mesa').table, null);
});

test('from and to bound the instants, each on its own too', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const ids = async (query) => (await t.api('GET', `/reservations?branchId=branch-centro${query}`, { token })).json.map((r) => r.id);
  const from = encodeURIComponent(todayAt(13, 0).toISOString());
  const to = encodeURIComponent(todayAt(20, 0).toISOString());
  assert.deepEqual(await ids(`&from=${from}&to=${to}`), ['res-centro-1-sentada', 'res-centro-sin-mesa', 'res-centro-5-cena', 'res-centro-3-cena']);
  assert.deepEqual(await ids(`&to=${to}`), ['res-centro-3-almuerzo', 'res-centro-2-no-vino', 'res-centro-1-sentada', 'res-centro-sin-mesa', 'res-centro-5-cena', 'res-centro-3-cena']);
  const tomorrow = new Date(todayAt(0, 0).getTime() + 24 * 3600 * 1000).toISOString();
  assert.deepEqual(await ids(`&from=${encodeURIComponent(tomorrow)}`), []);
});

test('another branch, an unknown branch, a bad instant and no session', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const norte = await t.api('GET', '/reservations?branchId=branch-norte', { token });
  assert.deepEqual(norte.json.map((r) => r.id), ['res-norte-terraza-1']);
  const cases = [
    ['/reservations?branchId=branch-nada', token, 404, 'Sucursal no encontrada'],
    ['/reservations', token, 404, 'Sucursal no encontrada'],
    ['/reservations?branchId=branch-centro&from=ayer', token, 400, '"from" no es una fecha válida'],
    ['/reservations?branchId=branch-centro', undefined, 401, 'Sesión no válida'],
  ];
  for (const [path, tok, status, message] of cases) {
    const res = await t.api('GET', path, { token: tok });
    assert.deepEqual([res.status, res.json.message], [status, message], path);
  }
});

test('a new reservation starts confirmed, with its table and without empty notes', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const at = todayAt(21, 30).toISOString();
  const res = await t.api('POST', '/reservations', {
    token,
    body: { branchId: 'branch-centro', tableId: 'table-centro-2', customerName: ' Sara ', customerPhone: '300', partySize: 3, reservedFor: at, notes: '  ' },
  });
  assert.equal(res.status, 201);
  assert.equal(res.json.status, 'CONFIRMED');
  assert.deepEqual(res.json.table, { id: 'table-centro-2', name: '2' });
  assert.equal(res.json.customerName, 'Sara');
  assert.equal(res.json.notes, null);
  const list = (await t.api('GET', '/reservations?branchId=branch-centro', { token })).json;
  assert.ok(list.some((r) => r.id === res.json.id && r.reservedFor === at));
});

test('creations and edits refuse what a reservation cannot hold', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const good = { branchId: 'branch-centro', customerName: 'Sara', customerPhone: '300', partySize: 2, reservedFor: todayAt(21, 0).toISOString() };
  const cases = [
    [{ ...good, partySize: 0 }, 400, '"partySize" debe ser un entero mayor que cero'],
    [{ ...good, partySize: 2.5 }, 400, '"partySize" debe ser un entero mayor que cero'],
    [{ ...good, customerName: '  ' }, 400, '"customerName" es obligatorio'],
    [{ ...good, reservedFor: 'hoy' }, 400, '"reservedFor" no es una fecha válida'],
    [{ ...good, tableId: 'table-norte-terraza-1' }, 400, 'La mesa no es de esta sucursal'],
    [{ ...good, branchId: 'branch-nada' }, 404, 'Sucursal no encontrada'],
  ];
  for (const [body, status, message] of cases) {
    const res = await t.api('POST', '/reservations', { token, body });
    assert.equal(res.status, status, message);
    assert.equal(res.json.message, message);
  }
});

test('an edit replaces the fields and a null table takes the table away', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const res = await t.api('PATCH', '/reservations/res-centro-3-cena', {
    token,
    body: { tableId: null, customerName: 'Andrés G.', customerPhone: '301', partySize: 4, reservedFor: todayAt(20, 30).toISOString(), notes: '' },
  });
  assert.equal(res.status, 200);
  assert.equal(res.json.tableId, null);
  assert.equal(res.json.table, null);
  assert.equal(res.json.partySize, 4);
  assert.equal(res.json.notes, null);
  const seated = await t.api('PATCH', '/reservations/res-centro-1-sentada', { token, body: { customerName: 'X' } });
  assert.equal(seated.status, 409);
});

test('the status moves only from confirmed, to one of the three final ones', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const cases = [
    ['res-centro-3-cena', 'SEATED', 200],
    ['res-centro-3-cena', 'CANCELLED', 409],
    ['res-centro-5-cena', 'CONFIRMED', 400],
    ['res-centro-5-cena', 'NO_SHOW', 200],
    ['res-centro-4-cancelada', 'SEATED', 409],
    ['res-nada', 'SEATED', 404],
  ];
  for (const [id, status, expected] of cases) {
    const res = await t.api('PATCH', `/reservations/${id}/status`, { token, body: { status } });
    assert.equal(res.status, expected, `${id} ${status}`);
  }
  const list = (await t.api('GET', '/reservations?branchId=branch-centro', { token })).json;
  assert.equal(list.find((r) => r.id === 'res-centro-3-cena').status, 'SEATED');
  assert.equal(list.find((r) => r.id === 'res-centro-5-cena').status, 'NO_SHOW');
});

test('deleting takes any status off the agenda and needs reservations.delete', async () => {
  const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  assert.equal((await t.api('DELETE', '/reservations/res-centro-4-cancelada', { token: mesero })).status, 403);
  assert.equal((await t.api('DELETE', '/reservations/res-centro-4-cancelada', { token: admin })).status, 204);
  assert.equal((await t.api('DELETE', '/reservations/res-centro-4-cancelada', { token: admin })).status, 404);
  const list = (await t.api('GET', '/reservations?branchId=branch-centro', { token: admin })).json;
  assert.ok(!list.some((r) => r.id === 'res-centro-4-cancelada'));
  const cocina = await t.tokenFor('cocina@demo.fogonaro.co');
  const res = await t.api('POST', '/reservations', { token: cocina, body: {} });
  assert.equal(res.status, 403);
});

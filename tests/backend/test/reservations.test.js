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

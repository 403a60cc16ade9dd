'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const ExcelJS = require('exceljs');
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

const open = (body) => t.api('POST', '/cash-sessions', { token, body });

test('one open session per branch: a second open is refused, another branch may open', async () => {
  const first = await open({ branchId: 'branch-centro', openingAmount: 50000 });
  assert.equal(first.status, 201);
  assert.equal(first.json.status, 'OPEN');
  assert.equal(first.json.openingAmount, '50000.00');
  const again = await open({ branchId: 'branch-centro', openingAmount: 1 });
  assert.equal(again.status, 409);
  assert.equal(again.json.message, 'Ya hay una caja abierta en esta sucursal');
  assert.equal((await open({ branchId: 'branch-norte' })).json.openingAmount, '0.00');
  const list = await t.api('GET', '/cash-sessions?branchId=branch-centro&status=OPEN', { token });
  assert.deepEqual(list.json.map((s) => s.id), [first.json.id]);
});

test('a breakdown gives the amount, summed exactly; a bad row is refused', async () => {
  const coins = [{ denomination: 0.05, count: 1000 }, { denomination: 0.1, count: 1000 }, { denomination: 0.25, count: 1000 }];
  const s = await open({ branchId: 'branch-centro', openingBreakdown: coins });
  assert.equal(s.json.openingAmount, '400.00');
  const bad = await t.api('POST', `/cash-sessions/${s.json.id}/close`, { token, body: { closingBreakdown: [{ denomination: 100, count: 0 }] } });
  assert.equal(bad.status, 400);
  const none = await t.api('POST', `/cash-sessions/${s.json.id}/close`, { token, body: {} });
  assert.equal(none.status, 400);
  const ok = await t.api('POST', `/cash-sessions/${s.json.id}/close`, { token, body: { closingBreakdown: [{ denomination: 50000, count: 2 }] } });
  assert.equal(ok.status, 200);
  assert.equal(ok.json.countedClosingAmount, '100000.00');
  assert.equal(ok.json.status, 'CLOSED');
  const twice = await t.api('POST', `/cash-sessions/${s.json.id}/close`, { token, body: { countedClosingAmount: 1 } });
  assert.equal(twice.status, 409);
});

test('the summary and the report count the payments made while the session was open', async () => {
  const s = (await open({ branchId: 'branch-centro', openingAmount: 20000 })).json;
  await t.control('POST', '/demo/ventas', { cuantas: 0 });
  // A counter order charged in cash and by card, after the opening.
  const order = await t.api('POST', '/orders', {
    token,
    body: { branchId: 'branch-centro', channel: 'COUNTER', clientRequestId: 'crid-o1', lines: [{ productId: 'prod-ajiaco', quantity: 2, modifierIds: [], clientRequestId: 'crid-l1' }] },
  });
  assert.equal(order.status, 201);
  const total = order.json.total;
  for (const [method, amount, crid] of [['CASH', total - 1000, 'p1'], ['CARD', 1000, 'p2']]) {
    const p = await t.api('POST', `/orders/${order.json.id}/payments`, { token, body: { method, amount, clientRequestId: crid } });
    assert.equal(p.status, 201);
  }
  const summary = (await t.api('GET', `/cash-sessions/${s.id}/summary`, { token })).json;
  assert.deepEqual(summary.byMethod, [{ method: 'CASH', amount: (total - 1000).toFixed(2) }, { method: 'CARD', amount: '1000.00' }]);
  assert.equal(summary.totalSales, total.toFixed(2));
  assert.equal(summary.expectedCash, (20000 + total - 1000).toFixed(2));

  await t.api('POST', `/cash-sessions/${s.id}/close`, { token, body: { countedClosingAmount: 20000 + total - 1000 - 500 } });
  const report = (await t.api('GET', `/cash-sessions/${s.id}/report`, { token })).json;
  assert.equal(report.session.branchName, 'Centro');
  assert.equal(report.session.closedByName, report.session.openedByName);
  assert.equal(report.closing.difference, '-500.00');
  assert.equal(report.expectedCash, summary.expectedCash);
  assert.deepEqual(report.cashIn.byMethod.map((m) => [m.method, m.count]), [['CASH', 1], ['CARD', 1]]);
  assert.deepEqual(report.cashOut, { expenses: [], total: '0.00' });
  assert.deepEqual(report.inventory, { movements: [] });

  const xlsx = await t.api('GET', `/cash-sessions/${s.id}/report/export`, { token });
  assert.equal(xlsx.status, 200);
  assert.equal(xlsx.bytes.subarray(0, 2).toString('latin1'), 'PK');
  const book = new ExcelJS.Workbook();
  await book.xlsx.load(xlsx.bytes);
  const rows = [];
  book.getWorksheet('Cierre de caja').eachRow((row) => rows.push(row.values.slice(1)));
  assert.deepEqual(rows.find((r) => r[0] === 'Diferencia'), ['Diferencia', '', -500]);
});

test('another tenant never sees nor closes the session', async () => {
  const s = (await open({ branchId: 'branch-centro' })).json;
  const other = await t.tokenFor('plataforma@fogonaro.co');
  const res = await t.api('POST', `/cash-sessions/${s.id}/close`, { token: other, body: { countedClosingAmount: 0 } });
  assert.ok(res.status === 403 || res.status === 404);
});

test('the history pages closed sales 30 at a time, by days or by number', async () => {
  await t.control('POST', '/demo/ventas', { cuantas: 45 });
  const from = new Date(Date.now() - 86400000).toISOString();
  const to = new Date().toISOString();
  const q = (extra) => `/orders/historial?branchId=branch-centro&${extra}`;
  const p1 = (await t.api('GET', q(`pagina=1&from=${from}&to=${to}`), { token })).json;
  assert.equal(p1.ventas.length, 30);
  assert.deepEqual([p1.total, p1.pagina, p1.porPagina], [45, 1, 30]);
  const p2 = (await t.api('GET', q(`pagina=2&from=${from}&to=${to}`), { token })).json;
  assert.equal(p2.ventas.length, 15);
  const ids = new Set([...p1.ventas, ...p2.ventas].map((v) => v.id));
  assert.equal(ids.size, 45);
  const byNumber = (await t.api('GET', q(`pagina=1&numero=${p2.ventas[0].orderNumber}`), { token })).json;
  assert.deepEqual(byNumber.ventas.map((v) => v.id), [p2.ventas[0].id]);
  assert.deepEqual(byNumber.ventas[0].paymentMethods, ['CASH']);
  assert.equal((await t.api('GET', q('pagina=1'), { token })).status, 400);
});

test('the demo sales fall on today at any hour, just after midnight too, in the order they were made', () => {
  const { createStore } = require('../lib/store');
  const { seedDemoVentas } = require('../lib/demo_ventas');
  for (const [h, m, s] of [[0, 0, 30], [0, 20, 0], [1, 30, 0], [14, 0, 0], [23, 59, 0]]) {
    const now = new Date(2026, 11, 17, h, m, s).getTime();
    const store = createStore(require('../fixture.json'));
    seedDemoVentas(store, now);
    const demo = store.data.orders.filter((o) => o.id.startsWith('order-demo-venta-'));
    assert.equal(demo.length, 3);
    for (const o of demo) {
      for (const when of [o.createdAt, o.closedAt, o.deliveredAt].filter(Boolean)) {
        const d = new Date(when);
        assert.equal(d.getDate(), 17, `${h}:${m} ${o.id} ${when}`);
        assert.ok(d.getTime() <= now);
      }
    }
    const cerradas = demo.map((o) => Date.parse(o.closedAt));
    assert.deepEqual([...cerradas].sort((a, b) => a - b), cerradas, `${h}:${m}`);
  }
});

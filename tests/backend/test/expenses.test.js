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
  token = await t.tokenFor('gerente@demo.fogonaro.co');
});

const api = (method, path, body, who = token) => t.api(method, path, { token: who, body });
const expense = (extra = {}) => ({
  clientRequestId: `crid-${Math.random()}`,
  branchId: 'branch-centro',
  categoryId: 'expcat-mantenimiento',
  description: 'Arreglo de la nevera',
  amount: 120000,
  expenseDate: '2026-03-05T15:00:00.000Z',
  paidFromCash: false,
  ...extra,
});

test('the demo: categories (one of stock purchases), suppliers, and payables of Centro with one overdue', async () => {
  const categories = (await api('GET', '/expenses/categories')).json;
  assert.ok(categories.some((c) => c.name.toLowerCase().includes('insumo')));
  assert.deepEqual(Object.keys(categories[0]), ['id', 'name']);
  const suppliers = (await api('GET', '/suppliers')).json;
  assert.deepEqual(suppliers.map((s) => s.name), ['Carnes El Llano', 'Fruver La Cosecha', 'Lácteos San Pedro']);
  assert.equal(suppliers[2].phone, null);

  const pending = (await api('GET', '/cuentas-por-pagar?branchId=branch-centro&incluirPagadas=false')).json;
  assert.deepEqual(pending.map((p) => [p.id, p.amount, p.abonado, p.saldo]), [
    ['exp-demo-carnes', '480000.00', '180000.00', '300000.00'],
    ['exp-demo-fruver', '250000.00', '0.00', '250000.00'],
  ]);
  assert.ok(Date.parse(pending[0].venceEl) < Date.now(), 'the first payable is overdue');
  assert.equal(pending[0].supplierName, 'Carnes El Llano');
  assert.equal(pending[0].abonos[0].createdByName.length > 0, true);
  const all = (await api('GET', '/cuentas-por-pagar?branchId=branch-centro&incluirPagadas=true')).json;
  assert.deepEqual(all.map((p) => p.id).sort(), ['exp-demo-carnes', 'exp-demo-fruver', 'exp-demo-lacteos']);
  assert.deepEqual((await api('GET', '/cuentas-por-pagar?branchId=branch-norte&incluirPagadas=true')).json, []);
});

test('the expense list filters by category and by [from, to], the latest first, voided ones included', async () => {
  const ids = async (query) => (await api('GET', `/expenses?branchId=branch-centro${query}`)).json.map((e) => e.id);
  const at = (iso) => encodeURIComponent(iso);
  const a = await api('POST', '/expenses', expense({ expenseDate: '2026-03-05T04:59:59.999Z' }));
  const b = await api('POST', '/expenses', expense({ expenseDate: '2026-03-05T05:00:00.000Z', categoryId: 'expcat-arriendo' }));
  assert.equal(a.status, 201);
  await api('PATCH', `/expenses/${b.json.id}/void`, {});
  const cases = [
    [`&from=${at('2026-03-05T05:00:00.000Z')}&to=${at('2026-03-06T04:59:59.999Z')}`, [b.json.id]],
    [`&to=${at('2026-03-05T04:59:59.999Z')}`, [a.json.id]],
    [`&categoryId=expcat-arriendo`, [b.json.id]],
    [`&categoryId=expcat-arriendo&to=${at('2026-03-05T04:59:59.999Z')}`, []],
  ];
  for (const [query, expected] of cases) assert.deepEqual(await ids(query), expected, query);
  const list = (await api('GET', '/expenses?branchId=branch-centro')).json;
  assert.ok(list.findIndex((e) => e.id === 'exp-demo-fruver') < list.findIndex((e) => e.id === 'exp-demo-carnes'));
  const voided = list.find((e) => e.id === b.json.id);
  assert.equal(voided.voided, true);
  assert.deepEqual(voided.category, { id: 'expcat-arriendo', name: 'Arriendo' });
  assert.equal(voided.supplier, null);
  for (const [query, status] of [['', 404], ['?branchId=branch-nada', 404], ['?branchId=branch-centro&from=ayer', 400]]) {
    assert.equal((await api('GET', `/expenses${query}`)).status, status, query);
  }
});

test('one clientRequestId books one expense and one payment, however often it is sent', async () => {
  const body = expense({ clientRequestId: 'crid-gasto-1' });
  const first = await api('POST', '/expenses', body);
  const again = await api('POST', '/expenses', { ...body, amount: 999 });
  assert.equal(again.status, 201);
  assert.deepEqual(again.json, first.json);
  const list = (await api('GET', '/expenses?branchId=branch-centro')).json;
  assert.equal(list.filter((e) => e.description === 'Arreglo de la nevera').length, 1);

  const pago = { amount: 50000, paymentMethod: 'TRANSFER', paidFromCash: false, clientRequestId: 'crid-abono-1' };
  const p1 = await api('POST', '/expenses/exp-demo-fruver/abonos', pago);
  const p2 = await api('POST', '/expenses/exp-demo-fruver/abonos', pago);
  assert.equal(p1.status, 201);
  assert.deepEqual(p2.json, p1.json);
  assert.equal(p2.json.abonos.length, 1);
  assert.equal(p2.json.saldo, '200000.00');
});

test('refused expenses, payments and voids, each with its reason, storing nothing', async () => {
  const cajero = await t.tokenFor('cajero@demo.fogonaro.co');
  const before = (await api('GET', '/expenses?branchId=branch-centro')).json.length;
  const cases = [
    ['POST', '/expenses', expense({ clientRequestId: undefined }), token, 400, 'Falta "clientRequestId" en el gasto'],
    ['POST', '/expenses', expense(), cajero, 403, 'No tienes permiso para esta acción'],
    ['POST', '/expenses', expense({ categoryId: 'nada' }), token, 400, 'La categoría del gasto no existe'],
    ['POST', '/expenses', expense({ supplierId: 'nada' }), token, 400, 'El proveedor no existe'],
    ['POST', '/expenses', expense({ amount: '12000' }), token, 400, '"amount" debe ser un número mayor que cero'],
    ['POST', '/expenses', expense({ amount: 0 }), token, 400, '"amount" debe ser un número mayor que cero'],
    ['POST', '/expenses', expense({ description: ' ' }), token, 400, 'La descripción es obligatoria'],
    ['POST', '/expenses', expense({ paymentMethod: 'CHEQUE' }), token, 400, '"paymentMethod" no es una forma de pago válida'],
    ['POST', '/expenses', expense({ venceEl: '2026-04-01T00:00:00.000Z' }), token, 400, 'Solo una compra a crédito tiene fecha de vencimiento'],
    ['POST', '/expenses', expense({ aCredito: true, paidFromCash: true }), token, 400, 'Una compra a crédito no sale de la caja'],
    ['POST', '/expenses', expense({ paidFromCash: true }), token, 400, 'Falta la caja de la que salió el dinero'],
    ['POST', '/expenses', expense({ paidFromCash: true, cashSessionId: 'caja-nada' }), token, 400, 'La caja no es de esta sucursal'],
    ['POST', '/expenses/exp-demo-fruver/abonos', { amount: 250000.01, paidFromCash: false, clientRequestId: 'x1' }, token, 400, 'El abono supera el saldo de la cuenta'],
    ['POST', '/expenses/exp-demo-fruver/abonos', { amount: 10, paidFromCash: true, clientRequestId: 'x2' }, token, 409, 'No hay una caja abierta en esta sucursal'],
    ['POST', '/expenses/exp-demo-gas/abonos', { amount: 10, paidFromCash: false, clientRequestId: 'x3' }, token, 409, 'Este gasto no es una cuenta por pagar'],
    ['POST', '/expenses/exp-demo-fruver/abonos', { amount: 10, paidFromCash: false }, token, 400, 'Falta "clientRequestId" en el abono'],
    ['PATCH', '/expenses/exp-demo-carnes/void', {}, token, 409, 'Anula primero los abonos de esta compra'],
    ['PATCH', '/expenses/exp-demo-gas/void', {}, cajero, 403, 'No tienes permiso para esta acción'],
    ['PATCH', '/expenses/exp-nada/void', {}, token, 404, 'Gasto no encontrado'],
    ['PATCH', '/expenses/exp-demo-carnes/abonos/nada/anular', {}, token, 404, 'Abono no encontrado'],
    ['POST', '/expenses/categories', { name: 'arriendo' }, token, 409, 'Ya existe una categoría con ese nombre'],
    ['POST', '/suppliers', { name: '' }, token, 400, 'El nombre del proveedor es obligatorio'],
  ];
  for (const [method, path, body, who, status, message] of cases) {
    const res = await api(method, path, body, who);
    assert.equal(res.status, status, `${method} ${path} ${JSON.stringify(body)}`);
    assert.equal(res.json.message, message);
  }
  assert.equal((await api('GET', '/expenses?branchId=branch-centro')).json.length, before);
  const fruver = (await api('GET', '/cuentas-por-pagar?branchId=branch-centro&incluirPagadas=true')).json.find((p) => p.id === 'exp-demo-fruver');
  assert.deepEqual(fruver.abonos, []);
});

test('a voided payment stays on record and its amount is owed again; a settled payable leaves the pending list', async () => {
  const pay = await api('POST', '/expenses/exp-demo-fruver/abonos', { amount: 250000, paymentMethod: 'CASH', paidFromCash: false, clientRequestId: 'p-1' });
  assert.equal(pay.json.saldo, '0.00');
  const pending = async () => (await api('GET', '/cuentas-por-pagar?branchId=branch-centro&incluirPagadas=false')).json.map((p) => p.id);
  assert.deepEqual(await pending(), ['exp-demo-carnes']);
  const abonoId = pay.json.abonos[0].id;
  const voided = await api('PATCH', `/expenses/exp-demo-fruver/abonos/${abonoId}/anular`, {});
  assert.equal(voided.status, 200);
  assert.deepEqual([voided.json.abonos[0].anulado, voided.json.abonado, voided.json.saldo], [true, '0.00', '250000.00']);
  assert.deepEqual(await pending(), ['exp-demo-carnes', 'exp-demo-fruver']);
  assert.equal((await api('PATCH', `/expenses/exp-demo-fruver/abonos/${abonoId}/anular`, {})).status, 409);
  // With no payment counting any more, the purchase itself may be voided, and it is no longer owed.
  assert.equal((await api('PATCH', '/expenses/exp-demo-fruver/void', {})).status, 200);
  assert.deepEqual(await pending(), ['exp-demo-carnes']);
});

test("a cash expense and a cash payment leave their session's drawer: summary and report count them, voids undo them", async () => {
  const cajero = await t.tokenFor('cajero@demo.fogonaro.co');
  const s = (await api('POST', '/cash-sessions', { branchId: 'branch-centro', openingAmount: 100000 }, cajero)).json;
  const paid = await api('POST', '/expenses', expense({ paidFromCash: true, cashSessionId: s.id, paymentMethod: 'CASH', amount: 30000.5, supplierId: 'sup-fruver' }));
  assert.equal(paid.status, 201);
  await api('POST', '/expenses/exp-demo-carnes/abonos', { amount: 20000, paymentMethod: 'CASH', paidFromCash: true, clientRequestId: 'p-caja' });
  // Not from the drawer: it does not count.
  await api('POST', '/expenses', expense({ amount: 7000, paymentMethod: 'TRANSFER' }));

  const summary = (await api('GET', `/cash-sessions/${s.id}/summary`, undefined, cajero)).json;
  assert.deepEqual([summary.totalExpenses, summary.expectedCash], ['50000.50', '49999.50']);
  const report = (await api('GET', `/cash-sessions/${s.id}/report`, undefined, cajero)).json;
  assert.deepEqual(report.cashOut.expenses.map((e) => [e.description, e.categoryName, e.supplierName, e.amount]), [
    ['Abono: Res y cerdo de la semana', 'Compra de insumos', 'Carnes El Llano', '20000.00'],
    ['Arreglo de la nevera', 'Mantenimiento', 'Fruver La Cosecha', '30000.50'],
  ]);
  assert.equal(report.cashOut.total, '50000.50');
  assert.ok(report.cashOut.expenses.every((e) => e.createdByName.length > 0));

  await api('PATCH', `/expenses/${paid.json.id}/void`, {});
  const after = (await api('GET', `/cash-sessions/${s.id}/summary`, undefined, cajero)).json;
  assert.deepEqual([after.totalExpenses, after.expectedCash], ['20000.00', '80000.00']);
  const norte = (await api('POST', '/cash-sessions', { branchId: 'branch-norte', openingAmount: 0 }, cajero)).json;
  assert.equal((await api('GET', `/cash-sessions/${norte.id}/summary`, undefined, cajero)).json.totalExpenses, '0.00');
});

test('a new category and a new supplier join the end of their lists; empty contact data is stored as none', async () => {
  const c = await api('POST', '/expenses/categories', { name: '  Publicidad ' });
  assert.equal(c.status, 201);
  assert.equal(c.json.name, 'Publicidad');
  assert.equal((await api('GET', '/expenses/categories')).json.at(-1).id, c.json.id);
  const s = await api('POST', '/suppliers', { name: 'Gas Natural', phone: ' ' });
  assert.deepEqual([s.status, s.json.name, s.json.phone, s.json.email], [201, 'Gas Natural', null, null]);
  assert.equal((await api('GET', '/suppliers')).json.at(-1).id, s.json.id);
  const credit = await api('POST', '/expenses', expense({ aCredito: true, venceEl: '2026-04-01T04:59:59.999Z', supplierId: s.json.id }));
  assert.deepEqual([credit.json.aCredito, credit.json.saldo, credit.json.venceEl, credit.json.supplier.name], [true, '120000.00', '2026-04-01T04:59:59.999Z', 'Gas Natural']);
});

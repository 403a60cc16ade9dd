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
const collect = (socket, event) => {
  const got = [];
  socket.on(event, (p) => got.push(p));
  return got;
};
const stockOf = async (token, branchId, ingredientId) => {
  const res = await t.api('GET', `/inventory/stock?branchId=${branchId}&lowStockOnly=false`, { token });
  return res.json.find((r) => r.ingredientId === ingredientId);
};
const settle = () => new Promise((r) => setTimeout(r, 150));

test('the demo stock has units kg, und and l, rows at or under their alert, and lots that expire', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const all = await t.api('GET', '/inventory/stock?branchId=branch-centro&lowStockOnly=false', { token });
  assert.equal(all.status, 200);
  assert.deepEqual(new Set(all.json.map((r) => r.ingredient.unit)), new Set(['kg', 'und', 'l']));
  const low = await t.api('GET', '/inventory/stock?branchId=branch-centro&lowStockOnly=true', { token });
  assert.deepEqual(low.json.map((r) => r.ingredientId).sort(), ['ing-cebolla', 'ing-pollo', 'ing-queso']);
  const norte = await stockOf(token, 'branch-norte', 'ing-pollo');
  assert.equal(norte.currentStock, '-1.500');
  const vence = await t.api('GET', '/inventory/vencimientos?branchId=branch-centro&dias=7', { token });
  const leche = vence.json.find((l) => l.ingredientId === 'ing-leche');
  assert.equal(leche.diasParaVencer, 2);
  assert.ok(vence.json.every((l) => l.diasParaVencer <= 7));
  const lotes = await t.api('GET', '/inventory/lotes?branchId=branch-norte&ingredientId=ing-pollo', { token });
  assert.deepEqual(lotes.json.map((l) => [l.esFaltante, l.cantidadRestante]), [[true, -1.5]]);
  // Another restaurant's branch is not found.
  assert.equal((await t.api('GET', '/inventory/stock?branchId=nada', { token })).status, 404);
});

test('a count sets each listed stock, reports only what changed and warns the room of what ends low', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const centro = collect(await joined('admin@demo.fogonaro.co', 'branch-centro'), 'inventory.low_stock');
  const norte = collect(await joined('admin@demo.fogonaro.co', 'branch-norte'), 'inventory.low_stock');
  const res = await t.api('POST', '/inventory/adjustments', {
    token,
    body: { branchId: 'branch-centro', reason: 'Fin de mes', items: [
      { ingredientId: 'ing-carne-res', countedQuantity: 5 },
      { ingredientId: 'ing-tomate', countedQuantity: 7.75 },
      { ingredientId: 'ing-leche', countedQuantity: 20.5 },
    ] },
  });
  assert.equal(res.status, 201);
  assert.deepEqual(res.json.ajustados.map((a) => [a.ingredientId, a.nuevo, a.diferencia]), [
    ['ing-carne-res', '5.000', '-7.500'],
    ['ing-leche', '20.500', '2.500'],
  ]);
  assert.equal((await stockOf(token, 'branch-centro', 'ing-carne-res')).currentStock, '5.000');
  const lots = await t.api('GET', '/inventory/lotes?branchId=branch-centro&ingredientId=ing-leche', { token });
  assert.equal(lots.json.reduce((s, l) => s + l.cantidadRestante, 0), 20.5);
  await settle();
  assert.deepEqual(centro, [{ type: 'inventory.low_stock', ingredientId: 'ing-carne-res', ingredientName: 'Carne de res', currentStock: 5 }]);
  assert.deepEqual(norte, []);
});

test('a count with any wrong line books nothing', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const cases = [
    [{ branchId: 'branch-centro', items: [] }, 400],
    [{ branchId: 'branch-centro', items: [{ ingredientId: 'ing-tomate', countedQuantity: 1 }, { ingredientId: 'ing-huevo', countedQuantity: -1 }] }, 400],
    [{ branchId: 'branch-centro', items: [{ ingredientId: 'ing-tomate', countedQuantity: 1 }, { ingredientId: 'ing-tomate', countedQuantity: 2 }] }, 400],
    [{ branchId: 'branch-centro', items: [{ ingredientId: 'ing-tomate', countedQuantity: '1' }] }, 400],
    [{ branchId: 'branch-centro', items: [{ ingredientId: 'ing-tomate', countedQuantity: 1 }, { ingredientId: 'nada', countedQuantity: 1 }] }, 404],
  ];
  for (const [body, status] of cases) {
    assert.equal((await t.api('POST', '/inventory/adjustments', { token, body })).status, status, JSON.stringify(body));
  }
  assert.equal((await stockOf(token, 'branch-centro', 'ing-tomate')).currentStock, '7.750');
  const mesero = await t.tokenFor('mesero@demo.fogonaro.co');
  const refused = await t.api('POST', '/inventory/adjustments', { token: mesero, body: { branchId: 'branch-centro', items: [{ ingredientId: 'ing-tomate', countedQuantity: 1 }] } });
  assert.equal(refused.status, 403);
});

test('a purchase moves the weighted-average cost and returns the notice with the dishes it touches', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  // 12.5 kg at 32000 and 2.5 kg bought for 95000 (38000/kg): (400000 + 95000) / 15 = 33000.
  const res = await t.api('POST', '/inventory/movements', {
    token,
    body: { branchId: 'branch-centro', ingredientId: 'ing-carne-res', type: 'ENTRADA', quantity: 2.5, compra: { amount: 95000, paymentMethod: 'CASH', paidFromCash: false }, venceEl: '2026-12-30T00:00:00.000' },
  });
  assert.equal(res.status, 201);
  assert.equal(res.json.aviso.subio, true);
  assert.equal(res.json.aviso.costoAnterior, '32000.0000');
  assert.equal(res.json.aviso.costoNuevo, '33000.0000');
  assert.equal(res.json.aviso.variacion, 3.13);
  assert.deepEqual(res.json.aviso.platos.map((p) => [p.id, p.costoAntes, p.costoAhora]).sort(), [
    ['prod-bandeja', 5350, 5500],
    ['prod-churrasco', 9860, 10160],
  ]);
  // An entry without a purchase, and waste, leave the cost alone.
  for (const body of [
    { branchId: 'branch-centro', ingredientId: 'ing-carne-res', type: 'ENTRADA', quantity: 1 },
    { branchId: 'branch-centro', ingredientId: 'ing-carne-res', type: 'MERMA', quantity: 1, reason: 'Se dañó' },
  ]) {
    const r = await t.api('POST', '/inventory/movements', { token, body });
    assert.equal(r.status, 201);
    assert.equal(r.json.aviso, null);
  }
  assert.equal((await stockOf(token, 'branch-centro', 'ing-carne-res')).currentStock, '15.000');
});

test('waste beyond the stock leaves a shortage that the next entry covers first', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const centro = collect(await joined('admin@demo.fogonaro.co', 'branch-centro'), 'inventory.low_stock');
  const move = (type, quantity) => t.api('POST', '/inventory/movements', { token, body: { branchId: 'branch-centro', ingredientId: 'ing-cebolla', type, quantity } });
  assert.equal((await move('MERMA', 2)).status, 201);
  const lots = async () => (await t.api('GET', '/inventory/lotes?branchId=branch-centro&ingredientId=ing-cebolla', { token })).json.map((l) => [l.esFaltante, l.cantidadRestante]);
  assert.deepEqual(await lots(), [[true, -0.5]]);
  assert.equal((await move('ENTRADA', 3)).status, 201);
  assert.deepEqual(await lots(), [[false, 2.5]]);
  assert.equal((await move('MERMA', 0)).status, 400);
  await settle();
  assert.deepEqual(centro.map((e) => e.currentStock), [-0.5, 2.5]);
});

test('catalogue changes: categoryId null clears, active false hides, recipes follow', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const patch = await t.api('PATCH', '/inventory/ingredients/ing-tomate', { token, body: { name: 'Tomate chonto', costPerUnit: 4000, categoryId: null } });
  assert.equal(patch.status, 200);
  assert.equal(patch.json.categoryId, null);
  const kept = await t.api('PATCH', '/inventory/ingredients/ing-tomate', { token, body: { name: 'Tomate chonto', costPerUnit: 4000 } });
  assert.equal(kept.json.categoryId, null);
  assert.equal((await t.api('PATCH', '/inventory/ingredients/ing-huevo', { token, body: { active: false } })).status, 200);
  const list = (await t.api('GET', '/inventory/ingredients', { token })).json;
  assert.ok(!list.some((i) => i.id === 'ing-huevo'));
  const hogao = list.find((i) => i.id === 'prep-hogao');
  assert.deepEqual(hogao.componentes.map((c) => [c.componentId, c.component.name]), [['ing-tomate', 'Tomate chonto'], ['ing-cebolla', 'Cebolla cabezona'], ['ing-aceite', 'Aceite vegetal']]);
  const receta = await t.api('POST', '/inventory/products/prod-bandeja/ingredients', { token, body: { ingredientId: 'ing-tomate', quantityPerUnit: 0.1 } });
  assert.deepEqual(receta.json.map((r) => r.ingredientId), ['ing-carne-res', 'ing-tomate']);
  const sin = await t.api('DELETE', '/inventory/products/prod-bandeja/ingredients/ing-tomate', { token });
  assert.deepEqual(sin.json.map((r) => r.ingredientId), ['ing-carne-res']);
  const produce = await t.api('POST', '/inventory/preparations/prep-hogao/produce', { token, body: { branchId: 'branch-centro', batches: 1.5 } });
  assert.equal(produce.status, 201);
  assert.equal(produce.json.producido, '3.000');
  assert.equal((await stockOf(token, 'branch-centro', 'prep-hogao')).currentStock, '4.500');
  assert.equal((await stockOf(token, 'branch-centro', 'ing-tomate')).currentStock, '5.500');
});

test('a purchase files a paid expense or a payable under the supplies category, and a refused one books nothing', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const categories = (await t.api('GET', '/expenses/categories', { token })).json;
  const insumos = categories.find((c) => c.name.toLowerCase().includes('insumo'));
  assert.ok(insumos, 'the demo has a supplies category');
  const entry = (compra) => ({ branchId: 'branch-centro', ingredientId: 'ing-cebolla', type: 'ENTRADA', quantity: 4, compra });
  const cases = [
    // [purchase, where it shows, expected fields]
    [{ amount: 12000, receiptNumber: 'R-9', paymentMethod: 'TRANSFER', paidFromCash: false }, '/expenses', { aCredito: false, paymentMethod: 'TRANSFER', receiptNumber: 'R-9', amount: '12000.00' }],
    [{ supplierId: 'sup-lacteos', amount: 8000, invoiceNumber: 'F-1', aCredito: true, venceEl: '2026-03-05T05:00:00.000Z' }, '/cuentas-por-pagar', { venceEl: '2026-03-05T05:00:00.000Z' }],
    [{ amount: 5000, aCredito: true }, '/cuentas-por-pagar', { venceEl: null }],
  ];
  for (const [compra, where, fields] of cases) {
    const res = await t.api('POST', '/inventory/movements', { token, body: entry(compra) });
    assert.equal(res.status, 201, JSON.stringify(res.json));
    const list = (await t.api('GET', `${where}?branchId=branch-centro`, { token })).json;
    const filed = list.find((e) => e.id === res.json.movement.compra.expenseId);
    assert.ok(filed, `${where} lists ${JSON.stringify(compra)}`);
    for (const [k, v] of Object.entries(fields)) assert.deepEqual(filed[k], v, k);
    const all = (await t.api('GET', '/expenses?branchId=branch-centro', { token })).json;
    assert.equal(all.find((e) => e.id === filed.id).categoryId, insumos.id);
  }
  const stockBefore = (await stockOf(token, 'branch-centro', 'ing-cebolla')).currentStock;
  const expensesBefore = (await t.api('GET', '/expenses?branchId=branch-centro', { token })).json.length;
  for (const [compra, message] of [
    [{ amount: 0, paymentMethod: 'CASH', paidFromCash: false }, '"compra.amount" debe ser un número mayor que cero'],
    [{ amount: 100, paymentMethod: 'CASH', paidFromCash: false, venceEl: '2026-03-05T05:00:00.000Z' }, 'Solo una compra a crédito tiene fecha de vencimiento'],
    [{ amount: 100, supplierId: 'sup-nadie' }, 'El proveedor no existe'],
  ]) {
    const res = await t.api('POST', '/inventory/movements', { token, body: entry(compra) });
    assert.equal(res.status, 400);
    assert.equal(res.json.message, message);
  }
  assert.equal((await stockOf(token, 'branch-centro', 'ing-cebolla')).currentStock, stockBefore);
  assert.equal((await t.api('GET', '/expenses?branchId=branch-centro', { token })).json.length, expensesBefore);
});

'use strict';

// The restaurant's zone, so that a day of the reports differs from the UTC day: an order closed at
// 02:00 UTC belongs to the evening before. Set before anything reads the clock.
process.env.TZ = 'America/Bogota';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const ExcelJS = require('exceljs');
const { boot } = require('./helpers');
const { createStore } = require('../lib/store');
const { seedDemoReportes } = require('../lib/demo_reportes');
const { startServer } = require('../server');

let t;
let token;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(async () => {
  await t.control('POST', '/reset');
  token = await t.tokenFor('gerente@demo.fogonaro.co');
  seed(t.server.store);
});

// Local 7 and 8 March 2025 in Bogotá (UTC-5), both ends inclusive.
const FROM = '2025-03-07T05:00:00.000Z';
const TO = '2025-03-09T04:59:59.999Z';
const justBefore = '2025-03-07T04:59:59.999Z';
const justAfter = '2025-03-09T05:00:00.000Z';

const DATED = ['sales-summary', 'sales-by-product', 'expenses-summary', 'profit-and-loss', 'cash-sessions-summary', 'cash-ledger', 'sales-ledger', 'expenses-ledger', 'inventory-movements'];
const EXPORTS = [
  ['sales-summary', 'ventas.xlsx'],
  ['expenses-summary', 'gastos.xlsx'],
  ['profit-and-loss', 'ganancias_y_perdidas.xlsx'],
  ['cash-sessions-summary', 'caja.xlsx'],
  ['inventory-valuation', 'inventario.xlsx'],
];

const query = (branchId, from = FROM, to = TO) =>
  `from=${encodeURIComponent(from)}&to=${encodeURIComponent(to)}${branchId ? `&branchId=${encodeURIComponent(branchId)}` : ''}`;
const report = async (name, branchId, opts = {}) => {
  const r = await t.api('GET', `/reports/${name}?${query(branchId)}`, { token: opts.token ?? token });
  assert.equal(r.status, 200, `${name}: ${r.text}`);
  return r.json;
};

let numbers;
// One small restaurant's two days, with a record just outside each end of the window.
function seed(store) {
  const d = store.data;
  numbers = {};
  let n = 500;
  const order = (key, fields, lines, payments) => {
    n += 1;
    numbers[key] = n;
    const o = {
      id: `o-${key}`, tenantId: 'tenant-demo', orderNumber: n, tableId: null, customerName: null, status: 'CLOSED',
      createdBy: 'user-cajero', createdAt: fields.closedAt ?? '2025-03-08T12:00:00.000Z', ...fields,
    };
    d.orders.push(o);
    lines.forEach(([productId, name, quantity, unitPrice, status = 'DELIVERED'], k) => {
      d.lines.push({ id: `l-${key}-${k}`, orderId: o.id, productId, productName: name, quantity, unitPrice, lineDiscount: 0, modifiers: [], status });
    });
    payments.forEach(([method, amount, at = o.closedAt, nota = null], k) => {
      d.payments.push({ id: `p-${key}-${k}`, orderId: o.id, method, amount, createdAt: at, createdBy: 'user-cajero', nota });
    });
  };
  order('mesa', { branchId: 'branch-centro', channel: 'DINE_IN', tableId: 'table-centro-5', closedAt: FROM, createdBy: 'user-mesero' },
    [['prod-bandeja', 'Bandeja paisa', 2, 32000], ['prod-limonada', 'Limonada de coco', 1, 9000]],
    [['CASH', 50000], ['CARD', 23000, FROM, 'Datáfono 2']]);
  order('domicilio', { branchId: 'branch-norte', channel: 'DELIVERY', customerName: 'Ana', closedAt: TO },
    [['prod-ajiaco', 'Ajiaco santafereño', 1, 28000], ['prod-gaseosa', 'Gaseosa', 2, 4500, 'CANCELLED']],
    [['TRANSFER', 28000]]);
  order('antes', { branchId: 'branch-centro', channel: 'COUNTER', closedAt: justBefore }, [['prod-churrasco', 'Churrasco', 1, 42000]], [['CASH', 42000]]);
  order('despues', { branchId: 'branch-centro', channel: 'COUNTER', closedAt: justAfter }, [['prod-churrasco', 'Churrasco', 1, 42000]], [['CASH', 42000]]);
  order('cortesia', { branchId: 'branch-centro', channel: 'TAKEOUT', closedAt: '2025-03-08T15:00:00.000Z' },
    [['prod-tres-leches', 'Torta tres leches', 2, 9500]], [['CORTESIA', 19000]]);
  // 20:30 of 7 March in Bogotá, already 8 March in UTC.
  order('sinpago', { branchId: 'branch-norte', channel: 'DINE_IN', tableId: 'table-norte-1', closedAt: '2025-03-08T01:30:00.000Z' },
    [['prod-gaseosa', 'Gaseosa', 1, 4500]], [['NO_PAGO', 4500]]);
  order('mixta', { branchId: 'branch-norte', channel: 'DINE_IN', tableId: 'table-norte-2', closedAt: '2025-03-08T02:00:00.000Z' },
    [['prod-churrasco', 'Churrasco', 1, 42000]], [['CASH', 30000], ['CORTESIA', 12000]]);
  order('abierta', { branchId: 'branch-centro', channel: 'DINE_IN', status: 'OPEN', closedAt: null, createdAt: '2025-03-08T11:00:00.000Z' },
    [['prod-ajiaco', 'Ajiaco santafereño', 1, 28000]], [['CASH', 10000, '2025-03-08T12:00:00.000Z']]);
  order('otro', { tenantId: 'tenant-otro', branchId: 'branch-otro', channel: 'COUNTER', closedAt: '2025-03-08T12:00:00.000Z' },
    [['prod-x', 'Ajeno', 1, 99000]], [['CASH', 99000]]);

  d.cashSessions = [
    // Centro's drawer also took the sale closed just before the window: a drawer knows no report.
    { id: 'caja-1', tenantId: 'tenant-demo', branchId: 'branch-centro', status: 'CLOSED', openingAmount: 100000, openedAt: '2025-03-07T04:30:00.000Z',
      openedBy: 'user-cajero', closedAt: '2025-03-08T03:00:00.000Z', closedBy: 'user-cajero', countedClosingAmount: 72000 },
    { id: 'caja-2', tenantId: 'tenant-demo', branchId: 'branch-norte', status: 'CLOSED', openingAmount: 50000, openedAt: '2025-03-08T13:00:00.000Z',
      openedBy: 'user-gerente', closedAt: TO, closedBy: 'user-gerente', countedClosingAmount: 50000 },
    { id: 'caja-3', tenantId: 'tenant-demo', branchId: 'branch-centro', status: 'CLOSED', openingAmount: 0, openedAt: '2025-03-09T04:00:00.000Z',
      openedBy: 'user-cajero', closedAt: justAfter, closedBy: 'user-cajero', countedClosingAmount: 0 },
    { id: 'caja-4', tenantId: 'tenant-demo', branchId: 'branch-norte', status: 'OPEN', openingAmount: 0, openedAt: '2025-03-08T20:00:00.000Z',
      openedBy: 'user-gerente', closedAt: null, closedBy: null, countedClosingAmount: null },
  ];

  // Reading the demo expenses first, then adding the window's own.
  const { expenseData } = require('../lib/api/expenses');
  const x = expenseData(store);
  const expense = (fields) => x.expenses.push({
    tenantId: 'tenant-demo', receiptNumber: null, invoiceNumber: null, paymentMethod: null, subtotal: null, taxes: null, paidFromCash: false,
    cashSessionId: null, aCredito: false, venceEl: null, voided: false, createdBy: 'user-gerente', abonos: [], supplierId: null, ...fields,
  });
  expense({ id: 'e-caja', branchId: 'branch-centro', categoryId: 'expcat-insumos', supplierId: 'sup-carnes', description: 'Carne', amount: 119000,
    subtotal: 100000, taxes: 19000, expenseDate: FROM, createdAt: '2025-03-07T14:00:00.000Z', paidFromCash: true, cashSessionId: 'caja-1',
    paymentMethod: 'CASH', receiptNumber: 'R-1' });
  expense({ id: 'e-luz', branchId: 'branch-norte', categoryId: 'expcat-servicios', description: 'Luz', amount: 80000, expenseDate: TO, paymentMethod: 'TRANSFER' });
  expense({ id: 'e-credito', branchId: 'branch-norte', categoryId: 'expcat-insumos', supplierId: 'sup-lacteos', description: 'Quesos', amount: 100000,
    expenseDate: '2025-03-08T12:00:00.000Z', aCredito: true, venceEl: '2025-03-20T04:00:00.000Z', invoiceNumber: 'LS-9',
    abonos: [{ id: 'a-1', amount: 40000, anulado: false }, { id: 'a-2', amount: 20000, anulado: true }] });
  expense({ id: 'e-anulado', branchId: 'branch-centro', categoryId: 'expcat-servicios', description: 'Duplicado', amount: 777000, expenseDate: FROM, voided: true });
  expense({ id: 'e-antes', branchId: 'branch-centro', categoryId: 'expcat-servicios', description: 'Antes', amount: 555000, expenseDate: justBefore });

  const mov = (id, branchId, ingredientId, type, quantity, createdAt, extra = {}) =>
    d.inventory.movements.push({ id, tenantId: 'tenant-demo', branchId, ingredientId, type, quantity, reason: null, createdAt, ...extra });
  mov('m-entrada', 'branch-centro', 'ing-carne-res', 'ENTRADA', 10, FROM, { reason: 'Compra', compra: { amount: 330000 } });
  mov('m-venta', 'branch-centro', 'ing-carne-res', 'VENTA', 0.3, '2025-03-07T06:00:00.000Z', { reason: 'Venta o-mesa' });
  mov('m-merma', 'branch-norte', 'ing-leche', 'MERMA', -1, TO, { reason: 'Se dañó' });
  mov('m-ajuste', 'branch-norte', 'ing-pollo', 'AJUSTE', -0.5, '2025-03-08T12:00:00.000Z', { reason: 'Conteo físico' });
  mov('m-produccion', 'branch-centro', 'ing-tomate', 'PRODUCCION', -1.5, '2025-03-08T10:00:00.000Z');
  mov('m-antes', 'branch-centro', 'ing-tomate', 'MERMA', -9, justBefore);
  mov('m-otro', 'branch-centro', 'ing-tomate', 'MERMA', -9, FROM, { tenantId: 'tenant-otro' });
}

test('the sales summary: orders that brought money in, by method, local day and branch; courtesies and unpaid apart', async () => {
  const cases = [
    [null, {
      totalSales: 131000, orderCount: 3, averageTicket: 43666.67,
      byPaymentMethod: [{ method: 'CASH', amount: 80000 }, { method: 'TRANSFER', amount: 28000 }, { method: 'CARD', amount: 23000 }],
      byDay: [{ day: '2025-03-07', amount: 103000 }, { day: '2025-03-08', amount: 28000 }],
      byBranch: [
        { branchId: 'branch-centro', branchName: 'Centro', totalSales: 73000, orderCount: 1 },
        { branchId: 'branch-norte', branchName: 'Norte', totalSales: 58000, orderCount: 2 },
      ],
      cortesias: { monto: 31000, pedidos: 2 },
      noPagado: { monto: 4500, pedidos: 1 },
    }],
    ['branch-norte', {
      totalSales: 58000, orderCount: 2, averageTicket: 29000,
      byPaymentMethod: [{ method: 'CASH', amount: 30000 }, { method: 'TRANSFER', amount: 28000 }],
      byDay: [{ day: '2025-03-07', amount: 30000 }, { day: '2025-03-08', amount: 28000 }],
      byBranch: [{ branchId: 'branch-norte', branchName: 'Norte', totalSales: 58000, orderCount: 2 }],
      cortesias: { monto: 12000, pedidos: 1 },
      noPagado: { monto: 4500, pedidos: 1 },
    }],
    ['branch-centro', {
      totalSales: 73000, orderCount: 1, averageTicket: 73000,
      byPaymentMethod: [{ method: 'CASH', amount: 50000 }, { method: 'CARD', amount: 23000 }],
      byDay: [{ day: '2025-03-07', amount: 73000 }, { day: '2025-03-08', amount: 0 }],
      byBranch: [{ branchId: 'branch-centro', branchName: 'Centro', totalSales: 73000, orderCount: 1 }],
      cortesias: { monto: 19000, pedidos: 1 },
      noPagado: { monto: 0, pedidos: 0 },
    }],
  ];
  for (const [branchId, expected] of cases) {
    assert.deepEqual(await report('sales-summary', branchId), expected, `branch ${branchId}`);
  }
});

test('a window of one local day lists that day once; a window with no sales lists its days at zero', async () => {
  const day = await t.api('GET', `/reports/sales-summary?${query(null, '2025-03-08T05:00:00.000Z', TO)}`, { token });
  assert.deepEqual(day.json.byDay, [{ day: '2025-03-08', amount: 28000 }]);
  assert.equal(day.json.orderCount, 1);
  const empty = await t.api('GET', `/reports/sales-summary?${query(null, '2025-04-01T05:00:00.000Z', '2025-04-03T04:59:59.999Z')}`, { token });
  assert.deepEqual(empty.json, {
    totalSales: 0, orderCount: 0, averageTicket: 0, byPaymentMethod: [],
    byDay: [{ day: '2025-04-01', amount: 0 }, { day: '2025-04-02', amount: 0 }],
    byBranch: [
      { branchId: 'branch-centro', branchName: 'Centro', totalSales: 0, orderCount: 0 },
      { branchId: 'branch-norte', branchName: 'Norte', totalSales: 0, orderCount: 0 },
    ],
    cortesias: { monto: 0, pedidos: 0 },
    noPagado: { monto: 0, pedidos: 0 },
  });
  // Three years: only the days that sold, not a thousand zeros.
  const long = await t.api('GET', `/reports/sales-summary?${query(null, '2023-01-01T05:00:00.000Z', '2026-01-01T04:59:59.999Z')}`, { token });
  // The sale of one millisecond before the two days belongs to the evening of the 6th.
  assert.deepEqual(long.json.byDay, [
    { day: '2025-03-06', amount: 42000 },
    { day: '2025-03-07', amount: 103000 },
    { day: '2025-03-08', amount: 28000 },
    { day: '2025-03-09', amount: 42000 },
  ]);
});

test('each end of the window is inclusive, one millisecond past it is not', async () => {
  // Moving the window one millisecond either way swaps the order at that end for the one beside it.
  const at = async (from, to) =>
    (await t.api('GET', `/reports/sales-ledger?${query(null, from, to)}`, { token })).json.map((l) => l.orderNumber);
  const inside = await at(FROM, TO);
  assert.ok(inside.includes(numbers.mesa) && inside.includes(numbers.domicilio));
  assert.ok(!inside.includes(numbers.antes) && !inside.includes(numbers.despues));
  const early = await at(justBefore, '2025-03-09T04:59:59.998Z');
  assert.ok(early.includes(numbers.antes) && !early.includes(numbers.domicilio));
  const late = await at('2025-03-07T05:00:00.001Z', justAfter);
  assert.ok(late.includes(numbers.despues) && !late.includes(numbers.mesa));
});

test('sales by product: units and money per product, a part-courtesy order weighed by what it paid', async () => {
  assert.deepEqual(await report('sales-by-product'), [
    { productId: 'prod-bandeja', productName: 'Bandeja paisa', quantity: 2, revenue: 64000 },
    { productId: 'prod-churrasco', productName: 'Churrasco', quantity: 1, revenue: 30000 },
    { productId: 'prod-ajiaco', productName: 'Ajiaco santafereño', quantity: 1, revenue: 28000 },
    { productId: 'prod-limonada', productName: 'Limonada de coco', quantity: 1, revenue: 9000 },
  ]);
  assert.deepEqual((await report('sales-by-product', 'branch-norte')).map((p) => [p.productId, p.quantity, p.revenue]), [
    ['prod-churrasco', 1, 30000],
    ['prod-ajiaco', 1, 28000],
  ]);
});

test('the sales ledger: each sold line, newest order first, cancelled lines and courtesies left out', async () => {
  const all = await report('sales-ledger');
  assert.deepEqual(all.map((l) => [l.orderNumber, l.productName, l.quantity, l.lineTotal]), [
    [numbers.domicilio, 'Ajiaco santafereño', 1, 28000],
    [numbers.mixta, 'Churrasco', 1, 42000],
    [numbers.mesa, 'Bandeja paisa', 2, 64000],
    [numbers.mesa, 'Limonada de coco', 1, 9000],
  ]);
  assert.deepEqual(all[2], {
    orderNumber: numbers.mesa, closedAt: FROM, productName: 'Bandeja paisa', quantity: 2, lineTotal: 64000, channel: 'DINE_IN',
    tableName: '5', customerName: null, paymentMethods: 'Efectivo, Tarjeta', waiterName: 'Julián Ospina', branchName: 'Centro',
  });
  assert.equal(all[0].customerName, 'Ana');
  assert.equal(all[0].tableName, null);
  assert.equal(all[1].paymentMethods, 'Efectivo, Cortesía');
  assert.deepEqual((await report('sales-ledger', 'branch-centro')).map((l) => l.orderNumber), [numbers.mesa, numbers.mesa]);
});

test('the cash ledger: money received in the window, an open order\'s part payment too, newest first', async () => {
  const all = await report('cash-ledger');
  assert.deepEqual(all.map((p) => [p.orderNumber, p.method, p.amount]), [
    [numbers.domicilio, 'TRANSFER', 28000],
    [numbers.abierta, 'CASH', 10000],
    [numbers.mixta, 'CASH', 30000],
    [numbers.mesa, 'CASH', 50000],
    [numbers.mesa, 'CARD', 23000],
  ]);
  const card = all[4];
  assert.deepEqual(card, {
    id: 'p-mesa-1', createdAt: FROM, method: 'CARD', amount: 23000, orderNumber: numbers.mesa, branchName: 'Centro',
    receivedByName: 'Luisa Fernanda Mora', nota: 'Datáfono 2',
  });
  assert.deepEqual((await report('cash-ledger', 'branch-norte')).map((p) => p.orderNumber), [numbers.domicilio, numbers.mixta]);
});

test('the expenses summary: not voided, by category and branch, with what is still owed of them', async () => {
  assert.deepEqual(await report('expenses-summary'), {
    total: 299000,
    byCategory: [
      { categoryId: 'expcat-insumos', categoryName: 'Compra de insumos', amount: 219000 },
      { categoryId: 'expcat-servicios', categoryName: 'Servicios públicos', amount: 80000 },
    ],
    byBranch: [
      { branchId: 'branch-centro', branchName: 'Centro', amount: 119000 },
      { branchId: 'branch-norte', branchName: 'Norte', amount: 180000 },
    ],
    porPagar: 60000,
  });
  assert.deepEqual(await report('expenses-summary', 'branch-centro'), {
    total: 119000,
    byCategory: [{ categoryId: 'expcat-insumos', categoryName: 'Compra de insumos', amount: 119000 }],
    byBranch: [{ branchId: 'branch-centro', branchName: 'Centro', amount: 119000 }],
    porPagar: 0,
  });
});

test('the expenses ledger: every column, newest first, the drawer it was paid from labelled', async () => {
  const all = await report('expenses-ledger');
  assert.deepEqual(all.map((e) => e.description), ['Luz', 'Quesos', 'Carne']);
  assert.deepEqual(all[2], {
    expenseDate: FROM, createdAt: '2025-03-07T14:00:00.000Z', receiptNumber: 'R-1', categoryName: 'Compra de insumos',
    supplierName: 'Carnes El Llano', invoiceNumber: null, paymentMethod: 'CASH', description: 'Carne', subtotal: 100000, taxes: 19000,
    total: 119000, createdByName: 'Andrés Castaño', paidFromCash: true, branchName: 'Centro', cashSessionLabel: 'Centro · 2025-03-06 23:30',
    aCredito: false, saldo: 0,
  });
  assert.deepEqual([all[1].aCredito, all[1].saldo, all[1].subtotal, all[1].taxes, all[1].cashSessionLabel, all[1].supplierName], [true, 60000, null, null, null, 'Lácteos San Pedro']);
  assert.deepEqual((await report('expenses-ledger', 'branch-norte')).map((e) => e.description), ['Luz', 'Quesos']);
});

test('the balance: sales less expenses, per branch, and what is owed to suppliers today', async () => {
  const all = await report('profit-and-loss');
  assert.deepEqual({ ...all, porPagar: undefined }, {
    sales: 131000, expenses: 299000, netProfit: -168000,
    byBranch: [
      { branchId: 'branch-centro', branchName: 'Centro', sales: 73000, expenses: 119000, netProfit: -46000 },
      { branchId: 'branch-norte', branchName: 'Norte', sales: 58000, expenses: 180000, netProfit: -122000 },
    ],
    cortesias: { monto: 31000, pedidos: 2 },
    noPagado: { monto: 4500, pedidos: 1 },
    porPagar: undefined,
  });
  // Owed today, whatever the window: the demo's two open accounts of Centro (one overdue) and the
  // window's own credit purchase of Norte, overdue since March.
  assert.deepEqual(all.porPagar, {
    total: 610000, vencido: 360000, cuentas: 3, vencidas: 2,
    porProveedor: [
      { supplierId: 'sup-carnes', nombre: 'Carnes El Llano', cuentas: 1, saldo: 300000, vencido: 300000 },
      { supplierId: 'sup-fruver', nombre: 'Fruver La Cosecha', cuentas: 1, saldo: 250000, vencido: 0 },
      { supplierId: 'sup-lacteos', nombre: 'Lácteos San Pedro', cuentas: 1, saldo: 60000, vencido: 60000 },
    ],
  });
  const norte = await report('profit-and-loss', 'branch-norte');
  assert.deepEqual([norte.sales, norte.expenses, norte.netProfit, norte.byBranch.length], [58000, 180000, -122000, 1]);
  assert.deepEqual(norte.porPagar, {
    total: 60000, vencido: 60000, cuentas: 1, vencidas: 1,
    porProveedor: [{ supplierId: 'sup-lacteos', nombre: 'Lácteos San Pedro', cuentas: 1, saldo: 60000, vencido: 60000 }],
  });
});

test('the cash sessions closed in the window, with what each drawer should have held', async () => {
  const all = await report('cash-sessions-summary');
  assert.deepEqual(all, [
    { id: 'caja-2', branchId: 'branch-norte', branchName: 'Norte', openedAt: '2025-03-08T13:00:00.000Z', closedAt: TO,
      expectedClosingAmount: 50000, countedClosingAmount: 50000, difference: 0 },
    // 100000 opening + 50000 and 42000 in cash - 119000 paid out of the drawer.
    { id: 'caja-1', branchId: 'branch-centro', branchName: 'Centro', openedAt: '2025-03-07T04:30:00.000Z', closedAt: '2025-03-08T03:00:00.000Z',
      expectedClosingAmount: 73000, countedClosingAmount: 72000, difference: -1000 },
  ]);
  // The same expected amount as the session's own summary.
  const own = await t.api('GET', '/cash-sessions/caja-1/summary', { token });
  assert.equal(Number(own.json.expectedCash), all[1].expectedClosingAmount);
  assert.deepEqual((await report('cash-sessions-summary', 'branch-centro')).map((s) => s.id), ['caja-1']);
});

test('stock movements: signed, valued, a sale named by its order, newest first', async () => {
  const all = await report('inventory-movements');
  assert.deepEqual(all.map((m) => [m.id, m.type, m.quantity, m.value]), [
    ['m-merma', 'MERMA', -1, 4200],
    ['m-ajuste', 'AJUSTE', -0.5, 9000],
    ['m-produccion', 'PRODUCCION', -1.5, 5700],
    ['m-venta', 'SALIDA', -0.3, 9600],
    ['m-entrada', 'ENTRADA', 10, 330000],
  ]);
  assert.deepEqual(all[3], {
    id: 'm-venta', createdAt: '2025-03-07T06:00:00.000Z', branchName: 'Centro', ingredientName: 'Carne de res', categoryName: 'Carnes',
    type: 'SALIDA', quantity: -0.3, unit: 'kg', value: 9600, reason: `Venta #${numbers.mesa}`, createdByName: '',
  });
  assert.equal(all[0].reason, 'Se dañó');
  assert.equal(all[2].reason, null);
  assert.deepEqual((await report('inventory-movements', 'branch-norte')).map((m) => m.id), ['m-merma', 'm-ajuste']);
});

test('the stock value of now: what is on hand at its cost, sold-out and negative rows left out', async () => {
  const all = (await t.api('GET', '/reports/inventory-valuation', { token })).json;
  assert.equal(all.total, 1038200);
  assert.deepEqual(all.byBranch, [
    { branchId: 'branch-centro', branchName: 'Centro', amount: 775400 },
    { branchId: 'branch-norte', branchName: 'Norte', amount: 262800 },
  ]);
  assert.deepEqual(all.items[0], {
    branchId: 'branch-centro', branchName: 'Centro', ingredientId: 'ing-carne-res', ingredientName: 'Carne de res', currentStock: 12.5, unit: 'kg', value: 400000,
  });
  assert.equal(all.items.reduce((s, i) => s + Math.round(i.value * 100), 0) / 100, all.total);
  const norte = (await t.api('GET', '/reports/inventory-valuation?branchId=branch-norte', { token })).json;
  assert.equal(norte.total, 262800);
  // Chicken sold without stock (-1.5 kg) is not worth anything.
  assert.deepEqual(norte.items.map((i) => [i.ingredientId, i.currentStock, i.value]), [
    ['ing-carne-res', 6, 192000], ['ing-gaseosa', 30, 54000], ['ing-leche', 4, 16800],
  ]);
});

test('a bad query is refused with its reason, an unknown branch as not found', async () => {
  const cases = [
    [`from=${encodeURIComponent(FROM)}`, 400, 'Faltan las fechas "from" y "to"'],
    [`to=${encodeURIComponent(TO)}`, 400, 'Faltan las fechas "from" y "to"'],
    [`from=ayer&to=${encodeURIComponent(TO)}`, 400, '"from" no es una fecha válida'],
    [`from=${encodeURIComponent(TO)}&to=${encodeURIComponent(FROM)}`, 400, '"from" es posterior a "to"'],
    [query('branch-nadie'), 404, 'Sucursal no encontrada'],
    [query('branch-otro'), 404, 'Sucursal no encontrada'],
    [`${query()}&branchId=`, 404, 'Sucursal no encontrada'],
  ];
  for (const name of DATED) {
    for (const [q, status, message] of cases) {
      const r = await t.api('GET', `/reports/${name}?${q}`, { token });
      assert.equal(r.status, status, `${name}?${q}`);
      assert.equal(r.json.message, message, `${name}?${q}`);
    }
  }
  const v = await t.api('GET', '/reports/inventory-valuation?branchId=branch-nadie', { token });
  assert.equal(v.status, 404);
});

test('reports want a session, a restaurant and the permission to see them', async () => {
  const store = t.server.store;
  // Permissions from the role and the person's own changes, as the sign-in lists them.
  store.data.users.push(
    { id: 'u-mesero-con', tenantId: 'tenant-demo', email: 'mesero.con@demo.fogonaro.co', fullName: 'Con permiso', role: 'WAITER', active: true,
      permissionOverrides: [{ permission: 'reports.view', granted: true }] },
    { id: 'u-gerente-sin', tenantId: 'tenant-demo', email: 'gerente.sin@demo.fogonaro.co', fullName: 'Sin permiso', role: 'MANAGER', active: true,
      permissionOverrides: [{ permission: 'reports.view', granted: false }] },
  );
  const who = [
    [null, 401],
    ['mesero@demo.fogonaro.co', 403],
    ['cajero@demo.fogonaro.co', 403],
    ['gerente.sin@demo.fogonaro.co', 403],
    ['plataforma@fogonaro.co', 403],
    ['contador@demo.fogonaro.co', 200],
    ['mesero.con@demo.fogonaro.co', 200],
  ];
  const paths = [
    ...DATED.map((n) => `/reports/${n}?${query()}`),
    '/reports/inventory-valuation',
    ...EXPORTS.map(([n]) => `/reports/${n}/export?${query()}`),
  ];
  for (const [email, status] of who) {
    const tok = email ? await t.tokenFor(email) : undefined;
    for (const path of paths) {
      const r = await t.api('GET', path, { token: tok });
      assert.equal(r.status, status, `${email} ${path}`);
      if (status !== 200) assert.equal(typeof r.json.message, 'string');
    }
  }
});

async function workbook(bytes) {
  const book = new ExcelJS.Workbook();
  await book.xlsx.load(bytes);
  return book;
}

test('the five exports are spreadsheets of the same figures, named for saving', async () => {
  const cell = {
    'sales-summary': ['Ventas', 'C3', 131000],
    'expenses-summary': ['Gastos', 'B3', 299000],
    'profit-and-loss': ['Balance', 'B5', -168000],
    'cash-sessions-summary': ['Sesiones de caja', 'F5', -1000],
    'inventory-valuation': ['Inventario', 'E3', 1038200],
  };
  for (const [name, file] of EXPORTS) {
    const r = await t.api('GET', `/reports/${name}/export?${query()}`, { token });
    assert.equal(r.status, 200, `${name}: ${r.text.slice(0, 200)}`);
    assert.equal(r.headers.get('content-type'), 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
    assert.equal(r.headers.get('content-disposition'), `attachment; filename="${file}"`);
    const [sheet, address, value] = cell[name];
    const book = await workbook(r.bytes);
    assert.equal(book.getWorksheet(sheet).getCell(address).value, value, `${name} ${sheet}!${address}`);
    // The same report downloaded again is the same file.
    const again = await t.api('GET', `/reports/${name}/export?${query()}`, { token });
    assert.ok(again.bytes.equals(r.bytes), `${name} twice`);
  }
});

test('an export follows the branch; the stock export ignores dates and wants none', async () => {
  const sales = await t.api('GET', `/reports/sales-summary/export?${query('branch-norte')}`, { token });
  const book = await workbook(sales.bytes);
  assert.equal(book.getWorksheet('Ventas').getCell('C3').value, 58000);
  assert.equal(book.getWorksheet('Ventas').getCell('B1').value, '2025-03-07 a 2025-03-08 · Norte');
  const detalle = book.getWorksheet('Detalle');
  assert.deepEqual([detalle.getCell('A2').value, detalle.getCell('C2').value, detalle.getCell('E2').value], [numbers.domicilio, 'Ajiaco santafereño', 28000]);

  const undated = await t.api('GET', '/reports/inventory-valuation/export?branchId=branch-norte', { token });
  assert.equal(undated.status, 200);
  const dated = await t.api('GET', `/reports/inventory-valuation/export?${query('branch-norte')}`, { token });
  assert.ok(dated.bytes.equals(undated.bytes));
  assert.equal((await workbook(undated.bytes)).getWorksheet('Inventario').getCell('E3').value, 262800);

  const missing = await t.api('GET', '/reports/expenses-summary/export?branchId=branch-norte', { token });
  assert.equal(missing.status, 400);
  assert.equal(missing.json.message, 'Faltan las fechas "from" y "to"');
  const unknown = await t.api('GET', `/reports/profit-and-loss/export?${query('branch-nadie')}`, { token });
  assert.equal(unknown.status, 404);
});

test('a payment made from the drawer on one demo payable leaves the drawer once', async () => {
  const cajero = await t.tokenFor('cajero@demo.fogonaro.co');
  const s = (await t.api('POST', '/cash-sessions', { token: cajero, body: { branchId: 'branch-centro', openingAmount: 100000 } })).json;
  const abono = await t.api('POST', '/expenses/exp-demo-fruver/abonos', {
    token, body: { amount: 50000, paymentMethod: 'CASH', paidFromCash: true, clientRequestId: 'abono-caja-1' },
  });
  assert.equal(abono.status, 201);
  const summary = (await t.api('GET', `/cash-sessions/${s.id}/summary`, { token })).json;
  assert.equal(summary.totalExpenses, '50000.00');
  assert.equal(summary.expectedCash, '50000.00');
  // The other demo expenses carry no payment of their own.
  const state = (await t.control('GET', '/state')).json;
  const abonos = Object.fromEntries(state.expenses.map((e) => [e.id, e.abonos.length]));
  assert.deepEqual([abonos['exp-demo-gas'], abonos['exp-demo-fruver'], abonos['exp-demo-norte-arriendo']], [0, 1, 0]);
});

// --- The demo ---------------------------------------------------------------------------------

// The thirty days up to today: whole past days whatever the hour of the test.
function monthQuery(now, branchId) {
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 29).toISOString();
  const to = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59, 999).toISOString();
  return `from=${encodeURIComponent(from)}&to=${encodeURIComponent(to)}${branchId ? `&branchId=${branchId}` : ''}`;
}

test('the demo has thirty days whose reports add up, in both branches', async () => {
  const server = await startServer({ port: 0, host: '127.0.0.1', demo: true });
  try {
    const root = `http://127.0.0.1:${server.port}`;
    const tok = (await (await fetch(`${root}/__test/token`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ email: 'gerente@demo.fogonaro.co' }),
    })).json()).accessToken;
    const get = async (path) => {
      const r = await fetch(`${root}/api${path}`, { headers: { Authorization: `Bearer ${tok}` } });
      assert.equal(r.status, 200, path);
      return r.json();
    };
    const now = new Date();
    const q = monthQuery(now);
    const sum = (list, key) => list.reduce((s, x) => s + Math.round(x[key] * 100), 0) / 100;

    const sales = await get(`/reports/sales-summary?${q}`);
    assert.equal(sales.byDay.length, 30);
    assert.ok(sales.orderCount >= 8 * 29, `orders: ${sales.orderCount}`);
    assert.equal(sum(sales.byDay, 'amount'), sales.totalSales);
    assert.equal(sum(sales.byPaymentMethod, 'amount'), sales.totalSales);
    assert.equal(sum(sales.byBranch, 'totalSales'), sales.totalSales);
    assert.deepEqual(sales.byBranch.map((b) => b.branchName), ['Centro', 'Norte']);
    assert.ok(sales.byBranch.every((b) => b.totalSales > 0));
    const products = await get(`/reports/sales-by-product?${q}`);
    assert.ok(products.length >= 7);
    assert.ok(Math.abs(sum(products, 'revenue') - sales.totalSales) < 1, 'products add up to the sales');

    const expenses = await get(`/reports/expenses-summary?${q}`);
    const ledger = await get(`/reports/expenses-ledger?${q}`);
    assert.ok(expenses.byCategory.length >= 3);
    assert.equal(sum(ledger, 'total'), expenses.total);
    const balance = await get(`/reports/profit-and-loss?${q}`);
    assert.deepEqual([balance.sales, balance.expenses], [sales.totalSales, expenses.total]);
    assert.ok(balance.porPagar.vencidas >= 1 && balance.porPagar.porProveedor.length >= 2);

    // A closed drawer per branch and past day; each counted against the session's own figure.
    const sessions = await get(`/reports/cash-sessions-summary?${q}`);
    assert.equal(sessions.length, 2 * 29);
    for (const s of sessions.slice(0, 4)) {
      const own = await get(`/cash-sessions/${s.id}/summary`);
      assert.equal(Number(own.expectedCash), s.expectedClosingAmount);
    }
    const movements = await get(`/reports/inventory-movements?${q}`);
    const types = new Set(movements.map((m) => m.type));
    for (const type of ['ENTRADA', 'SALIDA', 'PRODUCCION']) assert.ok(types.has(type), type);
    const cash = await get(`/reports/cash-ledger?${q}`);
    assert.ok(cash.length >= sales.orderCount);
    const valuation = await get('/reports/inventory-valuation');
    assert.equal(valuation.byBranch.length, 2);

    // The other demo records keep their shape and their numbers: six unfinished takeout and delivery orders.
    const unfinished = await get('/orders?branchId=branch-centro&sinTerminar=true');
    assert.deepEqual(unfinished.map((o) => o.orderNumber).sort((a, b) => a - b), [1, 2, 3, 4, 5, 6]);
  } finally {
    await server.close();
  }
});

test('the demo month is the same for the same day, and has nothing after the moment it was made', () => {
  const fixture = require('../fixture.json');
  const now = new Date(2025, 2, 14, 16, 20);
  const a = createStore(fixture);
  const b = createStore(fixture);
  seedDemoReportes(a, now);
  seedDemoReportes(b, now);
  for (const key of ['orders', 'lines', 'payments', 'cashSessions', 'expenses']) assert.deepEqual(a.data[key], b.data[key], key);
  assert.deepEqual(a.data.inventory.movements, b.data.inventory.movements);
  const latest = Math.max(
    ...a.data.orders.map((o) => Date.parse(o.closedAt)),
    ...a.data.inventory.movements.map((m) => Date.parse(m.createdAt)),
    // The expense module's own demo records are dated from the real clock.
    ...a.data.expenses.filter((e) => e.id.startsWith('exp-rep-')).flatMap((e) => [Date.parse(e.expenseDate), Date.parse(e.createdAt)]),
    ...a.data.cashSessions.map((s) => Date.parse(s.closedAt)),
  );
  assert.ok(latest <= now.getTime());
  // Seeding again adds nothing.
  const count = a.data.orders.length;
  seedDemoReportes(a, now);
  assert.equal(a.data.orders.length, count);
  // Nor does a restaurant whose menu lost a dish the month sells: no half-made month.
  const c = createStore(fixture);
  c.data.products = c.data.products.filter((p) => p.id !== 'prod-ajiaco');
  seedDemoReportes(c, now);
  assert.deepEqual([c.data.orders.length, c.data.inventory.movements.length, c.data.cashSessions], [0, 0, undefined]);
});

test('the control route adds the same month to a running server, once, ending when asked', async () => {
  await t.control('POST', '/reset'); // without this file's own two days
  const ahora = '2025-03-14T21:00:00.000Z';
  const first = await t.control('POST', '/demo/reportes', { ahora });
  assert.equal(first.status, 201);
  for (const key of ['pedidos', 'sesiones', 'gastos', 'movimientos']) assert.ok(first.json[key] > 0, key);
  const q = `from=${encodeURIComponent('2025-03-01T05:00:00.000Z')}&to=${encodeURIComponent('2025-03-15T04:59:59.999Z')}`;
  const sales = (await t.api('GET', `/reports/sales-summary?${q}`, { token })).json;
  assert.equal(sales.byDay.length, 14);
  assert.ok(sales.byDay.every((d) => d.amount > 0));
  assert.ok(sales.byBranch.every((b) => b.orderCount > 0));
  const later = (await t.api('GET', `/reports/sales-ledger?from=${encodeURIComponent(ahora)}&to=${encodeURIComponent('2030-01-01T00:00:00.000Z')}`, { token })).json;
  assert.deepEqual(later.filter((l) => Date.parse(l.closedAt) > Date.parse(ahora)), []);
  const sessions = (await t.api('GET', `/reports/cash-sessions-summary?${q}`, { token })).json;
  // A drawer per branch and past day: 1 to 13 March.
  assert.equal(sessions.length, 2 * 13);

  assert.deepEqual((await t.control('POST', '/demo/reportes', { ahora })).json, { pedidos: 0, sesiones: 0, gastos: 0, movimientos: 0 });
  const bad = await t.control('POST', '/demo/reportes', { ahora: 'mañana' });
  assert.equal(bad.status, 400);
  assert.equal(bad.json.message, '"ahora" no es una fecha válida');
  await t.control('POST', '/reset');
  assert.equal((await t.api('GET', `/reports/sales-summary?${q}`, { token })).json.orderCount, 0);
});

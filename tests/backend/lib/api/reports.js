'use strict';

// The management reports: every figure is worked out here from the records the other routes keep
// (closed orders with their lines and payments, expenses and payables, closed cash sessions, stock and
// its movements), for a window of instants [from, to] taken inclusively and, optionally, one branch.
// Money is summed in cents and leaves as JSON numbers; counts and order numbers as integers.

const ExcelJS = require('exceljs');
const { requireTenant, HttpError } = require('./common');
const { instant } = require('./reservations');
const { effectivePermissions } = require('../permisos');
const { expenseData, cashExpensesOf, SALDADO } = require('./expenses');
const { daysUntil } = require('./inventory');
const { METHOD_NAMES, SIN_COBRO } = require('./cash');

// The two methods that settle a bill without money coming in (SIN_COBRO): courtesies and bills
// nobody paid.
const CORTESIA = 'CORTESIA';
const NO_PAGO = 'NO_PAGO';
const CHANNEL_NAMES = { DINE_IN: 'Mesa', DELIVERY: 'Domicilio', COUNTER: 'Mostrador', PLATFORM: 'Plataforma', TAKEOUT: 'Para llevar' };
const METHOD_ORDER = ['CASH', 'CARD', 'TRANSFER', 'OTHER', 'SALDO'];
// A longer window lists only the days that sold, so that a careless "since 2020" stays a small reply.
const MAX_FILLED_DAYS = 731;
const XLSX = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
const EXPORTS_KEPT = 64;

const cents = (n) => Math.round(Number(n || 0) * 100);
const money = (c) => c / 100;
const two = (n) => String(n).padStart(2, '0');

// The restaurant's day is the machine's local day: the demo data and the client's day bounds are
// both written in local time, and on a test machine that zone stands for the restaurant's.
const localDay = (ms) => {
  const d = new Date(ms);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
};
const localTime = (ms) => {
  const d = new Date(ms);
  return `${two(d.getHours())}:${two(d.getMinutes())}`;
};

function requireReports(req, store) {
  const tenant = requireTenant(req, store);
  // Through the role's defaults and the person's overrides, as the sign-in reply lists them.
  if (!effectivePermissions(store, req.user).includes('reports.view')) {
    throw new HttpError(403, 'No tienes permiso para ver los reportes');
  }
  return tenant;
}

function branchScope(store, tenant, value) {
  const all = store.data.branches.filter((b) => b.tenantId === tenant.id);
  if (value === undefined) return { all, chosen: null };
  const branch = typeof value === 'string' ? all.find((b) => b.id === value) : null;
  if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
  return { all: [branch], chosen: branch };
}

// The query of a dated report: both ends are wanted, as instants, in order.
function windowOf(req, store, tenant) {
  const q = req.query;
  if (q.from === undefined || q.to === undefined) throw new HttpError(400, 'Faltan las fechas "from" y "to"');
  const from = instant(q.from, 'from');
  const to = instant(q.to, 'to');
  if (from > to) throw new HttpError(400, '"from" es posterior a "to"');
  const scope = branchScope(store, tenant, q.branchId);
  const ids = new Set(scope.all.map((b) => b.id));
  const within = (iso) => {
    const t = Date.parse(iso);
    return !Number.isNaN(t) && t >= from && t <= to;
  };
  return { from, to, branches: scope.all, chosen: scope.chosen, inScope: (branchId) => ids.has(branchId), within };
}

function userName(store, id) {
  const user = store.data.users.find((u) => u.id === id);
  return user ? user.fullName : '';
}

function branchName(store, id) {
  const b = store.data.branches.find((x) => x.id === id);
  return b ? b.name : '';
}

// Rows per branch of the scope, in the tenant's order; a branch closed down shows only when it has
// figures, so the per-branch rows always add up to the totals.
function perBranch(w, figuresOf, hasFigures) {
  return w.branches.filter((b) => b.active !== false || hasFigures(b.id)).map((b) => figuresOf(b));
}

// --- Sales -------------------------------------------------------------------------------------

// The orders closed within the window, each with what came in and what left without income.
function closedOrders(store, tenant, w) {
  const orders = store.data.orders.filter(
    (o) => o.tenantId === tenant.id && o.status === 'CLOSED' && o.closedAt && w.inScope(o.branchId) && w.within(o.closedAt),
  );
  // Grouped once, so that a long period is not a search of every payment and line per order.
  const ids = new Set(orders.map((o) => o.id));
  const group = (list) => {
    const out = new Map();
    for (const x of list) {
      if (!ids.has(x.orderId)) continue;
      if (!out.has(x.orderId)) out.set(x.orderId, []);
      out.get(x.orderId).push(x);
    }
    return out;
  };
  const paymentsBy = group(store.data.payments);
  const linesBy = group(store.data.lines);
  return orders
    .map((o) => {
      const payments = paymentsBy.get(o.id) || [];
      const of = (pred) => payments.filter((p) => pred(p.method)).reduce((sum, p) => sum + cents(p.amount), 0);
      return {
        order: o,
        payments,
        lines: (linesBy.get(o.id) || []).filter((l) => l.status !== 'CANCELLED'),
        cobrado: of((m) => !SIN_COBRO.includes(m)),
        cortesia: of((m) => m === CORTESIA),
        noPago: of((m) => m === NO_PAGO),
      };
    });
}

// A sale is an order that brought money in; one settled wholly as a courtesy or unpaid is not.
const salesOf = (closed) => closed.filter((c) => c.cobrado > 0);

const newestClosedFirst = (a, b) =>
  Date.parse(b.order.closedAt) - Date.parse(a.order.closedAt) || b.order.orderNumber - a.order.orderNumber;

function sinCobro(closed, key) {
  const with_ = closed.filter((c) => c[key] > 0);
  return { monto: money(with_.reduce((sum, c) => sum + c[key], 0)), pedidos: with_.length };
}

function daysOf(w, sales) {
  const byDay = new Map();
  for (const s of sales) {
    const day = localDay(Date.parse(s.order.closedAt));
    byDay.set(day, (byDay.get(day) || 0) + s.cobrado);
  }
  const days = [];
  const first = new Date(w.from);
  const last = localDay(w.to);
  const start = new Date(first.getFullYear(), first.getMonth(), first.getDate(), 12);
  const span = Math.round((new Date(w.to).setHours(12, 0, 0, 0) - start.getTime()) / 86400000) + 1;
  if (span > MAX_FILLED_DAYS) {
    return [...byDay.keys()].sort().map((day) => ({ day, amount: money(byDay.get(day)) }));
  }
  // Noon steps through the calendar without tripping over a change of clock.
  for (let d = new Date(start); ; d.setDate(d.getDate() + 1)) {
    const day = localDay(d.getTime());
    days.push({ day, amount: money(byDay.get(day) || 0) });
    if (day >= last) break;
  }
  return days;
}

function salesSummary(store, tenant, w) {
  const closed = closedOrders(store, tenant, w);
  const sales = salesOf(closed);
  const total = sales.reduce((sum, s) => sum + s.cobrado, 0);
  const methods = new Map();
  for (const s of sales) {
    for (const p of s.payments) {
      if (SIN_COBRO.includes(p.method)) continue;
      methods.set(p.method, (methods.get(p.method) || 0) + cents(p.amount));
    }
  }
  const rank = (m) => (METHOD_ORDER.includes(m) ? METHOD_ORDER.indexOf(m) : METHOD_ORDER.length);
  const byPaymentMethod = [...methods.entries()]
    .filter(([, c]) => c !== 0)
    .sort((a, b) => b[1] - a[1] || rank(a[0]) - rank(b[0]) || a[0].localeCompare(b[0]))
    .map(([method, c]) => ({ method, amount: money(c) }));
  const ofBranch = (id) => sales.filter((s) => s.order.branchId === id);
  return {
    totalSales: money(total),
    orderCount: sales.length,
    averageTicket: sales.length === 0 ? 0 : Math.round(total / sales.length) / 100,
    byPaymentMethod,
    byDay: daysOf(w, sales),
    byBranch: perBranch(
      w,
      (b) => ({
        branchId: b.id,
        branchName: b.name,
        totalSales: money(ofBranch(b.id).reduce((sum, s) => sum + s.cobrado, 0)),
        orderCount: ofBranch(b.id).length,
      }),
      (id) => ofBranch(id).length > 0,
    ),
    cortesias: sinCobro(closed, 'cortesia'),
    noPagado: sinCobro(closed, 'noPago'),
  };
}

// A product's money is what its lines brought in: in an order partly given away the lines share what
// was paid in proportion, so that the products add up to the sales.
function salesByProduct(store, tenant, w) {
  const products = new Map();
  for (const s of salesOf(closedOrders(store, tenant, w))) {
    const lines = s.lines;
    const worth = lines.reduce((sum, l) => sum + cents(store.lineTotal(l)), 0);
    const share = worth > s.cobrado ? s.cobrado / worth : 1;
    for (const l of lines) {
      const p = products.get(l.productId) || { productId: l.productId, productName: l.productName, quantity: 0, cents: 0 };
      p.quantity += l.quantity;
      p.cents += Math.round(cents(store.lineTotal(l)) * share);
      products.set(l.productId, p);
    }
  }
  return [...products.values()]
    .sort((a, b) => b.cents - a.cents || b.quantity - a.quantity || a.productName.localeCompare(b.productName, 'es'))
    .map((p) => ({ productId: p.productId, productName: p.productName, quantity: p.quantity, revenue: money(p.cents) }));
}

function paymentMethodsText(payments) {
  const methods = [];
  for (const p of payments) if (!methods.includes(p.method)) methods.push(p.method);
  return methods.map((m) => METHOD_NAMES[m] || m).join(', ');
}

function salesLedger(store, tenant, w) {
  const out = [];
  for (const s of salesOf(closedOrders(store, tenant, w)).sort(newestClosedFirst)) {
    const o = s.order;
    const table = o.tableId ? store.data.tables.find((t) => t.id === o.tableId) : null;
    for (const l of s.lines) {
      out.push({
        orderNumber: o.orderNumber,
        closedAt: o.closedAt,
        productName: l.productName,
        quantity: l.quantity,
        lineTotal: money(cents(store.lineTotal(l))),
        // An order made without a channel is a table's, as the order routes take it.
        channel: typeof o.channel === 'string' ? o.channel : 'DINE_IN',
        tableName: table ? table.name : null,
        customerName: o.customerName ?? null,
        paymentMethods: paymentMethodsText(s.payments),
        waiterName: userName(store, o.createdBy),
        branchName: branchName(store, o.branchId),
      });
    }
  }
  return out;
}

// Money received within the window: every payment that brought money in, the newest first.
function cashLedger(store, tenant, w) {
  const orders = new Map(store.data.orders.filter((o) => o.tenantId === tenant.id && w.inScope(o.branchId)).map((o) => [o.id, o]));
  return store.data.payments
    .filter((p) => orders.has(p.orderId) && !SIN_COBRO.includes(p.method) && w.within(p.createdAt))
    .sort((a, b) => Date.parse(b.createdAt) - Date.parse(a.createdAt))
    .map((p) => {
      const o = orders.get(p.orderId);
      return {
        id: p.id,
        createdAt: p.createdAt,
        method: p.method,
        amount: money(cents(p.amount)),
        orderNumber: o.orderNumber,
        branchName: branchName(store, o.branchId),
        receivedByName: userName(store, p.createdBy),
        nota: p.nota ?? null,
      };
    });
}

// --- Expenses ----------------------------------------------------------------------------------

const saldoCents = (e) =>
  e.aCredito ? Math.max(0, cents(e.amount) - (e.abonos || []).filter((a) => !a.anulado).reduce((sum, a) => sum + cents(a.amount), 0)) : 0;

function expensesIn(store, tenant, w) {
  return expenseData(store).expenses.filter(
    (e) => e.tenantId === tenant.id && !e.voided && w.inScope(e.branchId) && w.within(e.expenseDate),
  );
}

function expensesSummary(store, tenant, w) {
  const d = expenseData(store);
  const list = expensesIn(store, tenant, w);
  const categories = new Map();
  for (const e of list) categories.set(e.categoryId, (categories.get(e.categoryId) || 0) + cents(e.amount));
  const categoryName = (id) => {
    const c = d.expenseCategories.find((x) => x.id === id);
    return c ? c.name : '';
  };
  const ofBranch = (id) => list.filter((e) => e.branchId === id);
  return {
    total: money(list.reduce((sum, e) => sum + cents(e.amount), 0)),
    byCategory: [...categories.entries()]
      .sort((a, b) => b[1] - a[1] || categoryName(a[0]).localeCompare(categoryName(b[0]), 'es'))
      .map(([categoryId, c]) => ({ categoryId, categoryName: categoryName(categoryId), amount: money(c) })),
    byBranch: perBranch(
      w,
      (b) => ({ branchId: b.id, branchName: b.name, amount: money(ofBranch(b.id).reduce((sum, e) => sum + cents(e.amount), 0)) }),
      (id) => ofBranch(id).length > 0,
    ),
    porPagar: money(list.reduce((sum, e) => sum + saldoCents(e), 0)),
  };
}

// What is owed to suppliers today, whatever the window: the open payables of the scope. An account
// is overdue once its due day has passed; the suppliers owed the most come first.
function porPagar(store, tenant, w) {
  const d = expenseData(store);
  const open = d.expenses.filter(
    (e) => e.tenantId === tenant.id && e.aCredito && !e.voided && w.inScope(e.branchId) && saldoCents(e) > SALDADO * 100,
  );
  const overdue = (e) => e.venceEl !== null && e.venceEl !== undefined && daysUntil(e.venceEl) < 0;
  const suppliers = new Map();
  for (const e of open) {
    const key = e.supplierId ?? null;
    const s = suppliers.get(key) || { supplierId: key, cuentas: 0, saldo: 0, vencido: 0 };
    s.cuentas += 1;
    s.saldo += saldoCents(e);
    if (overdue(e)) s.vencido += saldoCents(e);
    suppliers.set(key, s);
  }
  const nombre = (id) => {
    if (id === null) return 'Sin proveedor';
    const s = d.suppliers.find((x) => x.id === id);
    return s ? s.name : '';
  };
  return {
    total: money(open.reduce((sum, e) => sum + saldoCents(e), 0)),
    vencido: money(open.filter(overdue).reduce((sum, e) => sum + saldoCents(e), 0)),
    cuentas: open.length,
    vencidas: open.filter(overdue).length,
    porProveedor: [...suppliers.values()]
      .sort((a, b) => b.saldo - a.saldo || nombre(a.supplierId).localeCompare(nombre(b.supplierId), 'es'))
      .map((s) => ({ supplierId: s.supplierId, nombre: nombre(s.supplierId), cuentas: s.cuentas, saldo: money(s.saldo), vencido: money(s.vencido) })),
  };
}

function profitAndLoss(store, tenant, w) {
  const closed = closedOrders(store, tenant, w);
  const sales = salesOf(closed);
  const expenses = expensesIn(store, tenant, w);
  const salesCents = (id) => sales.filter((s) => id === undefined || s.order.branchId === id).reduce((sum, s) => sum + s.cobrado, 0);
  const expenseCents = (id) => expenses.filter((e) => id === undefined || e.branchId === id).reduce((sum, e) => sum + cents(e.amount), 0);
  return {
    sales: money(salesCents()),
    expenses: money(expenseCents()),
    netProfit: money(salesCents() - expenseCents()),
    byBranch: perBranch(
      w,
      (b) => ({
        branchId: b.id,
        branchName: b.name,
        sales: money(salesCents(b.id)),
        expenses: money(expenseCents(b.id)),
        netProfit: money(salesCents(b.id) - expenseCents(b.id)),
      }),
      (id) => salesCents(id) !== 0 || expenseCents(id) !== 0,
    ),
    cortesias: sinCobro(closed, 'cortesia'),
    noPagado: sinCobro(closed, 'noPago'),
    porPagar: porPagar(store, tenant, w),
  };
}

function cashSessionLabel(store, sessionId) {
  const sessions = Array.isArray(store.data.cashSessions) ? store.data.cashSessions : [];
  const s = sessions.find((x) => x.id === sessionId);
  if (!s) return null;
  const opened = Date.parse(s.openedAt);
  return `${branchName(store, s.branchId)} · ${localDay(opened)} ${localTime(opened)}`;
}

function expensesLedger(store, tenant, w) {
  const d = expenseData(store);
  const num = (v) => (v === null || v === undefined ? null : money(cents(v)));
  return expensesIn(store, tenant, w)
    .sort((a, b) => Date.parse(b.expenseDate) - Date.parse(a.expenseDate))
    .map((e) => {
      const category = d.expenseCategories.find((c) => c.id === e.categoryId);
      const supplier = e.supplierId ? d.suppliers.find((s) => s.id === e.supplierId) : null;
      return {
        expenseDate: e.expenseDate,
        createdAt: e.createdAt ?? e.expenseDate,
        receiptNumber: e.receiptNumber ?? null,
        categoryName: category ? category.name : '',
        supplierName: supplier ? supplier.name : null,
        invoiceNumber: e.invoiceNumber ?? null,
        paymentMethod: e.paymentMethod ?? null,
        description: e.description,
        subtotal: num(e.subtotal),
        taxes: num(e.taxes),
        total: money(cents(e.amount)),
        createdByName: userName(store, e.createdBy),
        paidFromCash: e.paidFromCash === true,
        branchName: branchName(store, e.branchId),
        cashSessionLabel: e.paidFromCash && e.cashSessionId ? cashSessionLabel(store, e.cashSessionId) : null,
        aCredito: e.aCredito === true,
        saldo: money(saldoCents(e)),
      };
    });
}

// --- Cash sessions -----------------------------------------------------------------------------

// What the drawer should have held at its close, worked out as the session's own report does: the
// opening, plus the cash taken from the branch's orders while it was open, minus what was paid out.
function expectedClosing(store, s) {
  const from = Date.parse(s.openedAt);
  const to = s.closedAt ? Date.parse(s.closedAt) : Infinity;
  const orders = new Set(store.data.orders.filter((o) => o.tenantId === s.tenantId && o.branchId === s.branchId).map((o) => o.id));
  const cash = store.data.payments
    .filter((p) => orders.has(p.orderId) && p.method === 'CASH')
    .filter((p) => {
      const at = Date.parse(p.createdAt);
      return at >= from && at <= to;
    })
    .reduce((sum, p) => sum + cents(p.amount), 0);
  return cents(s.openingAmount) + cash - cents(cashExpensesOf(store, s).total);
}

function cashSessionsSummary(store, tenant, w) {
  const sessions = Array.isArray(store.data.cashSessions) ? store.data.cashSessions : [];
  return sessions
    .filter((s) => s.tenantId === tenant.id && s.status === 'CLOSED' && s.closedAt && w.inScope(s.branchId) && w.within(s.closedAt))
    .sort((a, b) => Date.parse(b.closedAt) - Date.parse(a.closedAt))
    .map((s) => {
      const expected = expectedClosing(store, s);
      const counted = cents(s.countedClosingAmount);
      return {
        id: s.id,
        branchId: s.branchId,
        branchName: branchName(store, s.branchId),
        openedAt: s.openedAt,
        closedAt: s.closedAt,
        expectedClosingAmount: money(expected),
        countedClosingAmount: money(counted),
        difference: money(counted - expected),
      };
    });
}

// --- Inventory ---------------------------------------------------------------------------------

function inventory(store) {
  const inv = store.data.inventory;
  return inv && typeof inv === 'object' ? inv : { categories: [], ingredients: [], stock: [], movements: [] };
}

// The stock of now, valued at each ingredient's current average cost; rows with nothing on hand (or
// less: sold without stock) are not stock and are left out.
function inventoryValuation(store, tenant, scope) {
  const inv = inventory(store);
  const items = [];
  for (const b of scope.all) {
    for (const row of inv.stock.filter((s) => s.branchId === b.id)) {
      const i = inv.ingredients.find((x) => x.id === row.ingredientId && x.tenantId === tenant.id && x.active !== false);
      if (!i || !(Number(row.currentStock) > 1e-9)) continue;
      items.push({
        branchId: b.id,
        branchName: b.name,
        ingredientId: i.id,
        ingredientName: i.name,
        currentStock: Math.round(Number(row.currentStock) * 1000) / 1000,
        unit: i.unit,
        cents: Math.round(Number(row.currentStock) * Number(i.costPerUnit) * 100),
      });
    }
  }
  items.sort((a, b) => b.cents - a.cents || a.ingredientName.localeCompare(b.ingredientName, 'es'));
  const ofBranch = (id) => items.filter((x) => x.branchId === id).reduce((sum, x) => sum + x.cents, 0);
  return {
    total: money(items.reduce((sum, x) => sum + x.cents, 0)),
    byBranch: scope.all
      .filter((b) => b.active !== false || ofBranch(b.id) !== 0)
      .map((b) => ({ branchId: b.id, branchName: b.name, amount: money(ofBranch(b.id)) })),
    items: items.map(({ cents: c, ...rest }) => ({ ...rest, value: money(c) })),
  };
}

// A sale's deduction is kept as "VENTA" with what it took; the report calls it an outflow and signs it.
function movementTypeAndQuantity(m) {
  const q = Number(m.quantity);
  if (m.type === 'VENTA') return { type: 'SALIDA', quantity: -Math.abs(q) };
  return { type: m.type, quantity: q };
}

function movementReason(store, m) {
  const sale = m.type === 'VENTA' && typeof m.reason === 'string' ? /^Venta (.+)$/.exec(m.reason) : null;
  if (sale) {
    const o = store.data.orders.find((x) => x.id === sale[1]);
    if (o) return `Venta #${o.orderNumber}`;
  }
  return m.reason ?? null;
}

function inventoryMovements(store, tenant, w) {
  const inv = inventory(store);
  return inv.movements
    .filter((m) => m.tenantId === tenant.id && w.inScope(m.branchId) && w.within(m.createdAt))
    .sort((a, b) => Date.parse(b.createdAt) - Date.parse(a.createdAt))
    .map((m) => {
      const i = inv.ingredients.find((x) => x.id === m.ingredientId);
      const category = i && i.categoryId ? inv.categories.find((c) => c.id === i.categoryId) : null;
      const { type, quantity } = movementTypeAndQuantity(m);
      // A purchase is worth what was paid; anything else what it moved at the cost it carried, or the
      // ingredient's cost of today when the movement kept none.
      const unitCost = m.unitCost ?? (i ? i.costPerUnit : 0);
      const valueCents = m.compra && Number.isFinite(Number(m.compra.amount)) ? cents(m.compra.amount) : Math.round(Math.abs(quantity) * Number(unitCost) * 100);
      return {
        id: m.id,
        createdAt: m.createdAt,
        branchName: branchName(store, m.branchId),
        ingredientName: i ? i.name : '',
        categoryName: category ? category.name : null,
        type,
        quantity: Math.round(quantity * 1000) / 1000,
        unit: i ? i.unit : '',
        value: money(valueCents),
        reason: movementReason(store, m),
        createdByName: userName(store, m.createdBy),
      };
    });
}

// --- Spreadsheets ------------------------------------------------------------------------------

// Columns are [width, kind]: kind "money" takes the currency's decimals, "qty" three at most.
function sheetWith(book, name, columns, decimals) {
  const sheet = book.addWorksheet(name);
  const moneyFormat = decimals > 0 ? `#,##0.${'0'.repeat(decimals)}` : '#,##0';
  sheet.columns = columns.map(([width, kind]) => ({
    width,
    ...(kind === 'money' ? { style: { numFmt: moneyFormat } } : kind === 'qty' ? { style: { numFmt: '#,##0.###' } } : {}),
  }));
  return sheet;
}

function headerRow(sheet, values) {
  const row = sheet.addRow(values);
  row.font = { bold: true };
  return row;
}

// Instants as the restaurant reads them, local day and time.
const when = (iso) => {
  if (!iso) return null;
  const ms = Date.parse(iso);
  return Number.isNaN(ms) ? iso : `${localDay(ms)} ${localTime(ms)}`;
};

function periodText(w) {
  const text = `${localDay(w.from)} a ${localDay(w.to)}`;
  return w.chosen ? `${text} · ${w.chosen.name}` : `${text} · Todas las sucursales`;
}

const BOOKS = {
  'sales-summary': {
    file: 'ventas.xlsx',
    report: (store, tenant, w) => ({
      periodo: periodText(w),
      resumen: salesSummary(store, tenant, w),
      productos: salesByProduct(store, tenant, w),
      detalle: salesLedger(store, tenant, w),
    }),
    fill: (book, r, decimals) => {
      const s = sheetWith(book, 'Ventas', [[34], [16], [18, 'money']], decimals);
      s.addRow(['Ventas', r.periodo]);
      s.addRow([]);
      s.addRow(['Total de ventas', '', r.resumen.totalSales]);
      s.addRow(['Órdenes', r.resumen.orderCount]);
      s.addRow(['Ticket promedio', '', r.resumen.averageTicket]);
      s.addRow(['Cortesías', r.resumen.cortesias.pedidos, r.resumen.cortesias.monto]);
      s.addRow(['No pagaron', r.resumen.noPagado.pedidos, r.resumen.noPagado.monto]);
      s.addRow([]);
      headerRow(s, ['Forma de pago', '', 'Monto']);
      for (const m of r.resumen.byPaymentMethod) s.addRow([METHOD_NAMES[m.method] || m.method, '', m.amount]);
      s.addRow([]);
      headerRow(s, ['Sucursal', 'Órdenes', 'Ventas']);
      for (const b of r.resumen.byBranch) s.addRow([b.branchName, b.orderCount, b.totalSales]);
      s.addRow([]);
      headerRow(s, ['Día', '', 'Ventas']);
      for (const d of r.resumen.byDay) s.addRow([d.day, '', d.amount]);
      const p = sheetWith(book, 'Productos', [[34], [12], [18, 'money']], decimals);
      headerRow(p, ['Producto', 'Unidades', 'Ingreso']);
      for (const x of r.productos) p.addRow([x.productName, x.quantity, x.revenue]);
      const d = sheetWith(book, 'Detalle', [[10], [18], [30], [10], [14, 'money'], [12], [14], [20], [24], [22], [14]], decimals);
      headerRow(d, ['Orden', 'Cerrada', 'Producto', 'Cantidad', 'Total', 'Canal', 'Mesa', 'Cliente', 'Formas de pago', 'Mesero', 'Sucursal']);
      for (const x of r.detalle) {
        d.addRow([x.orderNumber, when(x.closedAt), x.productName, x.quantity, x.lineTotal, CHANNEL_NAMES[x.channel] || x.channel, x.tableName, x.customerName, x.paymentMethods, x.waiterName, x.branchName]);
      }
    },
  },
  'expenses-summary': {
    file: 'gastos.xlsx',
    report: (store, tenant, w) => ({ periodo: periodText(w), resumen: expensesSummary(store, tenant, w), detalle: expensesLedger(store, tenant, w) }),
    fill: (book, r, decimals) => {
      const s = sheetWith(book, 'Gastos', [[34], [18, 'money']], decimals);
      s.addRow(['Gastos', r.periodo]);
      s.addRow([]);
      s.addRow(['Total de gastos', r.resumen.total]);
      s.addRow(['De estos se deben', r.resumen.porPagar]);
      s.addRow([]);
      headerRow(s, ['Tipo de gasto', 'Monto']);
      for (const c of r.resumen.byCategory) s.addRow([c.categoryName, c.amount]);
      s.addRow([]);
      headerRow(s, ['Sucursal', 'Monto']);
      for (const b of r.resumen.byBranch) s.addRow([b.branchName, b.amount]);
      const d = sheetWith(book, 'Detalle', [[18], [18], [12], [22], [22], [12], [14], [32], [12, 'money'], [12, 'money'], [12, 'money'], [22], [10], [24], [12, 'money']], decimals);
      headerRow(d, ['Fecha Gasto', 'Fecha Creación', 'N° Recibo', 'Tipo de gasto', 'Proveedor', 'N° Factura', 'Forma de Pago',
        'Concepto del gasto', 'Subtotal', 'Impuestos', 'Total', 'Responsable', 'Sale de caja', 'Caja', 'Se debe']);
      for (const e of r.detalle) {
        const forma = e.aCredito ? 'A crédito' : e.paymentMethod ? METHOD_NAMES[e.paymentMethod] || e.paymentMethod : null;
        d.addRow([when(e.expenseDate), when(e.createdAt), e.receiptNumber, e.categoryName, e.supplierName, e.invoiceNumber, forma, e.description,
          e.subtotal, e.taxes, e.total, e.createdByName, e.paidFromCash ? 'Sí' : 'No', e.cashSessionLabel, e.saldo > 0 ? e.saldo : null]);
      }
    },
  },
  'profit-and-loss': {
    file: 'ganancias_y_perdidas.xlsx',
    report: (store, tenant, w) => ({ periodo: periodText(w), balance: profitAndLoss(store, tenant, w) }),
    fill: (book, r, decimals) => {
      const b = r.balance;
      const s = sheetWith(book, 'Balance', [[34], [18, 'money'], [18, 'money'], [18, 'money'], [12]], decimals);
      s.addRow(['Ganancias y pérdidas', r.periodo]);
      s.addRow([]);
      s.addRow(['Ventas', b.sales]);
      s.addRow(['Gastos', -b.expenses]);
      s.addRow(['Utilidad neta', b.netProfit]);
      s.addRow([]);
      headerRow(s, ['Sin cobro', 'Monto', '', '', 'Pedidos']);
      s.addRow(['Cortesías', b.cortesias.monto, '', '', b.cortesias.pedidos]);
      s.addRow(['No pagaron', b.noPagado.monto, '', '', b.noPagado.pedidos]);
      s.addRow([]);
      headerRow(s, ['Sucursal', 'Ventas', 'Gastos', 'Utilidad neta']);
      for (const x of b.byBranch) s.addRow([x.branchName, x.sales, x.expenses, x.netProfit]);
      s.addRow([]);
      headerRow(s, ['Lo que se debe a proveedores, hoy', 'Saldo', 'Vencido', '', 'Cuentas']);
      s.addRow(['Total', b.porPagar.total, b.porPagar.vencido, '', b.porPagar.cuentas]);
      for (const x of b.porPagar.porProveedor) s.addRow([x.nombre, x.saldo, x.vencido, '', x.cuentas]);
    },
  },
  'cash-sessions-summary': {
    file: 'caja.xlsx',
    report: (store, tenant, w) => ({ periodo: periodText(w), sesiones: cashSessionsSummary(store, tenant, w), pagos: cashLedger(store, tenant, w) }),
    fill: (book, r, decimals) => {
      const s = sheetWith(book, 'Sesiones de caja', [[18], [18], [18], [16, 'money'], [16, 'money'], [14, 'money']], decimals);
      s.addRow(['Sesiones de caja', r.periodo]);
      s.addRow([]);
      headerRow(s, ['Sucursal', 'Abierta', 'Cerrada', 'Esperado', 'Contado', 'Diferencia']);
      for (const x of r.sesiones) s.addRow([x.branchName, when(x.openedAt), when(x.closedAt), x.expectedClosingAmount, x.countedClosingAmount, x.difference]);
      const p = sheetWith(book, 'Libro de caja', [[18], [10], [16], [14, 'money'], [16], [24], [30]], decimals);
      headerRow(p, ['Fecha', 'Orden', 'Forma de pago', 'Monto', 'Sucursal', 'Recibió', 'Nota']);
      for (const x of r.pagos) p.addRow([when(x.createdAt), x.orderNumber, METHOD_NAMES[x.method] || x.method, x.amount, x.branchName, x.receivedByName, x.nota]);
    },
  },
  'inventory-valuation': {
    file: 'inventario.xlsx',
    undated: true,
    report: (store, tenant, scope) => ({
      sucursal: scope.chosen ? scope.chosen.name : 'Todas las sucursales',
      valor: inventoryValuation(store, tenant, scope),
    }),
    fill: (book, r, decimals) => {
      const s = sheetWith(book, 'Inventario', [[30], [16], [14, 'qty'], [8], [18, 'money']], decimals);
      s.addRow(['Valor de inventario, a hoy', r.sucursal]);
      s.addRow([]);
      s.addRow(['Valor total', '', '', '', r.valor.total]);
      s.addRow([]);
      headerRow(s, ['Insumo', 'Sucursal', 'Existencia', 'Unidad', 'Valor']);
      for (const x of r.valor.items) s.addRow([x.ingredientName, x.branchName, x.currentStock, x.unit, x.value]);
      s.addRow([]);
      headerRow(s, ['Sucursal', '', '', '', 'Valor']);
      for (const b of r.valor.byBranch) s.addRow([b.branchName, '', '', '', b.amount]);
    },
  },
};

async function workbookOf(name, report, decimals) {
  const book = new ExcelJS.Workbook();
  book.creator = 'Fogonaro';
  BOOKS[name].fill(book, report, decimals);
  return Buffer.from(await book.xlsx.writeBuffer());
}

function reportsRoutes(router, { store }) {
  // The same report gives the same file: a workbook stamps the time it was written, and a client that
  // downloads twice must be able to tell it saved what the server sent. Only the latest few are kept.
  const exports = new Map();

  const dated = (path, compute) => {
    router.get(`/reports/${path}`, (req, res) => {
      const tenant = requireReports(req, store);
      res.json(compute(store, tenant, windowOf(req, store, tenant)));
    });
  };
  dated('sales-summary', salesSummary);
  dated('sales-by-product', salesByProduct);
  dated('expenses-summary', expensesSummary);
  dated('profit-and-loss', profitAndLoss);
  dated('cash-sessions-summary', cashSessionsSummary);
  dated('cash-ledger', cashLedger);
  dated('sales-ledger', salesLedger);
  dated('expenses-ledger', expensesLedger);
  dated('inventory-movements', inventoryMovements);

  // Stock as of now: a window does not apply.
  router.get('/reports/inventory-valuation', (req, res) => {
    const tenant = requireReports(req, store);
    res.json(inventoryValuation(store, tenant, branchScope(store, tenant, req.query.branchId)));
  });

  for (const [name, book] of Object.entries(BOOKS)) {
    router.get(`/reports/${name}/export`, async (req, res, next) => {
      try {
        const tenant = requireReports(req, store);
        // The stock export takes the same query as the others and reads only its branch.
        const report = book.undated
          ? book.report(store, tenant, branchScope(store, tenant, req.query.branchId))
          : book.report(store, tenant, windowOf(req, store, tenant));
        const currency = store.currency(tenant.currencyCode);
        const decimals = currency && Number.isInteger(currency.decimals) ? currency.decimals : 0;
        const key = `${name}:${decimals}:${JSON.stringify(report)}`;
        let bytes = exports.get(key);
        if (!bytes) {
          bytes = await workbookOf(name, report, decimals);
          exports.set(key, bytes);
          if (exports.size > EXPORTS_KEPT) exports.delete(exports.keys().next().value);
        }
        res.set('Content-Type', XLSX);
        res.set('Content-Disposition', `attachment; filename="${book.file}"`);
        res.send(bytes);
      } catch (err) {
        next(err);
      }
    });
  }
}

module.exports = { reportsRoutes, localDay };

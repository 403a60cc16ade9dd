'use strict';

const ExcelJS = require('exceljs');
const { objectBody, requireTenant, HttpError } = require('./common');
const { newId, decimalText } = require('../store');
const { cashExpensesOf } = require('./expenses');

// Methods that settle a bill without money coming in: listed apart in the report, never as sales.
const SIN_COBRO = ['CORTESIA', 'NO_PAGO'];
const METHOD_NAMES = {
  CASH: 'Efectivo',
  CARD: 'Tarjeta',
  TRANSFER: 'Transferencia',
  OTHER: 'Otro',
  SALDO: 'Saldo a favor',
  CORTESIA: 'Cortesía',
  NO_PAGO: 'No pagó',
};
const PAGE_SIZE = 30;

const now = () => new Date().toISOString();
const round2 = (n) => Math.round(n * 100) / 100;

function sessions(store) {
  if (!Array.isArray(store.data.cashSessions)) store.data.cashSessions = [];
  return store.data.cashSessions;
}

function findBranch(store, tenant, branchId) {
  const id = typeof branchId === 'string' ? branchId : '';
  const branch = store.data.branches.find((b) => b.id === id && b.tenantId === tenant.id && b.active !== false);
  if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
  return branch;
}

// A count breakdown as the client sends it: [{denomination, count}], each a positive number and a
// whole count of at least 1. Anything else is refused rather than summed into a wrong amount.
function readBreakdown(value, key) {
  if (value === undefined || value === null) return null;
  if (!Array.isArray(value)) throw new HttpError(400, `"${key}" debe ser una lista`);
  return value.map((row) => {
    const ok =
      row && typeof row === 'object' && typeof row.denomination === 'number' && row.denomination > 0 &&
      Number.isInteger(row.count) && row.count >= 1;
    if (!ok) throw new HttpError(400, `"${key}" tiene una fila inválida`);
    return { denomination: row.denomination, count: row.count };
  });
}

function readAmount(value, key) {
  if (value === undefined || value === null) return null;
  if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) {
    throw new HttpError(400, `"${key}" debe ser un número positivo`);
  }
  return value;
}

// Summed in cents so that a long count of coins adds up exactly.
const breakdownTotal = (rows) => rows.reduce((sum, r) => sum + Math.round(r.denomination * 100) * r.count, 0) / 100;

function userName(store, id) {
  const user = store.data.users.find((u) => u.id === id);
  return user ? user.fullName : null;
}

function sessionView(s) {
  return {
    id: s.id,
    branchId: s.branchId,
    status: s.status,
    openingAmount: decimalText(s.openingAmount),
    openedAt: s.openedAt,
    openedBy: s.openedBy,
    closedAt: s.closedAt,
    closedBy: s.closedBy,
    countedClosingAmount: decimalText(s.countedClosingAmount),
  };
}

// The payments of the branch's orders made while the session was open.
function paymentsIn(store, s) {
  const from = Date.parse(s.openedAt);
  const to = s.closedAt ? Date.parse(s.closedAt) : Infinity;
  const orders = new Set(store.data.orders.filter((o) => o.tenantId === s.tenantId && o.branchId === s.branchId).map((o) => o.id));
  return store.data.payments.filter((p) => {
    const at = Date.parse(p.createdAt);
    return orders.has(p.orderId) && at >= from && at <= to;
  });
}

function byMethod(payments) {
  const groups = new Map();
  for (const p of payments) {
    const g = groups.get(p.method) || { method: p.method, count: 0, cents: 0 };
    g.count += 1;
    g.cents += Math.round(Number(p.amount) * 100);
    groups.set(p.method, g);
  }
  return [...groups.values()].map((g) => ({ method: g.method, count: g.count, amount: g.cents / 100 }));
}

function figures(store, s) {
  const payments = paymentsIn(store, s);
  const sales = byMethod(payments.filter((p) => !SIN_COBRO.includes(p.method)));
  const sinCobro = byMethod(payments.filter((p) => SIN_COBRO.includes(p.method)));
  const totalSales = round2(sales.reduce((sum, m) => sum + m.amount, 0));
  const cash = sales.find((m) => m.method === 'CASH');
  // Expenses and payments to suppliers paid out of this drawer leave it: the count must miss them.
  const { expenses, total: totalExpenses } = cashExpensesOf(store, s);
  const expectedCash = round2(Number(s.openingAmount) + (cash ? cash.amount : 0) - totalExpenses);
  return { sales, sinCobro, totalSales, expenses, totalExpenses, expectedCash };
}

function reportOf(store, s) {
  const branch = store.data.branches.find((b) => b.id === s.branchId);
  const f = figures(store, s);
  return {
    session: {
      id: s.id,
      branchName: branch ? branch.name : '',
      openedAt: s.openedAt,
      openedByName: userName(store, s.openedBy),
      closedAt: s.closedAt,
      closedByName: s.closedBy ? userName(store, s.closedBy) : null,
    },
    opening: { amount: decimalText(s.openingAmount), breakdown: s.openingBreakdown || [] },
    cashIn: {
      byMethod: f.sales.map((m) => ({ ...m, amount: decimalText(m.amount) })),
      total: decimalText(f.totalSales),
      sinCobro: f.sinCobro.map((m) => ({ ...m, amount: decimalText(m.amount) })),
    },
    cashOut: { expenses: f.expenses, total: decimalText(f.totalExpenses) },
    closing: {
      countedAmount: decimalText(s.countedClosingAmount),
      difference: s.countedClosingAmount === null ? null : decimalText(round2(s.countedClosingAmount - f.expectedCash)),
      breakdown: s.closingBreakdown || [],
    },
    expectedCash: decimalText(f.expectedCash),
    inventory: { movements: [] },
  };
}

async function workbookOf(report) {
  const book = new ExcelJS.Workbook();
  book.creator = 'Fogonaro';
  const sheet = book.addWorksheet('Cierre de caja');
  sheet.columns = [{ width: 36 }, { width: 12 }, { width: 18 }];
  const s = report.session;
  sheet.addRow(['Cierre de caja', s.branchName]);
  sheet.addRow(['Abierta', s.openedAt, s.openedByName]);
  sheet.addRow(['Cerrada', s.closedAt ?? 'Caja todavía abierta', s.closedByName]);
  sheet.addRow([]);
  sheet.addRow(['Monto de apertura', '', Number(report.opening.amount)]);
  sheet.addRow(['Entradas de dinero', 'Pagos', 'Monto']);
  for (const m of report.cashIn.byMethod) sheet.addRow([METHOD_NAMES[m.method] || 'Otro', m.count, Number(m.amount)]);
  sheet.addRow(['Total ventas', '', Number(report.cashIn.total)]);
  for (const m of report.cashIn.sinCobro) sheet.addRow([`${METHOD_NAMES[m.method] || 'Otro'} (no es venta)`, m.count, Number(m.amount)]);
  sheet.addRow(['Total gastos', '', Number(report.cashOut.total)]);
  sheet.addRow(['Esperado en caja', '', Number(report.expectedCash)]);
  const counted = report.closing.countedAmount;
  sheet.addRow(['Contado', '', counted === null ? null : Number(counted)]);
  const diff = report.closing.difference;
  sheet.addRow(['Diferencia', '', diff === null ? null : Number(diff)]);
  return Buffer.from(await book.xlsx.writeBuffer());
}

function historialEntry(store, o) {
  const table = o.tableId ? store.data.tables.find((t) => t.id === o.tableId) : null;
  const lines = store.linesOf(o.id).filter((l) => l.status !== 'CANCELLED');
  const methods = [];
  for (const p of store.paymentsOf(o.id)) if (!methods.includes(p.method)) methods.push(p.method);
  return {
    id: o.id,
    orderNumber: o.orderNumber,
    closedAt: o.closedAt,
    channel: o.channel,
    tableName: table ? table.name : null,
    waiterName: userName(store, o.createdBy),
    customerName: o.customerName ?? null,
    paymentMethods: methods,
    articulos: lines.reduce((n, l) => n + l.quantity, 0),
    total: decimalText(store.orderTotals(o).total),
  };
}

function cashRoutes(router, { store }) {
  // The same report gives the same file: a workbook stamps the time it was written, and a client
  // that downloads twice must be able to tell it saved what the server sent.
  const exports = new Map();

  const findSession = (req) => {
    const tenant = requireTenant(req, store);
    const s = sessions(store).find((x) => x.id === req.params.id && x.tenantId === tenant.id);
    if (!s) throw new HttpError(404, 'Caja no encontrada');
    return s;
  };

  // The branch's sessions, the newest first, optionally only those in one status.
  router.get('/cash-sessions', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = findBranch(store, tenant, req.query.branchId);
    const status = typeof req.query.status === 'string' ? req.query.status : null;
    const list = sessions(store)
      .filter((s) => s.tenantId === tenant.id && s.branchId === branch.id && (status === null || s.status === status))
      .sort((a, b) => Date.parse(b.openedAt) - Date.parse(a.openedAt));
    res.json(list.map(sessionView));
  });

  router.post('/cash-sessions', (req, res) => {
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const branch = findBranch(store, tenant, b.branchId);
    const amount = readAmount(b.openingAmount, 'openingAmount');
    const breakdown = readBreakdown(b.openingBreakdown, 'openingBreakdown');
    if (sessions(store).some((s) => s.tenantId === tenant.id && s.branchId === branch.id && s.status === 'OPEN')) {
      throw new HttpError(409, 'Ya hay una caja abierta en esta sucursal');
    }
    const s = {
      id: newId('caja'),
      tenantId: tenant.id,
      branchId: branch.id,
      status: 'OPEN',
      openingAmount: amount ?? (breakdown ? breakdownTotal(breakdown) : 0),
      openingBreakdown: breakdown || [],
      openedAt: now(),
      openedBy: req.user.id,
      closedAt: null,
      closedBy: null,
      countedClosingAmount: null,
      closingBreakdown: [],
    };
    sessions(store).push(s);
    res.status(201).json(sessionView(s));
  });

  router.post('/cash-sessions/:id/close', (req, res) => {
    const s = findSession(req);
    const b = objectBody(req);
    const amount = readAmount(b.countedClosingAmount, 'countedClosingAmount');
    const breakdown = readBreakdown(b.closingBreakdown, 'closingBreakdown');
    if (amount === null && !breakdown) throw new HttpError(400, 'Falta el monto contado');
    if (s.status !== 'OPEN') throw new HttpError(409, 'La caja ya está cerrada');
    s.countedClosingAmount = amount ?? breakdownTotal(breakdown);
    s.closingBreakdown = breakdown || [];
    s.status = 'CLOSED';
    s.closedAt = now();
    s.closedBy = req.user.id;
    const f = figures(store, s);
    res.json({
      ...sessionView(s),
      expectedCash: decimalText(f.expectedCash),
      difference: decimalText(round2(s.countedClosingAmount - f.expectedCash)),
    });
  });

  router.get('/cash-sessions/:id/summary', (req, res) => {
    const s = findSession(req);
    const f = figures(store, s);
    res.json({
      openingAmount: decimalText(s.openingAmount),
      byMethod: f.sales.map((m) => ({ method: m.method, amount: decimalText(m.amount) })),
      totalSales: decimalText(f.totalSales),
      totalExpenses: decimalText(f.totalExpenses),
      expectedCash: decimalText(f.expectedCash),
    });
  });

  router.get('/cash-sessions/:id/report', (req, res) => res.json(reportOf(store, findSession(req))));

  router.get('/cash-sessions/:id/report/export', async (req, res, next) => {
    try {
      const report = reportOf(store, findSession(req));
      const key = JSON.stringify(report);
      if (!exports.has(key)) exports.set(key, await workbookOf(report));
      const bytes = exports.get(key);
      res.set('Content-Type', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
      res.set('Content-Disposition', 'attachment; filename="cierre_de_caja.xlsx"');
      res.send(bytes);
    } catch (err) {
      next(err);
    }
  });

  // Closed sales of the branch, newest first, 30 a page: by sale number, or closed within [from, to].
  router.get('/orders/historial', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = findBranch(store, tenant, req.query.branchId);
    const pagina = req.query.pagina === undefined ? 1 : Number(req.query.pagina);
    if (!Number.isInteger(pagina) || pagina < 1) throw new HttpError(400, '"pagina" debe ser un número entero');
    let match;
    if (req.query.numero !== undefined) {
      const numero = Number(req.query.numero);
      if (!Number.isInteger(numero)) throw new HttpError(400, '"numero" debe ser un número entero');
      match = (o) => o.orderNumber === numero;
    } else {
      const from = Date.parse(req.query.from);
      const to = Date.parse(req.query.to);
      if (Number.isNaN(from) || Number.isNaN(to)) throw new HttpError(400, 'Faltan las fechas "from" y "to"');
      match = (o) => Date.parse(o.closedAt) >= from && Date.parse(o.closedAt) <= to;
    }
    const all = store.data.orders
      .filter((o) => o.tenantId === tenant.id && o.branchId === branch.id && o.status === 'CLOSED' && o.closedAt)
      .filter(match)
      .sort((a, b) => Date.parse(b.closedAt) - Date.parse(a.closedAt) || b.orderNumber - a.orderNumber);
    const ventas = all.slice((pagina - 1) * PAGE_SIZE, pagina * PAGE_SIZE).map((o) => historialEntry(store, o));
    res.json({ ventas, total: all.length, pagina, porPagina: PAGE_SIZE });
  });
}

module.exports = { cashRoutes, breakdownTotal, METHOD_NAMES, SIN_COBRO };

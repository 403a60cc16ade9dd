'use strict';

const { objectBody, nonEmptyText, optionalText, requireTenant, HttpError } = require('./common');
const { requirePermission, instant } = require('./reservations');
const { clone, newId, decimalText } = require('../store');

const METHODS = ['CASH', 'CARD', 'TRANSFER', 'OTHER'];
// What is left of a payable below a half cent is paid: the money columns keep two places.
const SALDADO = 0.005;

const cents = (n) => Math.round(Number(n) * 100);
const round2 = (n) => Math.round(n * 100) / 100;

// Days from today at the given local hour, as the instants the client reads.
function daysFrom(now, days, hour = 10) {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, hour, 0, 0, 0).toISOString();
}

// The demo's expense records: four categories (the purchase entry files stock under the one whose
// name holds "insumo"), three suppliers, and in Centro a paid bill, an overdue purchase part paid,
// one still within its term and one settled; Norte has one paid bill.
function demoExpenses(now = new Date()) {
  const tenantId = 'tenant-demo';
  const categories = [
    { id: 'expcat-insumos', tenantId, name: 'Compra de insumos' },
    { id: 'expcat-servicios', tenantId, name: 'Servicios públicos' },
    { id: 'expcat-arriendo', tenantId, name: 'Arriendo' },
    { id: 'expcat-mantenimiento', tenantId, name: 'Mantenimiento' },
  ];
  const suppliers = [
    { id: 'sup-carnes', tenantId, name: 'Carnes El Llano', phone: '3104567890', email: 'pedidos@carnesellano.co' },
    { id: 'sup-fruver', tenantId, name: 'Fruver La Cosecha', phone: '3209876543', email: null },
    { id: 'sup-lacteos', tenantId, name: 'Lácteos San Pedro', phone: null, email: null },
  ];
  const base = {
    tenantId, receiptNumber: null, invoiceNumber: null, paymentMethod: null, subtotal: null, taxes: null,
    paidFromCash: false, cashSessionId: null, aCredito: false, venceEl: null, voided: false, voidedAt: null,
    createdBy: 'user-gerente', clientRequestId: null, abonos: [], supplierId: null,
  };
  const abono = (id, amount, days, method) => ({
    id, amount, paymentMethod: method, pagadoEl: daysFrom(now, days, 15), paidFromCash: false, cashSessionId: null,
    anulado: false, createdBy: 'user-gerente',
  });
  const expenses = [
    {
      ...base, id: 'exp-demo-gas', branchId: 'branch-centro', categoryId: 'expcat-servicios', description: 'Factura del gas',
      amount: 185000, expenseDate: daysFrom(now, -3), receiptNumber: 'GN-88213', paymentMethod: 'TRANSFER',
    },
    {
      ...base, id: 'exp-demo-carnes', branchId: 'branch-centro', categoryId: 'expcat-insumos', supplierId: 'sup-carnes',
      description: 'Res y cerdo de la semana', amount: 480000, expenseDate: daysFrom(now, -20), invoiceNumber: 'CL-1042',
      aCredito: true, venceEl: daysFrom(now, -5, 23), abonos: [abono('abono-demo-carnes-1', 180000, -12, 'TRANSFER')],
    },
    {
      ...base, id: 'exp-demo-fruver', branchId: 'branch-centro', categoryId: 'expcat-insumos', supplierId: 'sup-fruver',
      description: 'Frutas y verduras', amount: 250000, expenseDate: daysFrom(now, -2), invoiceNumber: 'FC-311',
      aCredito: true, venceEl: daysFrom(now, 10, 23),
    },
    {
      ...base, id: 'exp-demo-lacteos', branchId: 'branch-centro', categoryId: 'expcat-insumos', supplierId: 'sup-lacteos',
      description: 'Quesos y crema', amount: 90000, expenseDate: daysFrom(now, -9), aCredito: true, venceEl: daysFrom(now, -1, 23),
      abonos: [abono('abono-demo-lacteos-1', 90000, -4, 'CASH')],
    },
    {
      ...base, id: 'exp-demo-norte-arriendo', branchId: 'branch-norte', categoryId: 'expcat-arriendo',
      description: 'Arriendo del local', amount: 3200000, expenseDate: daysFrom(now, -6), paymentMethod: 'TRANSFER',
    },
  ];
  // Each record its own list of payments: the spread above would have them all share one.
  return { categories, suppliers, expenses: expenses.map((e) => ({ ...e, abonos: [...e.abonos] })) };
}

// The records live in the store's data, so a reset (a new data object) brings the demo ones back.
function data(store) {
  const d = store.data;
  if (!Array.isArray(d.expenses)) {
    const demo = demoExpenses();
    d.expenseCategories = demo.categories;
    d.suppliers = demo.suppliers;
    d.expenses = demo.expenses;
  }
  if (!Array.isArray(d.expenseCategories)) d.expenseCategories = [];
  if (!Array.isArray(d.suppliers)) d.suppliers = [];
  return d;
}

const abonosQueCuentan = (e) => e.abonos.filter((a) => !a.anulado);
const abonadoCents = (e) => abonosQueCuentan(e).reduce((sum, a) => sum + cents(a.amount), 0);
const saldoOf = (e) => (e.aCredito ? Math.max(0, cents(e.amount) - abonadoCents(e)) / 100 : 0);

function userName(store, id) {
  const user = store.data.users.find((u) => u.id === id);
  return user ? user.fullName : '';
}

function expenseView(store, e) {
  const d = data(store);
  const category = d.expenseCategories.find((c) => c.id === e.categoryId);
  const supplier = e.supplierId ? d.suppliers.find((s) => s.id === e.supplierId) : null;
  return {
    id: e.id,
    branchId: e.branchId,
    categoryId: e.categoryId,
    description: e.description,
    amount: decimalText(e.amount),
    expenseDate: e.expenseDate,
    category: { id: e.categoryId, name: category ? category.name : '' },
    supplier: supplier ? { id: supplier.id, name: supplier.name } : null,
    voided: e.voided,
    receiptNumber: e.receiptNumber,
    invoiceNumber: e.invoiceNumber,
    paymentMethod: e.paymentMethod,
    subtotal: decimalText(e.subtotal),
    taxes: decimalText(e.taxes),
    paidFromCash: e.paidFromCash,
    cashSessionId: e.cashSessionId,
    aCredito: e.aCredito,
    saldo: decimalText(saldoOf(e)),
    venceEl: e.venceEl,
    createdAt: e.createdAt ?? e.expenseDate,
  };
}

function payableView(store, e) {
  const d = data(store);
  const category = d.expenseCategories.find((c) => c.id === e.categoryId);
  const supplier = e.supplierId ? d.suppliers.find((s) => s.id === e.supplierId) : null;
  return {
    id: e.id,
    description: e.description,
    supplierId: e.supplierId,
    supplierName: supplier ? supplier.name : null,
    categoryName: category ? category.name : '',
    invoiceNumber: e.invoiceNumber,
    expenseDate: e.expenseDate,
    venceEl: e.venceEl,
    amount: decimalText(e.amount),
    abonado: decimalText(abonadoCents(e) / 100),
    saldo: decimalText(saldoOf(e)),
    abonos: e.abonos.map((a) => ({
      id: a.id,
      amount: decimalText(a.amount),
      paymentMethod: a.paymentMethod,
      pagadoEl: a.pagadoEl,
      paidFromCash: a.paidFromCash,
      anulado: a.anulado,
      createdByName: userName(store, a.createdBy),
    })),
  };
}

// What left one cash session's drawer: the expenses paid from it and the payments made from it
// against payables, voided ones left out. The rows are those of the session report.
function cashExpensesOf(store, session) {
  const d = data(store);
  const rows = [];
  const row = (e, description, amount, createdBy) => {
    const category = d.expenseCategories.find((c) => c.id === e.categoryId);
    const supplier = e.supplierId ? d.suppliers.find((s) => s.id === e.supplierId) : null;
    rows.push({
      description,
      categoryName: category ? category.name : '',
      supplierName: supplier ? supplier.name : null,
      createdByName: userName(store, createdBy),
      amount: decimalText(amount),
    });
    return cents(amount);
  };
  let total = 0;
  for (const e of d.expenses) {
    if (e.tenantId !== session.tenantId || e.voided) continue;
    if (e.paidFromCash && e.cashSessionId === session.id) total += row(e, e.description, e.amount, e.createdBy);
    for (const a of e.abonos) {
      if (!a.anulado && a.paidFromCash && a.cashSessionId === session.id) {
        total += row(e, `Abono: ${e.description}`, a.amount, a.createdBy);
      }
    }
  }
  return { expenses: rows, total: total / 100 };
}

function positiveNumber(value, key) {
  if (typeof value !== 'number' || !Number.isFinite(value) || value <= 0) {
    throw new HttpError(400, `"${key}" debe ser un número mayor que cero`);
  }
  return value;
}

function optionalAmount(value, key) {
  if (value === undefined || value === null) return null;
  if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) throw new HttpError(400, `"${key}" debe ser un número positivo`);
  return value;
}

function optionalTrimmed(value, key) {
  if (!optionalText(value)) throw new HttpError(400, `"${key}" debe ser un texto`);
  const text = typeof value === 'string' ? value.trim() : '';
  return text === '' ? null : text;
}

function paymentMethodOf(value) {
  if (value === undefined || value === null) return null;
  if (!METHODS.includes(value)) throw new HttpError(400, '"paymentMethod" no es una forma de pago válida');
  return value;
}

// The expense an inventory purchase files next to its stock entry, checked before anything is
// stored: paid (with its method, and the branch's open drawer when the money left it) or owed as a
// payable. It goes under the tenant's expense category for supplies, made when there is none, so the
// purchase always counts in the profit.
function inventoryPurchase(store, { tenant, userId, branchId, compra, description }) {
  const d = data(store);
  if (compra.supplierId !== undefined && compra.supplierId !== null && !d.suppliers.some((s) => s.id === compra.supplierId && s.tenantId === tenant.id)) {
    throw new HttpError(400, 'El proveedor no existe');
  }
  const amount = positiveNumber(compra.amount, 'compra.amount');
  if (compra.aCredito !== undefined && typeof compra.aCredito !== 'boolean') throw new HttpError(400, '"compra.aCredito" debe ser true o false');
  const aCredito = compra.aCredito === true;
  let venceEl = null;
  if (compra.venceEl !== undefined && compra.venceEl !== null) {
    if (!aCredito) throw new HttpError(400, 'Solo una compra a crédito tiene fecha de vencimiento');
    const due = typeof compra.venceEl === 'string' ? Date.parse(compra.venceEl) : NaN;
    if (Number.isNaN(due)) throw new HttpError(400, '"compra.venceEl" no es una fecha válida');
    venceEl = new Date(due).toISOString();
  }
  if (compra.paidFromCash !== undefined && typeof compra.paidFromCash !== 'boolean') throw new HttpError(400, '"compra.paidFromCash" debe ser true o false');
  const paidFromCash = !aCredito && compra.paidFromCash === true;
  if (aCredito && compra.paidFromCash === true) throw new HttpError(400, 'Una compra a crédito no sale de la caja');
  const paymentMethod = aCredito ? null : paymentMethodOf(compra.paymentMethod);
  const sessions = Array.isArray(store.data.cashSessions) ? store.data.cashSessions : [];
  const open = paidFromCash ? sessions.find((s) => s.tenantId === tenant.id && s.branchId === branchId && s.status === 'OPEN') : null;
  let category = d.expenseCategories.find((c) => c.tenantId === tenant.id && c.name.toLowerCase().includes('insumo'));
  const now = new Date().toISOString();
  return {
    category: category ? null : { id: newId('expcat'), tenantId: tenant.id, name: 'Insumos' },
    expense: (categoryId) => ({
      id: newId('exp'),
      tenantId: tenant.id,
      branchId,
      categoryId,
      supplierId: compra.supplierId ?? null,
      description,
      amount,
      expenseDate: now,
      receiptNumber: optionalTrimmed(compra.receiptNumber, 'compra.receiptNumber'),
      invoiceNumber: optionalTrimmed(compra.invoiceNumber, 'compra.invoiceNumber'),
      paymentMethod,
      subtotal: null,
      taxes: null,
      paidFromCash,
      cashSessionId: open ? open.id : null,
      aCredito,
      venceEl,
      voided: false,
      voidedAt: null,
      createdBy: userId,
      createdAt: now,
      clientRequestId: null,
      abonos: [],
    }),
    existingCategoryId: category ? category.id : null,
  };
}

// Stores what inventoryPurchase checked; returns the expense's id.
function fileInventoryPurchase(store, checked) {
  const d = data(store);
  if (checked.category) d.expenseCategories.push(checked.category);
  const e = checked.expense(checked.existingCategoryId ?? checked.category.id);
  d.expenses.push(e);
  return e.id;
}

function expensesRoutes(router, { store }) {
  // A request id seen before gets its first reply back: a retry after a lost answer books nothing.
  const replayed = (res, key) => {
    const seen = store.idempotency.get(key);
    if (!seen) return false;
    res.status(seen.status).json(clone(seen.body));
    return true;
  };
  const remember = (key, status, body) => store.idempotency.set(key, { status, body: clone(body) });
  const requestId = (b, where) => {
    if (!nonEmptyText(b.clientRequestId)) throw new HttpError(400, `Falta "clientRequestId" en ${where}`);
    return b.clientRequestId;
  };

  const branchOf = (tenant, branchId) => {
    const id = typeof branchId === 'string' ? branchId : '';
    const branch = store.data.branches.find((b) => b.id === id && b.tenantId === tenant.id && b.active !== false);
    if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
    return branch;
  };
  const expenseOf = (req) => {
    const tenant = requireTenant(req, store);
    const e = data(store).expenses.find((x) => x.id === req.params.id && x.tenantId === tenant.id);
    if (!e) throw new HttpError(404, 'Gasto no encontrado');
    return e;
  };
  const cashSessions = () => (Array.isArray(store.data.cashSessions) ? store.data.cashSessions : []);

  router.get('/expenses/categories', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(data(store).expenseCategories.filter((c) => c.tenantId === tenant.id).map((c) => ({ id: c.id, name: c.name })));
  });

  router.post('/expenses/categories', (req, res) => {
    const tenant = requireTenant(req, store);
    requirePermission(req, 'expenses.manage');
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'El nombre de la categoría es obligatorio');
    const name = b.name.trim();
    const list = data(store).expenseCategories;
    if (list.some((c) => c.tenantId === tenant.id && c.name.toLowerCase() === name.toLowerCase())) {
      throw new HttpError(409, 'Ya existe una categoría con ese nombre');
    }
    const c = { id: newId('expcat'), tenantId: tenant.id, name };
    list.push(c);
    res.status(201).json({ id: c.id, name: c.name });
  });

  router.get('/suppliers', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(
      data(store)
        .suppliers.filter((s) => s.tenantId === tenant.id)
        .map((s) => ({ id: s.id, name: s.name, phone: s.phone, email: s.email })),
    );
  });

  router.post('/suppliers', (req, res) => {
    const tenant = requireTenant(req, store);
    requirePermission(req, 'expenses.manage');
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'El nombre del proveedor es obligatorio');
    const s = {
      id: newId('sup'),
      tenantId: tenant.id,
      name: b.name.trim(),
      phone: optionalTrimmed(b.phone, 'phone'),
      email: optionalTrimmed(b.email, 'email'),
    };
    if (s.email !== null && !/^[^@\s]+@[^@\s]+$/.test(s.email)) throw new HttpError(400, 'El correo del proveedor no es válido');
    data(store).suppliers.push(s);
    res.status(201).json({ id: s.id, name: s.name, phone: s.phone, email: s.email });
  });

  // The branch's expenses, voided ones included, the latest first: of one category and dated
  // within [from, to] when those are given.
  router.get('/expenses', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, req.query.branchId);
    const categoryId = typeof req.query.categoryId === 'string' ? req.query.categoryId : null;
    const from = instant(req.query.from, 'from');
    const to = instant(req.query.to, 'to');
    const list = data(store)
      .expenses.filter((e) => e.tenantId === tenant.id && e.branchId === branch.id)
      .filter((e) => categoryId === null || e.categoryId === categoryId)
      .filter((e) => (from === null || Date.parse(e.expenseDate) >= from) && (to === null || Date.parse(e.expenseDate) <= to))
      .sort((a, b) => Date.parse(b.expenseDate) - Date.parse(a.expenseDate));
    res.json(list.map((e) => expenseView(store, e)));
  });

  router.post('/expenses', (req, res) => {
    const tenant = requireTenant(req, store);
    requirePermission(req, 'expenses.manage');
    const b = objectBody(req);
    const crid = requestId(b, 'el gasto');
    const key = `expense:${tenant.id}:${crid}`;
    if (replayed(res, key)) return;

    const d = data(store);
    const branch = branchOf(tenant, b.branchId);
    if (!d.expenseCategories.some((c) => c.id === b.categoryId && c.tenantId === tenant.id)) {
      throw new HttpError(400, 'La categoría del gasto no existe');
    }
    if (b.supplierId !== undefined && b.supplierId !== null && !d.suppliers.some((s) => s.id === b.supplierId && s.tenantId === tenant.id)) {
      throw new HttpError(400, 'El proveedor no existe');
    }
    if (!nonEmptyText(b.description)) throw new HttpError(400, 'La descripción es obligatoria');
    const amount = positiveNumber(b.amount, 'amount');
    const date = typeof b.expenseDate === 'string' ? Date.parse(b.expenseDate) : NaN;
    if (Number.isNaN(date)) throw new HttpError(400, '"expenseDate" no es una fecha válida');
    if (b.aCredito !== undefined && typeof b.aCredito !== 'boolean') throw new HttpError(400, '"aCredito" debe ser true o false');
    const aCredito = b.aCredito === true;
    if (typeof b.paidFromCash !== 'boolean') throw new HttpError(400, '"paidFromCash" debe ser true o false');
    let venceEl = null;
    if (b.venceEl !== undefined && b.venceEl !== null) {
      if (!aCredito) throw new HttpError(400, 'Solo una compra a crédito tiene fecha de vencimiento');
      const due = typeof b.venceEl === 'string' ? Date.parse(b.venceEl) : NaN;
      if (Number.isNaN(due)) throw new HttpError(400, '"venceEl" no es una fecha válida');
      venceEl = new Date(due).toISOString();
    }
    if (aCredito && b.paidFromCash) throw new HttpError(400, 'Una compra a crédito no sale de la caja');
    let cashSessionId = null;
    if (b.cashSessionId !== undefined && b.cashSessionId !== null) {
      const s = cashSessions().find((x) => x.id === b.cashSessionId && x.tenantId === tenant.id && x.branchId === branch.id);
      if (!s) throw new HttpError(400, 'La caja no es de esta sucursal');
      if (!b.paidFromCash) throw new HttpError(400, 'Un gasto con caja debe salir de la caja');
      cashSessionId = s.id;
    }
    if (b.paidFromCash && cashSessionId === null) throw new HttpError(400, 'Falta la caja de la que salió el dinero');

    const e = {
      id: newId('exp'),
      tenantId: tenant.id,
      branchId: branch.id,
      categoryId: b.categoryId,
      supplierId: b.supplierId ?? null,
      description: b.description.trim(),
      amount,
      expenseDate: new Date(date).toISOString(),
      receiptNumber: optionalTrimmed(b.receiptNumber, 'receiptNumber'),
      invoiceNumber: optionalTrimmed(b.invoiceNumber, 'invoiceNumber'),
      paymentMethod: paymentMethodOf(b.paymentMethod),
      subtotal: optionalAmount(b.subtotal, 'subtotal'),
      taxes: optionalAmount(b.taxes, 'taxes'),
      paidFromCash: b.paidFromCash,
      cashSessionId,
      aCredito,
      venceEl,
      voided: false,
      voidedAt: null,
      createdBy: req.user.id,
      createdAt: new Date().toISOString(),
      clientRequestId: crid,
      abonos: [],
    };
    d.expenses.push(e);
    const body = expenseView(store, e);
    remember(key, 201, body);
    res.status(201).json(body);
  });

  // A voided expense stays on record. One with payments that still count is refused: the payments
  // go first, so no money paid disappears from the payables.
  router.patch('/expenses/:id/void', (req, res) => {
    requirePermission(req, 'expenses.void');
    const e = expenseOf(req);
    if (e.voided) throw new HttpError(409, 'El gasto ya está anulado');
    if (abonosQueCuentan(e).length > 0) throw new HttpError(409, 'Anula primero los abonos de esta compra');
    e.voided = true;
    e.voidedAt = new Date().toISOString();
    res.json(expenseView(store, e));
  });

  // The branch's credit purchases that are not voided, those still owed only unless
  // "incluirPagadas" is true; the nearest due date first, those without one last.
  router.get('/cuentas-por-pagar', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, req.query.branchId);
    const incluir = req.query.incluirPagadas;
    if (incluir !== undefined && incluir !== 'true' && incluir !== 'false') {
      throw new HttpError(400, '"incluirPagadas" debe ser true o false');
    }
    const due = (e) => (e.venceEl ? Date.parse(e.venceEl) : Infinity);
    const list = data(store)
      .expenses.filter((e) => e.tenantId === tenant.id && e.branchId === branch.id && e.aCredito && !e.voided)
      .filter((e) => incluir === 'true' || saldoOf(e) > SALDADO)
      .sort((a, b) => due(a) - due(b) || Date.parse(a.expenseDate) - Date.parse(b.expenseDate));
    res.json(list.map((e) => payableView(store, e)));
  });

  router.post('/expenses/:id/abonos', (req, res) => {
    const tenant = requireTenant(req, store);
    requirePermission(req, 'expenses.manage');
    const b = objectBody(req);
    const crid = requestId(b, 'el abono');
    const key = `abono:${tenant.id}:${crid}`;
    if (replayed(res, key)) return;

    const e = expenseOf(req);
    if (!e.aCredito || e.voided) throw new HttpError(409, 'Este gasto no es una cuenta por pagar');
    const amount = positiveNumber(b.amount, 'amount');
    if (cents(amount) > cents(saldoOf(e))) throw new HttpError(400, 'El abono supera el saldo de la cuenta');
    const paymentMethod = paymentMethodOf(b.paymentMethod);
    if (typeof b.paidFromCash !== 'boolean') throw new HttpError(400, '"paidFromCash" debe ser true o false');
    let cashSessionId = null;
    if (b.paidFromCash) {
      const open = cashSessions().find((s) => s.tenantId === tenant.id && s.branchId === e.branchId && s.status === 'OPEN');
      if (!open) throw new HttpError(409, 'No hay una caja abierta en esta sucursal');
      cashSessionId = open.id;
    }
    e.abonos.push({
      id: newId('abono'),
      amount: round2(amount),
      paymentMethod,
      pagadoEl: new Date().toISOString(),
      paidFromCash: b.paidFromCash,
      cashSessionId,
      anulado: false,
      createdBy: req.user.id,
      clientRequestId: crid,
    });
    const body = payableView(store, e);
    remember(key, 201, body);
    res.status(201).json(body);
  });

  // The payment stays on record, marked "anulado"; the payable owes its amount again.
  router.patch('/expenses/:id/abonos/:abonoId/anular', (req, res) => {
    requirePermission(req, 'expenses.void');
    const e = expenseOf(req);
    const a = e.abonos.find((x) => x.id === req.params.abonoId);
    if (!a) throw new HttpError(404, 'Abono no encontrado');
    if (a.anulado) throw new HttpError(409, 'El abono ya está anulado');
    a.anulado = true;
    res.json(payableView(store, e));
  });
}

// `expenseData` is for the routes that file an expense of their own (a stock purchase).
module.exports = { expensesRoutes, cashExpensesOf, demoExpenses, expenseData: data, SALDADO, inventoryPurchase, fileInventoryPurchase };

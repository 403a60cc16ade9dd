'use strict';

const crypto = require('node:crypto');
const { demoReservations } = require('./demo_reservations');
const { effectivePermissions } = require('./permisos');
const { demoShifts } = require('./demo_shifts');
const { demoInventario } = require('./demo_inventario');
const { billDecimals, toMinor, fromMinor } = require('./money');

// Everything the fake back end remembers lives here, so that a reset is a
// single reassignment and the control API can hand the whole thing out.
class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

// Money columns leave the service as decimal texts with two places ("32000.00"), the way its database
// driver writes them; the client reads them as numbers.
const decimalText = (n) => (n === null || n === undefined ? null : Number(n).toFixed(2));

const clone = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
const newId = (prefix) => `${prefix}-${crypto.randomUUID()}`;
const newToken = () => crypto.randomBytes(24).toString('base64url');

// The keys of the signed-in user that the client reads.
const SESSION_USER_KEYS = ['role', 'permissions', 'seccionesFijadas', 'businessName', 'email', 'isPlatformAdmin', 'userId', 'id'];

function createStore(fixture) {
  const store = {
    fixture: clone(fixture),
    data: null,
    tokens: new Map(), // token -> user id; survives resets unless asked otherwise
    idempotency: new Map(), // replay key -> { status, body }
    resetCodes: new Map(), // e-mail -> { code, expiresAt }
    files: new Map(), // site path ("/uploads/...") -> { contentType, bytes }; kept in memory only
    sitio: null, // the web site beside the REST interface: { manifiesto: object or null }
  };

  // What the web site publishes for the installed clients; the version is the client's own, so the
  // demo shows no update notice.
  const SITIO_INICIAL = { manifiesto: { version: '1.3.7', url: '/descargas/FogonaroSetup.exe' } };

  store.reset = ({ tokens = false } = {}) => {
    store.data = clone(store.fixture);
    for (const key of ['tenants', 'users', 'branches', 'tables', 'categories', 'products', 'promotions', 'customers', 'orders', 'lines', 'payments', 'balanceMovements', 'invoices']) {
      if (!Array.isArray(store.data[key])) store.data[key] = [];
    }
    // Reservations are dated: a fixture without them gets the demo ones of the day of the reset.
    if (!Array.isArray(store.data.reservations)) store.data.reservations = demoReservations();
    // Shifts too: the demo ones around the day of the reset.
    if (!Array.isArray(store.data.shifts)) store.data.shifts = demoShifts();
    // The inventory too: its lots expire counted from the day of the reset.
    if (!store.data.inventory || typeof store.data.inventory !== 'object') store.data.inventory = demoInventario();
    store.idempotency.clear();
    store.resetCodes.clear();
    store.files.clear();
    store.sitio = clone(SITIO_INICIAL);
    store.userKeys = 'all';
    if (tokens) store.tokens.clear();
  };

  store.issueToken = (user, token = newToken()) => {
    store.tokens.set(token, user.id);
    return token;
  };

  store.userForToken = (token) => {
    if (!token || !store.tokens.has(token)) return null;
    const user = store.data.users.find((u) => u.id === store.tokens.get(token));
    return user && user.active !== false ? user : null;
  };

  store.userByEmail = (email) => {
    const wanted = String(email ?? '').trim().toLowerCase();
    return store.data.users.find((u) => u.email.toLowerCase() === wanted) || null;
  };

  store.tenantOf = (user) => store.data.tenants.find((t) => t.id === user.tenantId) || null;

  store.currency = (code) => store.data.currencies.find((c) => c.code === code) || null;

  store.userView = (user) => {
    const tenant = store.tenantOf(user);
    return {
      id: user.id,
      userId: user.id,
      tenantId: user.tenantId,
      email: user.email,
      fullName: user.fullName,
      name: user.fullName,
      role: user.role,
      permissions: effectivePermissions(store, user),
      seccionesFijadas: [...(user.seccionesFijadas || [])],
      businessName: tenant ? tenant.businessName : 'Fogonaro',
      isPlatformAdmin: user.isPlatformAdmin === true,
      active: user.active !== false,
      branches: [...(user.branches || [])],
    };
  };

  // The signed-in user as the sign-in, the sign-up and the profile answer it. With userKeys 'minimas'
  // (PUT /__test/user-record) it carries only the keys the client reads of it, as a
  // server of other developers may send it: no "tenantId" among them.
  store.sessionUserView = (user) => {
    const view = store.userView(user);
    if (store.userKeys !== 'minimas') return view;
    return Object.fromEntries(SESSION_USER_KEYS.filter((k) => k in view).map((k) => [k, view[k]]));
  };

  store.settingsView = (tenant) => {
    const currency = store.currency(tenant.currencyCode) || { symbol: '$', decimals: 0 };
    return {
      businessName: tenant.businessName,
      nit: tenant.nit ?? null,
      address: tenant.address ?? null,
      phone: tenant.phone ?? null,
      logoUrl: tenant.logoUrl ?? null,
      kitchenDayStartHour: tenant.kitchenDayStartHour,
      currencyCode: tenant.currencyCode,
      symbol: currency.symbol,
      decimals: currency.decimals,
      supportedCurrencies: store.data.currencies.map((c) => ({ code: c.code, symbol: c.symbol })),
      seccionesOcultas: [...(tenant.seccionesOcultas || [])],
      denominations: [...(tenant.denominations || [])],
      puntosActivos: tenant.puntosActivos === true,
      usarSaldoAlCobrar: tenant.usarSaldoAlCobrar === true,
    };
  };

  store.branchView = (b) => ({ id: b.id, name: b.name, address: b.address ?? null, city: b.city ?? null });

  store.productById = (tenantId, id) =>
    store.data.products.find((p) => p.tenantId === tenantId && p.id === id && p.active !== false) || null;

  store.productView = (p) => ({
    id: p.id,
    categoryId: p.categoryId ?? null,
    name: p.name,
    description: p.description ?? null,
    price: decimalText(p.price),
    station: p.station,
    // The client expects each group wrapped in a join row, as an ORM would return it.
    modifierGroups: (p.modifierGroups || []).map((g) => ({
      modifierGroup: { ...clone(g), modifiers: (g.modifiers || []).map((m) => ({ ...clone(m), priceDelta: decimalText(m.priceDelta) })) },
    })),
    isCombo: p.isCombo === true,
    comboItems: (p.comboItems || []).map((item) => {
      const component = store.data.products.find((c) => c.id === item.componentProductId);
      return {
        componentProductId: item.componentProductId,
        quantity: item.quantity ?? 1,
        componentProduct: component ? { id: component.id, name: component.name } : null,
      };
    }),
    visibleEnMenuPublico: p.visibleEnMenuPublico !== false,
    imageUrl: p.imageUrl ?? null,
  });

  // A table's state follows its orders instead of being stored, so it can never drift.
  store.tableStatus = (table) =>
    store.data.orders.some((o) => o.tableId === table.id && o.status === 'OPEN') ? 'OCCUPIED' : 'AVAILABLE';

  store.tableView = (t) => ({
    id: t.id,
    branchId: t.branchId,
    name: t.name,
    capacity: t.capacity ?? null,
    status: store.tableStatus(t),
  });

  store.reservationView = (r) => {
    const table = r.tableId ? store.data.tables.find((t) => t.id === r.tableId) : null;
    return {
      id: r.id,
      branchId: r.branchId,
      tableId: r.tableId ?? null,
      table: table ? { id: table.id, name: table.name } : null,
      customerName: r.customerName,
      customerPhone: r.customerPhone,
      partySize: r.partySize,
      reservedFor: r.reservedFor,
      status: r.status,
      notes: r.notes ?? null,
    };
  };

  store.lineTotal = (line) => {
    const deltas = (line.modifiers || []).reduce((sum, m) => sum + Number(m.priceDelta || 0), 0);
    const gross = line.quantity * (Number(line.unitPrice) + deltas);
    const discount = Number(line.lineDiscount || 0);
    return gross > discount ? gross - discount : 0;
  };

  store.linesOf = (orderId) => store.data.lines.filter((l) => l.orderId === orderId);
  store.paymentsOf = (orderId) => store.data.payments.filter((p) => p.orderId === orderId);

  // The bill in whole minor units (lib/money.js): what closes an order is an integer comparison.
  store.orderMinor = (order) => {
    const decimals = billDecimals(store, order.tenantId);
    const total = store
      .linesOf(order.id)
      .filter((l) => l.status !== 'CANCELLED')
      .reduce((sum, l) => sum + toMinor(store.lineTotal(l), decimals), 0);
    const pagado = store.paymentsOf(order.id).reduce((sum, p) => sum + toMinor(p.amount, decimals), 0);
    return { decimals, total, pagado };
  };

  store.orderTotals = (order) => {
    const { decimals, total, pagado } = store.orderMinor(order);
    return {
      total: fromMinor(total, decimals),
      pagado: fromMinor(pagado, decimals),
      pendiente: total > pagado ? fromMinor(total - pagado, decimals) : 0,
    };
  };

  store.lineView = (l) => ({
    id: l.id,
    orderId: l.orderId,
    productId: l.productId,
    productName: l.productName,
    station: l.station,
    product: { id: l.productId, name: l.productName, station: l.station },
    quantity: l.quantity,
    unitPrice: l.unitPrice,
    originalUnitPrice: l.originalUnitPrice ?? null,
    lineDiscount: l.lineDiscount ?? 0,
    notes: l.notes ?? null,
    status: l.status,
    modifiers: clone(l.modifiers || []),
    clientRequestId: l.clientRequestId ?? null,
    createdAt: l.createdAt,
  });

  store.paymentView = (p) => clone(p);

  store.orderView = (o) => {
    const table = o.tableId ? store.data.tables.find((t) => t.id === o.tableId) : null;
    return {
      id: o.id,
      orderNumber: o.orderNumber,
      branchId: o.branchId,
      tableId: o.tableId ?? null,
      tableName: table ? table.name : null,
      table: table ? { id: table.id, name: table.name } : null,
      channel: o.channel,
      customerId: o.customerId ?? null,
      customerName: o.customerName ?? null,
      customerPhone: o.customerPhone ?? null,
      deliveryAddress: o.deliveryAddress ?? null,
      platformName: o.platformName ?? null,
      status: o.status,
      clientRequestId: o.clientRequestId ?? null,
      createdAt: o.createdAt,
      deliveredAt: o.deliveredAt ?? null,
      closedAt: o.closedAt ?? null,
      lines: store.linesOf(o.id).map(store.lineView),
      payments: store.paymentsOf(o.id).map(store.paymentView),
      ...store.orderTotals(o),
    };
  };

  store.reset({ tokens: true });
  return store;
}

module.exports = { createStore, HttpError, clone, newId, decimalText };

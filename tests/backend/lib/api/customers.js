'use strict';

const { newId, decimalText } = require('../store');
const { objectBody, nonEmptyText, optionalText, isText, requireTenant, HttpError } = require('./common');

// The restaurant's customers with their account (a balance with its movements) and loyalty points.
// Money leaves as decimal text with two places, the way the service's database driver writes it.
function customersRoutes(router, { store }) {
  const now = () => new Date().toISOString();

  const view = (c) => ({
    id: c.id,
    name: c.name,
    phone: c.phone,
    email: c.email ?? null,
    notes: c.notes ?? null,
    loyaltyPoints: c.loyaltyPoints ?? 0,
    balance: decimalText(c.balance ?? 0),
    createdAt: c.createdAt ?? null,
  });

  const findCustomer = (req) => {
    const tenant = requireTenant(req, store);
    const c = store.data.customers.find((x) => x.id === req.params.id && x.tenantId === tenant.id);
    if (!c) throw new HttpError(404, 'Cliente no encontrado');
    return c;
  };

  const movementView = (m) => {
    const order = m.orderId ? store.data.orders.find((o) => o.id === m.orderId) : null;
    const author = m.createdBy ? store.data.users.find((u) => u.id === m.createdBy) : null;
    return {
      id: m.id,
      amount: decimalText(m.amount),
      reason: m.reason,
      notes: m.notes ?? null,
      order: order ? { id: order.id, orderNumber: order.orderNumber } : null,
      createdBy: author ? { id: author.id, fullName: author.fullName } : null,
      createdAt: m.createdAt,
    };
  };

  // Case and accents do not matter to a person looking for "maria"; the phone matches without blanks.
  const fold = (s) =>
    String(s ?? '')
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .toLowerCase();

  router.get('/customers', (req, res) => {
    const tenant = requireTenant(req, store);
    const search = typeof req.query.search === 'string' ? fold(req.query.search.trim()) : '';
    const digits = search.replace(/\s+/g, '');
    const list = store.data.customers.filter((c) => {
      if (c.tenantId !== tenant.id) return false;
      if (search === '') return true;
      return fold(c.name).includes(search) || (digits !== '' && String(c.phone ?? '').replace(/\s+/g, '').includes(digits));
    });
    list.sort((a, b) => a.name.localeCompare(b.name, 'es'));
    res.json(list.map(view));
  });

  router.post('/customers', (req, res) => {
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa el nombre del cliente');
    if (!nonEmptyText(b.phone)) throw new HttpError(400, 'Ingresa el teléfono del cliente');
    for (const key of ['email', 'notes']) {
      if (!optionalText(b[key])) throw new HttpError(400, `"${key}" debe ser un texto`);
    }
    const customer = {
      id: newId('cust'),
      tenantId: tenant.id,
      name: b.name.trim(),
      phone: b.phone.trim(),
      email: nonEmptyText(b.email) ? b.email.trim() : null,
      notes: nonEmptyText(b.notes) ? b.notes.trim() : null,
      loyaltyPoints: 0,
      balance: 0,
      createdAt: now(),
    };
    store.data.customers.push(customer);
    res.status(201).json(view(customer));
  });

  router.get('/customers/:id', (req, res) => {
    res.json(view(findCustomer(req)));
  });

  // The customer's closed orders, newest first.
  router.get('/customers/:id/orders', (req, res) => {
    const c = findCustomer(req);
    const orders = store.data.orders
      .filter((o) => o.customerId === c.id && o.status === 'CLOSED')
      .sort((a, b) => String(b.closedAt ?? '').localeCompare(String(a.closedAt ?? '')));
    res.json(
      orders.map((o) => ({
        id: o.id,
        orderNumber: o.orderNumber,
        channel: o.channel,
        total: decimalText(store.orderTotals(o).total),
        closedAt: o.closedAt ?? null,
      })),
    );
  });

  router.get('/customers/:id/saldo', (req, res) => {
    const c = findCustomer(req);
    const movimientos = store.data.balanceMovements
      .filter((m) => m.customerId === c.id)
      .sort((a, b) => String(b.createdAt).localeCompare(String(a.createdAt)))
      .map(movementView);
    res.json({ balance: decimalText(c.balance ?? 0), movimientos });
  });

  // A manual movement: a positive amount is credit taken in, a negative one a debt written down.
  router.post('/customers/:id/saldo', (req, res) => {
    const c = findCustomer(req);
    const b = objectBody(req);
    if (typeof b.amount !== 'number' || !Number.isFinite(b.amount) || b.amount === 0) {
      throw new HttpError(400, 'El monto debe ser un número distinto de cero');
    }
    if (!optionalText(b.notes)) throw new HttpError(400, '"notes" debe ser un texto');
    c.balance = Math.round(((c.balance ?? 0) + b.amount) * 100) / 100;
    store.data.balanceMovements.push({
      id: newId('mov'),
      customerId: c.id,
      amount: b.amount,
      reason: 'manual',
      notes: nonEmptyText(b.notes) ? b.notes.trim() : null,
      orderId: null,
      createdBy: req.user.id,
      createdAt: now(),
    });
    res.status(201).json(view(c));
  });

  router.post('/customers/:id/loyalty-adjustment', (req, res) => {
    const c = findCustomer(req);
    const b = objectBody(req);
    if (!Number.isInteger(b.points) || b.points === 0) throw new HttpError(400, 'Los puntos deben ser un número entero distinto de cero');
    if (!isText(b.reason)) throw new HttpError(400, '"reason" debe ser un texto');
    const points = (c.loyaltyPoints ?? 0) + b.points;
    if (points < 0) throw new HttpError(400, 'El cliente no tiene tantos puntos');
    c.loyaltyPoints = points;
    res.status(201).json(view(c));
  });
}

module.exports = { customersRoutes };

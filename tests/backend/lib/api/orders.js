'use strict';

const { newId, clone } = require('../store');
const { objectBody, nonEmptyText, optionalText, isText, requireTenant, HttpError } = require('./common');
const { deductSale } = require('./inventory');
const { billDecimals, toMinor, fromMinor, paidMinor } = require('../money');
const { priceLine } = require('../precios');

const CHANNELS = ['DINE_IN', 'TAKEOUT', 'DELIVERY', 'PLATFORM', 'COUNTER'];
const LINE_STATUSES = ['PENDING', 'PREPARING', 'READY', 'DELIVERED', 'CANCELLED'];
const PAYMENT_METHODS = ['CASH', 'CARD', 'TRANSFER', 'OTHER', 'SALDO', 'CORTESIA', 'NO_PAGO'];
const CUSTOMER_FIELDS = ['customerName', 'customerPhone', 'deliveryAddress', 'platformName'];

function ordersRoutes(router, { store, realtime }) {
  const now = () => new Date().toISOString();

  // The client replays queued requests after a time-out that may have reached us,
  // so a clientRequestId seen before gets the very first reply back, untouched.
  const idempotent = (res, key, produce) => {
    const seen = store.idempotency.get(key);
    if (seen) {
      res.status(seen.status).json(clone(seen.body));
      return;
    }
    const { status, body, after } = produce();
    store.idempotency.set(key, { status, body: clone(body) });
    res.status(status).json(body);
    if (after) after();
  };

  const findOrder = (req) => {
    const tenant = requireTenant(req, store);
    const order = store.data.orders.find((o) => o.id === req.params.id && o.tenantId === tenant.id);
    if (!order) throw new HttpError(404, 'Pedido no encontrado');
    return order;
  };

  const requireClientRequestId = (value, where) => {
    if (!nonEmptyText(value)) throw new HttpError(400, `Falta "clientRequestId" en ${where}`);
    return value;
  };

  // Checks every requested line before anything is stored, so a bad line refuses the whole request.
  const prepareLines = (tenantId, requested) => {
    if (!Array.isArray(requested)) throw new HttpError(400, '"lines" debe ser una lista');
    return requested.map((l, i) => {
      if (l === null || typeof l !== 'object' || Array.isArray(l)) throw new HttpError(400, `La línea ${i + 1} no es un objeto`);
      const product = isText(l.productId) ? store.productById(tenantId, l.productId) : null;
      if (!product) throw new HttpError(400, `Producto no encontrado: ${l.productId}`);
      if (!Number.isInteger(l.quantity) || l.quantity < 1) throw new HttpError(400, `Cantidad inválida en la línea ${i + 1}`);
      if (!optionalText(l.notes)) throw new HttpError(400, `Las notas de la línea ${i + 1} deben ser texto`);
      const ids = l.modifierIds ?? [];
      if (!Array.isArray(ids) || !ids.every(isText)) throw new HttpError(400, `"modifierIds" inválido en la línea ${i + 1}`);
      const options = (product.modifierGroups || []).flatMap((g) => g.modifiers || []);
      const modifiers = ids.map((id) => {
        const option = options.find((m) => m.id === id);
        if (!option) throw new HttpError(400, `La opción ${id} no pertenece a ${product.name}`);
        return { id: option.id, name: option.name, priceDelta: option.priceDelta };
      });
      return {
        clientRequestId: requireClientRequestId(l.clientRequestId, `la línea ${i + 1}`),
        product,
        quantity: l.quantity,
        notes: l.notes ?? null,
        modifiers,
      };
    });
  };

  // Returns the line views; a line whose clientRequestId is already known is not added again. Each
  // new line is priced with the restaurant's promotions in force now, as the till prices its cart.
  const storeLines = (order, prepared) => {
    const promotions = store.data.promotions.filter((x) => x.tenantId === order.tenantId);
    const at = new Date();
    return prepared.map((p) => {
      const key = `line:${order.tenantId}:${p.clientRequestId}`;
      const knownId = store.idempotency.get(key)?.body;
      const known = knownId && store.data.lines.find((l) => l.id === knownId);
      if (known) return { line: known, isNew: false };
      const price = priceLine(promotions, p.product, p.quantity, at);
      const line = {
        id: newId('line'),
        orderId: order.id,
        productId: p.product.id,
        productName: p.product.name,
        station: p.product.station,
        quantity: p.quantity,
        unitPrice: price.unitPrice,
        // The list price only where a promotion lowered the unit price.
        originalUnitPrice: price.unitPrice < price.originalUnitPrice ? price.originalUnitPrice : null,
        lineDiscount: price.lineDiscount,
        notes: p.notes,
        status: 'PENDING',
        modifiers: p.modifiers,
        clientRequestId: p.clientRequestId,
        createdAt: now(),
      };
      store.data.lines.push(line);
      store.idempotency.set(key, { status: 201, body: line.id });
      return { line, isNew: true };
    });
  };

  const orderEvent = (type, order, extra = {}) => {
    const view = store.orderView(order);
    realtime.toBranch(order.branchId, type, {
      type,
      ...view,
      order: view,
      orderId: order.id,
      branchId: order.branchId,
      ...extra,
    });
  };

  router.get('/orders', (req, res) => {
    const tenant = requireTenant(req, store);
    const q = req.query;
    const text = (v) => (typeof v === 'string' ? v : undefined);
    const instant = (name) => {
      const v = text(q[name]);
      if (v === undefined) return undefined;
      const t = Date.parse(v);
      if (Number.isNaN(t)) throw new HttpError(400, `Fecha inválida en "${name}"`);
      return t;
    };
    const branchId = text(q.branchId);
    const status = text(q.status);
    const desde = instant('desde');
    const hasta = instant('hasta');
    const sinTerminar = text(q.sinTerminar) === 'true';
    const list = store.data.orders.filter((o) => {
      if (o.tenantId !== tenant.id) return false;
      if (branchId !== undefined && o.branchId !== branchId) return false;
      if (status !== undefined && o.status !== status) return false;
      const created = Date.parse(o.createdAt);
      if (desde !== undefined && created < desde) return false;
      if (hasta !== undefined && created > hasta) return false;
      // Unfinished takeout and delivery: not cancelled, and either unpaid or not handed over yet.
      if (sinTerminar && (o.channel === 'DINE_IN' || o.status === 'CANCELLED' || (o.status !== 'OPEN' && o.deliveredAt))) {
        return false;
      }
      return true;
    });
    res.json(list.map(store.orderView));
  });

  router.get('/orders/:id', (req, res) => {
    res.json(store.orderView(findOrder(req)));
  });

  router.post('/orders', (req, res) => {
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const crid = requireClientRequestId(b.clientRequestId, 'el pedido');
    idempotent(res, `order:${tenant.id}:${crid}`, () => {
      const branch = store.data.branches.find((x) => x.id === b.branchId && x.tenantId === tenant.id && x.active !== false);
      if (!branch) throw new HttpError(400, 'Sucursal no encontrada');
      const channel = b.channel ?? 'DINE_IN';
      if (!CHANNELS.includes(channel)) throw new HttpError(400, `Canal desconocido: ${channel}`);
      let table = null;
      if (b.tableId !== undefined && b.tableId !== null) {
        table = store.data.tables.find((t) => t.id === b.tableId && t.branchId === branch.id && t.active !== false);
        if (!table) throw new HttpError(400, 'Mesa no encontrada en esta sucursal');
      }
      for (const key of CUSTOMER_FIELDS) {
        if (!optionalText(b[key])) throw new HttpError(400, `"${key}" debe ser un texto`);
      }
      const prepared = prepareLines(tenant.id, b.lines ?? []);
      const number = store.data.orders.filter((o) => o.tenantId === tenant.id).reduce((m, o) => Math.max(m, o.orderNumber), 0) + 1;
      const order = {
        id: newId('order'),
        tenantId: tenant.id,
        branchId: branch.id,
        orderNumber: number,
        tableId: table ? table.id : null,
        channel,
        ...Object.fromEntries(CUSTOMER_FIELDS.map((k) => [k, b[k] ?? null])),
        status: 'OPEN',
        clientRequestId: crid,
        createdAt: now(),
        deliveredAt: null,
        closedAt: null,
        createdBy: req.user.id,
      };
      store.data.orders.push(order);
      storeLines(order, prepared);
      return { status: 201, body: store.orderView(order), after: () => orderEvent('order.created', order) };
    });
  });

  router.post('/orders/:id/lines', (req, res) => {
    const order = findOrder(req);
    const b = objectBody(req);
    if (!Array.isArray(b.lines) || b.lines.length === 0) throw new HttpError(400, 'Agrega al menos una línea');
    const crids = b.lines.map((l, i) => requireClientRequestId(l && l.clientRequestId, `la línea ${i + 1}`));
    idempotent(res, `lines:${order.id}:${crids.join(',')}`, () => {
      if (order.status !== 'OPEN') throw new HttpError(409, 'El pedido ya está cerrado');
      const stored = storeLines(order, prepareLines(order.tenantId, b.lines));
      const views = stored.map((s) => store.lineView(s.line));
      const added = stored.filter((s) => s.isNew).map((s) => store.lineView(s.line));
      const after = () => {
        if (added.length === 0) return;
        realtime.toBranch(order.branchId, 'order.line.added', {
          type: 'order.line.added',
          orderId: order.id,
          branchId: order.branchId,
          tableId: order.tableId,
          lines: added,
        });
      };
      return { status: 201, body: views, after };
    });
  });

  const changeLineStatus = (req, res, status) => {
    const order = findOrder(req);
    const line = store.data.lines.find((l) => l.id === req.params.lineId && l.orderId === order.id);
    if (!line) throw new HttpError(404, 'Línea no encontrada');
    line.status = status;
    line.statusChangedAt = now();
    const view = store.lineView(line);
    res.json(view);
    realtime.toBranch(order.branchId, 'order.line.status_changed', {
      type: 'order.line.status_changed',
      ...view,
      orderId: order.id,
      orderLineId: line.id,
      status,
      branchId: order.branchId,
    });
  };

  router.patch('/orders/:id/lines/:lineId/status', (req, res) => {
    const b = objectBody(req);
    if (!LINE_STATUSES.includes(b.status)) throw new HttpError(400, `Estado desconocido: ${b.status}`);
    changeLineStatus(req, res, b.status);
  });

  router.patch('/orders/:id/lines/:lineId/cancel', (req, res) => changeLineStatus(req, res, 'CANCELLED'));

  router.patch('/orders/:id/delivered', (req, res) => {
    const order = findOrder(req);
    if (order.status === 'CANCELLED') throw new HttpError(409, 'El pedido está cancelado');
    order.deliveredAt = order.deliveredAt ?? now();
    res.json(store.orderView(order));
  });

  router.patch('/orders/:id/customer', (req, res) => {
    const order = findOrder(req);
    const b = objectBody(req);
    if (!nonEmptyText(b.customerId)) throw new HttpError(400, 'Falta "customerId"');
    const customer = store.data.customers.find((c) => c.id === b.customerId && c.tenantId === order.tenantId);
    if (!customer) throw new HttpError(404, 'Cliente no encontrado');
    order.customerId = customer.id;
    if (!nonEmptyText(order.customerName)) order.customerName = customer.name;
    if (!nonEmptyText(order.customerPhone)) order.customerPhone = customer.phone ?? null;
    res.json(store.orderView(order));
  });

  // The document the client prints and shows as the receipt of one order.
  router.get('/orders/:id/receipt', (req, res) => {
    const order = findOrder(req);
    const tenant = store.data.tenants.find((t) => t.id === order.tenantId) || {};
    const branch = store.data.branches.find((b) => b.id === order.branchId) || {};
    const table = order.tableId ? store.data.tables.find((t) => t.id === order.tableId) : null;
    const waiter = store.data.users.find((u) => u.id === order.createdBy);
    const lines = store
      .linesOf(order.id)
      .filter((l) => l.status !== 'CANCELLED')
      .map((l) => ({
        quantity: l.quantity,
        productName: l.productName,
        unitPrice: l.unitPrice,
        ...(l.originalUnitPrice !== null && l.originalUnitPrice !== undefined ? { originalUnitPrice: l.originalUnitPrice } : {}),
        lineDiscount: l.lineDiscount ?? 0,
        lineTotal: store.lineTotal(l),
        modifiers: (l.modifiers || []).map((m) => ({ name: m.name })),
      }));
    const payments = store.paymentsOf(order.id).map((p) => ({
      method: p.method,
      amount: p.amount,
      ...(p.tenderedAmount !== null && p.tenderedAmount !== undefined ? { tenderedAmount: p.tenderedAmount } : {}),
      changeDue: p.change ?? 0,
      nota: p.nota ?? null,
    }));
    const totals = store.orderTotals(order);
    res.json({
      business: {
        name: tenant.businessName ?? null,
        branchAddress: branch.address ?? null,
        address: tenant.address ?? null,
        nit: tenant.nit ?? null,
        phone: tenant.phone ?? null,
      },
      orderNumber: order.orderNumber,
      channel: order.channel,
      tableName: table ? table.name : null,
      customerName: order.customerName ?? null,
      platformName: order.platformName ?? null,
      waiterName: waiter ? waiter.fullName : '',
      lines,
      total: totals.total,
      payments,
      changeDue: payments.reduce((sum, p) => sum + p.changeDue, 0),
    });
  });

  router.post('/orders/:id/payments', (req, res) => {
    const order = findOrder(req);
    const b = objectBody(req);
    const crid = requireClientRequestId(b.clientRequestId, 'el pago');
    idempotent(res, `payment:${order.tenantId}:${crid}`, () => {
      if (!PAYMENT_METHODS.includes(b.method)) throw new HttpError(400, `Forma de pago desconocida: ${b.method}`);
      if (typeof b.amount !== 'number' || !Number.isFinite(b.amount) || b.amount < 0) {
        throw new HttpError(400, 'El monto debe ser un número positivo');
      }
      if (b.tenderedAmount !== undefined && (typeof b.tenderedAmount !== 'number' || !Number.isFinite(b.tenderedAmount))) {
        throw new HttpError(400, '"tenderedAmount" debe ser un número');
      }
      if (!optionalText(b.nota)) throw new HttpError(400, '"nota" debe ser un texto');
      if (order.status !== 'OPEN') throw new HttpError(409, 'El pedido ya está cerrado');
      // A payment with the balance takes at most what the order's customer has. Without a linked
      // customer it is booked as before, with no account to move.
      // Booked in whole minor units: what the amount pays to the unit, a fraction of one dropped.
      const decimals = billDecimals(store, order.tenantId);
      const units = paidMinor(b.amount, decimals);
      const amount = fromMinor(units, decimals);
      let customer = null;
      if (b.method === 'SALDO' && order.customerId) {
        customer = store.data.customers.find((c) => c.id === order.customerId && c.tenantId === order.tenantId) ?? null;
        if (customer && units > toMinor(customer.balance, decimals)) {
          throw new HttpError(409, 'El saldo a favor del cliente no alcanza para este pago');
        }
      }

      const payment = {
        id: newId('payment'),
        orderId: order.id,
        method: b.method,
        amount,
        tenderedAmount: b.tenderedAmount ?? null,
        change:
          typeof b.tenderedAmount === 'number' && paidMinor(b.tenderedAmount, decimals) > units
            ? fromMinor(paidMinor(b.tenderedAmount, decimals) - units, decimals)
            : 0,
        nota: b.nota ?? null,
        clientRequestId: crid,
        createdAt: now(),
        createdBy: req.user.id,
      };
      store.data.payments.push(payment);
      if (customer) {
        customer.balance = fromMinor(toMinor(customer.balance, decimals) - units, decimals);
        store.data.balanceMovements.push({
          id: newId('mov'),
          customerId: customer.id,
          amount: -amount,
          reason: 'pago',
          notes: null,
          orderId: order.id,
          createdBy: req.user.id,
          createdAt: now(),
        });
      }
      const minor = store.orderMinor(order);
      const orderClosed = minor.pagado >= minor.total;
      const totals = store.orderTotals(order);
      if (orderClosed) {
        order.status = 'CLOSED';
        order.closedAt = now();
        // Inside the idempotent reply, so a repeated payment never deducts the sale twice.
        deductSale(store, order);
      }
      const body = { payment: store.paymentView(payment), orderId: order.id, orderClosed, ...totals, order: store.orderView(order) };
      const after = orderClosed
        ? () => orderEvent('order.closed', order, { tableId: order.tableId, status: 'CLOSED' })
        : undefined;
      return { status: 201, body, after };
    });
  });
}

module.exports = { ordersRoutes };

'use strict';

const { newId } = require('./store');

// Demo closed sales of branch Centro from earlier today, so that "Historial" has something to find:
// table sales, a counter sale and one paid with two methods. Made at start-up, not read from the
// fixture, so that their times are recent.
const DEMO = [
  { key: 'mesa-2', channel: 'DINE_IN', tableId: 'table-centro-2', minutes: 180, pays: [['CASH', 1]],
    lines: [['prod-ajiaco', 2], ['prod-limonada', 2]] },
  { key: 'mostrador', channel: 'COUNTER', customerName: 'Laura Gómez', minutes: 150, pays: [['CARD', 1]],
    lines: [['prod-churrasco', 1]] },
  { key: 'mesa-4', channel: 'DINE_IN', tableId: 'table-centro-4', minutes: 95, pays: [['CASH', 0.5], ['CARD', 0.5]],
    lines: [['prod-bandeja', 3], ['prod-gaseosa', 3], ['prod-tres-leches', 1]] },
];

// How much to squeeze a stretch of `spanMs` before `now` so that it stays inside today (local time,
// as the client's "Hoy" reads it): 1 most of the day, less in the hours just after midnight.
function escalaDentroDeHoy(now, spanMs) {
  const desdeMedianoche = now - new Date(now).setHours(0, 0, 0, 0);
  return Math.min(1, (desdeMedianoche * 0.9) / spanMs);
}

function seedDemoVentas(store, now = Date.now()) {
  const escala = escalaDentroDeHoy(now, Math.max(...DEMO.map((d) => d.minutes)) * 60000);
  const at = (minutesAgo) => new Date(now - minutesAgo * 60000 * escala).toISOString();
  const tenantId = 'tenant-demo';
  for (const d of DEMO) {
    const id = `order-demo-venta-${d.key}`;
    if (store.data.orders.some((o) => o.id === id)) continue;
    const number = store.data.orders.filter((o) => o.tenantId === tenantId).reduce((m, o) => Math.max(m, o.orderNumber), 0) + 1;
    const order = {
      id,
      tenantId,
      branchId: 'branch-centro',
      orderNumber: number,
      tableId: d.tableId ?? null,
      channel: d.channel,
      customerName: d.customerName ?? null,
      customerPhone: null,
      deliveryAddress: null,
      platformName: null,
      status: 'CLOSED',
      clientRequestId: null,
      createdAt: at(d.minutes),
      // A counter sale is handed over as it is charged.
      deliveredAt: d.channel === 'COUNTER' ? at(d.minutes - 30) : null,
      closedAt: at(d.minutes - 30),
      createdBy: d.channel === 'DINE_IN' ? 'user-mesero' : 'user-cajero',
    };
    store.data.orders.push(order);
    for (const [productId, quantity] of d.lines) {
      const product = store.productById(tenantId, productId);
      store.data.lines.push({
        id: newId('line'), orderId: id, productId, productName: product.name, station: product.station, quantity,
        unitPrice: product.price, originalUnitPrice: null, lineDiscount: 0, notes: null, status: 'DELIVERED',
        modifiers: [], clientRequestId: null, createdAt: order.createdAt,
      });
    }
    const { total } = store.orderTotals(order);
    for (const [method, share] of d.pays) {
      store.data.payments.push({
        id: newId('payment'), orderId: id, method, amount: Math.round(total * share), tenderedAmount: null, change: 0,
        nota: null, clientRequestId: null, createdAt: order.closedAt, createdBy: 'user-cajero',
      });
    }
  }
}

// POST /__test/demo/ventas: the demo sales added to the current data; with {"cuantas": n} instead,
// n closed cash sales of branch Centro one second apart, the newest a second ago (paging tests),
// closer together just after midnight so that all of them fall on today.
function ventasRouter({ store }) {
  const express = require('express');
  const router = express.Router();
  router.post('/demo/ventas', (req, res) => {
    const n = req.body && Number.isInteger(req.body.cuantas) ? req.body.cuantas : null;
    if (n === null) {
      seedDemoVentas(store);
      return res.status(201).json({});
    }
    const now = Date.now();
    const escala = escalaDentroDeHoy(now, (n + 1) * 1000);
    for (let i = 0; i < n; i++) {
      const number = store.data.orders.reduce((m, o) => Math.max(m, o.orderNumber), 0) + 1;
      const closedAt = new Date(now - (i + 1) * 1000 * escala).toISOString();
      const id = newId('order');
      store.data.orders.push({
        id, tenantId: 'tenant-demo', branchId: 'branch-centro', orderNumber: number, tableId: null, channel: 'COUNTER',
        customerName: null, status: 'CLOSED', createdAt: closedAt, deliveredAt: closedAt, closedAt, createdBy: 'user-cajero',
      });
      store.data.payments.push({ id: newId('payment'), orderId: id, method: 'CASH', amount: 1000, createdAt: closedAt });
    }
    return res.status(201).json({});
  });
  return router;
}

module.exports = { seedDemoVentas, ventasRouter };

'use strict';

const express = require('express');
const { newId } = require('./store');

// Demo takeout, delivery and platform orders of branch Centro, one in each state the list tells
// apart: open (takeout, delivery, platform without a name), charged and not handed over (delivery, a
// platform order), and handed over but unpaid (takeout). They are made, not read from the fixture, so
// that their times are recent and their totals follow the menu's prices.
const DEMO = [
  { key: 'llevar-abierto', channel: 'TAKEOUT', customerName: 'Camilo Rojas', customerPhone: '3001112233', minutes: 4,
    lines: [['prod-ajiaco', 1], ['prod-limonada', 1]] },
  { key: 'domicilio-abierto', channel: 'DELIVERY', customerName: 'Marta Díaz', customerPhone: '3114445566',
    deliveryAddress: 'Calle 45 # 12-30, apto 502', minutes: 9, lines: [['prod-bandeja', 2], ['prod-gaseosa', 2]] },
  { key: 'plataforma-abierto', channel: 'PLATFORM', platformName: 'Rappi', minutes: 14,
    lines: [['prod-churrasco', 1]] },
  { key: 'domicilio-cobrado', channel: 'DELIVERY', customerName: 'Julián Ortiz', customerPhone: '3207778899',
    deliveryAddress: 'Carrera 7 # 72-15', minutes: 22, paid: 'CASH', lines: [['prod-ajiaco', 2]] },
  { key: 'plataforma-cobrado', channel: 'PLATFORM', platformName: 'Uber Eats', minutes: 27, paid: 'OTHER',
    lines: [['prod-tres-leches', 1], ['prod-jugo-lulo', 1]] },
  { key: 'llevar-entregado', channel: 'TAKEOUT', customerName: 'Sofía Peña', customerPhone: '3156667788', minutes: 35,
    deliveredMinutes: 5, lines: [['prod-obleas', 2]] },
];

function seedDemoDomicilios(store, now = Date.now()) {
  const at = (minutesAgo) => new Date(now - minutesAgo * 60000).toISOString();
  const tenantId = 'tenant-demo';
  const made = [];
  for (const d of DEMO) {
    const id = `order-demo-${d.key}`;
    if (store.data.orders.some((o) => o.id === id)) continue;
    const number = store.data.orders.filter((o) => o.tenantId === tenantId).reduce((m, o) => Math.max(m, o.orderNumber), 0) + 1;
    const order = {
      id,
      tenantId,
      branchId: 'branch-centro',
      orderNumber: number,
      tableId: null,
      channel: d.channel,
      customerName: d.customerName ?? null,
      customerPhone: d.customerPhone ?? null,
      deliveryAddress: d.deliveryAddress ?? null,
      platformName: d.platformName ?? null,
      status: 'OPEN',
      clientRequestId: null,
      createdAt: at(d.minutes),
      deliveredAt: d.deliveredMinutes === undefined ? null : at(d.deliveredMinutes),
      closedAt: null,
      createdBy: 'user-cajero',
    };
    store.data.orders.push(order);
    for (const [productId, quantity] of d.lines) {
      const product = store.productById(tenantId, productId);
      store.data.lines.push({
        id: newId('line'),
        orderId: id,
        productId,
        productName: product.name,
        station: product.station,
        quantity,
        unitPrice: product.price,
        originalUnitPrice: null,
        lineDiscount: 0,
        notes: null,
        status: 'READY',
        modifiers: [],
        clientRequestId: null,
        createdAt: order.createdAt,
      });
    }
    if (d.paid) {
      const { total } = store.orderTotals(order);
      store.data.payments.push({
        id: newId('payment'),
        orderId: id,
        method: d.paid,
        amount: total,
        tenderedAmount: null,
        change: 0,
        nota: null,
        clientRequestId: null,
        createdAt: at(d.minutes - 2),
        createdBy: 'user-cajero',
      });
      order.status = 'CLOSED';
      order.closedAt = at(d.minutes - 2);
    }
    made.push(order);
  }
  return made.map(store.orderView);
}

// POST /__test/demo/domicilios: the demo orders added to the current data (again after a reset).
function demoRouter({ store }) {
  const router = express.Router();
  router.post('/demo/domicilios', (req, res) => res.status(201).json(seedDemoDomicilios(store)));
  return router;
}

module.exports = { seedDemoDomicilios, demoRouter, DEMO_DOMICILIOS: DEMO };

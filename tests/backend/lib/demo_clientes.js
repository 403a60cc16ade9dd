'use strict';

const { newId } = require('./store');

// Demo customers whose screens show every part: Marta Gómez has twelve account movements (the detail
// page shows the first eight) and owes money; Ana Rojas, already in the fixture, has two closed orders
// of branch Centro. Times are made recent when seeded; records already there are left alone.
function seedDemoClientes(store, now = Date.now()) {
  const at = (horas) => new Date(now - horas * 3600000).toISOString();
  const tenantId = 'tenant-demo';
  if (!store.data.customers.some((c) => c.id === 'cust-marta')) {
    const montos = [-12000, 5000, -8500, 20000, -4000, -15000, 3000, -2500, 10000, -6000, -1000, -9000];
    store.data.customers.push({
      id: 'cust-marta', tenantId, name: 'Marta Gómez', phone: '315 2223344', email: null, notes: 'Paga los viernes',
      loyaltyPoints: 45, balance: montos.reduce((s, m) => s + m, 0), createdAt: at(24 * 40),
    });
    montos.forEach((amount, i) => {
      store.data.balanceMovements.push({
        id: `mov-marta-${i + 1}`, customerId: 'cust-marta', amount, reason: 'manual',
        notes: amount < 0 ? `Fiado del almuerzo ${i + 1}` : `Abono ${i + 1}`, orderId: null,
        createdBy: i % 2 === 0 ? 'user-cajero' : 'user-admin', createdAt: at(24 * (12 - i)),
      });
    });
  }
  const cerrados = [
    { key: 'ana-1', horas: 30, lines: [['prod-ajiaco', 2], ['prod-limonada', 2]] },
    { key: 'ana-2', horas: 80, lines: [['prod-bandeja', 1]] },
  ];
  for (const d of cerrados) {
    const id = `order-demo-${d.key}`;
    if (store.data.orders.some((o) => o.id === id)) continue;
    if (!d.lines.every(([p]) => store.productById(tenantId, p))) continue;
    const number = store.data.orders.filter((o) => o.tenantId === tenantId).reduce((m, o) => Math.max(m, o.orderNumber), 0) + 1;
    const order = {
      id, tenantId, branchId: 'branch-centro', orderNumber: number, tableId: null, channel: 'COUNTER',
      customerId: 'cust-ana', customerName: 'Ana Rojas', customerPhone: null, deliveryAddress: null, platformName: null,
      status: 'CLOSED', clientRequestId: null, createdAt: at(d.horas + 1), deliveredAt: at(d.horas), closedAt: at(d.horas),
      createdBy: 'user-cajero',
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
  }
}

module.exports = { seedDemoClientes };

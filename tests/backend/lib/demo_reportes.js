'use strict';

const { expenseData, cashExpensesOf } = require('./api/expenses');
const { demoInventario } = require('./demo_inventario');

// Six weeks of the demo restaurant's life in both branches, so that the reports of this month (and
// of the last thirty days) have something to say: closed orders with their lines and payments (a few
// courtesies and bills nobody paid among them), a closed cash session per branch and past day whose
// count is nearly always right, expenses of every category (some paid out of the drawer, some bought
// on credit and still owed) and the stock movements of those days. The same day of the start gives the
// same records: the numbers come from a fixed seed, the times from today's date.

const DAYS = 45;
const TENANT = 'tenant-demo';
const PREFIX = 'order-rep-';

// A small, fixed pseudo-random sequence (mulberry32).
function sequence(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const pick = (list) => list[Math.floor(next() * list.length)];
  // `weights`: [[value, weight], ...]
  const weighted = (weights) => {
    const total = weights.reduce((s, [, w]) => s + w, 0);
    let r = next() * total;
    for (const [value, w] of weights) {
      r -= w;
      if (r < 0) return value;
    }
    return weights[weights.length - 1][0];
  };
  return { next, int, pick, weighted };
}

const BRANCHES = [
  { id: 'branch-centro', key: 'centro', orders: [11, 17], opening: 200000, tables: ['1', '2', '3', '4', '5', 'terraza-1', 'terraza-2', 'barra'] },
  { id: 'branch-norte', key: 'norte', orders: [6, 11], opening: 150000, tables: ['1', '2', '3', '4', '5', 'terraza-1', 'barra'] },
];
const PRODUCTS = [
  ['prod-bandeja', 9], ['prod-ajiaco', 8], ['prod-churrasco', 6], ['prod-combo-ajiaco', 3], ['prod-limonada', 8],
  ['prod-jugo-lulo', 6], ['prod-gaseosa', 7], ['prod-tres-leches', 4], ['prod-obleas', 2],
];
const CHANNELS = [['DINE_IN', 56], ['COUNTER', 18], ['TAKEOUT', 12], ['DELIVERY', 14]];
const METHODS = [['CASH', 44], ['CARD', 36], ['TRANSFER', 15], ['OTHER', 3], ['SPLIT', 2]];
const CUSTOMERS = ['Laura Gómez', 'Camilo Rojas', 'Sofía Peña', 'Julián Ortiz', 'Marta Díaz', 'Diego Salazar', 'Paula Herrera', 'Andrés Mejía'];
const ADDRESSES = ['Calle 45 # 12-30', 'Carrera 7 # 72-15', 'Calle 100 # 19-54', 'Carrera 11 # 86-20', 'Calle 26 # 68-35'];
// [ingredient, quantity per purchase, unit cost, supplier or null]
const PURCHASES = [
  ['ing-carne-res', 10, 32000, 'sup-carnes'], ['ing-pollo', 6, 18000, 'sup-carnes'], ['ing-leche', 12, 4200, 'sup-lacteos'],
  ['ing-queso', 3, 21000, 'sup-lacteos'], ['ing-tomate', 8, 3800, 'sup-fruver'], ['ing-cebolla', 5, 2900, 'sup-fruver'],
  ['ing-gaseosa', 48, 1800, null], ['ing-huevo', 60, 550, null],
];

const NOTHING = { pedidos: 0, sesiones: 0, gastos: 0, movimientos: 0 };

// Answers what it added: nothing when the month is there already or cannot be made.
function seedDemoReportes(store, now = new Date()) {
  if (store.data.orders.some((o) => o.id.startsWith(PREFIX))) return NOTHING;
  if (!store.data.inventory || typeof store.data.inventory !== 'object') store.data.inventory = demoInventario();
  // A saved state whose menu, stock or expense categories were changed gets no month rather than a
  // half-made one.
  const ingredientIds = [...PURCHASES.map(([id]) => id), 'prep-hogao', 'ing-carne-res', 'ing-gaseosa', 'ing-leche', 'ing-pollo', 'ing-queso', 'ing-tomate'];
  const categoryIds = ['expcat-insumos', 'expcat-servicios', 'expcat-arriendo', 'expcat-mantenimiento'];
  const ready =
    PRODUCTS.every(([id]) => store.productById(TENANT, id)) &&
    ingredientIds.every((id) => store.data.inventory.ingredients.some((i) => i.id === id)) &&
    BRANCHES.every((b) => b.tables.every((name) => store.data.tables.some((t) => t.id === `table-${b.key}-${name}`))) &&
    categoryIds.every((id) => expenseData(store).expenseCategories.some((c) => c.id === id));
  if (!ready) return NOTHING;
  const rnd = sequence(20240117);
  const nowMs = now.getTime();
  const at = (day, hour, minute = 0) => new Date(now.getFullYear(), now.getMonth(), now.getDate() + day, hour, minute, 0, 0);
  const iso = (d) => d.toISOString();
  const inv = store.data.inventory;
  const ingredient = (id) => inv.ingredients.find((i) => i.id === id);
  const cost = (id) => ingredient(id).costPerUnit;

  // Orders first, in the order they closed, so their numbers run with time.
  const made = [];
  for (let day = -DAYS; day <= 0; day++) {
    const weekday = at(day, 12).getDay();
    const busy = weekday === 5 || weekday === 6 ? 1.35 : weekday === 1 ? 0.8 : 1;
    for (const b of BRANCHES) {
      const count = Math.round(rnd.int(b.orders[0], b.orders[1]) * busy);
      for (let n = 0; n < count; n++) {
        const lunch = rnd.next() < 0.55;
        const opened = at(day, lunch ? rnd.int(11, 14) : rnd.int(18, 21), rnd.int(0, 59));
        const closed = new Date(opened.getTime() + rnd.int(20, 75) * 60000);
        const channel = rnd.weighted(CHANNELS);
        const lines = [];
        const lineCount = rnd.weighted([[1, 3], [2, 5], [3, 4], [4, 2]]);
        for (let l = 0; l < lineCount; l++) {
          const productId = rnd.weighted(PRODUCTS);
          const quantity = rnd.weighted([[1, 10], [2, 5], [3, 1]]);
          const same = lines.find((x) => x.productId === productId);
          if (same) same.quantity += quantity;
          else lines.push({ productId, quantity });
        }
        const roll = rnd.next();
        const settle = roll < 0.025 ? 'CORTESIA' : roll < 0.04 ? 'NO_PAGO' : rnd.weighted(METHODS);
        const customer = channel === 'DINE_IN' ? null : channel === 'COUNTER' && rnd.next() < 0.6 ? null : rnd.pick(CUSTOMERS);
        if (closed.getTime() > nowMs - 5 * 60000) continue;
        made.push({
          b, day, opened, closed, channel, lines, settle, customer,
          table: channel === 'DINE_IN' ? `table-${b.key}-${rnd.pick(b.tables)}` : null,
          address: channel === 'DELIVERY' ? rnd.pick(ADDRESSES) : null,
          waiter: channel === 'DINE_IN' ? 'user-mesero' : 'user-cajero',
          cashier: b.key === 'norte' && rnd.next() < 0.4 ? 'user-gerente' : 'user-cajero',
        });
      }
    }
  }
  made.sort((x, y) => x.closed - y.closed);

  let number = store.data.orders.filter((o) => o.tenantId === TENANT).reduce((m, o) => Math.max(m, o.orderNumber), 0);
  let seq = 0;
  const movements = [];
  const movement = (branchId, ingredientId, type, quantity, reason, when, createdBy, extra = {}) => {
    seq += 1;
    movements.push({
      id: `mov-rep-${seq}`, tenantId: TENANT, branchId, ingredientId, type, quantity: Math.round(quantity * 1e6) / 1e6,
      reason, createdAt: iso(when), createdBy, unitCost: cost(ingredientId), ...extra,
    });
  };
  for (const m of made) {
    number += 1;
    const id = `${PREFIX}${m.b.key}-${number}`;
    const order = {
      id, tenantId: TENANT, branchId: m.b.id, orderNumber: number, tableId: m.table, channel: m.channel,
      customerName: m.customer, customerPhone: null, deliveryAddress: m.address, platformName: null, status: 'CLOSED',
      clientRequestId: null, createdAt: iso(m.opened), deliveredAt: m.channel === 'DINE_IN' ? null : iso(m.closed),
      closedAt: iso(m.closed), createdBy: m.waiter,
    };
    store.data.orders.push(order);
    m.lines.forEach((l, k) => {
      const product = store.productById(TENANT, l.productId);
      store.data.lines.push({
        id: `line-rep-${number}-${k + 1}`, orderId: id, productId: product.id, productName: product.name, station: product.station,
        quantity: l.quantity, unitPrice: product.price, originalUnitPrice: null, lineDiscount: 0, notes: null, status: 'DELIVERED',
        modifiers: [], clientRequestId: null, createdAt: iso(m.opened),
      });
    });
    const { total } = store.orderTotals(order);
    const pay = (method, amount, k) => {
      store.data.payments.push({
        id: `payment-rep-${number}-${k}`, orderId: id, method, amount, tenderedAmount: null, change: 0,
        nota: method === 'CORTESIA' ? 'Cortesía de la casa' : method === 'NO_PAGO' ? 'Se fue sin pagar' : null,
        clientRequestId: null, createdAt: iso(m.closed), createdBy: m.cashier,
      });
    };
    if (m.settle === 'SPLIT') {
      const cash = Math.round(total / 2 / 1000) * 1000;
      pay('CASH', cash, 1);
      pay('CARD', total - cash, 2);
    } else {
      pay(m.settle, total, 1);
    }
    // What the sale took from stock, as the close of a real order books it.
    const needed = new Map();
    const consume = (productId, units) => {
      const p = store.productById(TENANT, productId);
      if (p.isCombo) {
        for (const item of p.comboItems) consume(item.componentProductId, units * (item.quantity ?? 1));
        return;
      }
      for (const r of inv.recipes.filter((x) => x.productId === productId)) {
        needed.set(r.ingredientId, (needed.get(r.ingredientId) || 0) + r.quantityPerUnit * units);
      }
    };
    for (const l of m.lines) consume(l.productId, l.quantity);
    for (const [ingredientId, quantity] of needed) movement(m.b.id, ingredientId, 'VENTA', quantity, `Venta ${id}`, m.closed, m.cashier);
  }

  // A closed drawer per branch and past day, opened before lunch and closed after dinner.
  if (!Array.isArray(store.data.cashSessions)) store.data.cashSessions = [];
  const sessions = [];
  for (let day = -DAYS; day < 0; day++) {
    for (const b of BRANCHES) {
      const s = {
        id: `caja-rep-${b.key}-${DAYS + day}`, tenantId: TENANT, branchId: b.id, status: 'CLOSED', openingAmount: b.opening,
        openingBreakdown: [], openedAt: iso(at(day, 10, 30)), openedBy: 'user-cajero', closedAt: iso(at(day, 23, 15)),
        closedBy: b.key === 'norte' ? 'user-gerente' : 'user-cajero', countedClosingAmount: null, closingBreakdown: [],
      };
      store.data.cashSessions.push(s);
      sessions.push({ s, b, day });
    }
  }
  const sessionOf = (branchId, day) => sessions.find((x) => x.b.id === branchId && x.day === day)?.s ?? null;

  // Expenses: the purchases that fill the stock, the month's bills, rent and a repair now and then.
  const d = expenseData(store);
  const base = {
    tenantId: TENANT, receiptNumber: null, invoiceNumber: null, paymentMethod: null, subtotal: null, taxes: null,
    paidFromCash: false, cashSessionId: null, aCredito: false, venceEl: null, voided: false, voidedAt: null,
    createdBy: 'user-gerente', clientRequestId: null, abonos: [], supplierId: null,
  };
  let expenseSeq = 0;
  let skipped = 0;
  // `hour` is an hour of the day, or the very moment.
  const expense = (b, day, hour, fields) => {
    expenseSeq += 1;
    const when = hour instanceof Date ? hour : at(day, hour, rnd.int(0, 50));
    const e = { ...base, abonos: [], id: `exp-rep-${expenseSeq}`, branchId: b.id, expenseDate: iso(when), createdAt: iso(new Date(when.getTime() + rnd.int(5, 240) * 60000)), ...fields };
    if (when.getTime() > nowMs) {
      skipped += 1; // later today: not spent yet
      return null;
    }
    if (e.createdAt > iso(now)) e.createdAt = iso(now);
    d.expenses.push(e);
    return e;
  };
  for (let day = -DAYS; day <= 0; day++) {
    for (const b of BRANCHES) {
      // Purchases on Mondays and Thursdays, fewer in Norte.
      const weekday = at(day, 12).getDay();
      if (weekday !== 1 && weekday !== 4) continue;
      const list = b.key === 'centro' ? PURCHASES : PURCHASES.filter((_, k) => k % 2 === 0);
      for (const [ingredientId, quantity, unitCost, supplierId] of list) {
        const when = at(day, 9, rnd.int(0, 45));
        const amount = Math.round((quantity * unitCost * (0.95 + rnd.next() * 0.1)) / 100) * 100;
        const i = ingredient(ingredientId);
        const session = sessionOf(b.id, day);
        const how = rnd.weighted([['TRANSFER', 5], ['CASH_DRAWER', session ? 3 : 0], ['CREDIT', supplierId ? 2 : 0]]);
        const invoice = rnd.int(1000, 9999);
        if (when.getTime() > nowMs) continue;
        const e = expense(b, day, when, {
          categoryId: 'expcat-insumos', supplierId, description: `Compra de ${quantity} ${i.unit} de ${i.name}`, amount,
          invoiceNumber: supplierId ? `F-${invoice}` : null,
          paymentMethod: how === 'TRANSFER' ? 'TRANSFER' : how === 'CASH_DRAWER' ? 'CASH' : null,
          paidFromCash: how === 'CASH_DRAWER', cashSessionId: how === 'CASH_DRAWER' ? session.id : null,
          aCredito: how === 'CREDIT', venceEl: how === 'CREDIT' ? iso(at(day + 15, 23)) : null,
        });
        movement(b.id, ingredientId, 'ENTRADA', quantity, 'Compra', when, 'user-gerente', { unitCost: amount / quantity, compra: { amount, expenseId: e.id } });
      }
    }
  }
  // Credit purchases of the first weeks are paid off; the rest stays owed, some of it overdue.
  for (const e of d.expenses.filter((x) => x.id.startsWith('exp-rep-') && x.aCredito)) {
    if (Date.parse(e.expenseDate) < at(-25, 0).getTime()) {
      e.abonos.push({
        id: `abono-rep-${e.id.slice(8)}`, amount: e.amount, paymentMethod: 'TRANSFER', pagadoEl: iso(new Date(Date.parse(e.venceEl) - 86400000)),
        paidFromCash: false, cashSessionId: null, anulado: false, createdBy: 'user-gerente',
      });
    }
  }
  const firstOfMonth = (offset) => new Date(now.getFullYear(), now.getMonth() + offset, 1);
  const dayOffset = (date) => Math.round((new Date(date.getFullYear(), date.getMonth(), date.getDate(), 12) - at(0, 12)) / 86400000);
  for (const offset of [-1, 0]) {
    const first = dayOffset(firstOfMonth(offset));
    if (first < -DAYS) continue;
    for (const b of BRANCHES) {
      const rent = b.key === 'centro' ? 4500000 : null; // Norte's rent is already among the demo expenses
      if (rent && first + 2 <= 0) {
        expense(b, first + 2, 10, { categoryId: 'expcat-arriendo', description: 'Arriendo del local', amount: rent, paymentMethod: 'TRANSFER', receiptNumber: `AR-${firstOfMonth(offset).getFullYear()}${String(firstOfMonth(offset).getMonth() + 1).padStart(2, '0')}` });
      }
      const bills = [['Energía eléctrica', b.key === 'centro' ? 680000 : 410000, 8], ['Acueducto', b.key === 'centro' ? 210000 : 130000, 11], ['Internet y teléfono', 120000, 5]];
      for (const [description, amount, dom] of bills) {
        if (first + dom - 1 > 0) continue;
        const subtotal = Math.round(amount / 1.19);
        expense(b, first + dom - 1, 11, {
          categoryId: 'expcat-servicios', description, amount, subtotal, taxes: amount - subtotal, paymentMethod: 'TRANSFER',
          receiptNumber: `SP-${rnd.int(10000, 99999)}`,
        });
      }
    }
  }
  for (let day = -DAYS + 3; day <= 0; day += rnd.int(6, 11)) {
    const b = rnd.pick(BRANCHES);
    const session = sessionOf(b.id, day);
    expense(b, day, 16, {
      categoryId: 'expcat-mantenimiento', description: rnd.pick(['Arreglo de la nevera', 'Gas para la estufa', 'Destape del lavaplatos', 'Bombillos y cableado']),
      amount: rnd.int(4, 30) * 5000, paymentMethod: 'CASH', paidFromCash: session !== null, cashSessionId: session ? session.id : null,
      receiptNumber: rnd.next() < 0.5 ? `R-${rnd.int(100, 999)}` : null,
    });
  }

  // Waste, counts and batches of sauce now and then.
  for (let day = -DAYS; day <= 0; day++) {
    for (const b of BRANCHES) {
      if (rnd.next() < 0.22) {
        const [ingredientId, quantity] = rnd.pick([['ing-tomate', 0.8], ['ing-leche', 1], ['ing-pollo', 0.4], ['ing-queso', 0.25]]);
        const when = at(day, 22, rnd.int(0, 40));
        if (when.getTime() < nowMs) movement(b.id, ingredientId, 'MERMA', -quantity, rnd.pick(['Se dañó', 'Vencido', 'Se cayó']), when, 'user-cocina');
      }
      const weekday = at(day, 12).getDay();
      if (weekday === 0) {
        const when = at(day, 21, 50);
        const counts = [['ing-carne-res', rnd.int(-6, 3) / 10], ['ing-gaseosa', rnd.int(-3, 2)]];
        for (const [ingredientId, delta] of counts) {
          if (delta !== 0 && when.getTime() < nowMs) movement(b.id, ingredientId, 'AJUSTE', delta, 'Conteo físico', when, 'user-gerente');
        }
      }
      if (b.key === 'centro' && day % 3 === 0) {
        const when = at(day, 8, 30);
        if (when.getTime() < nowMs) {
          const prep = ingredient('prep-hogao');
          for (const c of prep.componentes) movement(b.id, c.componentId, 'PRODUCCION', -c.quantity, `Producción de ${prep.name}`, when, 'user-cocina');
          movement(b.id, prep.id, 'PRODUCCION', prep.batchYield, null, when, 'user-cocina');
        }
      }
    }
  }
  inv.movements.push(...movements.sort((x, y) => Date.parse(x.createdAt) - Date.parse(y.createdAt)));

  // Each drawer's count: what it should hold, and now and then a few pesos more or less.
  for (const { s } of sessions) {
    const from = Date.parse(s.openedAt);
    const to = Date.parse(s.closedAt);
    const orders = new Set(store.data.orders.filter((o) => o.branchId === s.branchId).map((o) => o.id));
    const cash = store.data.payments
      .filter((p) => orders.has(p.orderId) && p.method === 'CASH' && Date.parse(p.createdAt) >= from && Date.parse(p.createdAt) <= to)
      .reduce((sum, p) => sum + p.amount, 0);
    const expected = s.openingAmount + cash - cashExpensesOf(store, s).total;
    s.countedClosingAmount = expected + rnd.weighted([[0, 16], [-2000, 2], [500, 1], [-10000, 1]]);
  }
  return { pedidos: made.length, sesiones: sessions.length, gastos: expenseSeq - skipped, movimientos: movements.length };
}

// POST /__test/demo/reportes: the same month added to the current data, for tests and pictures
// without --demo; {"ahora": ISO instant} makes it end at that moment instead of now.
function reportesRouter({ store }) {
  const express = require('express');
  const router = express.Router();
  router.post('/demo/reportes', (req, res) => {
    const b = req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {};
    let now = new Date();
    if (b.ahora !== undefined) {
      const ms = typeof b.ahora === 'string' ? Date.parse(b.ahora) : NaN;
      if (Number.isNaN(ms)) return res.status(400).json({ message: '"ahora" no es una fecha válida' });
      now = new Date(ms);
    }
    return res.status(201).json(seedDemoReportes(store, now));
  });
  return router;
}

module.exports = { seedDemoReportes, reportesRouter };

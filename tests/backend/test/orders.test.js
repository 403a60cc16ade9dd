'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

let t;
let token;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(async () => {
  await t.control('POST', '/reset');
  token = await t.tokenFor('mesero@demo.fogonaro.co');
});

const newOrder = (crid, lines) => ({
  branchId: 'branch-centro',
  tableId: 'table-centro-terraza-1',
  channel: 'DINE_IN',
  clientRequestId: crid,
  lines,
});

test('a repeated POST /orders returns the first reply and registers nothing more', async () => {
  const body = newOrder('ord-1', [
    { productId: 'prod-churrasco', quantity: 2, modifierIds: ['mod-tres-cuartos', 'mod-aguacate'], clientRequestId: 'l-1' },
    { productId: 'prod-limonada', quantity: 1, notes: 'sin hielo', clientRequestId: 'l-2' },
  ]);
  const first = await t.api('POST', '/orders', { token, body });
  const again = await t.api('POST', '/orders', { token, body });

  assert.equal(first.status, 201);
  assert.equal(again.status, first.status);
  assert.equal(again.text, first.text);
  // Priced with the demo's promotions: $5.000 off the churrasco, 10 % off the lemonade.
  assert.equal(first.json.total, 2 * (37000 + 3500) + 8100);
  assert.deepEqual(
    first.json.lines.map((l) => [l.clientRequestId, l.productName, l.status]),
    [
      ['l-1', 'Churrasco', 'PENDING'],
      ['l-2', 'Limonada de coco', 'PENDING'],
    ],
  );

  const state = (await t.control('GET', '/state')).json;
  assert.equal(state.orders.length, 1);
  assert.equal(state.lines.length, 2);
  const tables = await t.api('GET', '/tables?branchId=branch-centro', { token });
  assert.equal(tables.json.find((x) => x.id === 'table-centro-terraza-1').status, 'OCCUPIED');
});

test('a refused order registers nothing, so the same clientRequestId may succeed later', async () => {
  const bad = newOrder('ord-2', [{ productId: 'prod-inexistente', quantity: 1, clientRequestId: 'l-9' }]);
  assert.equal((await t.api('POST', '/orders', { token, body: bad })).status, 400);
  const good = newOrder('ord-2', [{ productId: 'prod-gaseosa', quantity: 1, clientRequestId: 'l-9' }]);
  assert.equal((await t.api('POST', '/orders', { token, body: good })).status, 201);
  assert.equal((await t.control('GET', '/state')).json.orders.length, 1);
});

test('lines and payments are idempotent too, and full payment closes the order', async () => {
  const order = (await t.api('POST', '/orders', { token, body: newOrder('ord-3', []) })).json;
  const lines = { lines: [{ productId: 'prod-ajiaco', quantity: 1, clientRequestId: 'l-a' }] };
  const added = await t.api('POST', `/orders/${order.id}/lines`, { token, body: lines });
  const addedAgain = await t.api('POST', `/orders/${order.id}/lines`, { token, body: lines });
  assert.equal(added.status, 201);
  assert.equal(addedAgain.text, added.text);
  assert.deepEqual(added.json.map((l) => l.clientRequestId), ['l-a']);

  const cashier = await t.tokenFor('cajero@demo.fogonaro.co');
  const pay = (crid, amount) =>
    t.api('POST', `/orders/${order.id}/payments`, { token: cashier, body: { method: 'CASH', amount, clientRequestId: crid } });
  const partial = await pay('p-1', 10000);
  const partialAgain = await pay('p-1', 10000);
  assert.equal(partial.json.orderClosed, false);
  assert.equal(partialAgain.text, partial.text);
  const rest = await pay('p-2', 18000);
  assert.equal(rest.json.orderClosed, true);

  const state = (await t.control('GET', '/state')).json;
  assert.equal(state.lines.length, 1);
  assert.deepEqual(state.payments.map((p) => p.amount), [10000, 18000]);
  assert.equal(state.orders[0].status, 'CLOSED');
  assert.equal((await pay('p-3', 1)).status, 409);
});

test('GET /orders filters by branch, status, instants and unfinished takeout', async () => {
  const cashier = await t.tokenFor('cajero@demo.fogonaro.co');
  const mesa = (await t.api('POST', '/orders', { token, body: newOrder('o-mesa', []) })).json;
  const llevar = (
    await t.api('POST', '/orders', {
      token: cashier,
      body: { branchId: 'branch-centro', channel: 'TAKEOUT', customerName: 'Ana', clientRequestId: 'o-llevar', lines: [] },
    })
  ).json;
  const norte = (
    await t.api('POST', '/orders', { token, body: { branchId: 'branch-norte', channel: 'COUNTER', clientRequestId: 'o-n', lines: [] } })
  ).json;
  const future = encodeURIComponent(new Date(Date.now() + 60_000).toISOString());
  const cases = [
    ['/orders?branchId=branch-centro&status=OPEN', [mesa.id, llevar.id]],
    ['/orders?branchId=branch-norte', [norte.id]],
    [`/orders?branchId=branch-centro&status=OPEN&desde=${future}`, []],
    [`/orders?branchId=branch-centro&hasta=${future}`, [mesa.id, llevar.id]],
    ['/orders?branchId=branch-centro&sinTerminar=true', [llevar.id]],
    ['/orders?branchId=branch-centro&status=CLOSED', []],
  ];
  for (const [path, ids] of cases) {
    const res = await t.api('GET', path, { token });
    assert.deepEqual(res.json.map((o) => o.id), ids, path);
  }
  assert.equal((await t.api('GET', '/orders?branchId=branch-centro&desde=ayer', { token })).status, 400);
});

test('lines are priced by the product and its options, cancelled lines leave the total, payments close', async () => {
  const order = (
    await t.api('POST', '/orders', {
      token,
      body: newOrder('o-precio', [
        { productId: 'prod-churrasco', quantity: 2, modifierIds: ['mod-aguacate'], clientRequestId: 'pl-1' },
        { productId: 'prod-gaseosa', quantity: 3, clientRequestId: 'pl-2' },
      ]),
    })
  ).json;
  // The demo's promotions: $5.000 off the churrasco (the option is not discounted), the soda 2x1.
  assert.deepEqual(
    order.lines.map((l) => [l.unitPrice, l.lineDiscount, l.modifiers.map((m) => m.priceDelta)]),
    [
      [37000, 0, [3500]],
      [4500, 4500, []],
    ],
  );
  assert.equal(order.total, 2 * (37000 + 3500) + 3 * 4500 - 4500);

  const gaseosa = order.lines[1];
  const cancelled = await t.api('PATCH', `/orders/${order.id}/lines/${gaseosa.id}/cancel`, { token, body: {} });
  assert.equal(cancelled.json.status, 'CANCELLED');
  const after = (await t.api('GET', `/orders/${order.id}`, { token })).json;
  assert.equal(after.total, 2 * (37000 + 3500));
  assert.equal((await t.api('PATCH', `/orders/${order.id}/lines/linea-inventada/status`, { token, body: { status: 'READY' } })).status, 404);
  assert.equal((await t.api('PATCH', `/orders/${order.id}/lines/${gaseosa.id}/status`, { token, body: { status: 'LISTO' } })).status, 400);

  const pay = (crid, amount) =>
    t.api('POST', `/orders/${order.id}/payments`, { token, body: { method: 'CASH', amount, tenderedAmount: 100000, clientRequestId: crid } });
  const first = await pay('pp-1', 50000);
  assert.deepEqual([first.json.orderClosed, first.json.pendiente], [false, 31000]);
  const last = await pay('pp-2', 31000);
  assert.deepEqual([last.json.orderClosed, last.json.order.status], [true, 'CLOSED']);
});

test('a customer is linked to an order of the same restaurant only', async () => {
  const order = (await t.api('POST', '/orders', { token, body: newOrder('o-cliente', []) })).json;
  const linked = await t.api('PATCH', `/orders/${order.id}/customer`, { token, body: { customerId: 'cust-ana' } });
  assert.equal(linked.status, 200);
  assert.deepEqual([linked.json.customerId, linked.json.customerName], ['cust-ana', 'Ana Rojas']);
  for (const [body, status] of [
    [{ customerId: 'cust-inventado' }, 404],
    [{}, 400],
    [{ customerId: 5 }, 400],
  ]) {
    assert.equal((await t.api('PATCH', `/orders/${order.id}/customer`, { token, body })).status, status, JSON.stringify(body));
  }
  assert.equal((await t.api('PATCH', '/orders/order-inventado/customer', { token, body: { customerId: 'cust-ana' } })).status, 404);
});

test('delivered stamps the order once and keeps it listed as unfinished until it is paid', async () => {
  const body = {
    branchId: 'branch-centro',
    channel: 'DELIVERY',
    customerName: 'Luis',
    clientRequestId: 'o-dom',
    lines: [{ productId: 'prod-ajiaco', quantity: 1, clientRequestId: 'dl-1' }],
  };
  const order = (await t.api('POST', '/orders', { token, body })).json;
  const first = await t.api('PATCH', `/orders/${order.id}/delivered`, { token, body: {} });
  assert.equal(first.json.status, 'OPEN');
  assert.ok(first.json.deliveredAt);
  const again = await t.api('PATCH', `/orders/${order.id}/delivered`, { token, body: {} });
  assert.equal(again.json.deliveredAt, first.json.deliveredAt);
  const unfinished = async () => (await t.api('GET', '/orders?branchId=branch-centro&sinTerminar=true', { token })).json.map((o) => o.id);
  assert.deepEqual(await unfinished(), [order.id]);
  await t.api('POST', `/orders/${order.id}/payments`, { token, body: { method: 'CARD', amount: 28000, clientRequestId: 'dp-1' } });
  assert.deepEqual(await unfinished(), []);
});

test('the receipt carries the business, the lines with their totals and the payments', async () => {
  const order = (
    await t.api('POST', '/orders', {
      token,
      body: newOrder('o-recibo', [
        { productId: 'prod-churrasco', quantity: 1, modifierIds: ['mod-huevo'], clientRequestId: 'rl-1' },
        { productId: 'prod-limonada', quantity: 2, clientRequestId: 'rl-2' },
        { productId: 'prod-gaseosa', quantity: 1, clientRequestId: 'rl-3' },
      ]),
    })
  ).json;
  await t.api('PATCH', `/orders/${order.id}/lines/${order.lines[2].id}/cancel`, { token, body: {} });
  await t.api('POST', `/orders/${order.id}/payments`, {
    token,
    body: { method: 'CASH', amount: 55200, tenderedAmount: 70000, clientRequestId: 'rp-1' },
  });
  const receipt = (await t.api('GET', `/orders/${order.id}/receipt`, { token })).json;
  assert.deepEqual(receipt.business, {
    name: 'Fogonaro Demo',
    branchAddress: 'Calle 12 # 4-35',
    address: 'Calle 12 # 4-35, Bogotá',
    nit: '900123456-7',
    phone: '601 3456789',
  });
  assert.deepEqual(
    [receipt.orderNumber, receipt.channel, receipt.tableName, receipt.waiterName],
    [order.orderNumber, 'DINE_IN', 'Terraza 1', 'Julián Ospina'],
  );
  assert.deepEqual(
    receipt.lines.map((l) => [l.quantity, l.productName, l.lineTotal, l.modifiers.map((m) => m.name)]),
    [
      [1, 'Churrasco', 37000 + 2000, ['Huevo frito']],
      [2, 'Limonada de coco', 2 * 8100, []],
    ],
  );
  assert.equal(receipt.total, 55200);
  assert.deepEqual(receipt.payments.map((p) => [p.method, p.amount, p.tenderedAmount, p.changeDue]), [['CASH', 55200, 70000, 14800]]);
  assert.equal((await t.api('GET', '/orders/order-inventado/receipt', { token })).status, 404);
});

test('sign-in, sign-up and password reset flows', async () => {
  const wrong = await t.api('POST', '/auth/login', { body: { email: 'admin@demo.fogonaro.co', password: 'nope' } });
  assert.equal(wrong.status, 401);
  assert.equal(typeof wrong.json.message, 'string');

  const signup = {
    businessName: 'La Fonda',
    adminEmail: 'dueno@lafonda.co',
    adminPassword: 'secreta123',
    adminFullName: 'Dueño',
  };
  const created = await t.api('POST', '/auth/register-tenant', { body: signup });
  assert.equal(created.status, 201);
  assert.equal(created.json.user.role, 'ADMIN');
  assert.equal(created.json.user.businessName, 'La Fonda');
  assert.deepEqual((await t.api('GET', '/branches', { token: created.json.accessToken })).json, []);
  assert.equal((await t.api('POST', '/auth/register-tenant', { body: signup })).status, 409);

  const forgot = await t.api('POST', '/auth/forgot-password', { body: { email: 'cocina@demo.fogonaro.co' } });
  assert.equal(typeof forgot.json.mensaje, 'string');
  const code = (await t.control('GET', '/reset-codes')).json['cocina@demo.fogonaro.co'];
  assert.match(code, /^\d{6}$/);
  const reset = (codigo) => t.api('POST', '/auth/reset-password', { body: { codigo, nuevaClave: 'nueva-clave' } });
  assert.equal((await reset(code)).status, 200);
  assert.equal((await reset(code)).status, 400, 'a code works once');
  const login = await t.api('POST', '/auth/login', { body: { email: 'cocina@demo.fogonaro.co', password: 'nueva-clave' } });
  assert.equal(login.status, 200);
});

test('a SALDO payment takes the linked customer balance, once, and never beyond it', async () => {
  const cashier = await t.tokenFor('cajero@demo.fogonaro.co');
  const order = (
    await t.api('POST', '/orders', {
      token,
      body: newOrder('ord-saldo', [{ productId: 'prod-ajiaco', quantity: 2, clientRequestId: 'ls-1' }]),
    })
  ).json;
  const pay = (body) => t.api('POST', `/orders/${order.id}/payments`, { token: cashier, body });

  // Without a linked customer no account moves.
  assert.equal((await pay({ method: 'SALDO', amount: 1000, clientRequestId: 'ps-0' })).status, 201);
  assert.equal((await t.control('GET', '/state')).json.balanceMovements.filter((m) => m.reason === 'pago').length, 0);

  assert.equal((await t.api('PATCH', `/orders/${order.id}/customer`, { token: cashier, body: { customerId: 'cust-ana' } })).status, 200);
  const mas = await pay({ method: 'SALDO', amount: 25000.01, clientRequestId: 'ps-1' });
  assert.equal(mas.status, 409);
  assert.equal(mas.json.message, 'El saldo a favor del cliente no alcanza para este pago');

  const body = { method: 'SALDO', amount: 20000, clientRequestId: 'ps-2' };
  assert.equal((await pay(body)).status, 201);
  assert.equal((await pay(body)).status, 201); // the same payment again
  const state = (await t.control('GET', '/state')).json;
  assert.equal(state.customers.find((c) => c.id === 'cust-ana').balance, 5000);
  const pagos = state.balanceMovements.filter((m) => m.customerId === 'cust-ana' && m.reason === 'pago');
  assert.deepEqual(pagos.map((m) => [m.amount, m.orderId]), [[-20000, order.id]]);

  const cuenta = (await t.api('GET', '/customers/cust-ana/saldo', { token: cashier })).json;
  assert.equal(cuenta.balance, '5000.00');
  assert.deepEqual(cuenta.movimientos[0].order, { id: order.id, orderNumber: order.orderNumber });
  assert.equal((await pay({ method: 'SALDO', amount: 5000.01, clientRequestId: 'ps-3' })).status, 409);
  assert.equal((await pay({ method: 'SALDO', amount: 5000, clientRequestId: 'ps-4' })).status, 201);
});

test('payments are summed in minor units: a bill paid to the cent closes, a fraction of a cent pays nothing', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  assert.equal((await t.api('PUT', '/tenants/settings', { token: admin, body: { currencyCode: 'USD' } })).status, 200);
  const product = async (name, price) =>
    (await t.api('POST', '/menu/products', { token: admin, body: { name, price, station: 'BAR' } })).json.id;
  const dime = await product('Chicle', 0.1);
  const eleven = await product('Caramelo', 0.11);
  const cashier = await t.tokenFor('cajero@demo.fogonaro.co');
  const order = async (crid, lines) => (await t.api('POST', '/orders', { token, body: newOrder(crid, lines) })).json;
  const pay = (o, crid, amount) =>
    t.api('POST', `/orders/${o.id}/payments`, { token: cashier, body: { method: 'CASH', amount, clientRequestId: crid } });

  // 3 × 0.10 is 0.30000000000000004 in binary: paid 0.30 it is paid in full.
  const three = await order('ord-cent-1', [{ productId: dime, quantity: 3, clientRequestId: 'lc-1' }]);
  assert.equal(three.total, 0.3);
  assert.equal((await pay(three, 'pc-1', 0.3)).json.orderClosed, true);

  // 0.41 less 0.10 worked out in binary is 0.30999999999999994: it books 0.30, a cent stays owed.
  const split = await order('ord-cent-2', [
    { productId: dime, quantity: 3, clientRequestId: 'lc-2' },
    { productId: eleven, quantity: 1, clientRequestId: 'lc-3' },
  ]);
  assert.equal(split.total, 0.41);
  assert.equal((await pay(split, 'pc-2', 0.41 - 0.1)).json.orderClosed, false);
  const open = await pay(split, 'pc-3', 0.1);
  assert.equal(open.json.orderClosed, false);
  assert.deepEqual([open.json.pagado, open.json.pendiente], [0.4, 0.01]);
  assert.equal(open.json.payment.amount, 0.1);
  const closed = await pay(split, 'pc-4', 0.01);
  assert.equal(closed.json.orderClosed, true);
  const state = (await t.control('GET', '/state')).json;
  assert.deepEqual(state.payments.filter((p) => p.orderId === split.id).map((p) => p.amount), [0.3, 0.1, 0.01]);
});

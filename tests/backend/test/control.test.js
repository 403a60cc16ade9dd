'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

let t;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));

test('scripts with times answer in registration order, then the real route answers', async () => {
  await t.control('POST', '/script', { method: 'POST', path: '/auth/login', status: 503, body: { message: 'primero' }, times: 1 });
  await t.control('POST', '/script', { method: 'post', path: '/auth/login', status: 400, body: { message: ['a', 'b'] }, times: 1 });
  const login = { email: 'admin@demo.fogonaro.co', password: 'demo1234' };

  const replies = [];
  for (let i = 0; i < 3; i++) replies.push(await t.api('POST', '/auth/login', { body: login }));

  assert.deepEqual(
    replies.map((r) => [r.status, r.json.message]),
    [
      [503, 'primero'],
      [400, ['a', 'b']],
      [200, undefined],
    ],
  );
  assert.equal(typeof replies[2].json.accessToken, 'string');
});

test('script path matching: exact path, query-qualified url, and wildcard segments', async () => {
  const cases = [
    { script: '/tables', request: '/tables?branchId=branch-centro', hit: true },
    { script: '/tables?branchId=branch-norte', request: '/tables?branchId=branch-centro', hit: false },
    { script: '/tables?branchId=branch-norte', request: '/tables?branchId=branch-norte', hit: true },
    { script: '/orders/:id/lines', request: '/orders/abc/lines', hit: true },
    { script: '/orders/*/lines', request: '/orders/abc/payments', hit: false },
  ];
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  for (const c of cases) {
    await t.control('POST', '/reset');
    await t.control('POST', '/script', { method: '*', path: c.script, status: 299, body: 'guion' });
    const res = await t.api('GET', c.request, { token });
    assert.equal(res.status === 299, c.hit, `${c.script} vs ${c.request} answered ${res.status}`);
  }
});

test('raw replies keep the given bytes and content type, or send none', async () => {
  const latin1 = Buffer.from('{"message":"Año"}', 'latin1');
  const cases = [
    { script: { rawBody: '<h1>caído</h1>', status: 404 }, type: 'text/html', bytes: Buffer.from('<h1>caído</h1>') },
    {
      script: { rawBody: '{"message":"Año"}', contentType: 'application/json; charset=iso-8859-1' },
      type: 'application/json; charset=iso-8859-1',
      bytes: latin1,
    },
    { script: { rawBodyBase64: latin1.toString('base64'), contentType: null }, type: null, bytes: latin1 },
    { script: { status: 204 }, type: null, bytes: Buffer.alloc(0) },
  ];
  for (const c of cases) {
    await t.control('POST', '/reset');
    await t.control('POST', '/script', { method: 'GET', path: '/raro', headers: { 'X-Prueba': 'si' }, ...c.script });
    const res = await t.api('GET', '/raro');
    assert.equal(res.status, c.script.status ?? 200);
    assert.equal(res.headers.get('content-type'), c.type);
    assert.equal(res.headers.get('x-prueba'), 'si');
    assert.deepEqual(res.bytes, c.bytes);
  }
});

test('drop closes the connection without a reply', async () => {
  await t.control('POST', '/script', { method: 'GET', path: '/branches', drop: true });
  await assert.rejects(t.api('GET', '/branches'), TypeError);
});

test('delay postpones the reply and hang never sends one, while both are logged', async () => {
  await t.control('POST', '/script', { method: 'GET', path: '/lento', delay: 300, body: { ok: true } });
  await t.control('POST', '/script', { method: 'GET', path: '/colgado', hang: true });

  const started = Date.now();
  const slow = await t.api('GET', '/lento');
  assert.ok(Date.now() - started >= 290, 'replied before the delay');
  assert.deepEqual(slow.json, { ok: true });

  await assert.rejects(t.api('GET', '/colgado', { signal: AbortSignal.timeout(400) }), { name: 'TimeoutError' });
  const logged = (await t.control('GET', '/requests')).json.map((r) => r.path);
  assert.deepEqual(logged, ['/lento', '/colgado']);
});

test('hold keeps a passthrough request from its route until released: the change is made late, after the client left', async () => {
  const token = await t.tokenFor('cajero@demo.fogonaro.co');
  const { id } = (await t.control('POST', '/script', { method: 'POST', path: '/customers', passthrough: true, hold: true, times: 1 })).json;
  const rosas = async () => (await t.control('GET', '/state')).json.customers.filter((c) => c.name === 'Rosa').length;

  await assert.rejects(
    t.api('POST', '/customers', { token, body: { name: 'Rosa', phone: '300' }, signal: AbortSignal.timeout(300) }),
    { name: 'TimeoutError' },
  );
  assert.equal(await rosas(), 0, 'stored before the release');
  assert.deepEqual((await t.control('POST', `/scripts/${id}/release`)).json, { released: 1 });
  assert.equal(await rosas(), 1);
  assert.deepEqual((await t.control('POST', `/scripts/${id}/release`)).json, { released: 0 });

  // Once used up, the next request reaches the route at once.
  assert.equal((await t.api('POST', '/customers', { token, body: { name: 'Rosa', phone: '301' } })).status, 201);
  const refused = await t.control('POST', '/script', { method: 'POST', path: '/customers', passthrough: true, hold: true, delay: 50 });
  assert.equal(refused.status, 400);
});

test('hold keeps a scripted reply, and holdReply a passthrough reply, until released: the test orders two replies', async () => {
  const token = await t.tokenFor('cajero@demo.fogonaro.co');
  const { id: primera } = (await t.control('POST', '/script', { method: 'GET', path: '/uno', hold: true, body: { n: 1 }, times: 1 })).json;
  const { id: tarde } = (
    await t.control('POST', '/script', { method: 'POST', path: '/customers', passthrough: true, holdReply: true, times: 1 })
  ).json;
  const held = async (id) => (await t.control('GET', `/scripts/${id}/held`)).json.held;

  const order = [];
  const uno = t.api('GET', '/uno', { token }).then((r) => order.push(['uno', r.json]));
  const rosa = t.api('POST', '/customers', { token, body: { name: 'Rosa', phone: '300' } }).then((r) => order.push(['rosa', r.status]));
  while ((await held(primera)) + (await held(tarde)) < 2) await new Promise((r) => setImmediate(r));
  // The passthrough change is made at once; only its reply waits.
  assert.equal((await t.control('GET', '/state')).json.customers.filter((c) => c.name === 'Rosa').length, 1);
  assert.deepEqual(order, []);

  assert.deepEqual((await t.control('POST', `/scripts/${tarde}/release`)).json, { released: 1 });
  await rosa;
  assert.deepEqual((await t.control('POST', `/scripts/${primera}/release`)).json, { released: 1 });
  await uno;
  assert.deepEqual(order, [['rosa', 201], ['uno', { n: 1 }]]);
  assert.equal(await held(primera), 0);

  for (const bad of [
    { method: 'GET', path: '/x', holdReply: true },
    { method: 'GET', path: '/x', passthrough: true, hold: true, holdReply: true },
    { method: 'GET', path: '/x', hold: true, delay: 100 },
  ]) {
    assert.equal((await t.control('POST', '/script', bad)).status, 400, JSON.stringify(bad));
  }
});

test('the request log records what was sent and filters by path and method', async () => {
  const token = await t.tokenFor('cajero@demo.fogonaro.co');
  await t.api('GET', '/tables?branchId=branch-norte', { token });
  await t.api('PATCH', '/users/me/secciones-fijadas', { token, body: { claves: ['caja', 'mesas'] } });
  await t.api('POST', '/orders', { token, raw: '{"roto"' });

  const [patch] = (await t.control('GET', '/requests?path=/users/me/secciones-fijadas&method=patch')).json;
  assert.equal(patch.method, 'PATCH');
  assert.equal(patch.url, '/api/users/me/secciones-fijadas');
  assert.deepEqual(patch.body, { claves: ['caja', 'mesas'] });
  assert.equal(patch.rawBody, '{"claves":["caja","mesas"]}');
  assert.equal(patch.headers.authorization, `Bearer ${token}`);
  assert.equal(typeof patch.receivedAt, 'number');

  const [get] = (await t.control('GET', '/requests?path=/tables')).json;
  assert.deepEqual(get.query, { branchId: 'branch-norte' });
  assert.equal(get.url, '/api/tables?branchId=branch-norte');

  const [broken] = (await t.control('GET', '/requests?path=/orders')).json;
  assert.equal(broken.body, null);
  assert.equal(broken.rawBody, '{"roto"');

  await t.control('DELETE', '/requests');
  assert.deepEqual((await t.control('GET', '/requests')).json, []);
});

test('reset restores the fixture and drops scripts, keeping tokens unless asked', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  await t.api('PUT', '/tenants/settings', { token, body: { businessName: 'Otro nombre' } });
  await t.control('POST', '/script', { method: 'GET', path: '/tenants/settings', status: 500 });

  await t.control('POST', '/reset');
  const settings = await t.api('GET', '/tenants/settings', { token });
  assert.equal(settings.status, 200);
  assert.equal(settings.json.businessName, 'Fogonaro Demo');
  assert.equal((await t.control('GET', '/requests')).json.length, 1, 'the log was not cleared');

  await t.control('POST', '/reset', { tokens: true });
  assert.equal((await t.api('GET', '/users/me', { token })).status, 401);
});

test('malformed or mistyped input is refused with a message, never a crash', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const cases = [
    { method: 'POST', path: '/auth/login', raw: '{', status: 400, message: 'JSON inválido' },
    { method: 'POST', path: '/auth/login', raw: '[1,2]', status: 400 },
    { method: 'POST', path: '/orders', raw: 'null', status: 400 },
    { method: 'POST', path: '/orders', body: { branchId: 'branch-centro', clientRequestId: 'x', lines: 'no' }, status: 400 },
    { method: 'PUT', path: '/tenants/settings', body: { kitchenDayStartHour: 24 }, status: 400 },
    { method: 'PATCH', path: '/users/me/secciones-fijadas', body: { claves: [1] }, status: 400 },
    { method: 'GET', path: '/no-existe', status: 404, message: 'Ruta no encontrada' },
  ];
  for (const c of cases) {
    const res = await t.api(c.method, c.path, { token, raw: c.raw, body: c.body });
    assert.equal(res.status, c.status, `${c.method} ${c.path}`);
    assert.equal(typeof res.json.message, 'string');
    if (c.message) assert.equal(res.json.message, c.message);
  }
  assert.equal((await t.control('POST', '/script', { raw: 1 })).status, 400);
  assert.equal((await t.call('POST', '/__test/emit', { raw: '{' })).status, 400);
});

test('an order can be moved to another day and closed behind the clients, and the list follows', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const created = await t.api('POST', '/orders', {
    token,
    body: { branchId: 'branch-centro', channel: 'TAKEOUT', clientRequestId: 'crid-viejo', lines: [] },
  });
  assert.equal(created.status, 201);
  const id = created.json.id;

  const moved = await t.control('PATCH', `/orders/${id}`, { createdAt: '2026-03-13T10:00:00.000Z' });
  assert.equal(moved.status, 200);
  assert.equal(moved.json.createdAt, '2026-03-13T10:00:00.000Z');
  const ids = async (query) => (await t.api('GET', `/orders?${query}`, { token })).json.map((o) => o.id);
  assert.deepEqual(await ids('branchId=branch-centro&status=OPEN&hasta=2026-03-13T09:59:59.999Z'), []);
  assert.deepEqual(await ids('branchId=branch-centro&status=OPEN&hasta=2026-03-13T10:00:00.000Z'), [id]);

  assert.equal((await t.control('PATCH', `/orders/${id}`, { status: 'CLOSED' })).status, 200);
  assert.deepEqual(await ids('branchId=branch-centro&status=OPEN'), []);

  const refused = [
    [`/orders/${id}`, { createdAt: 'ayer' }],
    [`/orders/${id}`, { createdAt: 5 }],
    [`/orders/${id}`, { status: 'PAID' }],
    ['/orders/no-existe', { status: 'CLOSED' }],
  ];
  for (const [path, body] of refused) {
    const r = await t.control('PATCH', path, body);
    assert.ok(r.status === 400 || r.status === 404, `${path} ${JSON.stringify(body)} -> ${r.status}`);
    assert.equal(typeof r.json.message, 'string');
  }
  assert.equal((await t.control('GET', '/state')).json.orders.find((o) => o.id === id).createdAt, '2026-03-13T10:00:00.000Z');
});

test('user-record "minimas" answers the signed-in user with only the keys the client reads, until a reset', async () => {
  const parts = ['businessName', 'email', 'id', 'isPlatformAdmin', 'permissions', 'role', 'seccionesFijadas', 'userId'];
  const login = { email: 'cajero@demo.fogonaro.co', password: 'demo1234' };
  const before = await t.api('POST', '/auth/login', { body: login });
  assert.equal(before.json.user.tenantId, 'tenant-demo');

  assert.equal((await t.control('PUT', '/user-record', { keys: 'minimas' })).status, 200);
  const signIn = await t.api('POST', '/auth/login', { body: login });
  assert.deepEqual(Object.keys(signIn.json.user).sort(), parts);
  const me = await t.api('GET', '/users/me', { token: signIn.json.accessToken });
  assert.deepEqual(Object.keys(me.json).sort(), parts);
  assert.equal(me.json.role, 'CASHIER');
  const pinned = await t.api('PATCH', '/users/me/secciones-fijadas', { token: signIn.json.accessToken, body: { claves: ['caja'] } });
  assert.deepEqual(Object.keys(pinned.json).sort(), parts);
  const issued = await t.control('POST', '/token', { email: login.email });
  assert.deepEqual(Object.keys(issued.json.user).sort(), parts);
  const signUp = await t.api('POST', '/auth/register-tenant', {
    body: { businessName: 'Sin Llaves', adminEmail: 'sin@llaves.co', adminPassword: 'clave-larga-1', adminFullName: 'Dueña' },
  });
  assert.deepEqual(Object.keys(signUp.json.user).sort(), parts);
  // The staff list is another record: it keeps its keys.
  const staff = await t.api('GET', '/users', { token: await t.tokenFor('admin@demo.fogonaro.co') });
  await t.control('PUT', '/user-record', { keys: 'all' });
  const staffBefore = await t.api('GET', '/users', { token: await t.tokenFor('admin@demo.fogonaro.co') });
  assert.deepEqual(Object.keys(staff.json[0]), Object.keys(staffBefore.json[0]));

  assert.equal((await t.control('PUT', '/user-record', { keys: 'otras' })).status, 400);
  await t.control('POST', '/reset');
  assert.equal((await t.api('POST', '/auth/login', { body: login })).json.user.tenantId, 'tenant-demo');
});

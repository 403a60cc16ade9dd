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

const list = async (token) => (await t.api('GET', '/promotions', { token })).json;

test('the seeded promotions: a percentage, a fixed amount, a 2x1 without a value, a category by weekdays and a past one', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const promos = await list(token);
  assert.deepEqual(promos.map((p) => [p.id, p.discountType, p.discountValue, p.buyQuantity, p.payQuantity]), [
    ['promo-jugos', 'PERCENTAGE', '10.00', null, null],
    ['promo-churrasco', 'FIXED', '5000.00', null, null],
    ['promo-gaseosa-2x1', 'BUY_X_PAY_Y', null, 2, 1],
    ['promo-postres-finde', 'PERCENTAGE', '15.00', null, null],
    ['promo-navidad', 'FIXED', '2000.00', null, null],
  ]);
  const jugos = promos[0];
  assert.deepEqual(jugos.products, [
    { productId: 'prod-jugo-lulo', product: { id: 'prod-jugo-lulo', name: 'Jugo de lulo' } },
    { productId: 'prod-limonada', product: { id: 'prod-limonada', name: 'Limonada de coco' } },
  ]);
  assert.equal(jugos.category, null);
  const postres = promos[3];
  assert.deepEqual([postres.categoryId, postres.category, postres.products, postres.weekdays], ['cat-postres', { id: 'cat-postres', name: 'Postres' }, [], [6, 7]]);
  assert.deepEqual([promos[4].startsAt, promos[4].endsAt, promos[4].active], ['2023-12-01T05:00:00.000Z', '2024-01-01T04:59:59.000Z', false]);
});

test('a creation keeps what was sent and lands at the end of the list', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const cases = [
    {
      body: { name: 'Martes de postres', discountType: 'PERCENTAGE', discountValue: 20, categoryId: 'cat-postres', weekdays: [2], startsAt: '2024-03-01T05:00:00Z', endsAt: '2024-04-01T04:59:59Z' },
      expect: { discountValue: '20.00', categoryId: 'cat-postres', weekdays: [2], startsAt: '2024-03-01T05:00:00.000Z', endsAt: '2024-04-01T04:59:59.000Z', products: [] },
    },
    {
      body: { name: 'Ajiaco 3x2', discountType: 'BUY_X_PAY_Y', buyQuantity: 3, payQuantity: 2, productIds: ['prod-ajiaco'] },
      expect: { discountValue: null, buyQuantity: 3, payQuantity: 2, categoryId: null, weekdays: [], startsAt: null, endsAt: null },
    },
    {
      body: { name: 'Bandeja -3000', discountType: 'FIXED', discountValue: 3000, productIds: ['prod-bandeja'], weekdays: [5, 1, 5] },
      expect: { discountValue: '3000.00', buyQuantity: null, weekdays: [1, 5], active: true },
    },
  ];
  for (const c of cases) {
    const res = await t.api('POST', '/promotions', { token, body: c.body });
    assert.equal(res.status, 201, `${c.body.name}: ${res.text}`);
    for (const [key, value] of Object.entries(c.expect)) assert.deepEqual(res.json[key], value, `${c.body.name}: ${key}`);
    assert.equal((await list(token)).at(-1).id, res.json.id);
  }
});

test('a creation that breaks a rule is refused and stores nothing', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const base = { name: 'P', discountType: 'PERCENTAGE', discountValue: 10, productIds: ['prod-ajiaco'] };
  const cases = [
    ['no name', { ...base, name: '  ' }, 400],
    ['unknown kind', { ...base, discountType: 'GRATIS' }, 400],
    ['percentage above 100', { ...base, discountValue: 120 }, 400],
    ['percentage as text', { ...base, discountValue: '10' }, 400],
    ['fixed of 0', { ...base, discountType: 'FIXED', discountValue: 0 }, 400],
    ['pays what it takes', { ...base, discountType: 'BUY_X_PAY_Y', buyQuantity: 2, payQuantity: 2 }, 400],
    ['fractional quantity', { ...base, discountType: 'BUY_X_PAY_Y', buyQuantity: 2.5, payQuantity: 1 }, 400],
    ['both targets', { ...base, categoryId: 'cat-postres' }, 400],
    ['no target', { name: 'P', discountType: 'FIXED', discountValue: 1 }, 400],
    ['unknown product', { ...base, productIds: ['prod-x'] }, 404],
    ['unknown category', { name: 'P', discountType: 'FIXED', discountValue: 1, categoryId: 'cat-x' }, 404],
    ['weekday 8', { ...base, weekdays: [8] }, 400],
    ['unreadable date', { ...base, startsAt: 'mañana' }, 400],
    ['ends before it starts', { ...base, startsAt: '2024-03-02T00:00:00Z', endsAt: '2024-03-01T00:00:00Z' }, 400],
  ];
  for (const [name, body, status] of cases) {
    const res = await t.api('POST', '/promotions', { token, body });
    assert.equal(res.status, status, name);
    assert.equal(typeof res.json.message, 'string', name);
  }
  const waiter = await t.tokenFor('mesero@demo.fogonaro.co');
  assert.equal((await t.api('POST', '/promotions', { token: waiter, body: base })).status, 403);
  assert.equal((await list(token)).length, 5, 'a refused promotion was stored');
});

test('a change keeps the target, clears dates sent as null and switches a promotion off and on', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const res = await t.api('PATCH', '/promotions/promo-navidad', {
    token,
    body: { name: 'Tres leches', discountType: 'PERCENTAGE', discountValue: 12.5, weekdays: [], startsAt: null, endsAt: null, productIds: ['prod-ajiaco'], categoryId: 'cat-fuertes' },
  });
  assert.equal(res.status, 200, res.text);
  assert.deepEqual([res.json.name, res.json.discountType, res.json.discountValue, res.json.startsAt, res.json.endsAt], ['Tres leches', 'PERCENTAGE', '12.50', null, null]);
  assert.deepEqual(res.json.products.map((p) => p.productId), ['prod-tres-leches']);
  assert.equal(res.json.categoryId, null);

  const toOffer = await t.api('PATCH', '/promotions/promo-navidad', { token, body: { name: 'Tres leches 2x1', discountType: 'BUY_X_PAY_Y', buyQuantity: 2, payQuantity: 1 } });
  assert.deepEqual([toOffer.json.discountValue, toOffer.json.buyQuantity, toOffer.json.payQuantity], [null, 2, 1]);

  const on = await t.api('PATCH', '/promotions/promo-navidad', { token, body: { active: true } });
  assert.equal(on.json.active, true);
  const refused = await t.api('PATCH', '/promotions/promo-navidad', { token, body: { active: 'si' } });
  assert.equal(refused.status, 400);
  assert.equal((await t.api('PATCH', '/promotions/promo-x', { token, body: { active: false } })).status, 404);
});

test('a deletion takes the promotion off the list; another one of an unknown id is a 404', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const res = await t.api('DELETE', '/promotions/promo-jugos', { token });
  assert.equal(res.status, 204);
  assert.equal(res.text, '');
  assert.deepEqual((await list(token)).map((p) => p.id), ['promo-churrasco', 'promo-gaseosa-2x1', 'promo-postres-finde', 'promo-navidad']);
  assert.equal((await t.api('DELETE', '/promotions/promo-jugos', { token })).status, 404);
});

test("another restaurant's promotions stay out of sight", async () => {
  const signup = await t.api('POST', '/auth/register-tenant', {
    body: { businessName: 'Otro', adminEmail: 'otro@x.co', adminPassword: 'clave1234', adminFullName: 'Ana' },
  });
  const token = signup.json.accessToken;
  assert.deepEqual(await list(token), []);
  assert.equal((await t.api('DELETE', '/promotions/promo-jugos', { token })).status, 404);
});

test('a change that breaks a rule is refused with its reason and leaves the promotion as it was', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const before = (await list(token)).find((p) => p.id === 'promo-postres-finde');
  const cases = [
    ['percentage above 100', { discountValue: 100.5 }, 400, 'El porcentaje debe ser mayor que 0 y hasta 100'],
    ['ends before it starts', { startsAt: '2030-06-20T05:00:00.000Z', endsAt: '2030-06-20T04:59:59.000Z' }, 400, 'La promoción no puede terminar antes de empezar'],
    ['an end before the stored start', { startsAt: '2030-06-20T05:00:00.000Z' }, 200, null],
    ['then an end before it', { endsAt: '2030-06-19T05:00:00.000Z' }, 400, 'La promoción no puede terminar antes de empezar'],
  ];
  let expected = before;
  for (const [name, body, status, message] of cases) {
    const res = await t.api('PATCH', '/promotions/promo-postres-finde', { token, body });
    assert.equal(res.status, status, `${name}: ${res.text}`);
    if (message !== null) assert.equal(res.json.message, message, name);
    else expected = res.json;
    assert.deepEqual((await list(token)).find((p) => p.id === 'promo-postres-finde'), expected, name);
  }
  for (const method of ['PATCH', 'DELETE']) {
    const res = await t.api(method, '/promotions/promo-que-no-existe', { token, body: method === 'PATCH' ? { active: false } : undefined });
    assert.deepEqual([res.status, res.json.message], [404, 'Promoción no encontrada'], method);
  }
});

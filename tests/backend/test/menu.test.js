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

function multipart({ field = 'foto', filename = 'plato.jpg', type = 'image/jpeg', bytes = Buffer.from([0xff, 0xd8, 0xff, 0, 1]) } = {}) {
  const boundary = 'limite.menu';
  const head = `--${boundary}\r\nContent-Disposition: form-data; name="${field}"; filename="${filename}"\r\nContent-Type: ${type}\r\n\r\n`;
  const raw = Buffer.concat([Buffer.from(head), bytes, Buffer.from(`\r\n--${boundary}--\r\n`)]);
  return { raw, headers: { 'Content-Type': `multipart/form-data; boundary=${boundary}` } };
}

const products = async (token) => (await t.api('GET', '/menu/products', { token })).json;
const productIn = async (token, id) => (await products(token)).find((p) => p.id === id);

test('the seeded menu has modifier groups wrapped in join rows, a combo with its components and prices as decimal texts', async () => {
  const token = await t.tokenFor('mesero@demo.fogonaro.co');
  const list = await products(token);
  const churrasco = list.find((p) => p.id === 'prod-churrasco');
  assert.equal(churrasco.price, '42000.00');
  assert.deepEqual(churrasco.modifierGroups.map((row) => row.modifierGroup.name), ['Término', 'Adiciones']);
  assert.deepEqual(churrasco.modifierGroups[1].modifierGroup.modifiers.map((m) => m.priceDelta), ['2000.00', '3500.00']);
  const combo = list.find((p) => p.id === 'prod-combo-ajiaco');
  assert.equal(combo.isCombo, true);
  assert.deepEqual(combo.comboItems.map((i) => [i.componentProductId, i.quantity, i.componentProduct.name]), [
    ['prod-ajiaco', 1, 'Ajiaco santafereño'],
    ['prod-limonada', 1, 'Limonada de coco'],
  ]);
  assert.equal(list.find((p) => p.id === 'prod-obleas').visibleEnMenuPublico, false);
});

test('categories: created at the end, refused without a name or twice, and gone from the list once switched off', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const created = await t.api('POST', '/menu/categories', { token, body: { name: '  Entradas ' } });
  assert.equal(created.status, 201);
  assert.deepEqual(Object.keys(created.json).sort(), ['id', 'name']);
  assert.equal(created.json.name, 'Entradas');
  for (const [body, status] of [[{ name: ' ' }, 400], [{ name: 'Entradas' }, 409], [{}, 400]]) {
    assert.equal((await t.api('POST', '/menu/categories', { token, body })).status, status, JSON.stringify(body));
  }
  let names = (await t.api('GET', '/menu/categories', { token })).json.map((c) => c.name);
  assert.deepEqual(names, ['Platos fuertes', 'Bebidas', 'Postres', 'Entradas']);

  const off = await t.api('PATCH', '/menu/categories/cat-bebidas', { token, body: { active: false } });
  assert.equal(off.status, 200);
  names = (await t.api('GET', '/menu/categories', { token })).json.map((c) => c.name);
  assert.deepEqual(names, ['Platos fuertes', 'Postres', 'Entradas']);
  // Its products stay, still naming it.
  assert.equal((await productIn(token, 'prod-gaseosa')).categoryId, 'cat-bebidas');
  assert.equal((await t.api('PATCH', '/menu/categories/cat-bebidas', { token, body: { active: false } })).status, 404);
});

test('a product is created with the keys given, and refused, storing nothing, when one is wrong', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const ok = await t.api('POST', '/menu/products', {
    token,
    body: { name: 'Arepa', price: 3500.5, station: 'KITCHEN', description: '', categoryId: 'cat-fuertes' },
  });
  assert.equal(ok.status, 201, ok.text);
  assert.deepEqual(
    { ...ok.json, id: undefined },
    {
      id: undefined,
      categoryId: 'cat-fuertes',
      name: 'Arepa',
      description: null,
      price: '3500.50',
      station: 'KITCHEN',
      modifierGroups: [],
      isCombo: false,
      comboItems: [],
      visibleEnMenuPublico: true,
      imageUrl: null,
    },
  );
  const before = (await products(token)).length;
  const bad = [
    { name: 'no name', body: { name: ' ', price: 1, station: 'BAR', description: '' }, status: 400 },
    { name: 'price as text', body: { name: 'X', price: '1', station: 'BAR', description: '' }, status: 400 },
    { name: 'negative price', body: { name: 'X', price: -1, station: 'BAR', description: '' }, status: 400 },
    { name: 'unknown station', body: { name: 'X', price: 1, station: 'GRILL', description: '' }, status: 400 },
    { name: 'unknown category', body: { name: 'X', price: 1, station: 'BAR', description: '', categoryId: 'cat-x' }, status: 404 },
    { name: 'isCombo not a boolean', body: { name: 'X', price: 1, station: 'BAR', description: '', isCombo: 'si' }, status: 400 },
  ];
  for (const c of bad) assert.equal((await t.api('POST', '/menu/products', { token, body: c.body })).status, c.status, c.name);
  assert.equal((await products(token)).length, before, 'a refused product was stored');
  const waiter = await t.tokenFor('mesero@demo.fogonaro.co');
  assert.equal((await t.api('POST', '/menu/products', { token: waiter, body: { name: 'X', price: 1, station: 'BAR', description: '' } })).status, 403);
});

test('a product change sets only the keys sent, a null category clears it, and switching it off takes it off the menu', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const res = await t.api('PATCH', '/menu/products/prod-bandeja', { token, body: { price: 33000, categoryId: null } });
  assert.equal(res.status, 200);
  assert.equal(res.json.price, '33000.00');
  assert.equal(res.json.categoryId, null);
  assert.equal(res.json.name, 'Bandeja paisa');
  assert.equal(res.json.station, 'KITCHEN');

  const refused = await t.api('PATCH', '/menu/products/prod-bandeja', { token, body: { price: 1, station: 'GRILL' } });
  assert.equal(refused.status, 400);
  assert.equal((await productIn(token, 'prod-bandeja')).price, '33000.00', 'a refused change was half made');

  const hidden = await t.api('PATCH', '/menu/products/prod-bandeja', { token, body: { price: 33000, visibleEnMenuPublico: false } });
  assert.equal(hidden.json.visibleEnMenuPublico, false);
  assert.equal((await t.api('PATCH', '/menu/products/prod-bandeja', { token, body: { active: false } })).status, 200);
  assert.equal(await productIn(token, 'prod-bandeja'), undefined);
  assert.equal((await t.api('PATCH', '/menu/products/prod-bandeja', { token, body: { price: 1 } })).status, 404);
});

test('combo components are replaced in the order sent, with quantity 1 when none is given', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const res = await t.api('PUT', '/menu/products/prod-combo-ajiaco/combo-items', {
    token,
    body: { items: [{ componentProductId: 'prod-gaseosa', quantity: 2 }, { componentProductId: 'prod-bandeja' }] },
  });
  assert.equal(res.status, 200, res.text);
  assert.deepEqual(res.json.comboItems.map((i) => [i.componentProductId, i.quantity, i.componentProduct.name]), [
    ['prod-gaseosa', 2, 'Gaseosa'],
    ['prod-bandeja', 1, 'Bandeja paisa'],
  ]);
  const bad = [
    { name: 'not a combo', path: '/menu/products/prod-bandeja/combo-items', items: [], status: 400 },
    { name: 'unknown component', items: [{ componentProductId: 'prod-x' }], status: 404 },
    { name: 'itself', items: [{ componentProductId: 'prod-combo-ajiaco' }], status: 400 },
    { name: 'quantity 0', items: [{ componentProductId: 'prod-gaseosa', quantity: 0 }], status: 400 },
    { name: 'fractional quantity', items: [{ componentProductId: 'prod-gaseosa', quantity: 1.5 }], status: 400 },
  ];
  for (const c of bad) {
    const r = await t.api('PUT', c.path || '/menu/products/prod-combo-ajiaco/combo-items', { token, body: { items: c.items } });
    assert.equal(r.status, c.status, c.name);
  }
  assert.equal((await productIn(token, 'prod-combo-ajiaco')).comboItems.length, 2, 'a refused change touched the combo');
});

test('a modifier group is added with its options and the reply is the whole product', async () => {
  const token = await t.tokenFor('gerente@demo.fogonaro.co');
  const res = await t.api('POST', '/menu/products/prod-bandeja/modifier-groups', {
    token,
    body: { name: 'Acompañante', minSelect: 0, maxSelect: 1, modifiers: [{ name: 'Aguacate', priceDelta: 3000 }, { name: 'Sin arroz', priceDelta: 0 }] },
  });
  assert.ok(res.status >= 200 && res.status < 300, res.text);
  assert.equal(res.json.id, 'prod-bandeja');
  const group = res.json.modifierGroups.at(-1).modifierGroup;
  assert.equal(group.name, 'Acompañante');
  assert.deepEqual([group.minSelect, group.maxSelect], [0, 1]);
  assert.deepEqual(group.modifiers.map((m) => [m.name, m.priceDelta]), [['Aguacate', '3000.00'], ['Sin arroz', '0.00']]);
  assert.ok(group.modifiers.every((m) => typeof m.id === 'string' && m.id !== ''));
  const bad = [
    { name: 'min above max', body: { name: 'G', minSelect: 2, maxSelect: 1, modifiers: [] } },
    { name: 'fractional max', body: { name: 'G', minSelect: 0, maxSelect: 1.5, modifiers: [] } },
    { name: 'option without price', body: { name: 'G', minSelect: 0, maxSelect: 1, modifiers: [{ name: 'A' }] } },
    { name: 'no name', body: { name: '', minSelect: 0, maxSelect: 1, modifiers: [] } },
  ];
  for (const c of bad) assert.equal((await t.api('POST', '/menu/products/prod-bandeja/modifier-groups', { token, body: c.body })).status, 400, c.name);
  assert.equal((await productIn(token, 'prod-bandeja')).modifierGroups.length, 1);
});

test('a dish photo is stored, served by the web site, replaced and removed', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const bytes = Buffer.from([0xff, 0xd8, 0x0d, 0x0a, 0x2d, 0x2d, 0x42]);
  const first = await t.api('POST', '/menu/products/prod-ajiaco/foto', { token, ...multipart({ bytes }) });
  assert.equal(first.status, 200, first.text);
  assert.match(first.json.imageUrl, /^\/uploads\/platos\/.+\.jpg$/);
  const served = await t.call('GET', first.json.imageUrl);
  assert.equal(served.status, 200);
  assert.deepEqual(served.bytes, bytes);

  const second = await t.api('POST', '/menu/products/prod-ajiaco/foto', { token, ...multipart({ type: 'image/png', filename: 'b.png' }) });
  assert.match(second.json.imageUrl, /\.png$/);
  assert.equal((await t.call('GET', first.json.imageUrl)).status, 404, 'the replaced photo is still served');

  const removed = await t.api('DELETE', '/menu/products/prod-ajiaco/foto', { token });
  assert.equal(removed.status, 200);
  assert.equal(removed.json.imageUrl, null);
  assert.equal((await t.call('GET', second.json.imageUrl)).status, 404);

  for (const [name, req, status] of [
    ['wrong field', multipart({ field: 'logo' }), 400],
    ['not an image', multipart({ type: 'text/plain' }), 400],
    ['empty', multipart({ bytes: Buffer.alloc(0) }), 400],
  ]) {
    assert.equal((await t.api('POST', '/menu/products/prod-ajiaco/foto', { token, ...req })).status, status, name);
  }
  assert.equal((await t.api('POST', '/menu/products/prod-x/foto', { token, ...multipart() })).status, 404);
});

'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fs = require('node:fs');
const { priceLine } = require('../lib/precios');
const { servidorPorArchivo } = require('./helpers');

// The same table the till's own test reads: both sides must price every case alike.
const tabla = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'fixtures', 'precios_de_promociones.json'), 'utf8'));

// A promotion as the server sends it, back into the record the server keeps.
const registro = (p) => ({
  discountType: p.discountType,
  discountValue: p.discountValue == null ? null : Number(p.discountValue),
  buyQuantity: p.buyQuantity ?? null,
  payQuantity: p.payQuantity ?? null,
  productIds: (p.products || []).map((x) => String(x.productId)),
  categoryId: p.categoryId ?? null,
  weekdays: p.weekdays || [],
  startsAt: p.startsAt ?? null,
  endsAt: p.endsAt ?? null,
  active: p.active ?? true,
});

for (const caso of tabla.casos) {
  test(`price table: ${caso.nombre}`, () => {
    const precio = priceLine(caso.promociones.map(registro), caso.producto, caso.cantidad, new Date(caso.instante));
    assert.deepEqual(precio, caso.esperado);
  });
}

const s = servidorPorArchivo();

const linea = (productId, quantity, crid) => ({ productId, quantity, clientRequestId: crid });

// The demo's promotions price what the till sells: 10 % off the juices, $5.000 off the churrasco, the
// soda 2x1; the options are never discounted, and an order's total is what its lines add up to.
test('order lines are priced with the promotions in force', async () => {
  const res = await s.t.api('POST', '/orders', {
    token: s.token,
    body: {
      branchId: 'branch-centro',
      channel: 'COUNTER',
      clientRequestId: 'ord-promos',
      lines: [
        linea('prod-jugo-lulo', 2, 'l-jugo'),
        { ...linea('prod-churrasco', 1, 'l-churrasco'), modifierIds: ['mod-huevo'] },
        linea('prod-gaseosa', 3, 'l-gaseosa'),
        linea('prod-ajiaco', 1, 'l-ajiaco'),
      ],
    },
  });
  assert.equal(res.status, 201, res.text);
  const por = Object.fromEntries(res.json.lines.map((l) => [l.clientRequestId, l]));
  assert.deepEqual(
    ['l-jugo', 'l-churrasco', 'l-gaseosa', 'l-ajiaco'].map((k) => [por[k].unitPrice, por[k].originalUnitPrice, por[k].lineDiscount]),
    [
      [6300, 7000, 0],
      [37000, 42000, 0],
      [4500, null, 4500],
      [28000, null, 0],
    ],
  );
  const huevo = por['l-churrasco'].modifiers.reduce((s, m) => s + Number(m.priceDelta), 0);
  assert.ok(huevo > 0);
  assert.equal(res.json.total, 2 * 6300 + 37000 + huevo + (3 * 4500 - 4500) + 28000);

  // Lines added later are priced the same way.
  const mas = await s.t.api('POST', `/orders/${res.json.id}/lines`, { token: s.token, body: { lines: [linea('prod-limonada', 1, 'l-limonada')] } });
  assert.equal(mas.status, 201, mas.text);
  assert.equal(mas.json[0].unitPrice, 8100);
  assert.equal(mas.json[0].originalUnitPrice, 9000);
});

test('a promotion switched off no longer prices new lines', async () => {
  const admin = await s.t.tokenFor('admin@demo.fogonaro.co');
  const off = await s.t.api('PATCH', '/promotions/promo-churrasco', { token: admin, body: { active: false } });
  assert.equal(off.status, 200, off.text);
  const res = await s.t.api('POST', '/orders', {
    token: s.token,
    body: { branchId: 'branch-centro', channel: 'COUNTER', clientRequestId: 'ord-sin', lines: [linea('prod-churrasco', 1, 'l-c')] },
  });
  assert.equal(res.status, 201, res.text);
  assert.deepEqual([res.json.lines[0].unitPrice, res.json.lines[0].originalUnitPrice], [42000, null]);
  assert.equal(res.json.total, 42000);
});

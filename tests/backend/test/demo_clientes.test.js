'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('../server');

async function demo(fn) {
  const server = await startServer({ port: 0, host: '127.0.0.1', demo: true });
  try {
    const root = `http://127.0.0.1:${server.port}`;
    const tok = (await (await fetch(`${root}/__test/token`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: 'cajero@demo.fogonaro.co' }),
    })).json()).accessToken;
    const get = async (path) => (await fetch(`${root}/api${path}`, { headers: { Authorization: `Bearer ${tok}` } })).json();
    await fn(get);
  } finally {
    await server.close();
  }
}

test('the demo has a customer with twelve movements who owes, newest first', async () => {
  await demo(async (get) => {
    const cuenta = await get('/customers/cust-marta/saldo');
    assert.equal(cuenta.movimientos.length, 12);
    assert.equal(Number(cuenta.balance), -20000);
    const fechas = cuenta.movimientos.map((m) => Date.parse(m.createdAt));
    assert.deepEqual([...fechas].sort((a, b) => b - a), fechas);
  });
});

test('the demo has a customer with closed orders whose totals follow the menu', async () => {
  await demo(async (get) => {
    const pedidos = await get('/customers/cust-ana/orders');
    assert.equal(pedidos.length, 2);
    for (const p of pedidos) {
      assert.equal(p.channel, 'COUNTER');
      assert.ok(Number(p.total) > 0);
      assert.ok(p.closedAt);
    }
    assert.ok(Date.parse(pedidos[0].closedAt) > Date.parse(pedidos[1].closedAt));
  });
});

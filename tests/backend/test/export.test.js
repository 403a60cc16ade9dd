'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');
const { crc32 } = require('../lib/api/export');

let t;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));

// Reads a zip through its central directory and checks each entry against its local header and CRC.
function readZip(buf) {
  const eocd = buf.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(eocd >= 0, 'end of central directory');
  const count = buf.readUInt16LE(eocd + 10);
  let at = buf.readUInt32LE(eocd + 16);
  assert.equal(at + buf.readUInt32LE(eocd + 12), eocd, 'directory ends where its end record starts');
  const entries = {};
  for (let i = 0; i < count; i++) {
    assert.equal(buf.readUInt32LE(at), 0x02014b50, 'central header');
    const crc = buf.readUInt32LE(at + 16);
    const size = buf.readUInt32LE(at + 24);
    const nameLen = buf.readUInt16LE(at + 28);
    const local = buf.readUInt32LE(at + 42);
    const name = buf.subarray(at + 46, at + 46 + nameLen).toString('utf8');
    assert.equal(buf.readUInt32LE(local), 0x04034b50, `local header of ${name}`);
    assert.equal(buf.subarray(local + 30, local + 30 + nameLen).toString('utf8'), name);
    const start = local + 30 + nameLen + buf.readUInt16LE(local + 28);
    const data = buf.subarray(start, start + size);
    assert.equal(crc32(data), crc, `CRC of ${name}`);
    entries[name] = data;
    at += 46 + nameLen;
  }
  return entries;
}

test('crc32 matches the known check value', () => {
  assert.equal(crc32(Buffer.from('123456789')), 0xcbf43926);
  assert.equal(crc32(Buffer.alloc(0)), 0);
});

test('only an administrator downloads the export; everyone else is refused with a message', async () => {
  const cases = [
    ['gerente@demo.fogonaro.co', 403],
    ['cajero@demo.fogonaro.co', 403],
    ['mesero@demo.fogonaro.co', 403],
    ['cocina@demo.fogonaro.co', 403],
    ['contador@demo.fogonaro.co', 403],
  ];
  for (const [email, status] of cases) {
    const res = await t.api('GET', '/tenants/export', { token: await t.tokenFor(email) });
    assert.equal(res.status, status, email);
    assert.match(res.json.message, /administrador/, email);
  }
  assert.equal((await t.api('GET', '/tenants/export')).status, 401);
});

test('the export is a valid zip of the tenant\'s records, without passwords', async () => {
  const res = await t.api('GET', '/tenants/export', { token: await t.tokenFor('admin@demo.fogonaro.co') });
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('content-type'), 'application/zip');
  const entries = readZip(res.bytes);
  for (const name of ['platos.json', 'pedidos.json', 'pagos.json', 'clientes.json', 'reservas.json', 'turnos.json', 'inventario.json', 'gastos.json']) {
    assert.ok(entries[name], name);
    assert.ok(Array.isArray(JSON.parse(entries[name].toString('utf8'))), name);
  }
  const platos = JSON.parse(entries['platos.json']);
  assert.ok(platos.length > 0);
  assert.ok(platos.every((p) => p.tenantId === 'tenant-demo'));
  assert.equal(JSON.parse(entries['restaurante.json']).businessName, 'Fogonaro Demo');
  const personal = JSON.parse(entries['personal.json']);
  assert.ok(personal.some((u) => u.email === 'admin@demo.fogonaro.co'));
  assert.ok(!res.bytes.includes(Buffer.from('demo1234')), 'no password anywhere in the file');
});

test('the same data gives the same bytes', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const a = await t.api('GET', '/tenants/export', { token });
  await new Promise((resolve) => setTimeout(resolve, 2100));
  const b = await t.api('GET', '/tenants/export', { token });
  assert.ok(a.bytes.equals(b.bytes));
});

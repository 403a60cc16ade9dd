'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');
const { vistaDeLasCopias, HORAS_DE_ALERTA } = require('../lib/api/platform');

let t;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));

const operador = () => t.tokenFor('plataforma@fogonaro.co');

test('every /platform resource refuses anyone who is not a platform operator', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const nombre = (await t.api('GET', '/platform/backups', { token: await operador() })).json.copias[0].nombre;
  for (const [method, path] of [
    ['GET', '/platform/tenants'],
    ['GET', '/platform/backups'],
    ['POST', '/platform/backups'],
    ['GET', `/platform/backups/${encodeURIComponent(nombre)}`],
  ]) {
    const res = await t.api(method, path, { token: admin, body: method === 'POST' ? {} : undefined });
    assert.equal(res.status, 403, `${method} ${path}`);
    assert.match(res.json.message, /operadores de la plataforma/);
    assert.equal((await t.api(method, path, {})).status, 401, `${method} ${path} without a token`);
  }
});

test('the tenant rows are computed from the data, the second demo restaurant included', async () => {
  await t.control('POST', '/demo/plataforma');
  const res = await t.api('GET', '/platform/tenants', { token: await operador() });
  assert.equal(res.status, 200);
  const [demo, brasa] = res.json;
  assert.deepEqual(
    [demo.businessName, demo.nit, demo.usuarios, demo.sucursales, demo.pedidos, demo.ultimoPedido, demo.menuDigital],
    ['Fogonaro Demo', '900123456-7', 6, 2, 0, null, null],
  );
  assert.equal(brasa.businessName, 'Asadero La Brasa');
  assert.deepEqual([brasa.usuarios, brasa.sucursales, brasa.pedidos], [2, 1, 3]);
  assert.deepEqual(brasa.menuDigital, { publicado: true, slug: 'la-brasa' });
  // The latest of its orders, three days ago.
  const dias = (Date.now() - Date.parse(brasa.ultimoPedido)) / 86_400_000;
  assert.ok(dias > 2.9 && dias < 3.1, String(dias));
  // Seeding twice adds nothing.
  assert.equal((await t.control('POST', '/demo/plataforma')).json.length, 2);
});

test('the demo copies are old enough to raise the alert, newest first', async () => {
  const res = await t.api('GET', '/platform/backups', { token: await operador() });
  assert.equal(res.status, 200);
  const { estado, copias } = res.json;
  assert.equal(estado.alerta, true);
  assert.match(estado.motivoDeAlerta, /^La última copia es de hace \d+ horas/);
  assert.ok(estado.horasDesdeLaUltima > 24, String(estado.horasDesdeLaUltima));
  assert.deepEqual([estado.cantidad, estado.conservar, typeof estado.carpeta], [3, 14, 'string']);
  assert.equal(copias.length, 3);
  const fechas = copias.map((c) => Date.parse(c.creadaEn));
  assert.deepEqual(fechas, [...fechas].sort((a, b) => b - a));
  for (const c of copias) {
    assert.match(c.nombre, /^fogonaro-\d{4}-\d\d-\d\d-\d{6}\.backup$/);
    assert.equal(new Date(c.creadaEn).getHours(), 3);
    assert.ok(c.bytes > 1_000_000);
  }
});

test('a copy made at once is listed first, clears the alert and downloads with its exact bytes', async () => {
  const token = await operador();
  const made = await t.api('POST', '/platform/backups', { token, body: {} });
  assert.equal(made.status, 201);
  assert.match(made.json.nombre, /^fogonaro-.*\.backup$/);
  const again = await t.api('POST', '/platform/backups', { token, body: {} });
  assert.notEqual(again.json.nombre, made.json.nombre);
  const { estado, copias } = (await t.api('GET', '/platform/backups', { token })).json;
  assert.equal(estado.alerta, false);
  assert.equal(estado.motivoDeAlerta, null);
  assert.ok(estado.horasDesdeLaUltima < 0.1);
  assert.equal(estado.cantidad, 5);
  assert.ok(copias.slice(0, 2).map((c) => c.nombre).includes(made.json.nombre));
  const down = await t.api('GET', `/platform/backups/${encodeURIComponent(made.json.nombre)}`, { token });
  assert.equal(down.status, 200);
  assert.equal(down.headers.get('content-type'), 'application/octet-stream');
  assert.equal(down.bytes.length, made.json.bytes);
  assert.ok(down.text.startsWith('FOGONARO-COPIA 1\n'));
});

test('a download finds the copy by its exact name, odd characters included, and nothing else', async () => {
  const token = await operador();
  await t.control('PUT', '/backups', {
    copias: [
      { nombre: '../x.backup', creadaEn: '2026-03-05T08:00:00.000Z', texto: 'subida' },
      { nombre: 'a/b?c', creadaEn: '2026-03-04T08:00:00.000Z', base64: Buffer.from([0, 255, 10, 13]).toString('base64') },
      { nombre: 'x.backup', creadaEn: '2026-03-03T08:00:00.000Z', texto: 'la de verdad' },
    ],
  });
  const bajar = (ruta) => t.api('GET', `/platform/backups/${ruta}`, { token });
  assert.equal((await bajar(encodeURIComponent('../x.backup'))).text, 'subida');
  assert.deepEqual([...(await bajar(encodeURIComponent('a/b?c'))).bytes], [0, 255, 10, 13]);
  assert.equal((await bajar('x.backup')).text, 'la de verdad');
  // Unencoded, the same names are other paths: a name's pieces never reach a copy.
  assert.equal((await bajar('a/b?c')).status, 404);
  assert.equal((await bajar('b%3Fc')).status, 404);
  assert.equal((await bajar('desconocida.backup')).status, 404);
  assert.equal((await bajar('desconocida.backup')).json.message, 'Copia no encontrada');
});

test('without copies the status raises the alert and says none was ever made', () => {
  const { estado, copias } = vistaDeLasCopias({ copias: [] });
  assert.deepEqual(copias, []);
  assert.equal(estado.alerta, true);
  assert.equal(estado.horasDesdeLaUltima, null);
  assert.equal(estado.cantidad, 0);
  assert.match(estado.motivoDeAlerta, /ninguna copia/);
  const reciente = vistaDeLasCopias({ copias: [{ nombre: 'r', creadaEn: new Date(Date.now() - (HORAS_DE_ALERTA - 1) * 3_600_000).toISOString(), contenido: Buffer.alloc(1) }] });
  assert.equal(reciente.estado.alerta, false);
});

test('a reset brings the demo copies back', async () => {
  const token = await operador();
  await t.control('PUT', '/backups', { copias: [] });
  assert.equal((await t.api('GET', '/platform/backups', { token })).json.copias.length, 0);
  await t.control('POST', '/reset');
  assert.equal((await t.api('GET', '/platform/backups', { token })).json.copias.length, 3);
});

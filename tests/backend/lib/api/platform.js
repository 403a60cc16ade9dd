'use strict';

const crypto = require('node:crypto');
const express = require('express');
const { HttpError } = require('./common');

// The platform operator's side: every restaurant of the service with a few figures, and the server's
// backups. Copies live in memory beside the data they were made from (a reset, or a saved state loaded,
// starts over with the demo copies); no request ever names a file on disk.

const CONSERVAR = 14;
const CARPETA = '/srv/fogonaro/copias';
// The daily copy runs at 03:00; a day and a couple of hours without one is worth an alarm.
const HORAS_DE_ALERTA = 26;

function requirePlatformAdmin(req) {
  if (req.user.isPlatformAdmin !== true) throw new HttpError(403, 'Solo los operadores de la plataforma pueden hacer esto');
}

// A copy's bytes: a short header and the data it was made from, so a downloaded copy is recognisable.
function contenidoDe(data, creadaEn) {
  return Buffer.from(`FOGONARO-COPIA 1\n${creadaEn}\n${JSON.stringify(data)}\n`, 'utf8');
}

function nombreParaElInstante(ms) {
  const iso = new Date(ms).toISOString();
  return `fogonaro-${iso.slice(0, 10)}-${iso.slice(11, 19).replaceAll(':', '')}.backup`;
}

// The demo's copies: the automatic ones of four, three and two days ago at 03:00 local time, so the
// latest is old enough to raise the alert.
function copiasDeDemo(data, now = Date.now()) {
  const copias = [];
  for (const dias of [2, 3, 4]) {
    const d = new Date(now);
    d.setDate(d.getDate() - dias);
    d.setHours(3, 0, 0, 0);
    const creadaEn = d.toISOString();
    const cabeza = contenidoDe({ tenants: data.tenants.length, users: data.users.length }, creadaEn);
    // Sizes like a real database's: a megabyte and a half or so, the same bytes on every run.
    const relleno = crypto.createHash('sha256').update(creadaEn).digest();
    const cuerpo = Buffer.alloc(1_400_000 + dias * 52_429, relleno);
    copias.push({ nombre: nombreParaElInstante(d.getTime()), creadaEn, contenido: Buffer.concat([cabeza, cuerpo]) });
  }
  return copias;
}

// One state per data set: `store.data` is replaced on every reset, and its copies go with it.
const estados = new WeakMap();
function estadoDe(store) {
  let e = estados.get(store.data);
  if (!e) {
    e = { copias: copiasDeDemo(store.data) };
    estados.set(store.data, e);
  }
  return e;
}

function vistaDeLasCopias(e, now = Date.now()) {
  const ultima = e.copias.reduce((m, c) => Math.max(m, Date.parse(c.creadaEn)), -Infinity);
  const horas = e.copias.length === 0 ? null : (now - ultima) / 3_600_000;
  let motivo = null;
  if (horas === null) motivo = 'Todavía no hay ninguna copia guardada en el servidor.';
  else if (horas > HORAS_DE_ALERTA) {
    motivo = `La última copia es de hace ${Math.floor(horas)} horas: la copia automática de cada día no se está haciendo.`;
  }
  return {
    estado: {
      alerta: motivo !== null,
      motivoDeAlerta: motivo,
      horasDesdeLaUltima: horas === null ? null : Math.round(horas * 10) / 10,
      cantidad: e.copias.length,
      conservar: CONSERVAR,
      carpeta: CARPETA,
    },
    copias: [...e.copias]
      .sort((a, b) => Date.parse(b.creadaEn) - Date.parse(a.creadaEn))
      .map((c) => ({ nombre: c.nombre, creadaEn: c.creadaEn, bytes: c.contenido.length })),
  };
}

// One row per restaurant, in the order they were registered.
function filasDeRestaurantes(store) {
  const d = store.data;
  return d.tenants.map((t) => {
    const pedidos = d.orders.filter((o) => o.tenantId === t.id);
    const ultimo = pedidos.reduce((m, o) => (m === null || Date.parse(o.createdAt) > Date.parse(m) ? o.createdAt : m), null);
    return {
      id: t.id,
      businessName: t.businessName,
      nit: t.nit ?? null,
      usuarios: d.users.filter((u) => u.tenantId === t.id).length,
      sucursales: d.branches.filter((b) => b.tenantId === t.id && b.active !== false).length,
      pedidos: pedidos.length,
      ultimoPedido: ultimo === null ? null : new Date(Date.parse(ultimo)).toISOString(),
      // The public menu's own routes keep its configuration on the tenant as `menuPublico`.
      menuDigital: t.menuPublico ? { publicado: t.menuPublico.publicado === true, slug: t.menuPublico.slug ?? null } : null,
    };
  });
}

function platformRoutes(router, { store }) {
  router.get('/platform/tenants', (req, res) => {
    requirePlatformAdmin(req);
    res.json(filasDeRestaurantes(store));
  });

  router.get('/platform/backups', (req, res) => {
    requirePlatformAdmin(req);
    res.json(vistaDeLasCopias(estadoDe(store)));
  });

  // Makes a copy at once, checks it can be read back, and keeps the newest CONSERVAR.
  router.post('/platform/backups', (req, res) => {
    requirePlatformAdmin(req);
    const e = estadoDe(store);
    const now = Date.now();
    const base = nombreParaElInstante(now).replace(/\.backup$/, '');
    let nombre = `${base}.backup`;
    for (let n = 2; e.copias.some((c) => c.nombre === nombre); n++) nombre = `${base}-${n}.backup`;
    const creadaEn = new Date(now).toISOString();
    const contenido = contenidoDe(store.data, creadaEn);
    JSON.parse(contenido.toString('utf8').split('\n')[2]);
    e.copias.push({ nombre, creadaEn, contenido });
    e.copias.sort((a, b) => Date.parse(b.creadaEn) - Date.parse(a.creadaEn));
    e.copias.splice(CONSERVAR);
    res.status(201).json({ nombre, creadaEn, bytes: contenido.length, verificada: true });
  });

  // The name is the copy's id, matched exactly against the copies held: separators or dots in it never
  // reach a file system.
  router.get('/platform/backups/:nombre', (req, res) => {
    requirePlatformAdmin(req);
    const copia = estadoDe(store).copias.find((c) => c.nombre === req.params.nombre);
    if (!copia) throw new HttpError(404, 'Copia no encontrada');
    res.set('Content-Type', 'application/octet-stream');
    res.send(copia.contenido);
  });
}

// The second demo restaurant, with its users, branch and a few orders of last week; its menu published.
function seedDemoPlataforma(store, now = Date.now()) {
  const d = store.data;
  if (d.tenants.some((t) => t.id === 'tenant-brasa')) return;
  d.tenants.push({
    id: 'tenant-brasa',
    businessName: 'Asadero La Brasa',
    nit: '901456789-1',
    address: 'Carrera 15 # 80-12, Bogotá',
    phone: '601 7654321',
    logoUrl: null,
    kitchenDayStartHour: 6,
    currencyCode: 'COP',
    seccionesOcultas: [],
    denominations: [],
    puntosActivos: false,
    usarSaldoAlCobrar: false,
    menuPublico: { publicado: true, slug: 'la-brasa' },
  });
  for (const [id, email, fullName, role] of [
    ['user-brasa-admin', 'admin@labrasa.co', 'Rosa Beltrán', 'ADMIN'],
    ['user-brasa-cajero', 'caja@labrasa.co', 'Iván Quintero', 'CASHIER'],
  ]) {
    d.users.push({ id, tenantId: 'tenant-brasa', email, password: 'demo1234', fullName, role, permissions: [], seccionesFijadas: [], isPlatformAdmin: false, active: true, branches: ['branch-brasa-chapinero'] });
  }
  d.branches.push({ id: 'branch-brasa-chapinero', tenantId: 'tenant-brasa', name: 'Chapinero', address: 'Carrera 15 # 80-12', city: 'Bogotá' });
  for (const [n, diasAtras] of [[1, 6], [2, 5], [3, 3]]) {
    const at = new Date(now - diasAtras * 86_400_000).toISOString();
    d.orders.push({
      id: `order-brasa-${n}`, tenantId: 'tenant-brasa', branchId: 'branch-brasa-chapinero', orderNumber: n, tableId: null,
      channel: 'COUNTER', customerName: null, customerPhone: null, deliveryAddress: null, platformName: null,
      status: 'CLOSED', clientRequestId: null, createdAt: at, deliveredAt: null, closedAt: at, createdBy: 'user-brasa-cajero',
    });
  }
}

// Test control: PUT /__test/backups {copias: [{nombre, creadaEn, texto | base64}]} replaces the copies
// held (names are taken as given, odd ones included); POST /__test/demo/plataforma adds the second
// demo restaurant to the current data.
function platformControlRouter({ store }) {
  const router = express.Router();
  router.put('/backups', (req, res) => {
    const b = req.body;
    if (!b || !Array.isArray(b.copias)) throw new HttpError(400, 'Se esperaba {copias: [...]}');
    const copias = b.copias.map((c) => {
      if (!c || typeof c.nombre !== 'string' || typeof c.creadaEn !== 'string') throw new HttpError(400, 'Cada copia lleva "nombre" y "creadaEn"');
      const contenido = typeof c.base64 === 'string' ? Buffer.from(c.base64, 'base64') : Buffer.from(String(c.texto ?? ''), 'utf8');
      return { nombre: c.nombre, creadaEn: c.creadaEn, contenido };
    });
    estadoDe(store).copias = copias;
    res.json(vistaDeLasCopias(estadoDe(store)));
  });
  router.post('/demo/plataforma', (req, res) => {
    seedDemoPlataforma(store);
    res.status(201).json(filasDeRestaurantes(store));
  });
  return router;
}

module.exports = { platformRoutes, platformControlRouter, seedDemoPlataforma, vistaDeLasCopias, HORAS_DE_ALERTA };

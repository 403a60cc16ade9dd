'use strict';

// GET /tenants/export: a copy of what the administrator's restaurant has recorded, as one zip file
// with one JSON file per kind of record. Accounts go without their passwords, and nothing of the
// invoicing credentials is included. The archive is written by hand (stored entries, no compression):
// small, valid, and readable by any unzip.

const { requireTenant, requireRole } = require('./common');

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// DOS date and time of an instant, in UTC (the archive has no zone).
function dosTime(date) {
  const time = (date.getUTCHours() << 11) | (date.getUTCMinutes() << 5) | (date.getUTCSeconds() >> 1);
  const day = ((date.getUTCFullYear() - 1980) << 9) | ((date.getUTCMonth() + 1) << 5) | date.getUTCDate();
  return { time, day };
}

// `files`: [{ name, data: Buffer }]. Names are ASCII; the UTF-8 flag is set anyway.
function zip(files, date = new Date()) {
  const { time, day } = dosTime(date);
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const f of files) {
    const name = Buffer.from(f.name, 'utf8');
    const crc = crc32(f.data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4); // version needed
    local.writeUInt16LE(0x0800, 6); // UTF-8 names
    local.writeUInt16LE(0, 8); // stored
    local.writeUInt16LE(time, 10);
    local.writeUInt16LE(day, 12);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(f.data.length, 18);
    local.writeUInt32LE(f.data.length, 22);
    local.writeUInt16LE(name.length, 26);
    local.writeUInt16LE(0, 28);
    locals.push(local, name, f.data);

    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4); // made by
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt16LE(0, 10);
    central.writeUInt16LE(time, 12);
    central.writeUInt16LE(day, 14);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(f.data.length, 20);
    central.writeUInt32LE(f.data.length, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(offset, 42);
    centrals.push(central, name);
    offset += local.length + name.length + f.data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// The records of one tenant in the store's list `key` (none when the list is missing).
function ofTenant(store, key, tenantId) {
  const list = store.data[key];
  return Array.isArray(list) ? list.filter((r) => r && r.tenantId === tenantId) : [];
}

function exportFiles(store, tenant) {
  const orders = ofTenant(store, 'orders', tenant.id);
  const orderIds = new Set(orders.map((o) => o.id));
  const ofOrders = (key) => (Array.isArray(store.data[key]) ? store.data[key].filter((r) => orderIds.has(r.orderId)) : []);
  const customers = ofTenant(store, 'customers', tenant.id);
  const customerIds = new Set(customers.map((c) => c.id));
  const sections = {
    'restaurante.json': {
      id: tenant.id,
      businessName: tenant.businessName ?? null,
      nit: tenant.nit ?? null,
      address: tenant.address ?? null,
      phone: tenant.phone ?? null,
      currencyCode: tenant.currencyCode ?? null,
    },
    'sucursales.json': ofTenant(store, 'branches', tenant.id),
    'mesas.json': ofTenant(store, 'tables', tenant.id),
    'categorias.json': ofTenant(store, 'categories', tenant.id),
    'platos.json': ofTenant(store, 'products', tenant.id),
    'promociones.json': ofTenant(store, 'promotions', tenant.id),
    'pedidos.json': orders.map((o) => ({ ...o, lines: ofOrders('lines').filter((l) => l.orderId === o.id) })),
    'pagos.json': ofOrders('payments'),
    'clientes.json': customers,
    'movimientos_de_saldo.json': Array.isArray(store.data.balanceMovements)
      ? store.data.balanceMovements.filter((m) => customerIds.has(m.customerId))
      : [],
    'reservas.json': ofTenant(store, 'reservations', tenant.id),
    'turnos.json': ofTenant(store, 'shifts', tenant.id),
    'inventario.json': ofTenant(store, 'ingredients', tenant.id),
    'gastos.json': ofTenant(store, 'expenses', tenant.id),
    // People without their passwords.
    'personal.json': ofTenant(store, 'users', tenant.id).map(({ password: _p, ...u }) => u),
  };
  return Object.entries(sections).map(([name, value]) => ({
    name,
    data: Buffer.from(`${JSON.stringify(value, null, 2)}\n`, 'utf8'),
  }));
}

const EXPORT_DATE = new Date(Date.UTC(2025, 0, 1, 12, 0, 0));

function exportRoutes(router, { store }) {
  router.get('/tenants/export', (req, res) => {
    requireRole(req, ['ADMIN'], 'Solo un administrador puede descargar los datos del restaurante');
    const tenant = requireTenant(req, store);
    res.set('Content-Type', 'application/zip');
    // One fixed date on every entry: the same data gives the same bytes, which the client's tests compare.
    res.send(zip(exportFiles(store, tenant), EXPORT_DATE));
  });
}

module.exports = { exportRoutes, zip, crc32 };

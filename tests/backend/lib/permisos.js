'use strict';

// The permission catalogue the service publishes, and the one rule that turns a role and a person's
// overrides into the permissions they have: the sign-in, "/users/me" and the staff list all read it.

const GROUPS = ['Pedidos y mesas', 'Caja y cobros', 'Cocina', 'Reservas', 'Menú', 'Inventario', 'Gastos', 'Clientes', 'Reportes', 'Turnos'];

const PERMISSIONS = [
  ['orders.counter', 'Vender en mostrador', 'Toma pedidos y cobra en el mostrador', 'Pedidos y mesas'],
  ['orders.dine_in', 'Atender mesas', 'Abre mesas y toma sus pedidos', 'Pedidos y mesas'],
  ['tables.manage', 'Administrar mesas', 'Crea y elimina mesas del plano', 'Pedidos y mesas'],
  ['orders.delivery', 'Domicilios y para llevar', 'Toma pedidos a domicilio, para llevar y de plataformas', 'Pedidos y mesas'],
  ['cash.manage', 'Manejar la caja', 'Abre y cierra la caja con su arqueo', 'Caja y cobros'],
  ['payments.charge', 'Cobrar', 'Cobra cuentas y ve el historial de ventas', 'Caja y cobros'],
  ['payments.courtesy', 'Cortesías y no pagó', 'Cierra cuentas como cortesía de la casa o sin pago', 'Caja y cobros'],
  ['kitchen.display', 'Pantalla de cocina', 'Ve las comandas y marca los platos', 'Cocina'],
  ['reservations.manage', 'Manejar reservas', 'Crea y cambia reservas', 'Reservas'],
  ['reservations.delete', 'Eliminar reservas', 'Borra reservas de la agenda', 'Reservas'],
  ['menu.manage', 'Editar el menú', 'Categorías, productos, precios y promociones', 'Menú'],
  ['inventory.manage', 'Administrar inventario', 'Insumos, entradas, ajustes y recetas', 'Inventario'],
  ['inventory.produce', 'Producir preparaciones', 'Registra preparaciones hechas por lotes', 'Inventario'],
  ['inventory.waste', 'Registrar mermas', 'Anota lo que se daña o se pierde', 'Inventario'],
  ['inventory.adjust', 'Ajustar inventario', 'Corrige el stock con un conteo físico', 'Inventario'],
  ['expenses.manage', 'Registrar gastos', 'Gastos, proveedores y cuentas por pagar', 'Gastos'],
  ['expenses.void', 'Anular gastos', 'Anula gastos y abonos registrados', 'Gastos'],
  ['customers.manage', 'Clientes', 'Crea y edita clientes', 'Clientes'],
  ['customers.loyalty', 'Puntos y saldo', 'Ajusta puntos y anota en la cuenta del cliente', 'Clientes'],
  ['reports.view', 'Ver reportes', 'Reportes de ventas, caja e inventario', 'Reportes'],
  ['shifts.manage', 'Manejar turnos', 'Programa turnos y registra la asistencia de otros', 'Turnos'],
].map(([key, label, description, group]) => ({ key, label, description, group }));

const ROLES = ['ADMIN', 'MANAGER', 'CASHIER', 'WAITER', 'KITCHEN', 'ACCOUNTANT'];

function roleDefaults(store, role) {
  const defaults = (store.data.roleDefaults || {})[role];
  return Array.isArray(defaults) ? [...defaults] : [];
}

// A record that still carries a plain "permissions" list (the fixture's people) has that list as
// its starting point; everyone else starts from the role's defaults. Overrides apply in order.
function effectivePermissions(store, user) {
  if (user.isPlatformAdmin === true) return [...(user.permissions || [])];
  const base = Array.isArray(user.permissions) ? [...user.permissions] : roleDefaults(store, user.role);
  const out = [...base];
  for (const o of user.permissionOverrides || []) {
    const at = out.indexOf(o.permission);
    if (o.granted && at < 0) out.push(o.permission);
    if (!o.granted && at >= 0) out.splice(at, 1);
  }
  return out;
}

// Before a staff change, a fixture person's plain list becomes overrides against the role, so that a
// later change of role or of overrides follows the same rule as anyone created here.
function normalise(store, user) {
  if (user.isPlatformAdmin === true || !Array.isArray(user.permissions)) return;
  const had = effectivePermissions(store, user);
  const defaults = roleDefaults(store, user.role);
  user.permissionOverrides = [
    ...defaults.filter((k) => !had.includes(k)).map((k) => ({ permission: k, granted: false })),
    ...had.filter((k) => !defaults.includes(k)).map((k) => ({ permission: k, granted: true })),
  ];
  delete user.permissions;
}

function catalogView(store) {
  const defaults = {};
  for (const role of ROLES) defaults[role] = roleDefaults(store, role);
  return { groups: [...GROUPS], permissions: PERMISSIONS.map((p) => ({ ...p })), roleDefaults: defaults };
}

module.exports = { GROUPS, PERMISSIONS, ROLES, effectivePermissions, normalise, catalogView, roleDefaults };

'use strict';

const { newId } = require('../store');
const { objectBody, isText, nonEmptyText, requireTenant, requireRole, HttpError } = require('./common');
const { PERMISSIONS, ROLES, effectivePermissions, normalise, catalogView } = require('../permisos');

const MIN_PASSWORD = 8;
const STAFF_ROLES = ['ADMIN', 'MANAGER'];
const DEFAULT_ZONE = 'America/Bogota';
const KNOWN_KEYS = new Set(PERMISSIONS.map((p) => p.key));

const auditLog = (store) => {
  if (!Array.isArray(store.data.auditLog)) store.data.auditLog = [];
  return store.data.auditLog;
};

// Every staff change leaves a line: who, what, when and from where.
function audit(store, req, action, summary) {
  auditLog(store).push({
    id: newId('audit'),
    tenantId: req.user.tenantId,
    createdAt: new Date().toISOString(),
    userEmail: req.user.email,
    action,
    summary,
    ip: req.ip || null,
  });
}

const staffView = (store) => (user) => ({
  id: user.id,
  email: user.email,
  fullName: user.fullName,
  role: user.role,
  active: user.active !== false,
  branches: (user.branches || []).map((b) => (typeof b === 'string' ? b : b.branchId)),
  effectivePermissions: effectivePermissions(store, user),
});

function branchIdsOf(store, tenant, value) {
  if (!Array.isArray(value) || !value.every(isText)) throw new HttpError(400, '"branchIds" debe ser una lista de textos');
  for (const id of value) {
    if (!store.data.branches.some((b) => b.id === id && b.tenantId === tenant.id)) throw new HttpError(400, `Sucursal desconocida: ${id}`);
  }
  return [...new Set(value)];
}

function checkRole(role) {
  if (!ROLES.includes(role)) throw new HttpError(400, 'Rol desconocido');
}

function checkPassword(password) {
  if (!isText(password) || password.length < MIN_PASSWORD) {
    throw new HttpError(400, `La contraseña debe tener al menos ${MIN_PASSWORD} caracteres`);
  }
}

// The calendar date of an instant in a time zone, as YYYY-MM-DD.
function localDate(iso, timeZone) {
  return new Intl.DateTimeFormat('en-CA', { timeZone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date(iso));
}

function calendarDate(value, name) {
  if (typeof value !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(value) || Number.isNaN(Date.parse(`${value}T00:00:00Z`))) {
    throw new HttpError(400, `"${name}" debe ser una fecha AAAA-MM-DD`);
  }
  return value;
}

function staffRoutes(router, { store }) {
  const colleague = (tenant, id) => {
    const user = store.data.users.find((u) => u.id === id && u.tenantId === tenant.id);
    if (!user) throw new HttpError(404, 'Empleado no encontrado');
    return user;
  };
  const refuseOthers = (req) => requireRole(req, STAFF_ROLES, 'Solo un administrador o un gerente maneja los empleados');

  router.get('/users/permissions/catalog', (req, res) => {
    requireTenant(req, store);
    refuseOthers(req);
    res.json(catalogView(store));
  });

  router.get('/users', (req, res) => {
    const tenant = requireTenant(req, store);
    refuseOthers(req);
    res.json(store.data.users.filter((u) => u.tenantId === tenant.id && u.isPlatformAdmin !== true).map(staffView(store)));
  });

  router.post('/users', (req, res) => {
    const tenant = requireTenant(req, store);
    refuseOthers(req);
    const b = objectBody(req);
    if (!isText(b.email) || !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(b.email.trim())) throw new HttpError(400, 'Escribe un correo válido');
    checkPassword(b.password);
    if (!nonEmptyText(b.fullName)) throw new HttpError(400, 'Escribe el nombre');
    checkRole(b.role);
    const branches = b.branchIds === undefined ? [] : branchIdsOf(store, tenant, b.branchIds);
    if (store.userByEmail(b.email)) throw new HttpError(409, 'Ya existe una cuenta con ese correo');
    const user = {
      id: newId('user'),
      tenantId: tenant.id,
      email: b.email.trim(),
      password: b.password,
      fullName: b.fullName.trim(),
      role: b.role,
      permissionOverrides: [],
      seccionesFijadas: [],
      isPlatformAdmin: false,
      active: true,
      branches,
    };
    store.data.users.push(user);
    audit(store, req, 'user.created', `Creó la cuenta de ${user.fullName} (${user.email}) como ${user.role}`);
    res.status(201).json(staffView(store)(user));
  });

  router.patch('/users/:id/permissions', (req, res) => {
    const tenant = requireTenant(req, store);
    refuseOthers(req);
    const user = colleague(tenant, req.params.id);
    const b = objectBody(req);
    const ok = Array.isArray(b.overrides) && b.overrides.every((o) => o && typeof o === 'object' && isText(o.permission) && typeof o.granted === 'boolean');
    if (!ok) throw new HttpError(400, '"overrides" debe ser una lista de {permission, granted}');
    const unknown = b.overrides.find((o) => !KNOWN_KEYS.has(o.permission));
    if (unknown) throw new HttpError(400, `Permiso desconocido: ${unknown.permission}`);
    normalise(store, user);
    user.permissionOverrides = b.overrides.map((o) => ({ permission: o.permission, granted: o.granted }));
    const label = (key) => (PERMISSIONS.find((p) => p.key === key) || { label: key }).label;
    const changes = user.permissionOverrides.map((o) => `${o.granted ? 'con' : 'sin'} «${label(o.permission)}»`).join(', ');
    audit(store, req, 'user.permissions_changed', `Cambió los permisos de ${user.fullName}: ${changes || 'los de su rol'}`);
    res.json(staffView(store)(user));
  });

  router.patch('/users/:id', (req, res) => {
    const tenant = requireTenant(req, store);
    refuseOthers(req);
    const user = colleague(tenant, req.params.id);
    const b = objectBody(req);
    if (b.fullName !== undefined && !nonEmptyText(b.fullName)) throw new HttpError(400, 'Escribe el nombre');
    if (b.role !== undefined) checkRole(b.role);
    if (b.active !== undefined && typeof b.active !== 'boolean') throw new HttpError(400, '"active" debe ser booleano');
    const branches = b.branchIds === undefined ? undefined : branchIdsOf(store, tenant, b.branchIds);
    if (b.password !== undefined) checkPassword(b.password);
    if (b.active === false && user.id === req.user.id) throw new HttpError(400, 'No puedes desactivar tu propia cuenta');

    normalise(store, user);
    const what = [];
    if (b.fullName !== undefined) user.fullName = b.fullName.trim();
    if (b.role !== undefined && b.role !== user.role) {
      user.role = b.role;
      what.push(`rol ${b.role}`);
    }
    if (branches !== undefined) user.branches = branches;
    if (b.password !== undefined) {
      user.password = b.password;
      what.push('contraseña');
    }
    if (b.active !== undefined && b.active !== (user.active !== false)) {
      user.active = b.active;
      // A deactivated account loses its open sessions too.
      audit(store, req, b.active ? 'user.reactivated' : 'user.deactivated', `${b.active ? 'Reactivó' : 'Desactivó'} la cuenta de ${user.fullName}`);
    }
    if (b.fullName !== undefined || b.role !== undefined || branches !== undefined || b.password !== undefined) {
      audit(store, req, 'user.updated', `Editó la cuenta de ${user.fullName}${what.length ? ` (${what.join(', ')})` : ''}`);
    }
    res.json(staffView(store)(user));
  });

  // The log of the whole restaurant, by the calendar dates of its time zone, newest first.
  router.get('/audit-log', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador ve la auditoría');
    const from = calendarDate(req.query.from, 'from');
    const to = calendarDate(req.query.to, 'to');
    const zone = tenant.timeZone || DEFAULT_ZONE;
    const list = auditLog(store)
      .filter((e) => e.tenantId === tenant.id)
      .filter((e) => {
        const day = localDate(e.createdAt, zone);
        return day >= from && day <= to;
      })
      .sort((a, b) => Date.parse(b.createdAt) - Date.parse(a.createdAt))
      .map(({ tenantId, ...entry }) => entry); // eslint-disable-line no-unused-vars
    res.json(list);
  });
}

module.exports = { staffRoutes, localDate };

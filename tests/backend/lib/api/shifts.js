'use strict';

const crypto = require('node:crypto');
const { objectBody, optionalText, requireTenant, HttpError } = require('./common');
const { requirePermission, instant } = require('./reservations');

const READ_ALL_ROLES = ['ADMIN', 'MANAGER', 'ACCOUNTANT'];

function shiftsRoutes(router, { store }) {
  if (!Array.isArray(store.data.shifts)) store.data.shifts = [];
  const shifts = () => {
    if (!Array.isArray(store.data.shifts)) store.data.shifts = [];
    return store.data.shifts;
  };
  const view = (s) => {
    const user = store.data.users.find((u) => u.id === s.userId);
    return {
      id: s.id,
      branchId: s.branchId,
      userId: s.userId,
      user: user ? { id: user.id, fullName: user.fullName } : null,
      startsAt: s.startsAt,
      endsAt: s.endsAt,
      notes: s.notes ?? null,
      checkedInAt: s.checkedInAt ?? null,
      checkedOutAt: s.checkedOutAt ?? null,
      cancelledAt: s.cancelledAt ?? null,
    };
  };
  const branchOf = (tenant, branchId) => {
    const branch = store.data.branches.find((b) => b.id === branchId && b.tenantId === tenant.id && b.active !== false);
    if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
    return branch;
  };
  // An employee of the tenant who works in the branch: an empty "branches" list means every branch.
  const employeeOf = (tenant, userId, branchId) => {
    const user = store.data.users.find((u) => u.id === userId && u.tenantId === tenant.id && u.active !== false);
    if (!user) throw new HttpError(400, 'Empleado no encontrado');
    const branches = (user.branches || []).map((b) => (typeof b === 'string' ? b : b.branchId));
    if (branches.length > 0 && !branches.includes(branchId)) throw new HttpError(400, 'El empleado no trabaja en esta sucursal');
    return user;
  };
  const span = (b) => {
    const start = typeof b.startsAt === 'string' ? Date.parse(b.startsAt) : NaN;
    const end = typeof b.endsAt === 'string' ? Date.parse(b.endsAt) : NaN;
    if (Number.isNaN(start)) throw new HttpError(400, '"startsAt" no es una fecha válida');
    if (Number.isNaN(end)) throw new HttpError(400, '"endsAt" no es una fecha válida');
    if (end <= start) throw new HttpError(400, 'El turno debe terminar después de empezar');
    return { start, end };
  };
  const notesOf = (b) => {
    if (!optionalText(b.notes)) throw new HttpError(400, '"notes" debe ser un texto');
    return b.notes === undefined || b.notes === null || b.notes.trim() === '' ? null : b.notes;
  };
  const busy = (userId, start, end) =>
    shifts().some((s) => s.userId === userId && !s.cancelledAt && Date.parse(s.startsAt) < end && start < Date.parse(s.endsAt));
  const record = (tenant, branch, userId, start, end, notes) => {
    const s = {
      id: `shift-${crypto.randomUUID()}`,
      tenantId: tenant.id,
      branchId: branch.id,
      userId,
      startsAt: new Date(start).toISOString(),
      endsAt: new Date(end).toISOString(),
      notes,
      checkedInAt: null,
      checkedOutAt: null,
      cancelledAt: null,
    };
    shifts().push(s);
    return s;
  };
  const shiftOf = (req) => {
    const tenant = requireTenant(req, store);
    const s = shifts().find((x) => x.id === req.params.id && x.tenantId === tenant.id);
    if (!s) throw new HttpError(404, 'Turno no encontrado');
    return s;
  };
  // Attendance is one's own, or anyone's with "shifts.manage".
  const mayMark = (req, s) => {
    if (s.userId !== req.user.id) requirePermission(req, 'shifts.manage');
  };

  // The branch's shifts that start within [from, to], earliest first. Who cannot read everybody's
  // shifts gets only their own, and must ask for them.
  router.get('/shifts', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, typeof req.query.branchId === 'string' ? req.query.branchId : '');
    const from = instant(req.query.from, 'from');
    const to = instant(req.query.to, 'to');
    const userId = typeof req.query.userId === 'string' ? req.query.userId : null;
    if (!READ_ALL_ROLES.includes(req.user.role) && userId !== req.user.id) {
      throw new HttpError(403, 'Solo puedes ver tus propios turnos');
    }
    const list = shifts()
      .filter((s) => s.tenantId === tenant.id && s.branchId === branch.id)
      .filter((s) => userId === null || s.userId === userId)
      .filter((s) => {
        const at = Date.parse(s.startsAt);
        return (from === null || at >= from) && (to === null || at <= to);
      })
      .sort((a, b) => Date.parse(a.startsAt) - Date.parse(b.startsAt));
    res.json(list.map(view));
  });

  router.post('/shifts', (req, res) => {
    requirePermission(req, 'shifts.manage');
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    const user = employeeOf(tenant, b.userId, branch.id);
    const { start, end } = span(b);
    if (busy(user.id, start, end)) throw new HttpError(409, 'El empleado ya tiene un turno a esa hora');
    res.status(201).json(view(record(tenant, branch, user.id, start, end, notesOf(b))));
  });

  // One shift on each chosen weekday from the first shift's local day through "hasta" (a local
  // calendar date), at the first shift's local hour and length; a day the person already works is
  // skipped and listed.
  router.post('/shifts/serie', (req, res) => {
    requirePermission(req, 'shifts.manage');
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    const user = employeeOf(tenant, b.userId, branch.id);
    const { start, end } = span(b);
    const notes = notesOf(b);
    if (!Array.isArray(b.dias) || b.dias.length === 0 || !b.dias.every((d) => Number.isInteger(d) && d >= 1 && d <= 7)) {
      throw new HttpError(400, '"dias" debe ser una lista de días de 1 (lunes) a 7 (domingo)');
    }
    const m = typeof b.hasta === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(b.hasta) : null;
    if (!m) throw new HttpError(400, '"hasta" debe ser una fecha AAAA-MM-DD');
    const last = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 23, 59, 59, 999).getTime();
    const first = new Date(start);
    const length = end - start;
    const creados = [];
    const omitidos = [];
    for (let i = 0; i <= 400; ++i) {
      const day = new Date(first.getFullYear(), first.getMonth(), first.getDate() + i, first.getHours(), first.getMinutes(), first.getSeconds(), first.getMilliseconds());
      if (day.getTime() > last) break;
      const weekday = ((day.getDay() + 6) % 7) + 1;
      if (!b.dias.includes(weekday)) continue;
      const s = day.getTime();
      if (busy(user.id, s, s + length)) {
        omitidos.push({ startsAt: new Date(s).toISOString() });
        continue;
      }
      creados.push(view(record(tenant, branch, user.id, s, s + length, notes)));
    }
    res.status(201).json({ creados, omitidos });
  });

  router.post('/shifts/:id/check-in', (req, res) => {
    const s = shiftOf(req);
    mayMark(req, s);
    if (s.cancelledAt) throw new HttpError(409, 'El turno está cancelado');
    if (s.checkedInAt) throw new HttpError(409, 'Ya se marcó la entrada de este turno');
    s.checkedInAt = new Date().toISOString();
    res.json(view(s));
  });

  router.post('/shifts/:id/check-out', (req, res) => {
    const s = shiftOf(req);
    mayMark(req, s);
    if (s.cancelledAt) throw new HttpError(409, 'El turno está cancelado');
    if (!s.checkedInAt) throw new HttpError(409, 'Primero hay que marcar la entrada');
    if (s.checkedOutAt) throw new HttpError(409, 'Ya se marcó la salida de este turno');
    s.checkedOutAt = new Date().toISOString();
    res.json(view(s));
  });

  router.patch('/shifts/:id/cancel', (req, res) => {
    requirePermission(req, 'shifts.manage');
    const s = shiftOf(req);
    if (s.cancelledAt) throw new HttpError(409, 'El turno ya está cancelado');
    s.cancelledAt = new Date().toISOString();
    res.json(view(s));
  });

  // The tenant's employees, for the shift form. The staff screens may serve the same resource; the
  // first module wired answers.
  router.get('/users', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(store.data.users.filter((u) => u.tenantId === tenant.id && !u.isPlatformAdmin).map(store.userView));
  });
}

module.exports = { shiftsRoutes };

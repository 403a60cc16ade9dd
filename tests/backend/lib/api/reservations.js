'use strict';

const crypto = require('node:crypto');
const { objectBody, nonEmptyText, optionalText, requireTenant, HttpError } = require('./common');

// A query instant: the UTC ISO-8601 text the client writes; anything else is refused, not ignored,
// so a client that sends a local date by mistake finds out here.
function instant(value, name) {
  if (value === undefined) return null;
  const ms = typeof value === 'string' ? Date.parse(value) : NaN;
  if (Number.isNaN(ms)) throw new HttpError(400, `"${name}" no es una fecha válida`);
  return ms;
}

const FINAL_STATUSES = ['SEATED', 'CANCELLED', 'NO_SHOW'];

function requirePermission(req, permission) {
  if (!(req.user.permissions || []).includes(permission)) {
    throw new HttpError(403, 'No tienes permiso para esta acción');
  }
}

function reservationsRoutes(router, { store }) {
  const branchOf = (tenant, branchId) => {
    const branch = store.data.branches.find((b) => b.id === branchId && b.tenantId === tenant.id && b.active !== false);
    if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
    return branch;
  };
  const reservationOf = (req) => {
    const tenant = requireTenant(req, store);
    const r = store.data.reservations.find((x) => x.id === req.params.id && x.tenantId === tenant.id);
    if (!r) throw new HttpError(404, 'Reserva no encontrada');
    return r;
  };
  // The fields a creation or an edit may carry, checked alike: a table of the reservation's branch or
  // none, a name and a phone, a whole party size above zero, an instant.
  const checkFields = (b, branchId, { partial }) => {
    const out = {};
    if (b.tableId !== undefined) {
      if (b.tableId !== null) {
        if (typeof b.tableId !== 'string') throw new HttpError(400, '"tableId" debe ser un texto o null');
        const table = store.data.tables.find((t) => t.id === b.tableId && t.branchId === branchId);
        if (!table) throw new HttpError(400, 'La mesa no es de esta sucursal');
      }
      out.tableId = b.tableId;
    }
    for (const key of ['customerName', 'customerPhone']) {
      if (b[key] === undefined && partial) continue;
      if (!nonEmptyText(b[key])) throw new HttpError(400, `"${key}" es obligatorio`);
      out[key] = b[key].trim();
    }
    if (b.partySize !== undefined || !partial) {
      if (!Number.isInteger(b.partySize) || b.partySize < 1) throw new HttpError(400, '"partySize" debe ser un entero mayor que cero');
      out.partySize = b.partySize;
    }
    if (b.reservedFor !== undefined || !partial) {
      const at = typeof b.reservedFor === 'string' ? Date.parse(b.reservedFor) : NaN;
      if (Number.isNaN(at)) throw new HttpError(400, '"reservedFor" no es una fecha válida');
      out.reservedFor = new Date(at).toISOString();
    }
    if (b.notes !== undefined) {
      if (!optionalText(b.notes)) throw new HttpError(400, '"notes" debe ser un texto');
      out.notes = b.notes === null || b.notes.trim() === '' ? null : b.notes;
    }
    return out;
  };

  // The branch's reservations, earliest first, within [from, to] when given (either bound alone too).
  router.get('/reservations', (req, res) => {
    const tenant = requireTenant(req, store);
    const branchId = typeof req.query.branchId === 'string' ? req.query.branchId : '';
    const branch = branchOf(tenant, branchId);
    const from = instant(req.query.from, 'from');
    const to = instant(req.query.to, 'to');
    const list = store.data.reservations
      .filter((r) => r.tenantId === tenant.id && r.branchId === branch.id)
      .filter((r) => {
        const at = Date.parse(r.reservedFor);
        return (from === null || at >= from) && (to === null || at <= to);
      })
      .sort((a, b) => Date.parse(a.reservedFor) - Date.parse(b.reservedFor));
    res.json(list.map(store.reservationView));
  });

  // A new reservation starts "CONFIRMED": the server, not the client, gives the first status.
  router.post('/reservations', (req, res) => {
    requirePermission(req, 'reservations.manage');
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    const fields = checkFields(b, branch.id, { partial: false });
    const r = {
      id: `res-${crypto.randomUUID()}`,
      tenantId: tenant.id,
      branchId: branch.id,
      tableId: null,
      notes: null,
      ...fields,
      status: 'CONFIRMED',
    };
    store.data.reservations.push(r);
    res.status(201).json(store.reservationView(r));
  });

  // Only a confirmed reservation is edited: the other statuses are final.
  router.patch('/reservations/:id', (req, res) => {
    requirePermission(req, 'reservations.manage');
    const r = reservationOf(req);
    const b = objectBody(req);
    if (r.status !== 'CONFIRMED') throw new HttpError(409, 'Solo se edita una reserva confirmada');
    if (b.status !== undefined) throw new HttpError(400, 'El estado se cambia en /status');
    Object.assign(r, checkFields(b, r.branchId, { partial: true }));
    res.json(store.reservationView(r));
  });

  router.patch('/reservations/:id/status', (req, res) => {
    requirePermission(req, 'reservations.manage');
    const r = reservationOf(req);
    const b = objectBody(req);
    if (!FINAL_STATUSES.includes(b.status)) throw new HttpError(400, '"status" debe ser SEATED, CANCELLED o NO_SHOW');
    if (r.status !== 'CONFIRMED') throw new HttpError(409, 'La reserva ya no está confirmada');
    r.status = b.status;
    res.json(store.reservationView(r));
  });

  // Deleting takes it off the agenda altogether, whatever its status.
  router.delete('/reservations/:id', (req, res) => {
    requirePermission(req, 'reservations.delete');
    const r = reservationOf(req);
    store.data.reservations = store.data.reservations.filter((x) => x !== r);
    res.status(204).end();
  });
}

module.exports = { reservationsRoutes, requirePermission, instant };

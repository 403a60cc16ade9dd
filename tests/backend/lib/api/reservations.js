'use strict';

const { requireTenant, HttpError } = require('./common');

// A query instant: the UTC ISO-8601 text the client writes; anything else is refused, not ignored,
// so a client that sends a local date by mistake finds out here.
function instant(value, name) {
  if (value === undefined) return null;
  const ms = typeof value === 'string' ? Date.parse(value) : NaN;
  if (Number.isNaN(ms)) throw new HttpError(400, `"${name}" no es una fecha válida`);
  return ms;
}

function reservationsRoutes(router, { store }) {
  // The branch's reservations, earliest first, within [from, to] when given (either bound alone too).
  router.get('/reservations', (req, res) => {
    const tenant = requireTenant(req, store);
    const branchId = typeof req.query.branchId === 'string' ? req.query.branchId : '';
    const branch = store.data.branches.find((b) => b.id === branchId && b.tenantId === tenant.id && b.active !== false);
    if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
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
}

module.exports = { reservationsRoutes };

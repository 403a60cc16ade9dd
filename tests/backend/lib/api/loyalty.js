'use strict';

const { objectBody, requireTenant, requireRole, HttpError } = require('./common');

const DEFAULT_AMOUNT_PER_POINT = 1000;
const ONLY_ADMIN = 'Solo un administrador puede cambiar la configuración de clientes';

// The two customer options (credit balance when charging, loyalty points and the amount spent per
// point), kept on the tenant itself so that "/tenants/settings" reports the same switches.
function loyaltyRoutes(router, { store }) {
  const view = (tenant) => ({
    active: tenant.puntosActivos === true,
    usarSaldoAlCobrar: tenant.usarSaldoAlCobrar === true,
    amountPerPoint: tenant.amountPerPoint ?? DEFAULT_AMOUNT_PER_POINT,
  });

  router.get('/loyalty-config', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], ONLY_ADMIN);
    res.json(view(tenant));
  });

  router.put('/loyalty-config', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], ONLY_ADMIN);
    const b = objectBody(req);
    // Validate everything first so that a refused request changes nothing.
    for (const key of ['active', 'usarSaldoAlCobrar']) {
      if (key in b && typeof b[key] !== 'boolean') throw new HttpError(400, `"${key}" debe ser verdadero o falso`);
    }
    if ('amountPerPoint' in b && (!Number.isInteger(b.amountPerPoint) || b.amountPerPoint < 1)) {
      throw new HttpError(400, 'El monto por punto debe ser un número entero mayor que cero');
    }
    if ('active' in b) tenant.puntosActivos = b.active;
    if ('usarSaldoAlCobrar' in b) tenant.usarSaldoAlCobrar = b.usarSaldoAlCobrar;
    if ('amountPerPoint' in b) tenant.amountPerPoint = b.amountPerPoint;
    res.json(view(tenant));
  });
}

module.exports = { loyaltyRoutes };

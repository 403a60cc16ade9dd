'use strict';

const { newId } = require('../store');
const { objectBody, nonEmptyText, requireTenant, requireRole, HttpError } = require('./common');

function catalogRoutes(router, { store }) {
  router.get('/menu/categories', (req, res) => {
    const tenantId = req.user.tenantId;
    res.json(
      store.data.categories
        .filter((c) => c.tenantId === tenantId && c.active !== false)
        .map((c) => ({ id: c.id, name: c.name })),
    );
  });

  router.get('/menu/products', (req, res) => {
    const tenantId = req.user.tenantId;
    res.json(store.data.products.filter((p) => p.tenantId === tenantId && p.active !== false).map(store.productView));
  });

  router.get('/tables', (req, res) => {
    const tenantId = req.user.tenantId;
    const branchId = typeof req.query.branchId === 'string' ? req.query.branchId : undefined;
    res.json(
      store.data.tables
        .filter((t) => t.tenantId === tenantId && t.active !== false && (branchId === undefined || t.branchId === branchId))
        .map(store.tableView),
    );
  });

  router.post('/tables', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN', 'MANAGER'], 'No tienes permiso para crear mesas');
    const b = objectBody(req);
    const branch = store.data.branches.find((x) => x.id === b.branchId && x.tenantId === tenant.id && x.active !== false);
    if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para la mesa');
    const name = b.name.trim();
    const clash = store.data.tables.some((t) => t.branchId === branch.id && t.active !== false && t.name === name);
    if (clash) throw new HttpError(409, `Ya existe una mesa llamada "${name}"`);
    const table = { id: newId('table'), tenantId: tenant.id, branchId: branch.id, name, capacity: null, active: true };
    store.data.tables.push(table);
    res.status(201).json(store.tableView(table));
  });

  router.patch('/tables/:id', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN', 'MANAGER'], 'No tienes permiso para cambiar mesas');
    const b = objectBody(req);
    const table = store.data.tables.find((t) => t.id === req.params.id && t.tenantId === tenant.id && t.active !== false);
    if (!table) throw new HttpError(404, 'Mesa no encontrada');
    if (b.active === false && store.tableStatus(table) === 'OCCUPIED') {
      throw new HttpError(409, 'No se puede eliminar una mesa ocupada');
    }
    if (typeof b.active === 'boolean') table.active = b.active;
    if (nonEmptyText(b.name)) table.name = b.name.trim();
    res.json(store.tableView(table));
  });
}

module.exports = { catalogRoutes };

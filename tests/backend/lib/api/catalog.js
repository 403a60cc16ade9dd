'use strict';

const { newId } = require('../store');
const { imageUpload } = require('../multipart');
const { objectBody, nonEmptyText, optionalText, requireTenant, requireRole, HttpError } = require('./common');

const MENU_ROLES = ['ADMIN', 'MANAGER'];
const STATIONS = ['KITCHEN', 'BAR'];

const isAmount = (v) => typeof v === 'number' && Number.isFinite(v);

function catalogRoutes(router, { store }) {
  const categoryView = (c) => ({ id: c.id, name: c.name });

  const activeCategory = (tenantId, id) =>
    store.data.categories.find((c) => c.id === id && c.tenantId === tenantId && c.active !== false) || null;

  // A category id as a body carries it: null clears it, a text must name a live category of the tenant.
  const categoryIdFrom = (tenantId, value) => {
    if (value === null) return null;
    if (typeof value !== 'string' || !activeCategory(tenantId, value)) throw new HttpError(404, 'Categoría no encontrada');
    return value;
  };

  const productOr404 = (req) => {
    const tenant = requireTenant(req, store);
    const product = store.productById(tenant.id, req.params.id);
    if (!product) throw new HttpError(404, 'Producto no encontrado');
    return { tenant, product };
  };

  const forgetPhoto = (product) => {
    if (product.imageUrl) store.files.delete(product.imageUrl);
    product.imageUrl = null;
  };

  router.get('/menu/categories', (req, res) => {
    const tenantId = req.user.tenantId;
    res.json(store.data.categories.filter((c) => c.tenantId === tenantId && c.active !== false).map(categoryView));
  });

  router.post('/menu/categories', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para la categoría');
    const name = b.name.trim();
    const clash = store.data.categories.some((c) => c.tenantId === tenant.id && c.active !== false && c.name === name);
    if (clash) throw new HttpError(409, `Ya existe una categoría llamada "${name}"`);
    const category = { id: newId('cat'), tenantId: tenant.id, name, active: true };
    store.data.categories.push(category);
    res.status(201).json(categoryView(category));
  });

  router.patch('/menu/categories/:id', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const b = objectBody(req);
    const category = activeCategory(tenant.id, req.params.id);
    if (!category) throw new HttpError(404, 'Categoría no encontrada');
    if ('name' in b && !nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para la categoría');
    if ('active' in b && typeof b.active !== 'boolean') throw new HttpError(400, '"active" debe ser verdadero o falso');
    if ('name' in b) category.name = b.name.trim();
    if ('active' in b) category.active = b.active;
    res.json(categoryView(category));
  });

  router.get('/menu/products', (req, res) => {
    const tenantId = req.user.tenantId;
    res.json(store.data.products.filter((p) => p.tenantId === tenantId && p.active !== false).map(store.productView));
  });

  router.post('/menu/products', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para el producto');
    if (!isAmount(b.price) || b.price < 0) throw new HttpError(400, 'El precio debe ser un número de 0 en adelante');
    if (!STATIONS.includes(b.station)) throw new HttpError(400, 'La estación debe ser KITCHEN o BAR');
    if (!optionalText(b.description)) throw new HttpError(400, 'La descripción debe ser un texto');
    if ('isCombo' in b && typeof b.isCombo !== 'boolean') throw new HttpError(400, '"isCombo" debe ser verdadero o falso');
    const categoryId = 'categoryId' in b ? categoryIdFrom(tenant.id, b.categoryId) : null;
    const description = typeof b.description === 'string' && b.description.trim() !== '' ? b.description.trim() : null;
    const product = {
      id: newId('prod'),
      tenantId: tenant.id,
      categoryId,
      name: b.name.trim(),
      description,
      price: b.price,
      station: b.station,
      modifierGroups: [],
      isCombo: b.isCombo === true,
      comboItems: [],
      visibleEnMenuPublico: true,
      imageUrl: null,
      active: true,
    };
    store.data.products.push(product);
    res.status(201).json(store.productView(product));
  });

  router.patch('/menu/products/:id', (req, res) => {
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const { tenant, product } = productOr404(req);
    const b = objectBody(req);
    // Everything is checked before anything changes, so a refused request changes nothing.
    const changes = {};
    if ('name' in b) {
      if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para el producto');
      changes.name = b.name.trim();
    }
    if ('price' in b) {
      if (!isAmount(b.price) || b.price < 0) throw new HttpError(400, 'El precio debe ser un número de 0 en adelante');
      changes.price = b.price;
    }
    if ('station' in b) {
      if (!STATIONS.includes(b.station)) throw new HttpError(400, 'La estación debe ser KITCHEN o BAR');
      changes.station = b.station;
    }
    if ('description' in b) {
      if (!optionalText(b.description)) throw new HttpError(400, 'La descripción debe ser un texto');
      changes.description = typeof b.description === 'string' && b.description.trim() !== '' ? b.description.trim() : null;
    }
    for (const key of ['visibleEnMenuPublico', 'active']) {
      if (key in b) {
        if (typeof b[key] !== 'boolean') throw new HttpError(400, `"${key}" debe ser verdadero o falso`);
        changes[key] = b[key];
      }
    }
    if ('categoryId' in b) changes.categoryId = categoryIdFrom(tenant.id, b.categoryId);
    Object.assign(product, changes);
    res.json(store.productView(product));
  });

  router.put('/menu/products/:id/combo-items', (req, res) => {
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const { tenant, product } = productOr404(req);
    if (product.isCombo !== true) throw new HttpError(400, 'Solo un combo lleva componentes');
    const b = objectBody(req);
    if (!Array.isArray(b.items)) throw new HttpError(400, '"items" debe ser una lista');
    const items = b.items.map((item) => {
      if (item === null || typeof item !== 'object' || Array.isArray(item)) throw new HttpError(400, 'Cada componente debe ser un objeto');
      const component = typeof item.componentProductId === 'string' ? store.productById(tenant.id, item.componentProductId) : null;
      if (!component) throw new HttpError(404, 'Componente no encontrado');
      if (component.id === product.id) throw new HttpError(400, 'Un combo no puede contenerse a sí mismo');
      const quantity = item.quantity === undefined ? 1 : item.quantity;
      if (!Number.isInteger(quantity) || quantity < 1) throw new HttpError(400, 'La cantidad de un componente debe ser un entero de 1 en adelante');
      return { componentProductId: component.id, quantity };
    });
    product.comboItems = items;
    res.json(store.productView(product));
  });

  router.post('/menu/products/:id/modifier-groups', (req, res) => {
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const { product } = productOr404(req);
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para el grupo de opciones');
    const { minSelect, maxSelect } = b;
    if (!Number.isInteger(minSelect) || !Number.isInteger(maxSelect) || minSelect < 0 || maxSelect < 1 || minSelect > maxSelect) {
      throw new HttpError(400, 'El mínimo y el máximo deben ser enteros, con 0 ≤ mínimo ≤ máximo y máximo ≥ 1');
    }
    if (!Array.isArray(b.modifiers)) throw new HttpError(400, '"modifiers" debe ser una lista');
    const modifiers = b.modifiers.map((m) => {
      if (m === null || typeof m !== 'object' || Array.isArray(m) || !nonEmptyText(m.name)) {
        throw new HttpError(400, 'Cada opción necesita un nombre');
      }
      if (!isAmount(m.priceDelta)) throw new HttpError(400, 'El valor adicional de cada opción debe ser un número');
      return { id: newId('mod'), name: m.name.trim(), priceDelta: m.priceDelta };
    });
    product.modifierGroups = [...(product.modifierGroups || []), { id: newId('mg'), name: b.name.trim(), minSelect, maxSelect, modifiers }];
    res.status(201).json(store.productView(product));
  });

  // The dish photo: one image in the multipart field "foto", kept in memory and served by the web site.
  router.post('/menu/products/:id/foto', (req, res) => {
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const { product } = productOr404(req);
    const image = imageUpload(req, {
      field: 'foto',
      missing: 'Falta el archivo "foto"',
      notImage: 'La foto debe ser una imagen PNG, JPG, WEBP, GIF, BMP o HEIC',
      empty: 'El archivo de la foto está vacío',
      tooLarge: 'La foto no puede pasar de 5 MB',
    });
    forgetPhoto(product);
    product.imageUrl = `/uploads/platos/${newId(product.id)}.${image.extension}`;
    store.files.set(product.imageUrl, { contentType: image.type, bytes: image.bytes });
    res.json(store.productView(product));
  });

  router.delete('/menu/products/:id/foto', (req, res) => {
    requireRole(req, MENU_ROLES, 'No tienes permiso para cambiar el menú');
    const { product } = productOr404(req);
    forgetPhoto(product);
    res.json(store.productView(product));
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

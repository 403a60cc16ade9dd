'use strict';

const { newId } = require('../store');
const { imageUpload } = require('../multipart');

const { objectBody, nonEmptyText, optionalText, isText, requireTenant, requireRole, HttpError } = require('./common');

function tenantRoutes(router, { store }) {
  router.get('/branches', (req, res) => {
    const tenantId = req.user.tenantId;
    res.json(store.data.branches.filter((b) => b.tenantId === tenantId && b.active !== false).map(store.branchView));
  });

  router.post('/branches', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN', 'MANAGER'], 'Solo un administrador o un gerente puede crear sucursales');
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para la sucursal');
    if (!optionalText(b.address) || !optionalText(b.city)) throw new HttpError(400, 'Dirección y ciudad deben ser textos');
    const branch = {
      id: newId('branch'),
      tenantId: tenant.id,
      name: b.name.trim(),
      address: b.address ? b.address.trim() : null,
      city: b.city ? b.city.trim() : null,
      active: true,
    };
    store.data.branches.push(branch);
    res.status(201).json(store.branchView(branch));
  });

  router.get('/tenants/settings', (req, res) => {
    res.json(store.settingsView(requireTenant(req, store)));
  });

  router.put('/tenants/settings', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede cambiar la configuración del restaurante');
    const b = objectBody(req);

    // Validate everything first so that a refused request changes nothing.
    const changes = {};
    if ('businessName' in b) {
      if (!nonEmptyText(b.businessName)) throw new HttpError(400, 'El nombre del restaurante no puede quedar vacío');
      changes.businessName = b.businessName.trim();
    }
    for (const key of ['nit', 'address', 'phone', 'logoUrl']) {
      if (key in b) {
        if (!optionalText(b[key])) throw new HttpError(400, `"${key}" debe ser un texto`);
        changes[key] = b[key] === null ? null : b[key].trim();
      }
    }
    if ('kitchenDayStartHour' in b) {
      const h = b.kitchenDayStartHour;
      if (!Number.isInteger(h) || h < 0 || h > 23) throw new HttpError(400, 'La hora de inicio del día debe estar entre 0 y 23');
      changes.kitchenDayStartHour = h;
    }
    if ('currencyCode' in b) {
      if (!isText(b.currencyCode) || !store.currency(b.currencyCode)) throw new HttpError(400, 'Moneda no soportada');
      changes.currencyCode = b.currencyCode;
    }
    if ('seccionesOcultas' in b) {
      if (!Array.isArray(b.seccionesOcultas) || !b.seccionesOcultas.every(isText)) {
        throw new HttpError(400, '"seccionesOcultas" debe ser una lista de textos');
      }
      changes.seccionesOcultas = [...b.seccionesOcultas];
    }
    if ('denominations' in b) {
      if (!Array.isArray(b.denominations) || !b.denominations.every((d) => typeof d === 'number' && d > 0)) {
        throw new HttpError(400, '"denominations" debe ser una lista de montos positivos');
      }
      changes.denominations = [...b.denominations];
    }
    for (const key of ['puntosActivos', 'usarSaldoAlCobrar']) {
      if (key in b) {
        if (typeof b[key] !== 'boolean') throw new HttpError(400, `"${key}" debe ser verdadero o falso`);
        changes[key] = b[key];
      }
    }
    Object.assign(tenant, changes);
    res.json(store.settingsView(tenant));
  });

  // One image in the multipart field "logo"; it is kept in memory and served by the web site.
  router.post('/tenants/logo', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede cambiar el logo');
    const image = imageUpload(req, {
      field: 'logo',
      missing: 'Falta el archivo "logo"',
      notImage: 'El logo debe ser una imagen PNG, JPG, WEBP, GIF, BMP o HEIC',
      empty: 'El archivo del logo está vacío',
      tooLarge: 'El logo no puede pasar de 5 MB',
    });
    const logoUrl = `/uploads/logos/${newId(tenant.id)}.${image.extension}`;
    store.files.set(logoUrl, { contentType: image.type, bytes: image.bytes });
    tenant.logoUrl = logoUrl;
    res.json({ logoUrl });
  });
}

module.exports = { tenantRoutes };

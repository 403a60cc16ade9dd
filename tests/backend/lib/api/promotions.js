'use strict';

const { newId, decimalText } = require('../store');
const { objectBody, nonEmptyText, requireTenant, requireRole, HttpError } = require('./common');

const PROMOTION_ROLES = ['ADMIN', 'MANAGER'];
const TYPES = ['PERCENTAGE', 'FIXED', 'BUY_X_PAY_Y'];

const isAmount = (v) => typeof v === 'number' && Number.isFinite(v);
const isoOrNull = (v) => (v === null ? null : new Date(v).toISOString());

function promotionsRoutes(router, { store }) {
  // As the service sends it: the target twice (ids and names), money as decimal text.
  const promotionView = (p) => {
    const category = p.categoryId ? store.data.categories.find((c) => c.id === p.categoryId) : null;
    return {
      id: p.id,
      name: p.name,
      discountType: p.discountType,
      discountValue: decimalText(p.discountValue),
      buyQuantity: p.buyQuantity ?? null,
      payQuantity: p.payQuantity ?? null,
      products: (p.productIds || []).map((productId) => {
        const product = store.data.products.find((x) => x.id === productId);
        return { productId, product: product ? { id: product.id, name: product.name } : null };
      }),
      categoryId: p.categoryId ?? null,
      category: category ? { id: category.id, name: category.name } : null,
      weekdays: [...(p.weekdays || [])],
      startsAt: p.startsAt ?? null,
      endsAt: p.endsAt ?? null,
      active: p.active !== false,
      createdAt: p.createdAt,
    };
  };

  const ofTenant = (req) => {
    const tenant = requireTenant(req, store);
    const promotion = store.data.promotions.find((p) => p.id === req.params.id && p.tenantId === tenant.id);
    if (!promotion) throw new HttpError(404, 'Promoción no encontrada');
    return promotion;
  };

  const dateFrom = (value, key) => {
    if (value === null) return null;
    if (typeof value !== 'string' || Number.isNaN(Date.parse(value))) throw new HttpError(400, `"${key}" debe ser una fecha ISO-8601`);
    return isoOrNull(value);
  };

  // The keys a creation and a change share, read from the body into `changes`; then the whole record,
  // as it would end up, is checked against its kind.
  const readCommon = (b, changes) => {
    if ('name' in b) {
      if (!nonEmptyText(b.name)) throw new HttpError(400, 'Ingresa un nombre para la promoción');
      changes.name = b.name.trim();
    }
    if ('discountType' in b) {
      if (!TYPES.includes(b.discountType)) throw new HttpError(400, 'Tipo de descuento no válido');
      changes.discountType = b.discountType;
    }
    for (const key of ['discountValue', 'buyQuantity', 'payQuantity']) if (key in b) changes[key] = b[key];
    if ('weekdays' in b) {
      if (!Array.isArray(b.weekdays) || !b.weekdays.every((d) => Number.isInteger(d) && d >= 1 && d <= 7)) {
        throw new HttpError(400, 'Los días deben ser números del 1 (lunes) al 7 (domingo)');
      }
      changes.weekdays = [...new Set(b.weekdays)].sort((x, y) => x - y);
    }
    for (const key of ['startsAt', 'endsAt']) if (key in b) changes[key] = dateFrom(b[key], key);
  };

  const checkKind = (p) => {
    if (p.discountType === 'BUY_X_PAY_Y') {
      if (!Number.isInteger(p.buyQuantity) || !Number.isInteger(p.payQuantity) || p.payQuantity < 1 || p.buyQuantity <= p.payQuantity) {
        throw new HttpError(400, 'En "lleva X, paga Y" se lleva más de lo que se paga, y se paga al menos 1');
      }
      // Priced by its quantities alone: no value is kept.
      p.discountValue = null;
    } else {
      if (!isAmount(p.discountValue)) throw new HttpError(400, 'Ingresa el valor del descuento');
      if (p.discountType === 'PERCENTAGE' && (p.discountValue <= 0 || p.discountValue > 100)) {
        throw new HttpError(400, 'El porcentaje debe ser mayor que 0 y hasta 100');
      }
      if (p.discountType === 'FIXED' && p.discountValue <= 0) throw new HttpError(400, 'El descuento debe ser mayor que 0');
      p.buyQuantity = null;
      p.payQuantity = null;
    }
    if (p.startsAt && p.endsAt && p.endsAt < p.startsAt) throw new HttpError(400, 'La promoción no puede terminar antes de empezar');
  };

  router.get('/promotions', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(store.data.promotions.filter((p) => p.tenantId === tenant.id).map(promotionView));
  });

  router.post('/promotions', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, PROMOTION_ROLES, 'No tienes permiso para cambiar las promociones');
    const b = objectBody(req);
    const changes = {};
    readCommon(b, changes);
    if (!changes.name) throw new HttpError(400, 'Ingresa un nombre para la promoción');
    if (!changes.discountType) throw new HttpError(400, 'Tipo de descuento no válido');

    const hasProducts = 'productIds' in b;
    const hasCategory = 'categoryId' in b && b.categoryId !== null;
    if (hasProducts === hasCategory) throw new HttpError(400, 'Elige los productos o la categoría de la promoción, no ambos');
    let productIds = [];
    let categoryId = null;
    if (hasProducts) {
      if (!Array.isArray(b.productIds) || b.productIds.length === 0) throw new HttpError(400, 'Elige al menos un producto');
      for (const id of b.productIds) {
        if (typeof id !== 'string' || !store.productById(tenant.id, id)) throw new HttpError(404, 'Producto no encontrado');
      }
      productIds = [...new Set(b.productIds)];
    } else {
      const category = store.data.categories.find((c) => c.id === b.categoryId && c.tenantId === tenant.id && c.active !== false);
      if (!category) throw new HttpError(404, 'Categoría no encontrada');
      categoryId = category.id;
    }

    const promotion = {
      id: newId('promo'),
      tenantId: tenant.id,
      name: changes.name,
      discountType: changes.discountType,
      discountValue: changes.discountValue ?? null,
      buyQuantity: changes.buyQuantity ?? null,
      payQuantity: changes.payQuantity ?? null,
      productIds,
      categoryId,
      weekdays: changes.weekdays || [],
      startsAt: changes.startsAt ?? null,
      endsAt: changes.endsAt ?? null,
      active: true,
      createdAt: new Date().toISOString(),
    };
    checkKind(promotion);
    store.data.promotions.push(promotion);
    res.status(201).json(promotionView(promotion));
  });

  // The target ("productIds", "categoryId") stays what it was at creation.
  router.patch('/promotions/:id', (req, res) => {
    requireRole(req, PROMOTION_ROLES, 'No tienes permiso para cambiar las promociones');
    const promotion = ofTenant(req);
    const b = objectBody(req);
    const changes = {};
    readCommon(b, changes);
    if ('active' in b) {
      if (typeof b.active !== 'boolean') throw new HttpError(400, '"active" debe ser verdadero o falso');
      changes.active = b.active;
    }
    const next = { ...promotion, ...changes };
    checkKind(next);
    Object.assign(promotion, next);
    res.json(promotionView(promotion));
  });

  router.delete('/promotions/:id', (req, res) => {
    requireRole(req, PROMOTION_ROLES, 'No tienes permiso para cambiar las promociones');
    const promotion = ofTenant(req);
    store.data.promotions = store.data.promotions.filter((p) => p !== promotion);
    res.status(204).end();
  });
}

module.exports = { promotionsRoutes };

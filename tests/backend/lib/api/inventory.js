'use strict';

const crypto = require('node:crypto');
const { objectBody, nonEmptyText, optionalText, requireTenant, HttpError } = require('./common');
const { requirePermission } = require('./reservations');
const { demoInventario } = require('../demo_inventario');
const { inventoryPurchase, fileInventoryPurchase } = require('./expenses');

// Quantities below this are rounding dust, not stock.
const EPS = 1e-9;
const round = (n, places) => Math.round(n * 10 ** places) / 10 ** places;
// Stock and costs leave as decimal texts, the way the service's database driver writes numerics.
const qtyText = (n) => round(n, 3).toFixed(3);
const costText = (n) => round(n, 4).toFixed(4);

const MOVEMENT_TYPES = ['ENTRADA', 'AJUSTE', 'MERMA'];
const MOVEMENT_PERMISSION = { ENTRADA: 'inventory.manage', AJUSTE: 'inventory.manage', MERMA: 'inventory.waste' };

function anyPermission(req, permissions) {
  const own = req.user.permissions || [];
  if (!permissions.some((p) => own.includes(p))) throw new HttpError(403, 'No tienes permiso para esta acción');
}

function finiteNumber(v, name, { min = -Infinity, positive = false } = {}) {
  if (typeof v !== 'number' || !Number.isFinite(v)) throw new HttpError(400, `"${name}" debe ser un número`);
  if (positive && !(v > 0)) throw new HttpError(400, `"${name}" debe ser mayor que 0`);
  if (v < min) throw new HttpError(400, `"${name}" no puede ser menor que ${min}`);
  return v;
}

// Local calendar days from today to the instant's local day; negative once it has passed.
function daysUntil(iso, now = new Date()) {
  const d = new Date(iso);
  const a = Date.UTC(now.getFullYear(), now.getMonth(), now.getDate());
  const b = Date.UTC(d.getFullYear(), d.getMonth(), d.getDate());
  return Math.round((b - a) / 86400000);
}

function inventoryRoutes(router, { store, realtime }) {
  const inv = () => {
    if (!store.data.inventory || typeof store.data.inventory !== 'object') store.data.inventory = demoInventario();
    return store.data.inventory;
  };
  const branchOf = (tenant, branchId) => {
    const branch = store.data.branches.find((b) => b.id === branchId && b.tenantId === tenant.id && b.active !== false);
    if (!branch) throw new HttpError(404, 'Sucursal no encontrada');
    return branch;
  };
  const ingredientOf = (tenant, id, { preparation = false } = {}) => {
    const i = inv().ingredients.find((x) => x.id === id && x.tenantId === tenant.id && x.active !== false);
    if (!i || (preparation && !i.isPreparation)) {
      throw new HttpError(404, preparation ? 'Preparación no encontrada' : 'Insumo no encontrado');
    }
    return i;
  };
  const categoryOf = (tenant, id) => {
    const c = inv().categories.find((x) => x.id === id && x.tenantId === tenant.id && x.active !== false);
    if (!c) throw new HttpError(400, 'Categoría de insumos no encontrada');
    return c;
  };
  const ingredientById = (id) => inv().ingredients.find((x) => x.id === id) || null;

  const ingredientView = (i) => ({
    id: i.id,
    categoryId: i.categoryId ?? null,
    name: i.name,
    unit: i.unit,
    costPerUnit: costText(i.costPerUnit),
    isPreparation: i.isPreparation === true,
    batchYield: i.batchYield === null || i.batchYield === undefined ? null : qtyText(i.batchYield),
    active: i.active !== false,
    componentes: (i.componentes || []).map((c) => {
      const comp = ingredientById(c.componentId);
      return {
        componentId: c.componentId,
        quantity: qtyText(c.quantity),
        component: comp ? { id: comp.id, name: comp.name, unit: comp.unit, costPerUnit: costText(comp.costPerUnit) } : null,
      };
    }),
  });
  const categoryView = (c) => ({ id: c.id, name: c.name });
  const byName = (a, b) => a.name.localeCompare(b.name, 'es');
  const activeIngredients = (tenant) =>
    inv().ingredients.filter((i) => i.tenantId === tenant.id && i.active !== false).sort(byName);

  // A row per active ingredient of the tenant: one never moved in the branch has stock 0 and no alert.
  const stockRow = (branchId, ingredientId) => {
    let row = inv().stock.find((s) => s.branchId === branchId && s.ingredientId === ingredientId);
    if (!row) {
      row = { branchId, ingredientId, currentStock: 0, minStockAlert: null };
      inv().stock.push(row);
    }
    return row;
  };
  const stockView = (row, i) => ({
    ingredientId: i.id,
    branchId: row.branchId,
    currentStock: qtyText(row.currentStock),
    minStockAlert: row.minStockAlert === null || row.minStockAlert === undefined ? null : qtyText(row.minStockAlert),
    ingredient: { id: i.id, name: i.name, unit: i.unit, categoryId: i.categoryId ?? null, costPerUnit: costText(i.costPerUnit) },
  });
  const isLow = (row) => row.minStockAlert !== null && row.minStockAlert !== undefined && row.currentStock <= row.minStockAlert + EPS;
  const warnIfLow = (row, i) => {
    if (!isLow(row)) return;
    realtime.toBranch(row.branchId, 'inventory.low_stock', {
      type: 'inventory.low_stock',
      ingredientId: i.id,
      ingredientName: i.name,
      currentStock: round(row.currentStock, 3),
    });
  };

  // Lots: entries with what is left of them, and one shortage record per branch and ingredient for
  // what was taken without stock (its remaining quantity is negative). Use takes the lot that
  // expires first; an entry first covers the shortage.
  const lotsOf = (branchId, ingredientId) => inv().lots.filter((l) => l.branchId === branchId && l.ingredientId === ingredientId);
  const take = (branchId, i, quantity) => {
    let left = quantity;
    const open = lotsOf(branchId, i.id)
      .filter((l) => !l.esFaltante && l.cantidadRestante > EPS)
      .sort((a, b) => (a.venceEl ? Date.parse(a.venceEl) : Infinity) - (b.venceEl ? Date.parse(b.venceEl) : Infinity) || Date.parse(a.recibidoEl) - Date.parse(b.recibidoEl));
    for (const l of open) {
      if (left <= EPS) break;
      const used = Math.min(l.cantidadRestante, left);
      l.cantidadRestante = round(l.cantidadRestante - used, 6);
      left = round(left - used, 6);
    }
    inv().lots = inv().lots.filter((l) => l.esFaltante || l.cantidadRestante > EPS);
    if (left > EPS) {
      let faltante = lotsOf(branchId, i.id).find((l) => l.esFaltante);
      if (!faltante) {
        faltante = {
          id: `lote-${crypto.randomUUID()}`,
          branchId,
          ingredientId: i.id,
          cantidadInicial: 0,
          cantidadRestante: 0,
          costoPorUnidad: i.costPerUnit,
          costoTotal: 0,
          venceEl: null,
          recibidoEl: new Date().toISOString(),
          esFaltante: true,
        };
        inv().lots.push(faltante);
      }
      faltante.cantidadRestante = round(faltante.cantidadRestante - left, 6);
    }
  };
  const receive = (branchId, i, quantity, unitCost, venceEl) => {
    let left = quantity;
    const faltante = lotsOf(branchId, i.id).find((l) => l.esFaltante);
    if (faltante) {
      const covered = Math.min(left, -faltante.cantidadRestante);
      faltante.cantidadRestante = round(faltante.cantidadRestante + covered, 6);
      left = round(left - covered, 6);
      if (faltante.cantidadRestante >= -EPS) inv().lots = inv().lots.filter((l) => l !== faltante);
    }
    if (left <= EPS) return;
    inv().lots.push({
      id: `lote-${crypto.randomUUID()}`,
      branchId,
      ingredientId: i.id,
      cantidadInicial: round(left, 6),
      cantidadRestante: round(left, 6),
      costoPorUnidad: round(unitCost, 4),
      costoTotal: round(left * unitCost, 2),
      venceEl: venceEl ?? null,
      recibidoEl: new Date().toISOString(),
      esFaltante: false,
    });
  };
  const recordMovement = (tenant, branchId, i, type, quantity, reason) => {
    const m = {
      id: `mov-${crypto.randomUUID()}`,
      tenantId: tenant.id,
      branchId,
      ingredientId: i.id,
      type,
      quantity: round(quantity, 6),
      reason: reason ?? null,
      createdAt: new Date().toISOString(),
    };
    inv().movements.push(m);
    return m;
  };
  // Sets the stock to `to`, taking from the lots or entering a lot at the ingredient's cost.
  const moveTo = (branchId, i, row, to) => {
    const delta = round(to - row.currentStock, 6);
    if (delta < 0) take(branchId, i, -delta);
    else if (delta > 0) receive(branchId, i, delta, i.costPerUnit, null);
    row.currentStock = round(to, 6);
    return delta;
  };

  const dishCosts = (tenant) => {
    const out = new Map();
    for (const r of inv().recipes) {
      const i = ingredientById(r.ingredientId);
      const p = store.data.products.find((x) => x.id === r.productId && x.tenantId === tenant.id);
      if (!i || !p) continue;
      out.set(p.id, { id: p.id, name: p.name, cost: (out.get(p.id)?.cost || 0) + r.quantityPerUnit * i.costPerUnit });
    }
    return out;
  };
  const recipeView = (tenant, productId) =>
    inv().recipes
      .filter((r) => r.productId === productId)
      .map((r) => ({ r, i: ingredientById(r.ingredientId) }))
      .filter(({ i }) => i && i.tenantId === tenant.id && i.active !== false)
      .map(({ r, i }) => ({
        productId,
        ingredientId: i.id,
        quantityPerUnit: qtyText(r.quantityPerUnit),
        ingredient: { id: i.id, name: i.name, unit: i.unit, costPerUnit: costText(i.costPerUnit) },
      }));
  const productOf = (tenant, id) => {
    const p = store.data.products.find((x) => x.id === id && x.tenantId === tenant.id && x.active !== false);
    if (!p) throw new HttpError(404, 'Producto no encontrado');
    return p;
  };

  // Catalogue.
  router.get('/inventory/ingredient-categories', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(inv().categories.filter((c) => c.tenantId === tenant.id && c.active !== false).map(categoryView));
  });

  router.post('/inventory/ingredient-categories', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, '"name" es obligatorio');
    const name = b.name.trim();
    if (inv().categories.some((c) => c.tenantId === tenant.id && c.active !== false && c.name.toLowerCase() === name.toLowerCase())) {
      throw new HttpError(409, 'Ya existe una categoría con ese nombre');
    }
    const c = { id: `icat-${crypto.randomUUID()}`, tenantId: tenant.id, name, active: true };
    inv().categories.push(c);
    res.status(201).json(categoryView(c));
  });

  router.patch('/inventory/ingredient-categories/:id', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const c = inv().categories.find((x) => x.id === req.params.id && x.tenantId === tenant.id && x.active !== false);
    if (!c) throw new HttpError(404, 'Categoría de insumos no encontrada');
    if (b.name !== undefined) {
      if (!nonEmptyText(b.name)) throw new HttpError(400, '"name" no puede estar vacío');
      c.name = b.name.trim();
    }
    if (b.active !== undefined) {
      if (typeof b.active !== 'boolean') throw new HttpError(400, '"active" debe ser verdadero o falso');
      c.active = b.active;
    }
    res.json(categoryView(c));
  });

  router.get('/inventory/ingredients', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(activeIngredients(tenant).map(ingredientView));
  });

  router.get('/inventory/preparations', (req, res) => {
    const tenant = requireTenant(req, store);
    res.json(activeIngredients(tenant).filter((i) => i.isPreparation).map(ingredientView));
  });

  router.post('/inventory/ingredients', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    if (!nonEmptyText(b.name)) throw new HttpError(400, '"name" es obligatorio');
    if (!nonEmptyText(b.unit)) throw new HttpError(400, '"unit" es obligatorio');
    const costPerUnit = finiteNumber(b.costPerUnit, 'costPerUnit', { min: 0 });
    if (!optionalText(b.categoryId)) throw new HttpError(400, '"categoryId" debe ser un texto');
    const categoryId = b.categoryId ? categoryOf(tenant, b.categoryId).id : null;
    if (b.isPreparation !== undefined && typeof b.isPreparation !== 'boolean') throw new HttpError(400, '"isPreparation" debe ser verdadero o falso');
    const batchYield = b.batchYield === undefined || b.batchYield === null ? null : finiteNumber(b.batchYield, 'batchYield', { positive: true });
    const i = {
      id: `ing-${crypto.randomUUID()}`,
      tenantId: tenant.id,
      categoryId,
      name: b.name.trim(),
      unit: b.unit.trim(),
      costPerUnit,
      isPreparation: b.isPreparation === true,
      batchYield,
      componentes: [],
      active: true,
    };
    inv().ingredients.push(i);
    res.status(201).json(ingredientView(i));
  });

  // "categoryId" null takes the category away; a key left out leaves its field as it was.
  router.patch('/inventory/ingredients/:id', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const i = ingredientOf(tenant, req.params.id);
    const b = objectBody(req);
    const next = {};
    if (b.name !== undefined) {
      if (!nonEmptyText(b.name)) throw new HttpError(400, '"name" no puede estar vacío');
      next.name = b.name.trim();
    }
    if (b.costPerUnit !== undefined) next.costPerUnit = finiteNumber(b.costPerUnit, 'costPerUnit', { min: 0 });
    if (b.categoryId !== undefined) {
      if (!optionalText(b.categoryId)) throw new HttpError(400, '"categoryId" debe ser un texto o null');
      next.categoryId = b.categoryId ? categoryOf(tenant, b.categoryId).id : null;
    }
    if (b.active !== undefined) {
      if (typeof b.active !== 'boolean') throw new HttpError(400, '"active" debe ser verdadero o falso');
      next.active = b.active;
    }
    Object.assign(i, next);
    res.json(ingredientView(i));
  });

  // Stock of the branch.
  router.get('/inventory/stock', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, typeof req.query.branchId === 'string' ? req.query.branchId : '');
    const lowOnly = req.query.lowStockOnly === 'true';
    const rows = activeIngredients(tenant)
      .map((i) => ({ i, row: inv().stock.find((s) => s.branchId === branch.id && s.ingredientId === i.id) || { branchId: branch.id, currentStock: 0, minStockAlert: null } }))
      .filter(({ row }) => !lowOnly || isLow(row));
    res.json(rows.map(({ i, row }) => stockView(row, i)));
  });

  router.patch('/inventory/stock/:ingredientId/min-alert', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const i = ingredientOf(tenant, req.params.ingredientId);
    const b = objectBody(req);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    const min = b.minStockAlert === null ? null : finiteNumber(b.minStockAlert, 'minStockAlert', { min: 0 });
    const row = stockRow(branch.id, i.id);
    row.minStockAlert = min;
    res.json(stockView(row, i));
  });

  // A physical count: each listed ingredient's stock becomes what was counted. Only those whose
  // stock changed are "ajustados"; the whole count is refused when any line is wrong, so no half of
  // a count is booked.
  router.post('/inventory/adjustments', (req, res) => {
    anyPermission(req, ['inventory.adjust', 'inventory.manage']);
    const tenant = requireTenant(req, store);
    const b = objectBody(req);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    if (!optionalText(b.reason)) throw new HttpError(400, '"reason" debe ser un texto');
    if (!Array.isArray(b.items) || b.items.length === 0) throw new HttpError(400, '"items" debe ser una lista con al menos un insumo');
    const seen = new Set();
    const lines = b.items.map((it, n) => {
      if (it === null || typeof it !== 'object' || Array.isArray(it)) throw new HttpError(400, `"items[${n}]" debe ser un objeto`);
      const i = ingredientOf(tenant, it.ingredientId);
      if (seen.has(i.id)) throw new HttpError(400, `"${i.name}" aparece dos veces en el conteo`);
      seen.add(i.id);
      return { i, counted: finiteNumber(it.countedQuantity, `items[${n}].countedQuantity`, { min: 0 }) };
    });
    const reason = nonEmptyText(b.reason) ? b.reason.trim() : null;
    const ajustados = [];
    for (const { i, counted } of lines) {
      const row = stockRow(branch.id, i.id);
      const anterior = row.currentStock;
      const delta = moveTo(branch.id, i, row, counted);
      if (Math.abs(delta) <= EPS) continue;
      recordMovement(tenant, branch.id, i, 'AJUSTE', delta, reason ?? 'Conteo físico');
      ajustados.push({ ingredientId: i.id, name: i.name, unit: i.unit, anterior: qtyText(anterior), nuevo: qtyText(counted), diferencia: qtyText(delta) });
      warnIfLow(row, i);
    }
    inv().adjustments.push({ id: `ajuste-${crypto.randomUUID()}`, branchId: branch.id, reason, userId: req.user.id, createdAt: new Date().toISOString(), ajustados });
    res.status(201).json({ ajustados });
  });

  // One movement. An entry may be a purchase ("compra" with its "amount"): what was paid per unit
  // joins the weighted-average cost, and a notice of the change, with the dishes it touches, comes
  // back as "aviso".
  router.post('/inventory/movements', (req, res) => {
    const b = objectBody(req);
    if (!MOVEMENT_TYPES.includes(b.type)) throw new HttpError(400, '"type" debe ser ENTRADA, AJUSTE o MERMA');
    requirePermission(req, MOVEMENT_PERMISSION[b.type]);
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    const i = ingredientOf(tenant, b.ingredientId);
    const quantity = finiteNumber(b.quantity, 'quantity');
    if (b.type !== 'AJUSTE' && !(quantity > 0)) throw new HttpError(400, '"quantity" debe ser mayor que 0');
    if (b.type === 'AJUSTE' && quantity === 0) throw new HttpError(400, '"quantity" no puede ser 0');
    if (!optionalText(b.reason)) throw new HttpError(400, '"reason" debe ser un texto');
    let venceEl = null;
    if (b.venceEl !== undefined && b.venceEl !== null) {
      if (typeof b.venceEl !== 'string' || Number.isNaN(Date.parse(b.venceEl))) throw new HttpError(400, '"venceEl" no es una fecha válida');
      if (b.type !== 'ENTRADA') throw new HttpError(400, 'Solo una entrada crea un lote con vencimiento');
      venceEl = new Date(b.venceEl).toISOString();
    }
    let unitCost = i.costPerUnit;
    let compra = null;
    let gasto = null;
    if (b.compra !== undefined && b.compra !== null) {
      if (b.type !== 'ENTRADA') throw new HttpError(400, 'Solo una entrada puede ser una compra');
      if (typeof b.compra !== 'object' || Array.isArray(b.compra)) throw new HttpError(400, '"compra" debe ser un objeto');
      requirePermission(req, 'expenses.manage');
      const amount = finiteNumber(b.compra.amount, 'compra.amount', { min: 0 });
      unitCost = amount / quantity;
      compra = { ...b.compra, amount };
      // Checked before the stock moves, so a refused purchase books nothing at all.
      gasto = inventoryPurchase(store, {
        tenant, userId: req.user.id, branchId: branch.id, compra: b.compra,
        description: `Compra de ${qtyText(quantity).replace(/\.?0+$/, '')} ${i.unit} de ${i.name}`,
      });
    }
    const row = stockRow(branch.id, i.id);
    const before = dishCosts(tenant);
    const costoAnterior = i.costPerUnit;
    if (b.type === 'ENTRADA') {
      const onHand = Math.max(row.currentStock, 0);
      // The units sold without stock are paid by this entry too, so they weigh at its price.
      if (compra && onHand + quantity > EPS) i.costPerUnit = round((onHand * i.costPerUnit + quantity * unitCost) / (onHand + quantity), 4);
      receive(branch.id, i, quantity, unitCost, venceEl);
      row.currentStock = round(row.currentStock + quantity, 6);
    } else if (b.type === 'MERMA' || quantity < 0) {
      take(branch.id, i, Math.abs(quantity));
      row.currentStock = round(row.currentStock - Math.abs(quantity), 6);
    } else {
      receive(branch.id, i, quantity, i.costPerUnit, null);
      row.currentStock = round(row.currentStock + quantity, 6);
    }
    const m = recordMovement(tenant, branch.id, i, b.type, b.type === 'MERMA' ? -quantity : quantity, nonEmptyText(b.reason) ? b.reason.trim() : null);
    if (compra) m.compra = { ...compra, expenseId: fileInventoryPurchase(store, gasto) };
    let aviso = null;
    if (Math.abs(i.costPerUnit - costoAnterior) >= 0.005) {
      const after = dishCosts(tenant);
      aviso = {
        subio: i.costPerUnit > costoAnterior,
        costoAnterior: costText(costoAnterior),
        costoNuevo: costText(i.costPerUnit),
        variacion: costoAnterior > 0 ? round(((i.costPerUnit - costoAnterior) / costoAnterior) * 100, 2) : null,
        platos: [...after.values()]
          .filter((p) => inv().recipes.some((r) => r.productId === p.id && r.ingredientId === i.id))
          .map((p) => ({ id: p.id, name: p.name, costoAntes: round(before.get(p.id)?.cost ?? 0, 2), costoAhora: round(p.cost, 2) })),
      };
    }
    warnIfLow(row, i);
    res.status(201).json({ movement: { ...m, quantity: qtyText(m.quantity) }, currentStock: qtyText(row.currentStock), aviso });
  });

  router.get('/inventory/lotes', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, typeof req.query.branchId === 'string' ? req.query.branchId : '');
    const i = ingredientOf(tenant, typeof req.query.ingredientId === 'string' ? req.query.ingredientId : '');
    const lots = lotsOf(branch.id, i.id).sort((a, b) => Date.parse(a.recibidoEl) - Date.parse(b.recibidoEl));
    res.json(lots.map((l) => ({ ...l, ingredientName: i.name, unit: i.unit })));
  });

  // Lots with something left that expire within "dias" days (7 when not given) or already have.
  router.get('/inventory/vencimientos', (req, res) => {
    const tenant = requireTenant(req, store);
    const branch = branchOf(tenant, typeof req.query.branchId === 'string' ? req.query.branchId : '');
    const dias = req.query.dias === undefined ? 7 : Number(req.query.dias);
    if (!Number.isInteger(dias) || dias < 0) throw new HttpError(400, '"dias" debe ser un número entero');
    const out = inv()
      .lots.filter((l) => l.branchId === branch.id && !l.esFaltante && l.cantidadRestante > EPS && l.venceEl)
      .map((l) => ({ l, i: ingredientById(l.ingredientId), d: daysUntil(l.venceEl) }))
      .filter(({ i, d }) => i && i.tenantId === tenant.id && i.active !== false && d <= dias)
      .sort((a, b) => Date.parse(a.l.venceEl) - Date.parse(b.l.venceEl));
    res.json(out.map(({ l, i, d }) => ({ id: l.id, ingredientId: i.id, ingredientName: i.name, unit: i.unit, cantidadRestante: l.cantidadRestante, venceEl: l.venceEl, diasParaVencer: d })));
  });

  // Preparations.
  router.post('/inventory/preparations/:id/produce', (req, res) => {
    anyPermission(req, ['inventory.produce', 'inventory.manage']);
    const tenant = requireTenant(req, store);
    const p = ingredientOf(tenant, req.params.id, { preparation: true });
    const b = objectBody(req);
    const branch = branchOf(tenant, typeof b.branchId === 'string' ? b.branchId : '');
    const batches = finiteNumber(b.batches, 'batches', { positive: true });
    if (!(p.batchYield > 0)) throw new HttpError(400, 'La preparación no tiene rendimiento por tanda');
    if (!(p.componentes || []).length) throw new HttpError(400, 'La preparación no tiene receta');
    let cost = 0;
    const consumido = [];
    for (const c of p.componentes) {
      const comp = ingredientOf(tenant, c.componentId);
      const q = round(c.quantity * batches, 6);
      const row = stockRow(branch.id, comp.id);
      take(branch.id, comp, q);
      row.currentStock = round(row.currentStock - q, 6);
      recordMovement(tenant, branch.id, comp, 'PRODUCCION', -q, `Producción de ${p.name}`);
      consumido.push({ ingredientId: comp.id, name: comp.name, quantity: qtyText(q) });
      cost += q * comp.costPerUnit;
      warnIfLow(row, comp);
    }
    const producido = round(p.batchYield * batches, 6);
    const row = stockRow(branch.id, p.id);
    const onHand = Math.max(row.currentStock, 0);
    p.costPerUnit = round((onHand * p.costPerUnit + cost) / (onHand + producido), 4);
    receive(branch.id, p, producido, cost / producido, null);
    row.currentStock = round(row.currentStock + producido, 6);
    recordMovement(tenant, branch.id, p, 'PRODUCCION', producido, null);
    res.status(201).json({ producido: qtyText(producido), unit: p.unit, consumido, currentStock: qtyText(row.currentStock) });
  });

  router.put('/inventory/preparations/:id/items', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const p = ingredientOf(tenant, req.params.id, { preparation: true });
    const b = objectBody(req);
    if (!Array.isArray(b.componentes)) throw new HttpError(400, '"componentes" debe ser una lista');
    const componentes = b.componentes.map((c, n) => {
      if (c === null || typeof c !== 'object') throw new HttpError(400, `"componentes[${n}]" debe ser un objeto`);
      const comp = ingredientOf(tenant, c.componentId);
      if (comp.id === p.id) throw new HttpError(400, 'Una preparación no puede llevarse a sí misma');
      return { componentId: comp.id, quantity: finiteNumber(c.quantity, `componentes[${n}].quantity`, { positive: true }) };
    });
    if (b.batchYield !== undefined && b.batchYield !== null) p.batchYield = finiteNumber(b.batchYield, 'batchYield', { positive: true });
    p.componentes = componentes;
    res.json(ingredientView(p));
  });

  // Recipes of dishes.
  router.get('/inventory/products/:id/ingredients', (req, res) => {
    const tenant = requireTenant(req, store);
    const p = productOf(tenant, req.params.id);
    res.json(recipeView(tenant, p.id));
  });

  router.post('/inventory/products/:id/ingredients', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const p = productOf(tenant, req.params.id);
    const b = objectBody(req);
    const i = ingredientOf(tenant, b.ingredientId);
    const quantityPerUnit = finiteNumber(b.quantityPerUnit, 'quantityPerUnit', { positive: true });
    const line = inv().recipes.find((r) => r.productId === p.id && r.ingredientId === i.id);
    if (line) line.quantityPerUnit = quantityPerUnit;
    else inv().recipes.push({ productId: p.id, ingredientId: i.id, quantityPerUnit });
    res.status(201).json(recipeView(tenant, p.id));
  });

  router.delete('/inventory/products/:id/ingredients/:ingredientId', (req, res) => {
    requirePermission(req, 'inventory.manage');
    const tenant = requireTenant(req, store);
    const p = productOf(tenant, req.params.id);
    const before = inv().recipes.length;
    inv().recipes = inv().recipes.filter((r) => !(r.productId === p.id && r.ingredientId === req.params.ingredientId));
    if (inv().recipes.length === before) throw new HttpError(404, 'El plato no lleva ese insumo');
    res.json(recipeView(tenant, p.id));
  });
}

module.exports = { inventoryRoutes, daysUntil };

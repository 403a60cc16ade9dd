'use strict';

// The demo restaurant's inventory around the day of the (re)set: ingredients in kg, und and l, a
// preparation made in batches, stock per branch with some rows at or under their alert, lots with
// expiry dates (one of them about to expire) and, in Norte, chicken sold without stock.
function demoInventario(now = new Date()) {
  const day = (days) => new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, 9, 0, 0, 0).toISOString();
  const tenantId = 'tenant-demo';
  const categories = [
    { id: 'icat-carnes', tenantId, name: 'Carnes', active: true },
    { id: 'icat-lacteos', tenantId, name: 'Lácteos', active: true },
    { id: 'icat-verduras', tenantId, name: 'Verduras', active: true },
    { id: 'icat-bebidas', tenantId, name: 'Bebidas', active: true },
  ];
  const ing = (id, name, unit, costPerUnit, categoryId, extra = {}) => ({
    id,
    tenantId,
    categoryId,
    name,
    unit,
    costPerUnit,
    isPreparation: false,
    batchYield: null,
    componentes: [],
    active: true,
    ...extra,
  });
  const ingredients = [
    ing('ing-carne-res', 'Carne de res', 'kg', 32000, 'icat-carnes'),
    ing('ing-pollo', 'Pechuga de pollo', 'kg', 18000, 'icat-carnes'),
    ing('ing-queso', 'Queso campesino', 'kg', 21000, 'icat-lacteos'),
    ing('ing-leche', 'Leche entera', 'l', 4200, 'icat-lacteos'),
    ing('ing-tomate', 'Tomate', 'kg', 3800, 'icat-verduras'),
    ing('ing-cebolla', 'Cebolla cabezona', 'kg', 2900, 'icat-verduras'),
    ing('ing-gaseosa', 'Gaseosa 400 ml', 'und', 1800, 'icat-bebidas'),
    ing('ing-huevo', 'Huevos', 'und', 550, null),
    ing('ing-aceite', 'Aceite vegetal', 'l', 9800, null),
    ing('prep-hogao', 'Hogao de la casa', 'l', 5200, null, {
      isPreparation: true,
      batchYield: 2,
      componentes: [
        { componentId: 'ing-tomate', quantity: 1.5 },
        { componentId: 'ing-cebolla', quantity: 0.8 },
        { componentId: 'ing-aceite', quantity: 0.2 },
      ],
    }),
  ];
  // [ingredient, stock, alert, lots as [quantity, expires in days or null, received days ago]]
  const centro = [
    ['ing-carne-res', 12.5, 5, [[12.5, 6, 2]]],
    ['ing-pollo', 3.2, 4, [[3.2, 3, 1]]],
    ['ing-queso', 2, 2, [[2, 5, 2]]],
    ['ing-leche', 18, 6, [[6, 2, 5], [12, 9, 1]]],
    ['ing-tomate', 7.75, 3, [[7.75, null, 2]]],
    ['ing-cebolla', 1.5, 3, [[1.5, null, 4]]],
    ['ing-gaseosa', 48, 24, [[48, 120, 10]]],
    ['ing-huevo', 60, 30, [[60, 12, 3]]],
    ['ing-aceite', 4, null, [[4, 200, 20]]],
    ['prep-hogao', 1.5, 1, [[1.5, 4, 0]]],
  ];
  const norte = [
    ['ing-carne-res', 6, 4, [[6, 5, 1]]],
    ['ing-pollo', -1.5, 3, []],
    ['ing-leche', 4, 6, [[4, 1, 3]]],
    ['ing-gaseosa', 30, 12, [[30, 90, 6]]],
  ];
  const stock = [];
  const lots = [];
  const cost = Object.fromEntries(ingredients.map((i) => [i.id, i.costPerUnit]));
  for (const [branchId, rows] of [['branch-centro', centro], ['branch-norte', norte]]) {
    for (const [ingredientId, currentStock, minStockAlert, entradas] of rows) {
      stock.push({ branchId, ingredientId, currentStock, minStockAlert });
      entradas.forEach(([q, vence, hace], n) => {
        lots.push({
          id: `lote-${branchId.slice(7)}-${ingredientId}-${n + 1}`,
          branchId,
          ingredientId,
          cantidadInicial: q,
          cantidadRestante: q,
          costoPorUnidad: cost[ingredientId],
          costoTotal: q * cost[ingredientId],
          venceEl: vence === null ? null : day(vence),
          recibidoEl: day(-hace),
          esFaltante: false,
        });
      });
      if (currentStock < 0) {
        lots.push({
          id: `lote-${branchId.slice(7)}-${ingredientId}-faltante`,
          branchId,
          ingredientId,
          cantidadInicial: 0,
          cantidadRestante: currentStock,
          costoPorUnidad: cost[ingredientId],
          costoTotal: 0,
          venceEl: null,
          recibidoEl: day(0),
          esFaltante: true,
        });
      }
    }
  }
  const recipes = [
    { productId: 'prod-churrasco', ingredientId: 'ing-carne-res', quantityPerUnit: 0.3 },
    { productId: 'prod-churrasco', ingredientId: 'prep-hogao', quantityPerUnit: 0.05 },
    { productId: 'prod-bandeja', ingredientId: 'ing-carne-res', quantityPerUnit: 0.15 },
    { productId: 'prod-bandeja', ingredientId: 'ing-huevo', quantityPerUnit: 1 },
    { productId: 'prod-ajiaco', ingredientId: 'ing-pollo', quantityPerUnit: 0.2 },
    { productId: 'prod-gaseosa', ingredientId: 'ing-gaseosa', quantityPerUnit: 1 },
    { productId: 'prod-tres-leches', ingredientId: 'ing-leche', quantityPerUnit: 0.25 },
  ];
  return { categories, ingredients, stock, lots, movements: [], adjustments: [], recipes };
}

module.exports = { demoInventario };

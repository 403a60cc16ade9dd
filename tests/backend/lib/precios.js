'use strict';

// The promotions in force price an order's lines here exactly as the till previews them, so what the
// till shows is what the bill asks for. Money is worked in minor units (hundredths of the currency):
// a price of 42000 is 4200000, a percentage takes its share of that and the result is rounded to a
// whole hundredth, halves upward.

const HUNDREDTHS = 100;

const toMinor = (amount) => Math.round(Number(amount) * HUNDREDTHS);
const fromMinor = (minor) => minor / HUNDREDTHS;

// Whether the promotion reaches the product: named among its products, or through the product's
// category (a product without one is reached only by name).
function reaches(promotion, product) {
  if ((promotion.productIds || []).includes(product.id)) return true;
  return product.categoryId != null && promotion.categoryId != null && promotion.categoryId === product.categoryId;
}

// Switched on, inside its dates (both ends count) and on one of its weekdays (1 Monday .. 7 Sunday,
// on the local calendar of this machine, which stands for the restaurant's); none listed is every day.
function inForce(promotion, at) {
  if (promotion.active === false) return false;
  const t = at.getTime();
  if (promotion.startsAt != null && t < Date.parse(promotion.startsAt)) return false;
  if (promotion.endsAt != null && t > Date.parse(promotion.endsAt)) return false;
  const days = promotion.weekdays || [];
  if (days.length > 0 && !days.includes(at.getDay() === 0 ? 7 : at.getDay())) return false;
  return true;
}

// What the promotion takes off one unit of a price of `minor` hundredths, as a fraction
// {num, den} of hundredths so that a percentage is compared before any rounding.
function unitSaving(promotion, minor) {
  if (promotion.discountType === 'BUY_X_PAY_Y') return { num: 0, den: 1 };
  if (promotion.discountType === 'PERCENTAGE') {
    // The percent as an exact fraction of its decimal digits: 12.5 % of p is 125 * p / 1000.
    const percent = Number(promotion.discountValue);
    const digits = Math.min((/\.(\d+)$/.exec(String(percent)) || ['', ''])[1].length, 4);
    const scale = 10 ** digits;
    return { num: Math.round(percent * scale) * minor, den: 100 * scale };
  }
  return { num: toMinor(promotion.discountValue ?? 0), den: 1 };
}

// Compared exactly, whatever the size of the fractions.
const greater = (a, b) => BigInt(a.num) * BigInt(b.den) > BigInt(b.num) * BigInt(a.den);

// Whole groups of `buyQuantity` pay only `payQuantity` of their units; a malformed offer takes nothing.
function groupSaving(promotion, quantity, minor) {
  const take = Number.isInteger(promotion.buyQuantity) ? promotion.buyQuantity : 0;
  const pay = Number.isInteger(promotion.payQuantity) ? promotion.payQuantity : 0;
  if (take < 1 || pay < 1 || pay >= take) return 0;
  return Math.floor(quantity / take) * (take - pay) * minor;
}

// The price of one order line of `quantity` units of `product` (its own price, options left out),
// with the promotions of the list in force `at`: {unitPrice, originalUnitPrice, lineDiscount}. The
// largest saving wins and savings never add up: either the unit price is lowered (the largest unit
// saving) or, when a take-X-pay-Y offer saves strictly more over the line, the line gets that
// discount at the full unit price.
function priceLine(promotions, product, quantity, at = new Date()) {
  const list = toMinor(product.price);
  let bestUnit = { num: 0, den: 1 };
  let bestLine = 0;
  for (const promotion of promotions) {
    if (!reaches(promotion, product) || !inForce(promotion, at)) continue;
    if (promotion.discountType === 'BUY_X_PAY_Y') {
      bestLine = Math.max(bestLine, groupSaving(promotion, quantity, list));
    } else {
      const saving = unitSaving(promotion, list);
      if (greater(saving, bestUnit)) bestUnit = saving;
    }
  }
  // The unit price left, held between 0 and the list price, rounded to a whole hundredth.
  const den = BigInt(bestUnit.den);
  let left = BigInt(list) * den - BigInt(bestUnit.num);
  if (left < 0n) left = 0n;
  const unit = Number((2n * left + den) / (2n * den));
  if (bestLine > (list - unit) * quantity) {
    return { unitPrice: fromMinor(list), originalUnitPrice: fromMinor(list), lineDiscount: fromMinor(bestLine) };
  }
  return { unitPrice: fromMinor(unit), originalUnitPrice: fromMinor(list), lineDiscount: 0 };
}

module.exports = { priceLine, toMinor, fromMinor };

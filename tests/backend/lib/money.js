'use strict';

// Money as a careful server keeps a bill: whole minor units, never binary fractions. The unit is the
// hundredth every price is rounded to, or the currency's own when its decimals are finer.
const PRICE_DECIMALS = 2;

function billDecimals(store, tenantId) {
  const tenant = store.data.tenants.find((t) => t.id === tenantId);
  const currency = tenant ? store.currency(tenant.currencyCode) : null;
  return Math.max(PRICE_DECIMALS, currency ? Number(currency.decimals) || 0 : 0);
}

// One of the server's own figures (a price, a line total, a stored balance) in whole units: they are
// meant to be whole already, so the nearest unit is the figure.
function toMinor(amount, decimals) {
  return Math.round(Number(amount || 0) * 10 ** decimals);
}

function fromMinor(units, decimals) {
  return units / 10 ** decimals;
}

// What a received amount pays, in whole units: its decimal digits as written, a fraction of a unit
// dropped, the way a fixed-point column takes it. 0.30999999999999994 pays 30 hundredths, not 31.
function paidMinor(amount, decimals) {
  const text = String(Math.abs(amount));
  const m = /^(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(text);
  if (!m) return 0;
  const exponent = m[3] ? Number(m[3]) : 0;
  let digits = m[1] + (m[2] || '');
  // The position of the decimal point in `digits` once the exponent moved it.
  let point = m[1].length + exponent;
  if (point < 0) {
    digits = '0'.repeat(-point) + digits;
    point = 0;
  }
  digits = digits.padEnd(point + decimals, '0');
  const units = Number(digits.slice(0, point + decimals) || '0');
  return amount < 0 ? -units : units;
}

module.exports = { PRICE_DECIMALS, billDecimals, toMinor, fromMinor, paidMinor };

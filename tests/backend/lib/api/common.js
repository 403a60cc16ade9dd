'use strict';

const { HttpError } = require('../store');

function objectBody(req) {
  const b = req.body;
  if (b === null || typeof b !== 'object' || Array.isArray(b)) {
    throw new HttpError(400, 'Se esperaba un objeto JSON en el cuerpo');
  }
  return b;
}

const isText = (v) => typeof v === 'string';
const nonEmptyText = (v) => typeof v === 'string' && v.trim() !== '';
const optionalText = (v) => v === undefined || v === null || typeof v === 'string';

function requireTenant(req, store) {
  const tenant = store.tenantOf(req.user);
  if (!tenant) throw new HttpError(403, 'Tu cuenta no pertenece a ningún restaurante');
  return tenant;
}

function requireRole(req, roles, message) {
  if (!roles.includes(req.user.role)) throw new HttpError(403, message);
}

module.exports = { objectBody, isText, nonEmptyText, optionalText, requireTenant, requireRole, HttpError };

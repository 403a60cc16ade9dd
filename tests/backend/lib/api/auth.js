'use strict';

const crypto = require('node:crypto');
const { newId } = require('../store');
const { objectBody, nonEmptyText, optionalText, isText, HttpError } = require('./common');

const RESET_CODE_LIFETIME_MS = 60 * 60 * 1000;
const MIN_PASSWORD = 8;

function authRoutes(router, { store }) {
  router.post('/auth/login', (req, res) => {
    const b = objectBody(req);
    if (!isText(b.email) || !isText(b.password) || b.email.trim() === '' || b.password === '') {
      throw new HttpError(400, 'Escribe tu correo y tu contraseña');
    }
    const user = store.userByEmail(b.email);
    if (!user || user.password !== b.password) throw new HttpError(401, 'Correo o contraseña incorrectos');
    if (user.active === false) throw new HttpError(401, 'Tu cuenta está desactivada. Habla con el administrador.');
    res.json({ accessToken: store.issueToken(user), user: store.sessionUserView(user) });
  });

  router.post('/auth/register-tenant', (req, res) => {
    const b = objectBody(req);
    if (!nonEmptyText(b.businessName)) throw new HttpError(400, 'Escribe el nombre del restaurante');
    if (!optionalText(b.nit)) throw new HttpError(400, 'El NIT debe ser un texto');
    if (!nonEmptyText(b.adminFullName)) throw new HttpError(400, 'Escribe el nombre del administrador');
    if (!isText(b.adminEmail) || !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(b.adminEmail.trim())) {
      throw new HttpError(400, 'Escribe un correo válido');
    }
    if (!isText(b.adminPassword) || b.adminPassword.length < MIN_PASSWORD) {
      throw new HttpError(400, `La contraseña debe tener al menos ${MIN_PASSWORD} caracteres`);
    }
    if (store.userByEmail(b.adminEmail)) throw new HttpError(409, 'Ya existe una cuenta con ese correo');

    const template = store.data.tenants[0] || {};
    const tenant = {
      id: newId('tenant'),
      businessName: b.businessName.trim(),
      nit: b.nit ? b.nit.trim() : null,
      address: null,
      phone: null,
      logoUrl: null,
      kitchenDayStartHour: 5,
      currencyCode: 'COP',
      seccionesOcultas: [],
      denominations: [...(template.denominations || [])],
      puntosActivos: false,
      usarSaldoAlCobrar: false,
    };
    const user = {
      id: newId('user'),
      tenantId: tenant.id,
      email: b.adminEmail.trim(),
      password: b.adminPassword,
      fullName: b.adminFullName.trim(),
      role: 'ADMIN',
      permissions: [...((store.data.roleDefaults || {}).ADMIN || [])],
      seccionesFijadas: [],
      isPlatformAdmin: false,
      active: true,
      branches: [],
    };
    store.data.tenants.push(tenant);
    store.data.users.push(user);
    res.status(201).json({ accessToken: store.issueToken(user), user: store.sessionUserView(user) });
  });

  router.post('/auth/forgot-password', (req, res) => {
    const b = objectBody(req);
    if (!nonEmptyText(b.email)) throw new HttpError(400, 'Escribe tu correo');
    const user = store.userByEmail(b.email);
    // Unknown addresses get the same answer, so the form cannot be used to probe accounts.
    if (user) {
      const code = String(crypto.randomInt(0, 1_000_000)).padStart(6, '0');
      store.resetCodes.set(user.email, { code, expiresAt: Date.now() + RESET_CODE_LIFETIME_MS });
    }
    res.json({ mensaje: 'Si el correo está registrado, te enviamos un código. Vence en una hora.' });
  });

  router.post('/auth/reset-password', (req, res) => {
    const b = objectBody(req);
    if (!nonEmptyText(b.codigo) || !isText(b.nuevaClave) || b.nuevaClave === '') {
      throw new HttpError(400, 'Completa el código y la contraseña nueva');
    }
    const code = b.codigo.trim();
    const now = Date.now();
    const match = [...store.resetCodes.entries()].find(([, v]) => v.code === code && v.expiresAt > now);
    if (!match) throw new HttpError(400, 'El código no es válido o ya venció');
    if (b.nuevaClave.length < MIN_PASSWORD) {
      throw new HttpError(400, `La contraseña debe tener al menos ${MIN_PASSWORD} caracteres`);
    }
    const [email] = match;
    store.resetCodes.delete(email); // a code works once
    const user = store.userByEmail(email);
    if (user) user.password = b.nuevaClave;
    res.json({ ok: true, mensaje: 'Contraseña cambiada' });
  });
}

function profileRoutes(router, { store }) {
  router.get('/users/me', (req, res) => {
    res.json(store.sessionUserView(req.user));
  });

  router.patch('/users/me/secciones-fijadas', (req, res) => {
    const b = objectBody(req);
    if (!Array.isArray(b.claves) || !b.claves.every(isText)) {
      throw new HttpError(400, '"claves" debe ser una lista de textos');
    }
    req.user.seccionesFijadas = [...b.claves];
    res.json(store.sessionUserView(req.user));
  });
}

module.exports = { authRoutes, profileRoutes };

'use strict';

const express = require('express');
const { newId } = require('../store');
const { imageUpload } = require('../multipart');
const { replyWithScript } = require('../traffic');
const { objectBody, isText, requireTenant, requireRole, HttpError } = require('./common');

// The restaurant's public digital menu: its address (slug), whether it is published, the contact
// data, the weekly opening hours and its appearance. The client sends a flat body; the reply nests
// the contact data under "negocio" and the appearance under "apariencia", and gives the hours as the
// days plus ready-made display lines. The address and the phone are the tenant's own (the receipt
// prints them too), and so is the logo.

const TEMAS = ['auto', 'claro', 'oscuro'];
const TIPOGRAFIAS = ['moderna', 'clasica', 'redonda'];
const DIAS = ['Lunes', 'Martes', 'Miércoles', 'Jueves', 'Viernes', 'Sábado', 'Domingo'];
const HORA = /^([01]\d|2[0-3]):[0-5]\d$/;
const MAX_TURNOS = 4;
const MAX_BIENVENIDA = 140;
const MAX_NOTA = 120;

// What a person types becomes an address: lower case, no accents, blanks as "-", only letters,
// digits and "-".
function slugDe(texto) {
  return String(texto)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .trim()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9-]/g, '')
    .replace(/-+/g, '-')
    .replace(/^-|-$/g, '');
}

const menuDe = (tenant) => {
  if (!tenant.menuPublico) tenant.menuPublico = {};
  return tenant.menuPublico;
};

const textoONull = (v) => (v === undefined || v === null || v === '' ? null : v);

// Consecutive days with the same shifts share a line: "Lunes a viernes: 11:00 a 15:00 y 18:00 a 23:00".
function lineasDe(dias) {
  const porDia = new Map(dias.map((d) => [d.dia, d.turnos]));
  const clave = (dia) => JSON.stringify(porDia.get(dia) || []);
  const lineas = [];
  let desde = 1;
  for (let dia = 1; dia <= 7; dia++) {
    if (dia < 7 && clave(dia + 1) === clave(desde)) continue;
    const turnos = porDia.get(desde) || [];
    if (turnos.length > 0) {
      const nombre = desde === dia ? DIAS[desde - 1] : `${DIAS[desde - 1]} a ${DIAS[dia - 1].toLowerCase()}`;
      lineas.push(`${nombre}: ${turnos.map((t) => `${t.abre} a ${t.cierra}`).join(' y ')}`);
    }
    desde = dia + 1;
  }
  return lineas;
}

function vistaDe(store, tenant) {
  const m = menuDe(tenant);
  const dias = m.horario || [];
  return {
    publicado: m.publicado === true,
    slug: m.slug ?? null,
    slugSugerido: m.slug ? '' : slugDe(tenant.businessName || ''),
    horarioTexto: m.horarioTexto ?? null,
    horario: { dias, lineas: lineasDe(dias) },
    negocio: {
      direccion: tenant.address ?? null,
      telefono: tenant.phone ?? null,
      bienvenida: m.bienvenida ?? null,
      logo: tenant.logoUrl ?? null,
      portada: m.portada ?? null,
      whatsapp: m.whatsapp ?? null,
      instagram: m.instagram ?? null,
      facebook: m.facebook ?? null,
    },
    apariencia: {
      tema: m.tema ?? 'auto',
      color: m.color ?? null,
      tipografia: m.tipografia ?? 'moderna',
      mostrarFotos: m.mostrarFotos !== false,
    },
  };
}

function leerHorario(valor) {
  if (!Array.isArray(valor)) throw new HttpError(400, '"horario" debe ser una lista de días');
  const vistos = new Set();
  return valor.map((d) => {
    if (d === null || typeof d !== 'object' || !Number.isInteger(d.dia) || d.dia < 1 || d.dia > 7) {
      throw new HttpError(400, 'Cada día del horario necesita "dia" de 1 a 7');
    }
    if (vistos.has(d.dia)) throw new HttpError(400, `El día ${d.dia} está dos veces en el horario`);
    vistos.add(d.dia);
    if (!Array.isArray(d.turnos)) throw new HttpError(400, 'Cada día del horario necesita su lista de "turnos"');
    if (d.turnos.length > MAX_TURNOS) throw new HttpError(400, `Un día tiene a lo sumo ${MAX_TURNOS} turnos`);
    const turnos = d.turnos.map((t) => {
      if (t === null || typeof t !== 'object' || !HORA.test(t.abre) || !HORA.test(t.cierra)) {
        throw new HttpError(400, `Hay una hora mal escrita el ${DIAS[d.dia - 1].toLowerCase()}`);
      }
      if (t.abre === t.cierra) {
        throw new HttpError(400, `Un turno del ${DIAS[d.dia - 1].toLowerCase()} abre y cierra a la misma hora`);
      }
      return { abre: t.abre, cierra: t.cierra };
    });
    return { dia: d.dia, turnos };
  }).sort((a, b) => a.dia - b.dia);
}

const soloDigitos = (v) => v.replace(/\D/g, '');
// "https://instagram.com/mi.sitio/", "@mi.sitio" and "mi.sitio" are the same account.
const usuarioDeRed = (v, dominio) =>
  v
    .trim()
    .replace(new RegExp(`^(https?://)?(www\\.)?${dominio}/`, 'i'), '')
    .replace(/^@/, '')
    .replace(/[/?#].*$/, '');

function menuPublicoRoutes(router, { store }) {
  router.get('/menu-publico', (req, res) => {
    res.json(vistaDe(store, requireTenant(req, store)));
  });

  router.put('/menu-publico', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede cambiar el menú digital');
    const b = objectBody(req);
    const texto = (clave) => {
      if (!isText(b[clave])) throw new HttpError(400, `"${clave}" debe ser un texto`);
      return b[clave].trim();
    };

    // Everything is checked before anything changes, so a refused request changes nothing.
    const menu = {};
    const negocio = {};
    if ('slug' in b) {
      const slug = slugDe(texto('slug'));
      if (slug === '') throw new HttpError(400, 'Escribe una dirección para el menú');
      const otro = store.data.tenants.find((t) => t.id !== tenant.id && t.menuPublico && t.menuPublico.slug === slug);
      if (otro) throw new HttpError(409, `La dirección "${slug}" ya la usa otro restaurante. Prueba con otra.`);
      menu.slug = slug;
    }
    if ('publicado' in b) {
      if (typeof b.publicado !== 'boolean') throw new HttpError(400, '"publicado" debe ser verdadero o falso');
      const slug = menu.slug ?? menuDe(tenant).slug;
      if (b.publicado && !slug) throw new HttpError(400, 'Elige primero la dirección del menú');
      menu.publicado = b.publicado;
    }
    if ('direccion' in b) negocio.address = textoONull(texto('direccion'));
    if ('telefono' in b) negocio.phone = textoONull(texto('telefono'));
    if ('bienvenida' in b) {
      const bienvenida = texto('bienvenida');
      if (bienvenida.length > MAX_BIENVENIDA) throw new HttpError(400, `La bienvenida tiene a lo sumo ${MAX_BIENVENIDA} caracteres`);
      menu.bienvenida = textoONull(bienvenida);
    }
    if ('horario' in b) menu.horario = leerHorario(b.horario);
    if ('horarioTexto' in b) {
      const nota = texto('horarioTexto');
      if (nota.length > MAX_NOTA) throw new HttpError(400, `La nota del horario tiene a lo sumo ${MAX_NOTA} caracteres`);
      menu.horarioTexto = textoONull(nota);
    }
    if ('tema' in b) {
      if (!TEMAS.includes(b.tema)) throw new HttpError(400, 'El fondo debe ser "auto", "claro" u "oscuro"');
      menu.tema = b.tema;
    }
    if ('color' in b) {
      const color = texto('color');
      if (color !== '' && !/^#[0-9A-Fa-f]{6}$/.test(color)) throw new HttpError(400, 'El color debe tener la forma #RRGGBB');
      menu.color = textoONull(color.toUpperCase());
    }
    if ('tipografia' in b) {
      if (!TIPOGRAFIAS.includes(b.tipografia)) throw new HttpError(400, 'Tipografía desconocida');
      menu.tipografia = b.tipografia;
    }
    if ('mostrarFotos' in b) {
      if (typeof b.mostrarFotos !== 'boolean') throw new HttpError(400, '"mostrarFotos" debe ser verdadero o falso');
      menu.mostrarFotos = b.mostrarFotos;
    }
    if ('whatsapp' in b) menu.whatsapp = textoONull(soloDigitos(texto('whatsapp')));
    if ('instagram' in b) menu.instagram = textoONull(usuarioDeRed(texto('instagram'), 'instagram\\.com'));
    if ('facebook' in b) menu.facebook = textoONull(usuarioDeRed(texto('facebook'), 'facebook\\.com'));

    Object.assign(menuDe(tenant), menu);
    Object.assign(tenant, negocio);
    res.json(vistaDe(store, tenant));
  });

  // The cover picture, kept in memory and served by the web site like the logo.
  router.post('/tenants/portada', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede cambiar la portada');
    const image = imageUpload(req, {
      field: 'portada',
      missing: 'Falta el archivo "portada"',
      notImage: 'La portada debe ser una imagen PNG, JPG, WEBP, GIF, BMP o HEIC',
      empty: 'El archivo de la portada está vacío',
      tooLarge: 'La portada no puede pasar de 5 MB',
    });
    const portada = `/uploads/portadas/${newId(tenant.id)}.${image.extension}`;
    store.files.set(portada, { contentType: image.type, bytes: image.bytes });
    menuDe(tenant).portada = portada;
    res.json({ portada });
  });

  router.delete('/tenants/portada', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede quitar la portada');
    const m = menuDe(tenant);
    if (m.portada) store.files.delete(m.portada);
    m.portada = null;
    res.json({ portada: null });
  });
}

const escapar = (t) => String(t).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

// "/m/{slug}" at the site root: a plain page with the published menu's dishes, for the demo's
// "Abrir". An unknown or unpublished menu is not found.
function menuPublicoSitio({ store, log, scripts, timers }) {
  const router = express.Router();
  router.get('/m/:slug', (req, res) => {
    log.recordHttp(req, req.originalUrl.split('?')[0], { sitio: true });
    const script = scripts.take(req.method, req.originalUrl, { sitio: true });
    if (script) return replyWithScript(script, req, res, timers);
    const tenant = store.data.tenants.find((t) => t.menuPublico && t.menuPublico.slug === req.params.slug);
    if (!tenant || tenant.menuPublico.publicado !== true) {
      return res.status(404).type('text/html').send('<!doctype html><meta charset="utf-8"><title>No encontrado</title><p>Este menú no existe o no está publicado.</p>');
    }
    const vista = vistaDe(store, tenant);
    const categorias = store.data.categories.filter((c) => c.tenantId === tenant.id);
    const platos = store.data.products.filter((p) => p.tenantId === tenant.id && p.active !== false && p.visibleEnMenuPublico !== false);
    const secciones = categorias
      .map((c) => {
        const deLaCategoria = platos.filter((p) => p.categoryId === c.id);
        if (deLaCategoria.length === 0) return '';
        const filas = deLaCategoria
          .map((p) => `<li><strong>${escapar(p.name)}</strong> — $${Number(p.price).toLocaleString('es-CO')}${p.description ? `<br><small>${escapar(p.description)}</small>` : ''}</li>`)
          .join('');
        return `<h2>${escapar(c.name)}</h2><ul>${filas}</ul>`;
      })
      .join('');
    const negocio = vista.negocio;
    const horario = vista.horario.lineas.map((l) => `<li>${escapar(l)}</li>`).join('');
    res.type('text/html').send(
      `<!doctype html><html lang="es"><meta charset="utf-8"><meta name="viewport" content="width=device-width">` +
        `<title>${escapar(tenant.businessName)}</title><body style="font-family:sans-serif;max-width:40em;margin:auto">` +
        `<h1>${escapar(tenant.businessName)}</h1>` +
        (negocio.bienvenida ? `<p>${escapar(negocio.bienvenida)}</p>` : '') +
        (negocio.direccion ? `<p>${escapar(negocio.direccion)}</p>` : '') +
        (negocio.telefono ? `<p>Tel. ${escapar(negocio.telefono)}</p>` : '') +
        (horario ? `<ul>${horario}</ul>` : '') +
        (vista.horarioTexto ? `<p>${escapar(vista.horarioTexto)}</p>` : '') +
        secciones +
        `</body></html>`,
    );
  });
  return router;
}

module.exports = { menuPublicoRoutes, menuPublicoSitio, slugDe, lineasDe };

'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');
const { slugDe, lineasDe } = require('../lib/api/menu_publico');

let t;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));

const admin = () => t.tokenFor('admin@demo.fogonaro.co');
const put = async (body, token) => t.api('PUT', '/menu-publico', { token: token || (await admin()), body });

function multipart(field, bytes = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 1, 2])) {
  const boundary = 'limite.menu';
  const head = `--${boundary}\r\nContent-Disposition: form-data; name="${field}"; filename="foto.png"\r\nContent-Type: image/png\r\n\r\n`;
  return {
    raw: Buffer.concat([Buffer.from(head), bytes, Buffer.from(`\r\n--${boundary}--\r\n`)]),
    headers: { 'Content-Type': `multipart/form-data; boundary=${boundary}` },
  };
}

test('a menu never configured: unpublished, no slug, a suggestion from the business name, the tenant address and phone', async () => {
  const res = await t.api('GET', '/menu-publico', { token: await admin() });
  assert.equal(res.status, 200);
  assert.deepEqual(res.json, {
    publicado: false,
    slug: null,
    slugSugerido: 'fogonaro-demo',
    horarioTexto: null,
    horario: { dias: [], lineas: [] },
    negocio: {
      direccion: 'Calle 12 # 4-35, Bogotá',
      telefono: '601 3456789',
      bienvenida: null,
      logo: null,
      portada: null,
      whatsapp: null,
      instagram: null,
      facebook: null,
    },
    apariencia: { tema: 'auto', color: null, tipografia: 'moderna', mostrarFotos: true },
  });
});

test('the typed slug is made lower case, without accents, with "-" for blanks', () => {
  for (const [typed, slug] of [
    ['  Doña Rosa  Cocina ', 'dona-rosa-cocina'],
    ['Café & Arepas', 'cafe-arepas'],
    ['ya-bien', 'ya-bien'],
    ['ÑAME', 'name'],
  ]) {
    assert.equal(slugDe(typed), slug, typed);
  }
});

test('a flat PUT comes back nested, and keys left out keep their values', async () => {
  const token = await admin();
  let res = await put({ slug: 'Mi Fogón', publicado: true, direccion: ' Carrera 5 ', telefono: '3001112233', bienvenida: 'Hola', tema: 'oscuro', color: '#2f7d55', tipografia: 'clasica', mostrarFotos: false, whatsapp: '+57 300 111 2233', instagram: 'https://instagram.com/mifogon/', facebook: '@mifogon' }, token);
  assert.equal(res.status, 200);
  assert.equal(res.json.slug, 'mi-fogon');
  assert.equal(res.json.slugSugerido, '');
  assert.equal(res.json.publicado, true);
  assert.deepEqual(res.json.negocio, { direccion: 'Carrera 5', telefono: '3001112233', bienvenida: 'Hola', logo: null, portada: null, whatsapp: '573001112233', instagram: 'mifogon', facebook: 'mifogon' });
  assert.deepEqual(res.json.apariencia, { tema: 'oscuro', color: '#2F7D55', tipografia: 'clasica', mostrarFotos: false });

  res = await put({ publicado: false, color: '', facebook: '' }, token);
  assert.equal(res.json.slug, 'mi-fogon');
  assert.equal(res.json.publicado, false);
  assert.equal(res.json.apariencia.color, null);
  assert.equal(res.json.negocio.facebook, null);
  assert.equal(res.json.negocio.instagram, 'mifogon');
  // The address is the tenant's: the settings (and the receipt) show it too.
  const settings = await t.api('GET', '/tenants/settings', { token });
  assert.equal(settings.json.address, 'Carrera 5');
});

test('the hours: seven days in, the days and their display lines out', async () => {
  const semana = [1, 2, 3, 4, 5, 6, 7].map((dia) => ({
    dia,
    turnos: dia <= 5 ? [{ abre: '11:00', cierra: '15:00' }, { abre: '18:00', cierra: '23:00' }] : dia === 6 ? [{ abre: '12:00', cierra: '02:00' }] : [],
  }));
  const res = await put({ horario: semana, horarioTexto: ' Cerrado los festivos ' });
  assert.equal(res.status, 200);
  assert.deepEqual(res.json.horario.dias, semana);
  assert.deepEqual(res.json.horario.lineas, ['Lunes a viernes: 11:00 a 15:00 y 18:00 a 23:00', 'Sábado: 12:00 a 02:00']);
  assert.equal(res.json.horarioTexto, 'Cerrado los festivos');
  assert.deepEqual(lineasDe([]), []);
});

test('refusals change nothing', async () => {
  const token = await admin();
  await put({ slug: 'primero' }, token);
  const cases = [
    [{ slug: '   ' }, 400],
    [{ slug: 'otro', publicado: 'sí' }, 400],
    [{ tema: 'rosado' }, 400],
    [{ color: 'rojo' }, 400],
    [{ tipografia: 'gotica' }, 400],
    [{ bienvenida: 'x'.repeat(141) }, 400],
    [{ horario: [{ dia: 8, turnos: [] }] }, 400],
    [{ horario: [{ dia: 1, turnos: [{ abre: '9', cierra: '10:00' }] }] }, 400],
    [{ horario: [{ dia: 1, turnos: Array(5).fill({ abre: '09:00', cierra: '10:00' }) }] }, 400],
    [{ direccion: 5 }, 400],
  ];
  for (const [body, status] of cases) {
    const res = await put(body, token);
    assert.equal(res.status, status, JSON.stringify(body));
    assert.ok(res.json.message, JSON.stringify(body));
  }
  const now = await t.api('GET', '/menu-publico', { token });
  assert.equal(now.json.slug, 'primero');
  assert.deepEqual(now.json.horario.dias, []);
  assert.equal(now.json.apariencia.tema, 'auto');
});

test('publishing needs a slug; another restaurant\'s slug is refused with 409; only an administrator changes it', async () => {
  let res = await put({ publicado: true });
  assert.equal(res.status, 400);
  assert.equal(res.json.message, 'Elige primero la dirección del menú');
  await t.control('POST', '/seed', { tenants: [{ id: 'tenant-vecino', businessName: 'El Vecino', menuPublico: { slug: 'el-vecino', publicado: true } }] });
  res = await put({ slug: 'El Vecino' });
  assert.equal(res.status, 409);
  assert.equal(res.json.message, 'La dirección "el-vecino" ya la usa otro restaurante. Prueba con otra.');
  res = await put({ slug: 'x' }, await t.tokenFor('gerente@demo.fogonaro.co'));
  assert.equal(res.status, 403);
});

test('the cover: upload, served at the site root, reported by the menu, removed', async () => {
  const token = await admin();
  const bytes = Buffer.from([0x89, 0x50, 0x4e, 0x47, 9, 8, 7]);
  const res = await t.api('POST', '/tenants/portada', { token, ...multipart('portada', bytes) });
  assert.equal(res.status, 200);
  assert.match(res.json.portada, /^\/uploads\/portadas\/.+\.png$/);
  const served = await t.call('GET', res.json.portada);
  assert.equal(served.status, 200);
  assert.deepEqual(served.bytes, bytes);
  assert.equal((await t.api('GET', '/menu-publico', { token })).json.negocio.portada, res.json.portada);
  assert.equal((await t.api('POST', '/tenants/portada', { token, ...multipart('logo') })).status, 400);

  assert.equal((await t.api('DELETE', '/tenants/portada', { token })).status, 200);
  assert.equal((await t.api('GET', '/menu-publico', { token })).json.negocio.portada, null);
  assert.equal((await t.call('GET', res.json.portada)).status, 404);
});

test('the page at /m/{slug} exists only while published', async () => {
  const token = await admin();
  assert.equal((await t.call('GET', '/m/mi-fogon')).status, 404);
  await put({ slug: 'mi-fogon' }, token);
  assert.equal((await t.call('GET', '/m/mi-fogon')).status, 404);
  await put({ publicado: true, bienvenida: '<b>Hola</b>' }, token);
  const page = await t.call('GET', '/m/mi-fogon');
  assert.equal(page.status, 200);
  assert.match(page.headers.get('content-type'), /text\/html/);
  assert.match(page.text, /<h1>Fogonaro Demo<\/h1>/);
  assert.match(page.text, /Bandeja paisa/);
  assert.match(page.text, /&lt;b&gt;Hola&lt;\/b&gt;/);
});

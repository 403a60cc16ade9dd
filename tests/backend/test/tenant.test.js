'use strict';

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { boot } = require('./helpers');

let t;
before(async () => {
  t = await boot();
});
after(() => t.close());
beforeEach(() => t.control('POST', '/reset'));

// A multipart body as a browser or Qt writes it: one file part, optionally a second plain field.
function multipart({ field = 'logo', filename = 'logo.png', type = 'image/png', bytes = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 1, 2]), quoted = true } = {}) {
  const boundary = 'limite_de_prueba.oOo';
  const head = `--${boundary}\r\nContent-Disposition: form-data; name="${field}"; filename="${filename}"\r\nContent-Type: ${type}\r\n\r\n`;
  const extra = `\r\n--${boundary}\r\nContent-Disposition: form-data; name="nota"\r\n\r\nhola`;
  const body = Buffer.concat([Buffer.from(head), bytes, Buffer.from(`${extra}\r\n--${boundary}--\r\n`)]);
  const contentType = `multipart/form-data; boundary=${quoted ? `"${boundary}"` : boundary}`;
  return { raw: body, headers: { 'Content-Type': contentType } };
}

test('a new tenant has no branches; creating one lists it, trimmed, with empty parts as null', async () => {
  const signup = await t.api('POST', '/auth/register-tenant', {
    body: { businessName: 'Nuevo', adminEmail: 'nuevo@x.co', adminPassword: 'clave1234', adminFullName: 'Ana' },
  });
  const token = signup.json.accessToken;
  assert.deepEqual((await t.api('GET', '/branches', { token })).json, []);

  const created = await t.api('POST', '/branches', { token, body: { name: '  Sur ', city: ' Cali ' } });
  assert.equal(created.status, 201);
  const list = (await t.api('GET', '/branches', { token })).json;
  assert.deepEqual(list, [{ id: created.json.id, name: 'Sur', address: null, city: 'Cali' }]);
  // Another restaurant's branches stay out of sight.
  const demo = await t.tokenFor('admin@demo.fogonaro.co');
  assert.deepEqual((await t.api('GET', '/branches', { token: demo })).json.map((b) => b.id), ['branch-centro', 'branch-norte']);
});

test('branch creation is refused without a name or for a role that may not create', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const cashier = await t.tokenFor('cajero@demo.fogonaro.co');
  const cases = [
    { token: admin, body: { name: '   ' }, status: 400 },
    { token: admin, body: { name: 'X', city: 5 }, status: 400 },
    { token: cashier, body: { name: 'X' }, status: 403 },
  ];
  for (const c of cases) {
    const res = await t.api('POST', '/branches', { token: c.token, body: c.body });
    assert.equal(res.status, c.status, JSON.stringify(c.body));
    assert.equal(typeof res.json.message, 'string');
  }
  assert.equal((await t.api('GET', '/branches', { token: admin })).json.length, 2, 'a refused branch was stored');
});

test('the logo upload stores the image, sets logoUrl and the web site serves the same bytes', async () => {
  const token = await t.tokenFor('admin@demo.fogonaro.co');
  const bytes = Buffer.from([0xff, 0xd8, 0xff, 0x00, 0x0d, 0x0a, 0x2d, 0x2d, 0x41]); // CRLF and "--" inside
  for (const quoted of [true, false]) {
    const res = await t.api('POST', '/tenants/logo', { token, ...multipart({ type: 'image/jpeg', bytes, quoted }) });
    assert.equal(res.status, 200, res.text);
    assert.match(res.json.logoUrl, /^\/uploads\/logos\/.+\.jpg$/);
    assert.equal((await t.api('GET', '/tenants/settings', { token })).json.logoUrl, res.json.logoUrl);
    const served = await t.call('GET', res.json.logoUrl);
    assert.equal(served.status, 200);
    assert.equal(served.headers.get('content-type'), 'image/jpeg');
    assert.deepEqual(served.bytes, bytes);
  }
});

test('a logo upload that is not one image in the field "logo" is refused and changes nothing', async () => {
  const admin = await t.tokenFor('admin@demo.fogonaro.co');
  const manager = await t.tokenFor('gerente@demo.fogonaro.co');
  const cases = [
    { name: 'wrong field', token: admin, req: multipart({ field: 'foto' }), status: 400 },
    { name: 'not an image', token: admin, req: multipart({ type: 'text/plain' }), status: 400 },
    { name: 'empty file', token: admin, req: multipart({ bytes: Buffer.alloc(0) }), status: 400 },
    { name: 'too large', token: admin, req: multipart({ bytes: Buffer.alloc(5 * 1024 * 1024 + 1) }), status: 413 },
    { name: 'JSON body', token: admin, req: { body: { logo: 'x' } }, status: 400 },
    { name: 'cut body', token: admin, req: { raw: Buffer.from('--b\r\nContent-Disposition: form-data; name="logo"'), headers: { 'Content-Type': 'multipart/form-data; boundary=b' } }, status: 400 },
    { name: 'not an admin', token: manager, req: multipart(), status: 403 },
    { name: 'no session', token: undefined, req: multipart(), status: 401 },
  ];
  for (const c of cases) {
    const res = await t.api('POST', '/tenants/logo', { token: c.token, ...c.req });
    assert.equal(res.status, c.status, c.name);
    assert.equal(typeof res.json.message, 'string', c.name);
  }
  assert.equal((await t.api('GET', '/tenants/settings', { token: admin })).json.logoUrl, null);
});

test('the update manifest is served at the site root, without a session, as the control API sets it', async () => {
  const manifest = async () => t.call('GET', '/descargas/version.json');
  const initial = await manifest();
  assert.equal(initial.status, 200);
  assert.deepEqual(initial.json, { version: '1.3.7', url: '/descargas/FogonaroSetup.exe' });
  assert.equal((await t.api('GET', '/descargas/version.json')).status, 401, 'it is not a REST resource');

  // Served exactly as given, odd kinds included, so the client's reading can be tested.
  await t.control('PUT', '/version', { version: 1.4, url: 7 });
  assert.deepEqual((await manifest()).json, { version: 1.4, url: 7 });
  await t.control('PUT', '/version', { version: '1.4.0' });
  assert.deepEqual((await manifest()).json, { version: '1.4.0' });
  assert.deepEqual((await t.control('GET', '/version')).json, { manifiesto: { version: '1.4.0' } });

  assert.equal((await t.control('DELETE', '/version')).status, 204);
  assert.equal((await manifest()).status, 404);
  assert.equal((await t.control('PUT', '/version', [1])).status, 400);

  await t.control('POST', '/reset');
  assert.equal((await manifest()).json.version, '1.3.7');

  const [logged] = (await t.control('GET', '/requests?path=/descargas/version.json')).json;
  assert.equal(logged.sitio, true);
  assert.equal(logged.url, '/descargas/version.json');
});

test('scripts marked sitio answer the web site only, and the others the REST interface only', async () => {
  await t.control('POST', '/script', { method: 'GET', path: '/descargas/version.json', sitio: true, status: 503, rawBody: 'caído', times: 1 });
  await t.control('POST', '/script', { method: 'GET', path: '/descargas/version.json', status: 299, body: 'api' });
  const first = await t.call('GET', '/descargas/version.json');
  assert.equal(first.status, 503);
  assert.equal(first.text, 'caído');
  assert.equal((await t.call('GET', '/descargas/version.json')).status, 200, 'a REST script answered the site');
  assert.equal((await t.api('GET', '/descargas/version.json')).status, 299);

  await t.control('POST', '/script', { method: 'GET', path: '/descargas/version.json', sitio: true, delay: 300, body: { version: '9' } });
  const started = Date.now();
  const slow = await t.call('GET', '/descargas/version.json');
  assert.ok(Date.now() - started >= 290, 'replied before the delay');
  assert.deepEqual(slow.json, { version: '9' });
  assert.equal((await t.control('POST', '/script', { method: 'GET', path: '/x', sitio: 'si' })).status, 400);
});

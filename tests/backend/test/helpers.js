'use strict';

const { startServer } = require('../server');

// One server per test file, reset between tests by the control API.
async function boot() {
  const server = await startServer({ port: 0, host: '127.0.0.1' });
  const root = `http://127.0.0.1:${server.port}`;

  const call = async (method, url, { token, body, raw, headers = {}, signal } = {}) => {
    const h = { 'Content-Type': 'application/json', ...headers };
    if (token) h.Authorization = `Bearer ${token}`;
    const res = await fetch(root + url, {
      method,
      headers: h,
      body: raw !== undefined ? raw : body === undefined ? undefined : JSON.stringify(body),
      signal,
    });
    const bytes = Buffer.from(await res.arrayBuffer());
    const text = bytes.toString('utf8');
    let json;
    try {
      json = text === '' ? null : JSON.parse(text);
    } catch {
      json = undefined;
    }
    return { status: res.status, headers: res.headers, bytes, text, json };
  };

  const api = (method, path, opts) => call(method, `/api${path}`, opts);
  const control = (method, path, body) => call(method, `/__test${path}`, { body });
  const tokenFor = async (email) => (await control('POST', '/token', { email })).json.accessToken;

  return { server, root, call, api, control, tokenFor, close: () => server.close() };
}

// The opening most test files share: one server for the file, its data reset before each test and a
// fresh token of `email` then. Its `t` and `token` are set once the hooks have run.
function servidorPorArchivo(email = 'cajero@demo.fogonaro.co') {
  const { before, after, beforeEach } = require('node:test');
  const s = { t: null, token: null };
  before(async () => {
    s.t = await boot();
  });
  after(() => s.t.close());
  beforeEach(async () => {
    await s.t.control('POST', '/reset');
    s.token = await s.t.tokenFor(email);
  });
  return s;
}

module.exports = { boot, servidorPorArchivo };

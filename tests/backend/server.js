'use strict';

// Fake Fogonaro back end for the client's tests: REST under a base path, the
// realtime channel beside it, and a control API under /__test/ at the root.

// A clock moved by a fixed amount (FOGONARO_BACKEND_CLOCK_OFFSET_MS, milliseconds, may be negative):
// a run that has to cross the kitchen's working-day turn moves every clock it drives, this one
// included, instead of waiting for the hour. Set before anything reads the time.
{
  const desfase = Number(process.env.FOGONARO_BACKEND_CLOCK_OFFSET_MS || 0);
  if (!Number.isFinite(desfase)) throw new Error('FOGONARO_BACKEND_CLOCK_OFFSET_MS no es un número');
  if (desfase !== 0) {
    const Real = Date;
    global.Date = class extends Real {
      constructor(...args) {
        if (args.length === 0) super(Real.now() + desfase);
        else super(...args);
      }
      static now() {
        return Real.now() + desfase;
      }
    };
  }
}

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const express = require('express');

const { createStore, HttpError } = require('./lib/store');
const { parseBody, RequestLog, Scripts, replyWithScript, holdReply, splitUrl } = require('./lib/traffic');
const { controlRouter } = require('./lib/control');
const { createRealtime } = require('./lib/realtime');
const { sitioRouter } = require('./lib/sitio');
const { authRoutes, profileRoutes } = require('./lib/api/auth');
const { tenantRoutes } = require('./lib/api/tenant');
const { catalogRoutes } = require('./lib/api/catalog');
const { promotionsRoutes } = require('./lib/api/promotions');
const { ordersRoutes } = require('./lib/api/orders');
const { seedDemoDomicilios, demoRouter } = require('./lib/demo_domicilios');
const { seedDemoClientes } = require('./lib/demo_clientes');
const { customersRoutes } = require('./lib/api/customers');
const { invoicingRoutes } = require('./lib/api/invoicing');
const { reservationsRoutes } = require('./lib/api/reservations');
const { staffRoutes } = require('./lib/api/staff');
const { platformRoutes, platformControlRouter, seedDemoPlataforma } = require('./lib/api/platform');
const { menuPublicoRoutes, menuPublicoSitio } = require('./lib/api/menu_publico');
const { loyaltyRoutes } = require('./lib/api/loyalty');
const { shiftsRoutes } = require('./lib/api/shifts');
const { cashRoutes } = require('./lib/api/cash');
const { expensesRoutes } = require('./lib/api/expenses');
const { exportRoutes } = require('./lib/api/export');
const { seedDemoVentas, ventasRouter } = require('./lib/demo_ventas');
const { inventoryRoutes } = require('./lib/api/inventory');
const { reportsRoutes } = require('./lib/api/reports');
const { seedDemoReportes, reportesRouter } = require('./lib/demo_reportes');

const DEFAULTS = {
  host: '127.0.0.1',
  port: 3210,
  base: '/api',
  fixture: path.join(__dirname, 'fixture.json'),
  state: process.env.FOGONARO_BACKEND_STATE_FILE || '',
  demo: false,
};

function normaliseBase(base) {
  let b = String(base ?? '').trim().replace(/\/+$/, '');
  if (b !== '' && !b.startsWith('/')) b = `/${b}`;
  return b;
}

function parseArgs(argv) {
  const opts = { ...DEFAULTS };
  for (let i = 0; i < argv.length; i++) {
    let [flag, value] = argv[i].split(/=(.*)/s, 2);
    if (flag === '--demo' && value === undefined) {
      opts.demo = true;
      continue;
    }
    if (!['--port', '--host', '--base', '--fixture', '--state'].includes(flag)) throw new Error(`opción desconocida: ${argv[i]}`);
    if (value === undefined) {
      value = argv[++i];
      if (value === undefined) throw new Error(`falta el valor de ${flag}`);
    }
    opts[flag.slice(2)] = value;
  }
  const port = Number(opts.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`puerto inválido: ${opts.port}`);
  opts.port = port;
  return opts;
}

function jsonError(res, status, message) {
  res.status(status).json({ message });
}

// With a state file the data outlives the process: a test can kill the server (SIGKILL included)
// and start it again on the same file. Each change is written, atomically, before its reply leaves.
function loadState(store, file) {
  if (!fs.existsSync(file)) return;
  const saved = JSON.parse(fs.readFileSync(file, 'utf8'));
  store.data = saved.data;
  for (const [name, entries] of [['idempotency', saved.idempotency], ['tokens', saved.tokens]]) {
    store[name].clear();
    for (const [k, v] of entries || []) store[name].set(k, v);
  }
}

function stateSaver(store, file) {
  if (!file) return null;
  return () => {
    const text = JSON.stringify({ data: store.data, idempotency: [...store.idempotency], tokens: [...store.tokens] });
    fs.writeFileSync(`${file}.tmp`, text);
    fs.renameSync(`${file}.tmp`, file);
  };
}

// Saves the state when the reply is sent; installed after any held reply so the saving comes first.
function saveBeforeReply(req, res, save) {
  if (!save || req.method === 'GET' || req.method === 'HEAD') return;
  const end = res.end;
  res.end = function savedEnd(...args) {
    save();
    return end.apply(res, args);
  };
}

function buildApp({ base, store, log, scripts, realtime, timers, save = null }) {
  const app = express();
  app.disable('x-powered-by');
  app.set('etag', false);

  // Bodies are kept as bytes first so the log shows exactly what the client sent.
  app.use(express.raw({ type: () => true, limit: '20mb' }));
  app.use((req, res, next) => {
    parseBody(req);
    next();
  });

  app.use('/__test', (req, res, next) => {
    if (req.jsonError) return jsonError(res, 400, 'JSON inválido');
    saveBeforeReply(req, res, save);
    return next();
  });
  app.use('/__test', demoRouter({ store }));
  app.use('/__test', platformControlRouter({ store }));
  app.use('/__test', ventasRouter({ store }));
  app.use('/__test', reportesRouter({ store }));
  app.use('/__test', controlRouter({ store, log, scripts, realtime }));
  // The web site lives at the root whatever the base path, so it comes before the base is checked.
  app.use(sitioRouter({ store, log, scripts, timers }));
  app.use(menuPublicoSitio({ store, log, scripts, timers }));

  const relativeTo = (url) => {
    const { pathname, search } = splitUrl(url);
    const underBase = base === '' || pathname === base || pathname.startsWith(`${base}/`);
    return underBase ? { relative: pathname.slice(base.length) || '/', search } : null;
  };

  app.use((req, res, next) => {
    const where = relativeTo(req.originalUrl);
    if (!where) return jsonError(res, 404, 'Ruta no encontrada');
    const { relative, search } = where;
    log.recordHttp(req, relative);
    req.logged = true;
    const script = scripts.take(req.method, relative + search);
    const proceed = () => {
      saveBeforeReply(req, res, save);
      if (req.jsonError) return jsonError(res, 400, 'JSON inválido');
      return next();
    };
    if (script && script.passthrough === true) {
      holdReply(script, req, res, timers, scripts);
      // The route runs only when the test releases it: a server that stores late, maybe after the
      // client gave up.
      if (script.hold === true) return scripts.hold(script, proceed);
    } else if (script) {
      return replyWithScript(script, req, res, timers, scripts);
    }
    return proceed();
  });

  const api = express.Router();
  api.use((req, res, next) => {
    if (req.path.startsWith('/auth/')) return next();
    const header = String(req.headers.authorization || '');
    const match = /^Bearer\s+(.+)$/i.exec(header);
    const user = match ? store.userForToken(match[1].trim()) : null;
    if (!user) return jsonError(res, 401, 'Sesión no válida');
    req.user = user;
    return next();
  });
  const deps = { store, realtime };
  authRoutes(api, deps);
  profileRoutes(api, deps);
  tenantRoutes(api, deps);
  catalogRoutes(api, deps);
  promotionsRoutes(api, deps);
  // Before the orders: "/orders/historial" is not an order id.
  cashRoutes(api, deps);
  ordersRoutes(api, deps);
  customersRoutes(api, deps);
  invoicingRoutes(api, deps);
  reservationsRoutes(api, deps);
  staffRoutes(api, deps);
  platformRoutes(api, deps);
  menuPublicoRoutes(api, deps);
  loyaltyRoutes(api, deps);
  shiftsRoutes(api, deps);
  expensesRoutes(api, deps);
  exportRoutes(api, deps);
  inventoryRoutes(api, deps);
  reportsRoutes(api, deps);
  api.use((req, res) => jsonError(res, 404, 'Ruta no encontrada'));
  app.use(base || '/', api);

  // eslint-disable-next-line no-unused-vars
  app.use((err, req, res, next) => {
    if (res.headersSent) {
      req.socket.destroy();
      return;
    }
    // A body refused while being read never reached the logging step; log it here.
    const where = req.logged || req.originalUrl.startsWith('/__test/') ? null : relativeTo(req.originalUrl);
    if (where) {
      if (!req.rawBody) req.rawBody = Buffer.alloc(0);
      if (req.body === undefined || Buffer.isBuffer(req.body)) req.body = null;
      log.recordHttp(req, where.relative);
    }
    if (err instanceof HttpError) return jsonError(res, err.status, err.message);
    if (err && err.type === 'entity.too.large') return jsonError(res, 413, 'El cuerpo de la petición es demasiado grande');
    if (err && Number.isInteger(err.status) && err.status >= 400 && err.status < 500) {
      return jsonError(res, err.status, err.message || 'Petición inválida');
    }
    process.stderr.write(`fake backend: ${err && err.stack ? err.stack : err}\n`);
    return jsonError(res, 500, 'Error interno del servidor de pruebas');
  });

  return app;
}

async function startServer(options = {}) {
  const opts = { ...DEFAULTS, ...options };
  const base = normaliseBase(opts.base);
  const fixture = typeof opts.fixture === 'string' ? JSON.parse(fs.readFileSync(opts.fixture, 'utf8')) : opts.fixture;

  const store = createStore(fixture);
  if (opts.state) loadState(store, opts.state);
  // The demo's takeout and delivery orders, unless a saved state already holds its own.
  if (opts.demo) seedDemoDomicilios(store);
  // The second restaurant of the platform console.
  if (opts.demo) seedDemoPlataforma(store);
  // The demo's customers with a long account and closed orders.
  if (opts.demo) seedDemoClientes(store);
  if (opts.demo) seedDemoVentas(store);
  // Six weeks of two branches' sales, cash sessions, expenses and stock movements for the reports;
  // last, so that the other demo orders keep the numbers they are known by.
  if (opts.demo) seedDemoReportes(store);
  const log = new RequestLog();
  const scripts = new Scripts();
  const timers = new Set();

  // The request listener has to exist before the realtime server attaches, so that
  // it takes its own path and hands every other request on to the REST app.
  let app = null;
  const httpServer = http.createServer((req, res) => app(req, res));
  const realtime = createRealtime(httpServer, { base, store, log });
  app = buildApp({ base, store, log, scripts, realtime, timers, save: stateSaver(store, opts.state) });

  await new Promise((resolve, reject) => {
    httpServer.once('error', reject);
    httpServer.listen(opts.port, opts.host, () => {
      httpServer.off('error', reject);
      resolve();
    });
  });

  let closing = null;
  const close = () => {
    if (!closing) {
      closing = (async () => {
        for (const t of timers) clearTimeout(t);
        timers.clear();
        realtime.io.disconnectSockets(true);
        httpServer.closeAllConnections(); // hung scripted replies would otherwise hold the close forever
        await realtime.close();
      })();
    }
    return closing;
  };

  return { port: httpServer.address().port, host: opts.host, base, store, log, scripts, realtime, close };
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (err) {
    process.stderr.write(`${err.message}\nuso: node server.js [--port N] [--host H] [--base /api] [--fixture ruta] [--state archivo] [--demo]\n`);
    process.exit(2);
  }
  const server = await startServer(opts);
  process.stdout.write(`FOGONARO_BACKEND_LISTENING ${server.port}\n`);

  const stop = () => {
    const force = setTimeout(() => process.exit(0), 2000);
    force.unref();
    server.close().finally(() => process.exit(0));
  };
  process.once('SIGTERM', stop);
  process.once('SIGINT', stop);
}

if (require.main === module) {
  main().catch((err) => {
    process.stderr.write(`fake backend: ${err && err.stack ? err.stack : err}\n`);
    process.exit(1);
  });
}

module.exports = { startServer, parseArgs };

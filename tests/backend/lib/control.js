'use strict';

const express = require('express');
const { HttpError } = require('./store');

// The control API that client tests drive; it lives outside the REST base path
// and its own calls never reach the request log.
function controlRouter({ store, log, scripts, realtime }) {
  const router = express.Router();
  const body = (req) => (req.body && typeof req.body === 'object' && !Array.isArray(req.body) ? req.body : {});

  router.post('/script', (req, res) => {
    try {
      const script = scripts.add(req.body);
      res.status(201).json({ id: script.id });
    } catch (err) {
      if (err instanceof TypeError) throw new HttpError(400, err.message);
      throw err;
    }
  });

  router.get('/scripts', (req, res) => res.json(scripts.items));
  router.post('/scripts/:id/release', (req, res) => res.json({ released: scripts.release(req.params.id) }));
  router.get('/scripts/:id/held', (req, res) => res.json({ held: scripts.heldBy(req.params.id) }));
  router.delete('/scripts', (req, res) => {
    scripts.clear();
    res.status(204).end();
  });

  router.get('/requests', (req, res) => {
    const text = (v) => (typeof v === 'string' ? v : undefined);
    res.json(log.list({ path: text(req.query.path), method: text(req.query.method) }));
  });

  router.delete('/requests', (req, res) => {
    log.clear();
    res.status(204).end();
  });

  router.post('/emit', (req, res) => {
    const b = body(req);
    if (typeof b.event !== 'string' || b.event === '') throw new HttpError(400, 'Falta "event"');
    const delivered = realtime.emit(b.event, b.payload, b.branchId);
    res.json({ delivered });
  });

  router.get('/sockets', (req, res) => res.json(realtime.sockets()));

  router.post('/disconnect-sockets', (req, res) => {
    const disconnected = realtime.disconnectAll({ close: body(req).close !== false });
    res.json({ disconnected });
  });

  // Makes the realtime server end every session right after accepting it (a session end, or with
  // {close: true} a cut transport), and sets its ping interval.
  router.post('/realtime', (req, res) => {
    const b = body(req);
    for (const flag of ['endAfterConnect', 'close']) {
      if (b[flag] !== undefined && typeof b[flag] !== 'boolean') throw new HttpError(400, `"${flag}" debe ser booleano`);
    }
    try {
      res.json(realtime.configure(b));
    } catch (err) {
      if (err instanceof TypeError) throw new HttpError(400, err.message);
      throw err;
    }
  });

  router.post('/token', (req, res) => {
    const b = body(req);
    const user = store.userByEmail(b.email);
    if (!user) throw new HttpError(404, 'Usuario no encontrado');
    // A test that restarts the server hands it back the token its client still holds.
    const wanted = typeof b.accessToken === 'string' && b.accessToken !== '' ? b.accessToken : undefined;
    res.json({ accessToken: store.issueToken(user, wanted), user: store.sessionUserView(user) });
  });

  // {keys: "minimas"}: the signed-in user is answered with only the keys the client reads
  // (no "tenantId"); {keys: "all"}: with every key again, as after a reset.
  router.put('/user-record', (req, res) => {
    const b = body(req);
    if (!['minimas', 'all'].includes(b.keys)) throw new HttpError(400, '"keys" debe ser "minimas" o "all"');
    store.userKeys = b.keys;
    res.json({ keys: store.userKeys });
  });

  router.get('/reset-codes', (req, res) => {
    res.json(Object.fromEntries([...store.resetCodes.entries()].map(([email, v]) => [email, v.code])));
  });

  router.post('/reset', (req, res) => {
    store.reset({ tokens: body(req).tokens === true });
    realtime.reset();
    scripts.clear();
    log.clear();
    res.json({ ok: true });
  });

  router.get('/state', (req, res) => res.json(store.data));

  // Moves an order in time or closes it behind the client's back, as days go by in a restaurant:
  // {createdAt?, status?}. Nothing is broadcast; the order's new view is the answer.
  router.patch('/orders/:id', (req, res) => {
    const order = store.data.orders.find((o) => o.id === req.params.id);
    if (!order) throw new HttpError(404, 'Pedido no encontrado');
    const b = body(req);
    if (b.createdAt !== undefined) {
      if (typeof b.createdAt !== 'string' || Number.isNaN(Date.parse(b.createdAt))) {
        throw new HttpError(400, '"createdAt" debe ser una fecha ISO-8601');
      }
    }
    if (b.status !== undefined && !['OPEN', 'CLOSED', 'CANCELLED'].includes(b.status)) {
      throw new HttpError(400, `Estado desconocido: ${b.status}`);
    }
    if (b.createdAt !== undefined) order.createdAt = new Date(Date.parse(b.createdAt)).toISOString();
    if (b.status !== undefined) order.status = b.status;
    res.json(store.orderView(order));
  });

  // Gives an account other permissions, as an administrator would in the staff screens:
  // {permissions: [...]}. The account's sessions keep working and see the change at once.
  router.patch('/users/:id', (req, res) => {
    const user = store.data.users.find((u) => u.id === req.params.id);
    if (!user) throw new HttpError(404, 'Usuario no encontrado');
    const b = body(req);
    if (!Array.isArray(b.permissions) || !b.permissions.every((p) => typeof p === 'string')) {
      throw new HttpError(400, '"permissions" debe ser una lista de textos');
    }
    user.permissions = [...b.permissions];
    res.json(store.userView(user));
  });

  // Adds records to the data as they are given ({orders: [...], lines: [...], ...}), for states the
  // REST interface cannot reach by itself: a closed sale with a promotion, a document already issued.
  router.post('/seed', (req, res) => {
    const b = body(req);
    const added = {};
    for (const [key, records] of Object.entries(b)) {
      if (!Array.isArray(store.data[key]) || !Array.isArray(records)) throw new HttpError(400, `No se puede sembrar "${key}"`);
      store.data[key].push(...records);
      added[key] = records.length;
    }
    res.json({ added });
  });

  // The update manifest of the web site: PUT serves the given object exactly as it is (so a test can
  // publish a version that is not a text, or no "url"); DELETE makes it absent (404).
  router.get('/version', (req, res) => res.json({ manifiesto: store.sitio.manifiesto }));
  router.put('/version', (req, res) => {
    const b = req.body;
    if (b === null || typeof b !== 'object' || Array.isArray(b)) throw new HttpError(400, 'Se esperaba el manifiesto como objeto');
    store.sitio.manifiesto = b;
    res.json({ manifiesto: b });
  });
  router.delete('/version', (req, res) => {
    store.sitio.manifiesto = null;
    res.status(204).end();
  });

  router.use((req, res) => res.status(404).json({ message: 'Ruta de control no encontrada' }));
  return router;
}

module.exports = { controlRouter };

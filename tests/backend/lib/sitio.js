'use strict';

const express = require('express');
const { replyWithScript } = require('./traffic');

// The service's web site, beside the REST interface: the update manifest under /descargas and the
// files the server stores (logos) under /uploads. Nothing here wants a token. Scripts with
// `sitio: true` answer these paths, so a test can make the manifest slow, broken or refused.
function sitioRouter({ store, log, scripts, timers }) {
  const router = express.Router();

  router.use((req, res, next) => {
    if (!/^\/(descargas|uploads)(\/|$)/.test(req.path)) return next('router');
    log.recordHttp(req, req.originalUrl.split('?')[0], { sitio: true });
    const script = scripts.take(req.method, req.originalUrl, { sitio: true });
    if (script) return replyWithScript(script, req, res, timers, scripts);
    return next();
  });

  router.get('/descargas/version.json', (req, res) => {
    const manifiesto = store.sitio.manifiesto;
    if (manifiesto === null) return res.status(404).json({ message: 'No encontrado' });
    return res.json(manifiesto);
  });

  router.get('/uploads/*archivo', (req, res) => {
    const file = store.files.get(req.path);
    if (!file) return res.status(404).json({ message: 'No encontrado' });
    res.set('Content-Type', file.contentType);
    return res.end(file.bytes);
  });

  return router;
}

module.exports = { sitioRouter };

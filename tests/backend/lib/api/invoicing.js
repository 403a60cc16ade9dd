'use strict';

const { newId, clone } = require('../store');
const { objectBody, nonEmptyText, optionalText, isText, requireTenant, requireRole, HttpError } = require('./common');

const TYPES = ['RECEIPT', 'DIAN'];
const DOC_TYPES = ['CC', 'NIT', 'CE', 'PA'];

const DEFAULT_CONFIG = {
  provider: 'FACTUS',
  sandbox: true,
  active: false,
  factusClientId: null,
  factusClientSecret: null,
  factusNumberingRangeId: null,
};

// Receipts and electronic invoices of closed orders, and the tenant's e-invoicing settings. The outside
// provider is played here: it issues a DIAN document (with a unique code) only while the settings are
// active and hold credentials; otherwise the request is answered as not issued, with the reason.
function invoicingRoutes(router, { store }) {
  const now = () => new Date().toISOString();

  const configOf = (tenant) => ({ ...DEFAULT_CONFIG, ...(tenant.invoicing || {}) });
  const hasCredentials = (cfg) => nonEmptyText(cfg.factusClientId) && nonEmptyText(cfg.factusClientSecret);
  // The secret goes in and never comes back out.
  const configView = (cfg) => ({
    provider: cfg.provider,
    sandbox: cfg.sandbox,
    active: cfg.active,
    hasCredentials: hasCredentials(cfg),
    factusClientId: cfg.factusClientId ?? null,
    factusNumberingRangeId: cfg.factusNumberingRangeId ?? null,
  });

  router.get('/tenants/invoicing-config', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede ver la facturación electrónica');
    res.json(configView(configOf(tenant)));
  });

  router.put('/tenants/invoicing-config', (req, res) => {
    const tenant = requireTenant(req, store);
    requireRole(req, ['ADMIN'], 'Solo un administrador puede cambiar la facturación electrónica');
    const b = objectBody(req);
    const cfg = configOf(tenant);
    for (const key of ['sandbox', 'active']) {
      if (key in b && typeof b[key] !== 'boolean') throw new HttpError(400, `"${key}" debe ser verdadero o falso`);
    }
    for (const key of ['factusClientId', 'factusClientSecret', 'factusNumberingRangeId']) {
      if (!optionalText(b[key])) throw new HttpError(400, `"${key}" debe ser un texto`);
    }
    if ('sandbox' in b) cfg.sandbox = b.sandbox;
    if ('active' in b) cfg.active = b.active;
    if ('factusClientId' in b) cfg.factusClientId = nonEmptyText(b.factusClientId) ? b.factusClientId.trim() : null;
    // A blank secret keeps the one held.
    if (nonEmptyText(b.factusClientSecret)) cfg.factusClientSecret = b.factusClientSecret;
    if ('factusNumberingRangeId' in b) {
      cfg.factusNumberingRangeId = nonEmptyText(b.factusNumberingRangeId) ? b.factusNumberingRangeId.trim() : null;
    }
    tenant.invoicing = cfg;
    res.json(configView(cfg));
  });

  const buyerOf = (value) => {
    if (value === undefined || value === null) return null;
    if (typeof value !== 'object' || Array.isArray(value)) throw new HttpError(400, '"customer" debe ser un objeto');
    if (!DOC_TYPES.includes(value.docType)) throw new HttpError(400, `Tipo de documento desconocido: ${value.docType}`);
    if (!nonEmptyText(value.docNumber)) throw new HttpError(400, 'Falta el número de documento del comprador');
    if (!nonEmptyText(value.name)) throw new HttpError(400, 'Falta el nombre del comprador');
    if (!optionalText(value.email)) throw new HttpError(400, '"email" debe ser un texto');
    return { docType: value.docType, docNumber: value.docNumber, name: value.name, email: value.email ?? null };
  };

  const invoiceView = (inv) => ({
    id: inv.id,
    orderId: inv.orderId,
    type: inv.type,
    status: inv.status,
    cufe: inv.cufe,
    pdfUrl: inv.pdfUrl,
    xmlUrl: inv.xmlUrl,
    errorMessage: inv.errorMessage,
    issuedAt: inv.issuedAt,
  });

  router.post('/orders/:id/invoice', (req, res) => {
    const tenant = requireTenant(req, store);
    const order = store.data.orders.find((o) => o.id === req.params.id && o.tenantId === tenant.id);
    if (!order) throw new HttpError(404, 'Pedido no encontrado');
    const b = objectBody(req);
    if (!nonEmptyText(b.clientRequestId)) throw new HttpError(400, 'Falta "clientRequestId" en la factura');
    // A request repeated after a lost answer gets the first document back; nothing is issued twice.
    const key = `invoice:${tenant.id}:${b.clientRequestId}`;
    const seen = store.idempotency.get(key);
    if (seen) {
      res.status(seen.status).json(clone(seen.body));
      return;
    }
    if (!isText(b.type) || !TYPES.includes(b.type)) throw new HttpError(400, `Tipo de documento desconocido: ${b.type}`);
    const buyer = buyerOf(b.customer);
    if (b.type === 'DIAN' && !buyer) throw new HttpError(400, 'La factura DIAN necesita los datos del comprador');
    if (order.status !== 'CLOSED') throw new HttpError(409, 'El pedido aún no está pagado');

    const invoice = {
      id: newId('inv'),
      tenantId: tenant.id,
      orderId: order.id,
      type: b.type,
      customer: buyer,
      clientRequestId: b.clientRequestId,
      status: 'ISSUED',
      cufe: null,
      pdfUrl: null,
      xmlUrl: null,
      errorMessage: null,
      issuedAt: now(),
    };
    if (b.type === 'DIAN') {
      const cfg = configOf(tenant);
      if (!cfg.active) {
        Object.assign(invoice, { status: 'FAILED', issuedAt: null, errorMessage: 'La facturación electrónica no está activa' });
      } else if (!hasCredentials(cfg)) {
        Object.assign(invoice, { status: 'FAILED', issuedAt: null, errorMessage: 'Faltan las credenciales del proveedor' });
      } else {
        const cufe = newId('cufe').replace(/-/g, '').slice(4, 100);
        Object.assign(invoice, {
          cufe,
          pdfUrl: `/facturas/${invoice.id}.pdf`,
          xmlUrl: `/facturas/${invoice.id}.xml`,
        });
      }
    }
    store.data.invoices.push(invoice);
    const body = invoiceView(invoice);
    store.idempotency.set(key, { status: 201, body: clone(body) });
    res.status(201).json(body);
  });
}

module.exports = { invoicingRoutes };

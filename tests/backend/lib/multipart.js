'use strict';

const { HttpError } = require('./store');

// Reads a multipart/form-data body (the raw bytes the server kept) into its parts. Returns null when
// the request is not multipart; a body that does not follow the format is a 400.
function parseMultipart(req) {
  const type = String(req.headers['content-type'] || '');
  if (!/^multipart\/form-data\s*(;|$)/i.test(type)) return null;
  const match = /;\s*boundary=(?:"([^"]+)"|([^;\s]+))/i.exec(type);
  if (!match) throw new HttpError(400, 'Formulario sin separador (boundary)');
  const delimiter = Buffer.from(`--${match[1] || match[2]}`);
  const raw = Buffer.isBuffer(req.rawBody) ? req.rawBody : Buffer.alloc(0);
  const broken = () => new HttpError(400, 'Formulario multiparte mal formado');

  let pos = raw.indexOf(delimiter);
  if (pos < 0) throw broken();
  const parts = [];
  for (;;) {
    pos += delimiter.length;
    const after = raw.subarray(pos, pos + 2).toString('latin1');
    if (after === '--') return parts;
    if (after !== '\r\n') throw broken();
    pos += 2;
    const headerEnd = raw.indexOf('\r\n\r\n', pos);
    if (headerEnd < 0) throw broken();
    const next = raw.indexOf(Buffer.concat([Buffer.from('\r\n'), delimiter]), headerEnd + 4);
    if (next < 0) throw broken();

    const headers = {};
    for (const line of raw.subarray(pos, headerEnd).toString('utf8').split('\r\n')) {
      const colon = line.indexOf(':');
      if (colon > 0) headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
    }
    const disposition = headers['content-disposition'] || '';
    const param = (name) => {
      const m = new RegExp(`;\\s*${name}="((?:[^"\\\\]|\\\\.)*)"`, 'i').exec(disposition);
      return m ? m[1].replace(/\\(.)/g, '$1') : undefined;
    };
    parts.push({
      name: param('name'),
      filename: param('filename'),
      contentType: headers['content-type'],
      body: raw.subarray(headerEnd + 4, next),
    });
    pos = next + 2;
  }
}

const IMAGE_EXTENSIONS = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/webp': 'webp', 'image/gif': 'gif', 'image/bmp': 'bmp', 'image/heic': 'heic' };
const IMAGE_MAX_BYTES = 5 * 1024 * 1024;

// One image in the multipart field `field`, checked the way the service checks uploads. `texts` names
// the picture in the refusals: { field, missing, notImage, empty, tooLarge }.
function imageUpload(req, texts) {
  const parts = parseMultipart(req);
  if (!parts) throw new HttpError(400, 'Se esperaba un formulario multiparte');
  const file = parts.find((p) => p.name === texts.field && p.filename !== undefined);
  if (!file) throw new HttpError(400, texts.missing);
  const type = String(file.contentType || '').toLowerCase();
  const extension = IMAGE_EXTENSIONS[type];
  if (!extension) throw new HttpError(400, texts.notImage);
  if (file.body.length === 0) throw new HttpError(400, texts.empty);
  if (file.body.length > IMAGE_MAX_BYTES) throw new HttpError(413, texts.tooLarge);
  return { type, extension, bytes: Buffer.from(file.body) };
}

module.exports = { parseMultipart, imageUpload };

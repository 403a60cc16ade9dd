'use strict';

// Request log and scripted replies: the two things a client test uses to see
// what was sent and to make the server misbehave on purpose.

const LOG_BODY_LIMIT = 1024 * 1024;

function mediaType(contentType) {
  return String(contentType || '').split(';')[0].trim().toLowerCase();
}

// Parses the raw body when the sender said it is JSON. An empty body is not an
// error: the client sends "Content-Type: application/json" on GET and DELETE too.
function parseBody(req) {
  const raw = Buffer.isBuffer(req.body) ? req.body : Buffer.alloc(0);
  req.rawBody = raw;
  req.jsonError = false;
  let parsed = null;
  if (raw.length > 0 && mediaType(req.headers['content-type']) === 'application/json') {
    try {
      parsed = JSON.parse(raw.toString('utf8'));
    } catch {
      req.jsonError = true;
    }
  }
  req.body = parsed;
}

function splitUrl(url) {
  const q = url.indexOf('?');
  return q === -1 ? { pathname: url, search: '' } : { pathname: url.slice(0, q), search: url.slice(q) };
}

class RequestLog {
  constructor() {
    this.entries = [];
  }

  record(entry) {
    this.entries.push(entry);
  }

  // `extra` marks entries of the web site beside the REST interface ({sitio: true}).
  recordHttp(req, relativePath, extra = {}) {
    const raw = req.rawBody || Buffer.alloc(0);
    this.record({
      ...extra,
      method: req.method,
      path: relativePath,
      url: req.originalUrl,
      query: { ...req.query },
      headers: { ...req.headers },
      body: req.body,
      rawBody: raw.subarray(0, LOG_BODY_LIMIT).toString('utf8'),
      receivedAt: Date.now(),
    });
  }

  list({ path, method } = {}) {
    return this.entries.filter(
      (e) => (path === undefined || e.path === path) && (method === undefined || e.method === String(method).toUpperCase()),
    );
  }

  clear() {
    this.entries = [];
  }
}

// A script path segment written as ":name" or "*" stands for any one segment,
// because ids made by the server during a test are not known in advance.
function pathMatches(pattern, actual) {
  if (pattern === actual) return true;
  const want = pattern.split('/');
  const got = actual.split('/');
  if (want.length !== got.length) return false;
  return want.every((seg, i) => seg === got[i] || ((seg.startsWith(':') || seg === '*') && got[i] !== ''));
}

class Scripts {
  constructor() {
    this.items = [];
    this.nextId = 1;
    // Requests that scripts with `hold: true` keep from their route, by script id, until released.
    this.held = new Map();
  }

  add(wanted) {
    if (!wanted || typeof wanted !== 'object' || Array.isArray(wanted)) throw new TypeError('Se esperaba un objeto JSON');
    if (typeof wanted.method !== 'string' || !wanted.method) throw new TypeError('Falta "method"');
    if (typeof wanted.path !== 'string' || !wanted.path.startsWith('/')) throw new TypeError('"path" debe empezar con "/"');
    if (wanted.times !== undefined && wanted.times !== null && !(Number.isInteger(wanted.times) && wanted.times > 0)) {
      throw new TypeError('"times" debe ser un entero positivo');
    }
    if (wanted.sitio !== undefined && typeof wanted.sitio !== 'boolean') throw new TypeError('"sitio" debe ser booleano');
    if (wanted.status !== undefined && !(Number.isInteger(wanted.status) && wanted.status >= 100 && wanted.status <= 999)) {
      throw new TypeError('"status" debe ser un código HTTP');
    }
    if (wanted.hold !== undefined && typeof wanted.hold !== 'boolean') throw new TypeError('"hold" debe ser booleano');
    if (wanted.holdReply !== undefined && typeof wanted.holdReply !== 'boolean') {
      throw new TypeError('"holdReply" debe ser booleano');
    }
    if (wanted.holdReply === true && wanted.passthrough !== true) throw new TypeError('"holdReply" va con "passthrough"');
    if (wanted.holdReply === true && wanted.hold === true) throw new TypeError('"hold" y "holdReply" se excluyen');
    if ((wanted.hold === true || wanted.holdReply === true) && Number(wanted.delay) > 0) {
      throw new TypeError('"hold" y "holdReply" no llevan "delay": la prueba suelta la respuesta');
    }
    if (wanted.answer !== undefined && (wanted.answer === null || typeof wanted.answer !== 'object' || Array.isArray(wanted.answer))) {
      throw new TypeError('"answer" debe ser un objeto');
    }
    const script = {
      id: String(this.nextId++),
      ...wanted,
      method: wanted.method.toUpperCase(),
      remaining: wanted.times ?? null, // null: answers until the next reset
      answered: 0,
    };
    this.items.push(script);
    return script;
  }

  // Scripts are consumed in the order they were registered. A script with `sitio: true` answers only
  // the web site's paths (from the site root), every other one only the REST interface's.
  take(method, relativeUrl, { sitio = false } = {}) {
    const { pathname } = splitUrl(relativeUrl);
    const script = this.items.find((s) => {
      if (s.remaining === 0) return false;
      if ((s.sitio === true) !== sitio) return false;
      if (s.method !== '*' && s.method !== method) return false;
      return s.path.includes('?') ? s.path === relativeUrl : pathMatches(s.path, pathname);
    });
    if (!script) return null;
    if (script.remaining !== null) script.remaining -= 1;
    script.answered += 1;
    return script;
  }

  // Keeps a request (or, with `holdReply`, its reply) until the script is released.
  hold(script, proceed) {
    const waiting = this.held.get(script.id) || [];
    waiting.push(proceed);
    this.held.set(script.id, waiting);
  }

  // Lets the requests held by one script reach their route now, in the order they came; answers how many.
  release(id) {
    const waiting = this.held.get(String(id)) || [];
    this.held.delete(String(id));
    for (const proceed of waiting) proceed();
    return waiting.length;
  }

  // How many requests one script keeps now.
  heldBy(id) {
    return (this.held.get(String(id)) || []).length;
  }

  clear() {
    this.items = [];
    this.held.clear();
  }
}

function scriptedPayload(script) {
  if (typeof script.rawBodyBase64 === 'string') return Buffer.from(script.rawBodyBase64, 'base64');
  if (typeof script.rawBody === 'string') {
    // Latin-1 replies are what charset tests need most, so honour that charset here.
    const charset = /charset\s*=\s*"?([^";\s]+)/i.exec(String(script.contentType || ''));
    const latin1 = charset && /^(iso-?8859-1|latin-?1)$/i.test(charset[1]);
    return Buffer.from(script.rawBody, latin1 ? 'latin1' : 'utf8');
  }
  return null;
}

// The status, headers and bytes a script answers with.
function scriptedReply(script) {
  const status = script.status ?? 200;
  const headers = {};
  let payload = null;
  if (Object.prototype.hasOwnProperty.call(script, 'body')) {
    payload = Buffer.from(JSON.stringify(script.body ?? null), 'utf8');
    headers['Content-Type'] = 'application/json';
  } else {
    payload = scriptedPayload(script);
    if (payload !== null && script.contentType !== null) headers['Content-Type'] = script.contentType ?? 'text/html';
  }
  if (payload !== null) headers['Content-Length'] = String(payload.length);
  if (script.headers && typeof script.headers === 'object') {
    for (const [k, v] of Object.entries(script.headers)) headers[k] = String(v);
  }
  return { status, headers, payload };
}


// Sends a scripted reply; `timers` lets the server cancel pending delays on shutdown. A script with
// `hold: true` keeps its reply until the test releases it, so a test decides which of two replies
// comes first instead of hoping a delay is long enough.
function replyWithScript(script, req, res, timers, scripts) {
  if (script.hang === true) return; // the socket stays open until the client gives up
  if (script.hold === true) {
    scripts.hold(script, () => {
      if (!req.socket.destroyed) replyWithScript({ ...script, hold: false }, req, res, timers, scripts);
    });
    return;
  }

  const send = () => {
    if (script.drop === true) {
      req.socket.destroy();
      return;
    }
    const { status, headers, payload } = scriptedReply(script);
    res.writeHead(status, headers);
    res.end(payload ?? undefined);
  };

  const delay = Number(script.delay) || 0;
  if (delay > 0) {
    const timer = setTimeout(() => {
      timers.delete(timer);
      if (!req.socket.destroyed) send();
    }, delay);
    timers.add(timer);
  } else {
    send();
  }
}

// A script with `passthrough: true` lets the real route answer and only holds its reply back for
// `delay` ms: the change is made (and saved) at once, so a test can kill the server while the client
// still waits for the answer. With `drop: true` as well, the reply is never sent: the connection is
// closed instead, after the change was made, as when a server stores a request and then goes down.
// With `answer` (a reply as a script gives it: `status`, `body`, `rawBody`, ...), that reply goes out
// instead of the route's, after the change was made: a gateway's 502, or a reply cut into something
// unreadable.
function holdReply(script, req, res, timers, scripts) {
  const delay = Number(script.delay) || 0;
  const drop = script.drop === true;
  const replace = !drop && script.answer !== undefined;
  const untilReleased = script.holdReply === true;
  if (delay <= 0 && !drop && !replace && !untilReleased) return;
  const end = res.end;
  const finish = (args) => {
    if (req.socket.destroyed) return;
    if (drop) {
      req.socket.destroy();
    } else if (replace) {
      const { status, headers, payload } = scriptedReply(script.answer);
      for (const name of res.getHeaderNames()) res.removeHeader(name);
      res.statusCode = status;
      for (const [k, v] of Object.entries(headers)) res.setHeader(k, v);
      end.call(res, payload ?? undefined);
    } else {
      end.apply(res, args);
    }
  };
  res.end = function heldEnd(...args) {
    if (untilReleased) {
      scripts.hold(script, () => finish(args));
      return res;
    }
    if (delay <= 0) {
      finish(args);
      return res;
    }
    const timer = setTimeout(() => {
      timers.delete(timer);
      finish(args);
    }, delay);
    timers.add(timer);
    return res;
  };
}

module.exports = { parseBody, RequestLog, Scripts, replyWithScript, holdReply, splitUrl, mediaType };

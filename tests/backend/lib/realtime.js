'use strict';

const { Server } = require('socket.io');

const BRANCH_ROOM_PREFIX = 'branch:';

function createRealtime(httpServer, { base, store, log }) {
  const io = new Server(httpServer, {
    path: `${base}/socket.io`,
    transports: ['websocket', 'polling'],
    serveClient: false,
  });

  io.use((socket, next) => {
    const hs = socket.handshake;
    const url = hs.url || '';
    const q = url.indexOf('?');
    const fullPath = q === -1 ? url : url.slice(0, q);
    log.record({
      method: 'GET',
      path: fullPath.startsWith(base) ? fullPath.slice(base.length) || '/' : fullPath,
      url,
      query: { ...hs.query },
      headers: { ...hs.headers },
      body: null,
      rawBody: '',
      handshake: true,
      auth: { ...(hs.auth || {}) },
      receivedAt: Date.now(),
    });
    const token = typeof hs.auth?.token === 'string' ? hs.auth.token.replace(/^Bearer\s+/i, '') : null;
    const user = store.userForToken(token);
    if (!user) {
      next(new Error('unauthorized'));
      return;
    }
    socket.data.token = token;
    socket.data.userId = user.id;
    socket.data.tenantId = user.tenantId;
    next();
  });

  // How the server treats accepted connections; the control API changes it and a reset restores it.
  const DEFAULT_PING_INTERVAL = io.engine.opts.pingInterval;
  const behaviour = { endAfterConnect: false, close: false };

  io.on('connection', (socket) => {
    if (behaviour.endAfterConnect) {
      // The namespace connect has already gone out: the client sees an accepted session end at once.
      if (behaviour.close) socket.conn.close();
      else socket.disconnect();
      return;
    }
    socket.on('join_branch', (payload, ack) => {
      const branchId = typeof payload === 'string' ? payload : payload && payload.branchId;
      const reply = typeof ack === 'function' ? ack : () => {};
      const branch = store.data.branches.find((b) => b.id === branchId && b.tenantId === socket.data.tenantId);
      if (!branch) {
        reply({ ok: false, message: 'Sucursal no encontrada' });
        return;
      }
      // A device works in one branch at a time; switching must stop the old branch's events.
      for (const room of socket.rooms) {
        if (room.startsWith(BRANCH_ROOM_PREFIX)) socket.leave(room);
      }
      const room = BRANCH_ROOM_PREFIX + branch.id;
      socket.join(room);
      reply({ ok: true, branchId: branch.id, room });
    });
  });

  const ns = io.of('/');

  return {
    io,

    toBranch(branchId, event, payload) {
      io.to(BRANCH_ROOM_PREFIX + branchId).emit(event, payload);
    },

    // Returns the number of sockets the event went out to.
    emit(event, payload, branchId) {
      if (branchId === undefined || branchId === null) {
        io.emit(event, payload);
        return ns.sockets.size;
      }
      const room = BRANCH_ROOM_PREFIX + branchId;
      const members = ns.adapter.rooms.get(room);
      io.to(room).emit(event, payload);
      return members ? members.size : 0;
    },

    sockets() {
      return [...ns.sockets.values()].map((s) => ({
        id: s.id,
        token: s.data.token,
        userId: s.data.userId,
        rooms: [...s.rooms].filter((r) => r !== s.id),
      }));
    },

    // Cutting the transport looks like a network loss, after which clients reconnect
    // by themselves; a namespace-level disconnect tells them to stop trying.
    disconnectAll({ close = true } = {}) {
      const all = [...ns.sockets.values()];
      for (const s of all) {
        if (close) s.conn.close();
        else s.disconnect();
      }
      return all.length;
    },

    // {endAfterConnect, close, pingInterval}: every field optional; returns the behaviour now in force.
    configure({ endAfterConnect, close, pingInterval } = {}) {
      if (endAfterConnect !== undefined) behaviour.endAfterConnect = endAfterConnect === true;
      if (close !== undefined) behaviour.close = close === true;
      if (pingInterval !== undefined) {
        if (!Number.isInteger(pingInterval) || pingInterval < 1) throw new TypeError('"pingInterval" inválido');
        // engine.io reads it for each handshake and each ping it schedules.
        io.engine.opts.pingInterval = pingInterval;
      }
      return { ...behaviour, pingInterval: io.engine.opts.pingInterval };
    },

    reset() {
      behaviour.endAfterConnect = false;
      behaviour.close = false;
      io.engine.opts.pingInterval = DEFAULT_PING_INTERVAL;
    },

    close() {
      return new Promise((resolve) => io.close(() => resolve()));
    },
  };
}

module.exports = { createRealtime };

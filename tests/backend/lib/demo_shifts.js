'use strict';

// Demo shifts around the day the server was (re)set, in local time: the waiter's shift of today still
// to start, the cashier's under way, the cook's of yesterday done, and tomorrow's, one of them cancelled.
function demoShifts(now = new Date()) {
  const at = (days, hour, minute = 0) =>
    new Date(now.getFullYear(), now.getMonth(), now.getDate() + days, hour, minute, 0, 0).toISOString();
  const base = { tenantId: 'tenant-demo', branchId: 'branch-centro', notes: null, checkedInAt: null, checkedOutAt: null, cancelledAt: null };
  return [
    { ...base, id: 'shift-cocina-ayer', userId: 'user-cocina', startsAt: at(-1, 6), endsAt: at(-1, 14), checkedInAt: at(-1, 5, 55), checkedOutAt: at(-1, 14, 5) },
    { ...base, id: 'shift-cajero-hoy', userId: 'user-cajero', startsAt: at(0, 7), endsAt: at(0, 15), checkedInAt: at(0, 7, 2), notes: 'Apertura de caja' },
    { ...base, id: 'shift-mesero-hoy', userId: 'user-mesero', startsAt: at(0, 11), endsAt: at(0, 19) },
    { ...base, id: 'shift-gerente-manana', userId: 'user-gerente', startsAt: at(1, 12), endsAt: at(1, 20) },
    { ...base, id: 'shift-mesero-manana', userId: 'user-mesero', startsAt: at(1, 18), endsAt: at(1, 23), cancelledAt: at(0, 9) },
  ];
}

module.exports = { demoShifts };

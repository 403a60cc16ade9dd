'use strict';

// Demo reservations for the day the server was (re)set, in local time, so the floor plan always has
// something to show: one confirmed at lunch and one at dinner on the same table, and one of each final
// status on others.
function demoReservations(now = new Date()) {
  const at = (hour, minute) => {
    const d = new Date(now.getFullYear(), now.getMonth(), now.getDate(), hour, minute, 0, 0);
    return d.toISOString();
  };
  const base = { tenantId: 'tenant-demo', branchId: 'branch-centro', notes: null };
  return [
    { ...base, id: 'res-centro-3-almuerzo', tableId: 'table-centro-3', customerName: 'Valentina Ríos', customerPhone: '3104567890', partySize: 4, reservedFor: at(12, 0), status: 'CONFIRMED', notes: 'Cumpleaños' },
    { ...base, id: 'res-centro-3-cena', tableId: 'table-centro-3', customerName: 'Andrés Gómez', customerPhone: '3001234567', partySize: 2, reservedFor: at(20, 0), status: 'CONFIRMED' },
    { ...base, id: 'res-centro-5-cena', tableId: 'table-centro-5', customerName: 'Lucía Herrera', customerPhone: '3157654321', partySize: 5, reservedFor: at(19, 30), status: 'CONFIRMED' },
    { ...base, id: 'res-centro-1-sentada', tableId: 'table-centro-1', customerName: 'Jorge Pardo', customerPhone: '3209876543', partySize: 3, reservedFor: at(13, 15), status: 'SEATED' },
    { ...base, id: 'res-centro-2-no-vino', tableId: 'table-centro-2', customerName: 'Diana Castro', customerPhone: '3112223344', partySize: 2, reservedFor: at(12, 30), status: 'NO_SHOW' },
    { ...base, id: 'res-centro-4-cancelada', tableId: 'table-centro-4', customerName: 'Felipe Mora', customerPhone: '3185556677', partySize: 2, reservedFor: at(21, 0), status: 'CANCELLED' },
    { ...base, id: 'res-centro-sin-mesa', tableId: null, customerName: 'Camila Duarte', customerPhone: '3012223344', partySize: 6, reservedFor: at(18, 45), status: 'CONFIRMED' },
    { ...base, branchId: 'branch-norte', id: 'res-norte-terraza-1', tableId: 'table-norte-terraza-1', customerName: 'Mateo Salazar', customerPhone: '3023334455', partySize: 4, reservedFor: at(20, 15), status: 'CONFIRMED' },
  ];
}

module.exports = { demoReservations };

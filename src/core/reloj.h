#pragma once
#include <QDateTime>
#include <functional>

// The one clock the dated screens read (the floor plan, the kitchen display, the reservations agenda,
// the shift list and their forms): the system's local time, unless a test fixes another so that every
// one of them sees the same "now".
namespace reloj {
using Fuente = std::function<QDateTime()>;

// Local time.
[[nodiscard]] QDateTime ahora();
// An empty source goes back to the system's clock.
void fijar(Fuente fuente);
} // namespace reloj

#pragma once
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

// Where start-up time goes, phase by phase, on its own logging category, silent unless enabled:
//   QT_LOGGING_RULES="fogonaro.startup.fases=true" fogonaro
// Each line gives the milliseconds since the process was created and since the previous mark, and the
// processor time the process has used so far (on a loaded machine the first two include the wait for
// a processor), so a slow phase shows without a profiler. With the category off a mark costs one flag
// test.
Q_DECLARE_LOGGING_CATEGORY(lcFasesDeArranque)

namespace TrazaDeArranque {

// Whether the marks are written (the category is on).
[[nodiscard]] bool activa();

// Writes the line of the phase that ends now.
void marcar(const QString &fase);
// The same for a phase that ended at `instante` (steady clock, nanoseconds since its epoch), for a
// moment taken on another thread and told later.
void marcar(const QString &fase, qint64 instante);

// Milliseconds since the operating system created this process (on Linux to the kernel's clock
// tick; where that cannot be read, since the first call of this module).
[[nodiscard]] double msDesdeElInicio();

} // namespace TrazaDeArranque

#pragma once
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

// What the platform operator's two pages share.
Q_DECLARE_LOGGING_CATEGORY(lcConsola)

namespace consola {

// What both pages say when the server does not answer.
inline const QString kSinConexion = QStringLiteral("No hay conexión con el servidor.");

// An ISO-8601 instant ("2026-03-05T08:00:00.000Z", an offset, or local when it has none); invalid
// when the text is not one.
[[nodiscard]] QDateTime leerInstante(const QString &texto);

} // namespace consola

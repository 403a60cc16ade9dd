#include "features/platform/consola.h"

Q_LOGGING_CATEGORY(lcConsola, "fogonaro.consola")

namespace consola {

QDateTime leerInstante(const QString &texto) {
    return QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
}

} // namespace consola

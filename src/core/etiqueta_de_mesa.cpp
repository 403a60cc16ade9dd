#include "core/etiqueta_de_mesa.h"

QString etiquetaDeMesa(const QString &nombre) {
    const QString n = nombre.trimmed();
    if (n.isEmpty()) return QStringLiteral("Mesa");
    const QString minusculas = n.toLower();
    if (minusculas == u"mesa" || minusculas.startsWith(u"mesa ")) return n;
    return QStringLiteral("Mesa ") + n;
}

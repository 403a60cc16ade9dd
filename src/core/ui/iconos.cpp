/*
 * Registers the bundled icon font on the first call and keeps the family name Qt reports in a
 * function-local static.
 */
#include "core/ui/iconos.h"

#include "core/logging.h"

#include <QFontDatabase>

QString cargarIconos() {
    static const QString familia = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fogonaro/fuentes/MaterialIcons-Regular.ttf"));
        const QStringList familias = QFontDatabase::applicationFontFamilies(id);
        if (familias.isEmpty()) {
            // The empty name is kept too: a failed load is not tried again.
            qCWarning(lcUi) << "No se pudo cargar la fuente de iconos";
            return QString();
        }
        return familias.constFirst();
    }();
    return familia;
}

#include "core/platform/portapapeles.h"

#include "core/logging.h"

#include <QClipboard>
#include <QGuiApplication>

void PortapapelesDelSistema::ponerTexto(const QString &texto) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        qCWarning(lcUi) << "Sin ventanas no hay portapapeles: el texto no se copió";
        return;
    }
    QGuiApplication::clipboard()->setText(texto);
}

#include "core/platform/navegador_web.h"

#include "core/logging.h"

#include <QDesktopServices>

bool NavegadorWeb::esDireccionWeb(const QUrl &url) {
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == u"http" || esquema == u"https") && !url.host().isEmpty();
}

bool NavegadorWeb::abrirEnElNavegador(const QString &direccion) {
    const QUrl url(direccion, QUrl::StrictMode);
    if (!esDireccionWeb(url)) {
        qCWarning(lcUi).noquote() << "Dirección no abierta en el navegador:" << direccion;
        return false;
    }
    return abrirUrl(url);
}

bool NavegadorDelSistema::abrirUrl(const QUrl &url) {
    const bool ok = QDesktopServices::openUrl(url);
    if (!ok) qCWarning(lcUi).noquote() << "El sistema no abrió" << url.toString() << "en el navegador";
    return ok;
}

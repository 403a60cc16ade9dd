#include "features/menu_publico/operacion_del_menu.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"

QString rechazoDelMenu(const std::exception_ptr &fallo, const QString &que) {
    if (const std::optional<ApiException> rechazo = falloComo<ApiException>(fallo)) return rechazo->message();
    // No answer (or one that cannot be read) is no refusal, but the person must still learn that the
    // change did not go through.
    const QString mensaje = mensajeDeError(fallo);
    qCWarning(lcUi).noquote() << "Fallo al" << que << "del menú digital:" << mensaje;
    return mensaje;
}

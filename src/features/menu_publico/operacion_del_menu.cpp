#include "features/menu_publico/operacion_del_menu.h"

#include "core/app_exceptions.h"
#include "core/logging.h"

QCoro::Task<void> correrOperacion(QCoro::Task<void> operacion, QString que,
                                  std::function<void(FinDeOperacion)> alTerminar) {
    FinDeOperacion fin;
    try {
        co_await std::move(operacion);
        fin.ok = true;
    } catch (const ApiException &e) {
        fin.rechazo = e.message();
    } catch (...) {
        // No answer (or one that cannot be read) is no refusal, but the person must still learn that
        // the change did not go through.
        fin.rechazo = mensajeDeError(std::current_exception());
        qCWarning(lcUi).noquote() << "Fallo al" << que << "del menú digital:" << *fin.rechazo;
    }
    try {
        alTerminar(fin);
    } catch (...) {
        qCWarning(lcUi).noquote() << "Fallo al terminar de" << que
                                  << "del menú digital:" << mensajeDeError(std::current_exception());
    }
}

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
        qCWarning(lcUi).noquote() << "Fallo sin atender al" << que
                                  << "del menú digital:" << mensajeDeError(std::current_exception());
    }
    try {
        alTerminar(fin);
    } catch (...) {
        qCWarning(lcUi).noquote() << "Fallo al terminar de" << que
                                  << "del menú digital:" << mensajeDeError(std::current_exception());
    }
}

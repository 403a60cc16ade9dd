/*
 * Answers whether a receipt printer is set up and prints a receipt, handing each call to a
 * PrinterService built just for it over the shared preferences.
 */
#include "features/payments/impresora_de_recibos.h"

#include "app/fogonaro_app.h"
#include "core/printing/printer_service.h"

ImpresoraDeRecibos::ImpresoraDeRecibos(Preferencias &preferencias, QObject *parent)
    : QObject(parent), m_preferencias(preferencias) {}

ImpresoraDeRecibos *ImpresoraDeRecibos::create(QQmlEngine *, QJSEngine *) {
    // One per engine, owned by it; the preferences belong to the root, which outlives every engine.
    return new ImpresoraDeRecibos(FogonaroApp::instance()->preferencias());
}

QCoro::Task<bool> ImpresoraDeRecibos::hayImpresoraDeRecibos() {
    // A local of this coroutine, so it lives in the frame until the awaited task ends.
    PrinterService servicio(m_preferencias);
    QCoro::Task<bool> tarea = servicio.hayImpresoraDeRecibos();
    co_return co_await std::move(tarea);
}

QCoro::Task<void> ImpresoraDeRecibos::printReceipt(QJsonObject receipt) {
    PrinterService servicio(m_preferencias);
    QCoro::Task<void> tarea = servicio.printReceipt(std::move(receipt));
    co_await std::move(tarea);
}

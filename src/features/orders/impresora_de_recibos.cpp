#include "features/orders/impresora_de_recibos.h"

#include "app/fogonaro_app.h"
#include "core/printing/printer_service.h"

ImpresoraDeRecibos::ImpresoraDeRecibos(Preferencias &preferencias, QObject *parent)
    : QObject(parent), m_preferencias(preferencias) {}

ImpresoraDeRecibos::~ImpresoraDeRecibos() = default;

ImpresoraDeRecibos *ImpresoraDeRecibos::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->impresoraDeRecibos());
}

PrinterService &ImpresoraDeRecibos::servicio() {
    if (!m_servicio) m_servicio = std::make_unique<PrinterService>(m_preferencias);
    return *m_servicio;
}

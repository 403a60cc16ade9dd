/*
 * Prints receipts through one PrinterService made on first use, and turns a failed print after a
 * charge, or a failed reprint, into a signal that carries the receipt. The plain query and print
 * calls pass a failure on to whoever awaits them. The other two paths meet in imprimirYAvisar,
 * which holds the failure and emits it as text.
 */
#include "features/orders/impresora_de_recibos.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/printing/printer_service.h"
#include "core/tareas.h"

ImpresoraDeRecibos::ImpresoraDeRecibos(Preferencias &preferencias, QObject *parent)
    : QObject(parent), m_preferencias(preferencias) {}

ImpresoraDeRecibos::~ImpresoraDeRecibos() = default;

PrinterService &ImpresoraDeRecibos::servicio() {
    if (!m_servicio) m_servicio = std::make_unique<PrinterService>(m_preferencias);
    return *m_servicio;
}

QCoro::Task<bool> ImpresoraDeRecibos::hayImpresoraDeRecibos() {
    QCoro::Task<bool> tarea = servicio().hayImpresoraDeRecibos();
    co_return co_await std::move(tarea);
}

QCoro::Task<void> ImpresoraDeRecibos::printReceipt(QJsonObject receipt) {
    QCoro::Task<void> tarea = servicio().printReceipt(std::move(receipt));
    co_await std::move(tarea);
}

QCoro::Task<void> ImpresoraDeRecibos::imprimirTrasCobrar(QJsonObject receipt) {
    QCoro::Task<void> tarea = imprimirYAvisar(std::move(receipt), true);
    co_await std::move(tarea);
}

void ImpresoraDeRecibos::reimprimir(const QJsonObject &receipt) {
    // Nobody awaits it; it catches its own failures.
    soltar(imprimirYAvisar(receipt, false));
}

// With siHayImpresora false the printer is not asked about first, so a reprint with no printer
// ends as a reported failure.
QCoro::Task<void> ImpresoraDeRecibos::imprimirYAvisar(QJsonObject receipt, bool siHayImpresora) {
    std::exception_ptr fallo;
    bool imprimir = true;
    if (siHayImpresora) {
        auto consulta = m_impresiones.enLaMismaSesion(servicio().hayImpresoraDeRecibos());
        const Respuesta<bool> hay = co_await std::move(consulta);
        if (!hay.vigente()) co_return;
        // A failed query skips the print and is reported like a failed print.
        fallo = hay.fallo();
        imprimir = hay.siVigente() && *hay.siVigente();
    }
    if (imprimir && !fallo) {
        // The receipt is copied here because the signal below still needs it.
        auto impresion = m_impresiones.enLaMismaSesion(servicio().printReceipt(receipt));
        const Respuesta<void> impreso = co_await std::move(impresion);
        if (!impreso.vigente()) co_return;
        fallo = impreso.fallo();
    }
    // Having no printer after a charge is not a failure, so it ends silently here.
    if (!fallo) co_return;
    const QString mensaje = mensajeDeError(fallo);
    qCInfo(lcPrinting).noquote() << "Recibo sin imprimir:" << mensaje;
    emit reciboSinImprimir(QStringLiteral("No se pudo imprimir el recibo: ") + mensaje, receipt);
}

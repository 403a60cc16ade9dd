#include "features/orders/impresora_de_recibos.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/printing/printer_service.h"

#include <QPointer>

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
    QCoro::Task<void> tarea = imprimirYAvisar(receipt, false);
    Q_UNUSED(tarea);
}

QCoro::Task<void> ImpresoraDeRecibos::imprimirYAvisar(QJsonObject receipt, bool siHayImpresora) {
    QPointer<ImpresoraDeRecibos> self(this);
    std::optional<QString> fallo;
    try {
        bool imprimir = true;
        if (siHayImpresora) {
            QCoro::Task<bool> hay = servicio().hayImpresoraDeRecibos();
            imprimir = co_await std::move(hay);
        }
        if (imprimir && self) {
            QCoro::Task<void> tarea = self->servicio().printReceipt(receipt);
            co_await std::move(tarea);
        }
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
    }
    if (!fallo) co_return;
    qCInfo(lcPrinting).noquote() << "Recibo sin imprimir:" << *fallo;
    if (self)
        emit self->reciboSinImprimir(QStringLiteral("No se pudo imprimir el recibo: ") + *fallo, receipt);
}

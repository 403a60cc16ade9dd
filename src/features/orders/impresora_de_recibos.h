#pragma once
#include "core/carga.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <memory>

class Preferencias;
class PrinterService;

// The one printer service every receipt page and the charge sheet print through, made on its first use
// and kept by the root for the run. Each print still reads the saved setting, so a change on the printer
// settings screen applies from the next print on.
class ImpresoraDeRecibos : public QObject {
    Q_OBJECT

public:
    explicit ImpresoraDeRecibos(Preferencias &preferencias, QObject *parent = nullptr);
    ~ImpresoraDeRecibos() override;

    [[nodiscard]] PrinterService &servicio();
    [[nodiscard]] bool creado() const { return m_servicio != nullptr; }

    QCoro::Task<bool> hayImpresoraDeRecibos();
    // PrinterException when it cannot print.
    QCoro::Task<void> printReceipt(QJsonObject receipt);

    // The receipt of a charge just registered (already relabelled), printed when this computer has a
    // receipt printer. The charge is done whatever the printer does: a failure is told through
    // reciboSinImprimir, which the window shows even when the sheet that charged has closed. Never
    // throws.
    QCoro::Task<void> imprimirTrasCobrar(QJsonObject receipt);
    // "Reimprimir" on that notice: the same receipt again, a failure told the same way.
    Q_INVOKABLE void reimprimir(const QJsonObject &receipt);

signals:
    // "No se pudo imprimir el recibo: " and the reason, with the receipt to print again.
    void reciboSinImprimir(const QString &texto, const QJsonObject &receipt);

private:
    QCoro::Task<void> imprimirYAvisar(QJsonObject receipt, bool siHayImpresora);

    Preferencias &m_preferencias;
    std::unique_ptr<PrinterService> m_servicio;
    // The prints after a charge and the reprints: told of only while this object lives.
    Envio m_impresiones;
};

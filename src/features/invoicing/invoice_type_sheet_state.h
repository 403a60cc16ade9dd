#pragma once
#include "core/carga.h"
#include "features/invoicing/invoice_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class InvoiceProvider;

// The invoice choice after a charge: a simple receipt or an electronic invoice with its buyer, one
// "Emitir", and then only the outcome. There is no way back to the choice once an outcome is shown;
// another request for the order is made by opening the choice again (from the order's receipt).
class InvoiceTypeSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the sheet.
    Q_PROPERTY(InvoiceProvider *invoices READ invoices WRITE setInvoices NOTIFY changed REQUIRED)
    Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY changed REQUIRED)
    // "RECEIPT" (at start) or "DIAN".
    Q_PROPERTY(QString tipo READ tipo WRITE setTipo NOTIFY changed)
    Q_PROPERTY(bool esDian READ esDian NOTIFY changed)
    // The request runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // "" while there is none (see hayResultado).
    Q_PROPERTY(QString resultado READ resultadoParaQml NOTIFY changed)
    Q_PROPERTY(bool hayResultado READ hayResultado NOTIFY changed)
    // The buyer as the form last reported it, untrimmed.
    Q_PROPERTY(DianCustomerFormValue comprador READ comprador WRITE setComprador NOTIFY changed)

public:
    explicit InvoiceTypeSheetState(QObject *parent = nullptr);
    InvoiceTypeSheetState(InvoiceProvider &invoices, QString orderId, QObject *parent = nullptr);

    [[nodiscard]] InvoiceProvider *invoices() const { return m_invoices; }
    void setInvoices(InvoiceProvider *invoices);
    [[nodiscard]] const QString &orderId() const { return m_orderId; }
    void setOrderId(const QString &orderId);
    [[nodiscard]] const QString &tipo() const { return m_tipo; }
    // Ignored while issuing, once there is an outcome, and for a type other than the two.
    void setTipo(const QString &tipo);
    [[nodiscard]] bool esDian() const;
    [[nodiscard]] bool ocupado() const { return m_emision.ocupado(); }
    [[nodiscard]] const std::optional<QString> &resultado() const { return m_resultado; }
    [[nodiscard]] bool hayResultado() const { return m_resultado.has_value(); }
    [[nodiscard]] const DianCustomerFormValue &comprador() const { return m_comprador; }
    void setComprador(const DianCustomerFormValue &comprador);
    [[nodiscard]] static QString avisoDeCompradorIncompleto();

    // "Emitir": for "DIAN" a buyer that is not valid only raises the notice and sends nothing;
    // otherwise the request goes and its outcome (or the failure's text) becomes the outcome. Ignored
    // while issuing and once there is an outcome.
    Q_INVOKABLE void emitir();

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> enviar(std::optional<DianCustomerFormValue> comprador);
    [[nodiscard]] QString resultadoParaQml() const { return m_resultado.value_or(QString()); }

    QPointer<InvoiceProvider> m_invoices;
    QString m_orderId;
    QString m_tipo;
    Envio m_emision;
    std::optional<QString> m_resultado;
    DianCustomerFormValue m_comprador;
};

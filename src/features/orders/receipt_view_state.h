#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ImpresoraDeRecibos;
class OrdersProvider;

// One line of the receipt as the page shows it; the amounts already written with Money.format.
class LineaDelRecibo {
    Q_GADGET
    QML_VALUE_TYPE(lineaDelRecibo)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString notas MEMBER notas CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)
    Q_PROPERTY(QString unitario MEMBER unitario CONSTANT)

public:
    QString titulo;
    QString notas;
    QString total;
    QString unitario;
    friend bool operator==(const LineaDelRecibo &, const LineaDelRecibo &) = default;
};

// One payment of the receipt as the page shows it.
class PagoDelRecibo {
    Q_GADGET
    QML_VALUE_TYPE(pagoDelRecibo)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)
    Q_PROPERTY(QString monto MEMBER monto CONSTANT)

public:
    QString titulo;
    QString detalle;
    QString monto;
    friend bool operator==(const PagoDelRecibo &, const PagoDelRecibo &) = default;
};

// The receipt page of one order: the server's receipt document read once, laid out as the page shows
// it, and reprinted on the receipt printer. A receipt that cannot be fetched shows why, with a retry;
// one off the document format shows what can be read (a "lines" or "payments" that is not a list
// shows no entries, an amount that does not read shows as 0).
class ReceiptViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the page.
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY changed REQUIRED)
    Q_PROPERTY(ImpresoraDeRecibos *impresora READ impresora WRITE setImpresora NOTIFY changed REQUIRED)
    Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY changed REQUIRED)

    // The fetch of the receipt, busy from the page's first frame.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool tieneRecibo READ tieneRecibo NOTIFY changed)
    // A reprint runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)

    // The page's texts, "" until the receipt is held.
    // The business name, trimmed; "" when there is no header.
    Q_PROPERTY(QString negocio READ negocio NOTIFY changed)
    Q_PROPERTY(QString detallesDelNegocio READ detallesDelNegocio NOTIFY changed)
    Q_PROPERTY(QString pedido READ pedido NOTIFY changed)
    Q_PROPERTY(QString mesaYMesero READ mesaYMesero NOTIFY changed)
    // LineaDelRecibo values.
    Q_PROPERTY(ModeloDeListaBase *lineas READ modeloDeLineas CONSTANT)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // PagoDelRecibo values.
    Q_PROPERTY(ModeloDeListaBase *pagos READ modeloDePagos CONSTANT)
    // "" when the receipt has no "changeDue" (see hayVuelto).
    Q_PROPERTY(QString vuelto READ vuelto NOTIFY changed)
    Q_PROPERTY(bool hayVuelto READ hayVuelto NOTIFY changed)

public:
    explicit ReceiptViewState(QObject *parent = nullptr);
    ReceiptViewState(OrdersProvider &orders, ImpresoraDeRecibos &impresora, QString orderId,
                     QObject *parent = nullptr);
    ~ReceiptViewState() override;

    [[nodiscard]] OrdersProvider *orders() const { return m_orders; }
    void setOrders(OrdersProvider *orders);
    [[nodiscard]] ImpresoraDeRecibos *impresora() const { return m_impresora; }
    void setImpresora(ImpresoraDeRecibos *impresora);
    [[nodiscard]] const QString &orderId() const { return m_orderId; }
    void setOrderId(const QString &orderId);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool tieneRecibo() const { return m_recibo.has_value(); }
    [[nodiscard]] const std::optional<QJsonObject> &recibo() const { return m_recibo; }
    [[nodiscard]] bool ocupado() const { return m_impresion.ocupado(); }
    [[nodiscard]] const QString &negocio() const { return m_negocio; }
    [[nodiscard]] const QString &detallesDelNegocio() const { return m_detalles; }
    [[nodiscard]] const QString &pedido() const { return m_pedido; }
    [[nodiscard]] const QString &mesaYMesero() const { return m_mesaYMesero; }
    [[nodiscard]] const QList<LineaDelRecibo> &lineas() const { return m_lineas.valores(); }
    [[nodiscard]] const QString &total() const { return m_total; }
    [[nodiscard]] const QList<PagoDelRecibo> &pagos() const { return m_pagos.valores(); }
    [[nodiscard]] const QString &vuelto() const { return m_vuelto; }
    [[nodiscard]] bool hayVuelto() const { return m_hayVuelto; }

    // Asks the server for the receipt: on opening, and again from "Reintentar" after a failure.
    // Ignored while a fetch runs and once the receipt is held.
    Q_INVOKABLE void cargar();
    // "Reimprimir": the receipt with its table line relabelled, through the shared receipt printer.
    // A PrinterException becomes the notice "No se pudo imprimir: " + its message; any other failure
    // is only logged. Ignored until the receipt is held and while a print runs.
    Q_INVOKABLE void reimprimir();

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    void mostrar(const QJsonObject &recibo);
    QCoro::Task<void> leer();
    QCoro::Task<void> imprimir(QJsonObject recibo);
    [[nodiscard]] ModeloDeListaBase *modeloDeLineas() { return &m_lineas; }
    [[nodiscard]] ModeloDeListaBase *modeloDePagos() { return &m_pagos; }

    QPointer<OrdersProvider> m_orders;
    QPointer<ImpresoraDeRecibos> m_impresora;
    QString m_orderId;
    EstadoDeCarga m_carga;
    Envio m_impresion;
    std::optional<QJsonObject> m_recibo;
    QString m_negocio;
    QString m_detalles;
    QString m_pedido;
    QString m_mesaYMesero;
    ModeloDeFilas<LineaDelRecibo> m_lineas;
    QString m_total;
    ModeloDeFilas<PagoDelRecibo> m_pagos;
    QString m_vuelto;
    bool m_hayVuelto = false;
};

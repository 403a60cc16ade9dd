#pragma once
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ImpresoraDeRecibos;
class OrdersProvider;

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

    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    Q_PROPERTY(bool tieneRecibo READ tieneRecibo NOTIFY changed)
    // The fetch's failure; "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    Q_PROPERTY(bool imprimiendo READ imprimiendo NOTIFY changed)

    // The page's texts, "" until the receipt is held.
    // The business name, trimmed; "" when there is no header.
    Q_PROPERTY(QString negocio READ negocio NOTIFY changed)
    Q_PROPERTY(QString detallesDelNegocio READ detallesDelNegocio NOTIFY changed)
    Q_PROPERTY(QString pedido READ pedido NOTIFY changed)
    Q_PROPERTY(QString mesaYMesero READ mesaYMesero NOTIFY changed)
    // Maps with "titulo", "notas", "total" and "unitario" (already written with Money.format).
    Q_PROPERTY(QVariantList lineas READ lineas NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // Maps with "titulo", "detalle" and "monto".
    Q_PROPERTY(QVariantList pagos READ pagos NOTIFY changed)
    // "" when the receipt has no "changeDue" (see hayVuelto).
    Q_PROPERTY(QString vuelto READ vuelto NOTIFY changed)
    Q_PROPERTY(bool hayVuelto READ hayVuelto NOTIFY changed)
    Q_PROPERTY(int duracionDelAviso READ duracionDelAviso CONSTANT)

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

    [[nodiscard]] bool cargando() const { return m_cargando; }
    [[nodiscard]] bool tieneRecibo() const { return m_recibo.has_value(); }
    [[nodiscard]] const std::optional<QJsonObject> &recibo() const { return m_recibo; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }
    [[nodiscard]] bool imprimiendo() const { return m_imprimiendo; }
    [[nodiscard]] const QString &negocio() const { return m_negocio; }
    [[nodiscard]] const QString &detallesDelNegocio() const { return m_detalles; }
    [[nodiscard]] const QString &pedido() const { return m_pedido; }
    [[nodiscard]] const QString &mesaYMesero() const { return m_mesaYMesero; }
    [[nodiscard]] const QVariantList &lineas() const { return m_lineas; }
    [[nodiscard]] const QString &total() const { return m_total; }
    [[nodiscard]] const QVariantList &pagos() const { return m_pagos; }
    [[nodiscard]] const QString &vuelto() const { return m_vuelto; }
    [[nodiscard]] bool hayVuelto() const { return m_hayVuelto; }
    [[nodiscard]] static int duracionDelAviso() { return 4000; }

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
    friend class ReceiptViewTareas;
    void mostrar(const QJsonObject &recibo);
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }

    QPointer<OrdersProvider> m_orders;
    QPointer<ImpresoraDeRecibos> m_impresora;
    QString m_orderId;
    bool m_cargando = false;
    bool m_imprimiendo = false;
    std::optional<QString> m_error;
    std::optional<QJsonObject> m_recibo;
    QString m_negocio;
    QString m_detalles;
    QString m_pedido;
    QString m_mesaYMesero;
    QVariantList m_lineas;
    QString m_total;
    QVariantList m_pagos;
    QString m_vuelto;
    bool m_hayVuelto = false;
};

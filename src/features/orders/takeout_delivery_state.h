#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/orders/order_model.h"
#include "features/orders/orders_provider.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One row of the takeout and delivery list, with every text it draws worked out.
class FilaDeDomicilio {
    Q_GADGET
    QML_VALUE_TYPE(filaDeDomicilio)
    Q_PROPERTY(QString id READ id CONSTANT)
    // "En curso" or "Cobrados, falta marcar la entrega": the list is grouped on it.
    Q_PROPERTY(QString seccion READ seccion CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(bool esPlataforma READ esPlataforma CONSTANT)
    // "Pedido #12 · $ 32.000", then " · Entregado 14:05" once handed over.
    Q_PROPERTY(QString lineaDelPedido READ lineaDelPedido CONSTANT)
    Q_PROPERTY(bool cobrado READ cobrado CONSTANT)
    Q_PROPERTY(bool entregado READ entregado CONSTANT)
    Q_PROPERTY(QString textoDeCobro READ textoDeCobro CONSTANT)
    Q_PROPERTY(QString textoDeEntrega READ textoDeEntrega CONSTANT)
    // Address and phone while not handed over; "" hides the line.
    Q_PROPERTY(QString lineaDeDireccion READ lineaDeDireccion CONSTANT)
    Q_PROPERTY(bool conBotonEntregado READ conBotonEntregado CONSTANT)
    // A "mark delivered" of this order is on its way.
    Q_PROPERTY(bool entregando READ entregando CONSTANT)
    Q_PROPERTY(OrderModel order READ order CONSTANT)

public:
    FilaDeDomicilio() = default;
    FilaDeDomicilio(const OrderModel &order, bool entregando);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &seccion() const { return m_seccion; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] bool esPlataforma() const { return m_esPlataforma; }
    [[nodiscard]] const QString &lineaDelPedido() const { return m_lineaDelPedido; }
    [[nodiscard]] bool cobrado() const { return m_cobrado; }
    [[nodiscard]] bool entregado() const { return m_entregado; }
    [[nodiscard]] QString textoDeCobro() const;
    [[nodiscard]] QString textoDeEntrega() const;
    [[nodiscard]] const QString &lineaDeDireccion() const { return m_lineaDeDireccion; }
    [[nodiscard]] bool conBotonEntregado() const { return !m_entregado; }
    [[nodiscard]] bool entregando() const { return m_entregando; }
    [[nodiscard]] const OrderModel &order() const { return m_order; }

    friend bool operator==(const FilaDeDomicilio &, const FilaDeDomicilio &) = default;

private:
    QString m_id;
    QString m_seccion;
    QString m_titulo;
    bool m_esPlataforma = false;
    QString m_lineaDelPedido;
    bool m_cobrado = false;
    bool m_entregado = false;
    QString m_lineaDeDireccion;
    bool m_entregando = false;
    OrderModel m_order;
};

// What "Continuar" of the new-order dialog comes to: either the message that stops it, or the
// values the order screen opens with (only the keys it should receive).
class NuevoPedido {
    Q_GADGET
    QML_VALUE_TYPE(nuevoPedido)
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QString mensaje MEMBER mensaje CONSTANT)
    // The order screen's properties, pushed as they are: a key left out is a value it opens without.
    Q_PROPERTY(QVariantMap parametros MEMBER parametros CONSTANT)

public:
    QString mensaje;
    QVariantMap parametros;

    [[nodiscard]] bool ok() const { return mensaje.isEmpty(); }
};

// The takeout, delivery and platform list's logic. It keeps no list of its own: the rows follow the
// orders holder's unfinished takeout and delivery orders, the open ones first, newest first within
// each section. It reloads both lists together, marks orders delivered and checks the new-order
// dialog.
class TakeoutDeliveryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY changed REQUIRED)
    // The selected branch; "" when none (nothing is loaded then).
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // FilaDeDomicilio values keyed by order id.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    Q_PROPERTY(bool vacia READ vacia NOTIFY changed)
    // The reloads of both lists; "Reintentar" reloads them again.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(QStringList plataformasDelDialogo READ plataformas CONSTANT)

public:
    using Filas = ModeloDeLista<FilaDeDomicilio, &FilaDeDomicilio::id>;

    static inline const QString kEnCurso = QStringLiteral("En curso");
    static inline const QString kCobrados = QStringLiteral("Cobrados, falta marcar la entrega");

    explicit TakeoutDeliveryState(QObject *parent = nullptr);
    ~TakeoutDeliveryState() override;

    [[nodiscard]] OrdersProvider *orders() const { return m_orders; }
    void setOrders(OrdersProvider *orders);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &branchId);

    [[nodiscard]] const Filas &filasDeLaLista() const { return m_filas; }
    [[nodiscard]] bool vacia() const { return m_filas.isEmpty(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    // What the screen says of a failed reload: its reason while nothing is listed; with orders
    // listed they stay, with nothing over them.
    [[nodiscard]] QString falloALaVista() const { return vacia() ? m_carga.error() : QString(); }

    // A section's header: its title, "  ·  " and how many orders it holds.
    Q_INVOKABLE QString encabezadoDe(const QString &seccion) const;
    // The open orders and the unfinished ones of the branch, together; nothing without a branch.
    Q_INVOKABLE void recargar();
    // "Entregado" of a row; a refusal is reported through aviso().
    Q_INVOKABLE void marcarEntregado(const QString &orderId);
    // "Continuar" of "Nuevo pedido", every text trimmed.
    Q_INVOKABLE NuevoPedido continuar(const QString &channel, const QString &plataforma,
                                      const QString &otraPlataforma, const QString &nombre,
                                      const QString &telefono, const QString &direccion) const;

    [[nodiscard]] static NuevoPedido validarNuevoPedido(const QString &channel, const QString &plataforma,
                                                        const QString &otraPlataforma, const QString &nombre,
                                                        const QString &telefono, const QString &direccion);
    // The platforms the dialog offers; the last one asks for the name.
    [[nodiscard]] static QStringList plataformas();
    static inline const QString kOtra = QStringLiteral("Otra");

signals:
    void changed();
    // The latest reload ended (both loads).
    void recargada();
    // Why marking an order delivered did not go through, for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    void rehacerFilas();
    QCoro::Task<void> recargarListas();
    QCoro::Task<void> entregar(QString orderId);
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<OrdersProvider> m_orders;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    Filas m_filas{this};
    QSet<QString> m_entregando;
    EstadoDeCarga m_carga;
};

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/orders/order_model.h"
#include "features/orders/orders_provider.h"
#include "features/orders/pedido_por_crear.h"
#include "features/promotions/promotions_provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One cart line as the counter lists it, priced with the promotions in force now.
class FilaDelMostrador {
    Q_GADGET
    QML_VALUE_TYPE(filaDelMostrador)
    Q_PROPERTY(QString id READ id CONSTANT)
    // "2x Gaseosa".
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // Options, notes and "Promoción −$4.500", joined by " · "; "" hides it.
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    Q_PROPERTY(double importe READ importe CONSTANT)
    Q_PROPERTY(QString textoImporte READ textoImporte CONSTANT)

public:
    FilaDelMostrador() = default;
    FilaDelMostrador(QString id, QString titulo, QString subtitulo, double importe, double ahorro);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] double importe() const { return m_importe; }
    [[nodiscard]] double ahorro() const { return m_ahorro; }
    [[nodiscard]] QString textoImporte() const;

    friend bool operator==(const FilaDelMostrador &, const FilaDelMostrador &) = default;

private:
    QString m_id;
    QString m_titulo;
    QString m_subtitulo;
    double m_importe = 0;
    double m_ahorro = 0;
};

// The counter sale's logic: a cart charged at once, with no table, name or phone. "Cobrar" takes the
// cart as it is at that moment: the "COUNTER" order is made of those lines, an offline order is charged
// at their total, and only they leave the cart when the charge sheet closes, so dishes picked while
// the order is being created stay for the next sale instead of being charged and never ordered.
//
// The charge sheet is the screen's: the state asks for it with abrirCobro(orderId, monto) and the
// screen reports its closing (and the invoice choice's after it) with cobroCerrado().
class MostradorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(PromotionsProvider *promociones READ promociones WRITE setPromociones NOTIFY serviciosCambiaron
                   REQUIRED)
    // The selected branch; "" when none.
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // FilaDelMostrador values keyed by the line's clientRequestId, in the order they were added.
    Q_PROPERTY(ModeloDeListaBase *carrito READ modeloDelCarrito CONSTANT)
    Q_PROPERTY(bool vacio READ vacio NOTIFY changed)
    // "Cobrar" runs, until its charge sheet closed.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(double ahorro READ ahorro NOTIFY changed)
    // "Total: $12.600".
    Q_PROPERTY(QString textoTotal READ textoTotal NOTIFY changed)
    // "  ahorra $1.400", or "" when nothing is saved.
    Q_PROPERTY(QString textoAhorro READ textoAhorro NOTIFY changed)
    Q_PROPERTY(QString textoVacio READ textoVacio CONSTANT)

public:
    using Filas = ModeloDeLista<FilaDelMostrador, &FilaDelMostrador::id>;

    explicit MostradorState(QObject *parent = nullptr);
    ~MostradorState() override;

    [[nodiscard]] OrdersProvider *orders() const { return m_orders; }
    void setOrders(OrdersProvider *orders);
    [[nodiscard]] PromotionsProvider *promociones() const { return m_promociones; }
    void setPromociones(PromotionsProvider *promociones);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &branchId);

    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] QList<CartLineDraft> lineas() const;
    [[nodiscard]] bool vacio() const { return m_carrito.isEmpty(); }
    [[nodiscard]] bool ocupado() const { return m_cobrando; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] double total() const;
    [[nodiscard]] double ahorro() const;
    [[nodiscard]] QString textoTotal() const;
    [[nodiscard]] QString textoAhorro() const;
    [[nodiscard]] static QString textoVacio();
    [[nodiscard]] static QString textoSinSucursal();

    // A line the picker returned, with its dish's category (which the promotions may target).
    Q_INVOKABLE void agregar(const CartLineDraft &linea, const QString &categoryId);
    // "Quitar" of a row, and "Vaciar"; neither does anything while charging.
    Q_INVOKABLE void quitar(const QString &id);
    Q_INVOKABLE void vaciar();
    // "Cobrar".
    Q_INVOKABLE void cobrar();
    // The charge sheet, and the invoice choice after it, have closed.
    Q_INVOKABLE void cobroCerrado();

signals:
    void changed();
    void serviciosCambiaron();
    // Open the charge sheet for the order, at that amount (nothing paid yet).
    void abrirCobro(const QString &orderId, double monto);

private:
    QCoro::Task<void> cobrarVenta(QList<CartLineDraft> lineas, double totalMostrado);
    struct Linea {
        CartLineDraft draft;
        std::optional<QString> categoryId;
    };
    [[nodiscard]] FilaDelMostrador filaDe(const Linea &linea) const;
    void rehacerFilas();
    [[nodiscard]] ModeloDeListaBase *modeloDelCarrito() { return &m_filas; }

    QPointer<OrdersProvider> m_orders;
    QPointer<PromotionsProvider> m_promociones;
    QMetaObject::Connection m_conPromociones;
    QString m_branchId;
    QList<Linea> m_carrito;
    Filas m_filas{this};
    bool m_cobrando = false;
    QString m_error;
    // The sale's order being made and completed: what comes back is applied only while this screen lives.
    Envio m_pedidoDeLaVenta;
    // The order the cart becomes until the server confirmed it: "Cobrar" again after a lost reply
    // repeats it instead of making a second one.
    PedidoPorCrear m_porCrear;
    // The order made for this sale, once made, with the lines it holds: when adding the dishes picked
    // after a lost reply failed, the next "Cobrar" completes it instead of making another.
    struct Venta {
        OrderModel pedido;
        QSet<QString> lineas;
    };
    std::optional<Venta> m_venta;
    // The lines of the sale whose sheet is open: they leave the cart when it closes.
    QList<QString> m_enCobro;
    bool m_esperandoHoja = false;
};

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "data/sync/connectivity_provider.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/order_model.h"
#include "features/orders/orders_provider.h"
#include "features/orders/pedido_por_crear.h"
#include "features/promotions/promotions_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One line of the order shown, as the waiter's screen draws it.
class FilaDeLinea {
    Q_GADGET
    QML_VALUE_TYPE(filaDeLinea)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)
    // "2x Ajiaco"
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // The options joined by ", " and the notes, joined by " · "; "" when neither.
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    // "Promoción −$ 5.000" when the line has a discount, else "".
    Q_PROPERTY(QString promocion READ promocion CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString estadoEnPalabras READ estadoEnPalabras CONSTANT)
    // "entregar" (READY), "quitar" (PENDING) or "estado" (a chip with the status in words).
    Q_PROPERTY(QString accion READ accion CONSTANT)

public:
    FilaDeLinea() = default;
    explicit FilaDeLinea(const OrderLineModel &linea);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &productName() const { return m_productName; }
    [[nodiscard]] int quantity() const { return m_quantity; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] const QString &promocion() const { return m_promocion; }
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] QString estadoEnPalabras() const;
    [[nodiscard]] QString accion() const;

    friend bool operator==(const FilaDeLinea &, const FilaDeLinea &) = default;

private:
    QString m_id;
    QString m_productName;
    int m_quantity = 0;
    QString m_subtitulo;
    QString m_promocion;
    QString m_status;
};

// What "Cobrar" hands the charge sheet for the order shown.
class DatosDelCobro {
    Q_GADGET
    QML_VALUE_TYPE(datosDelCobro)
    Q_PROPERTY(QString orderId MEMBER orderId CONSTANT)
    // What is still to pay.
    Q_PROPERTY(double pendiente MEMBER pendiente CONSTANT)
    // What was already paid.
    Q_PROPERTY(double yaPagado MEMBER yaPagado CONSTANT)

public:
    QString orderId;
    double pendiente = 0;
    double yaPagado = 0;
};

// A line status in words: "Pendiente", "En cocina", "Listo", "Entregado", "Quitado"; another code as is.
[[nodiscard]] QString estadoDeLineaEnPalabras(const QString &status);

// The waiter's order screen's logic: which order is shown (worked out again whenever the orders
// change), its lines with their actions, the cart of picked lines with its total priced now, and the
// sends, removals and deliveries, all through OrdersProvider.
//
// The order this screen created is followed by its id: once synchronisation gives it the server's id
// the server's order is shown, and once it leaves the lists for good (closed) none is, so a paid bill
// never stays on screen with "Cobrar".
class WaiterOrderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(
        PromotionsProvider *promotions READ promotions WRITE setPromotions NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(ConnectivityProvider *connectivity READ connectivity WRITE setConnectivity NOTIFY
                   serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)

    // The screen's parameters; an undefined customer field is left out of the new order.
    Q_PROPERTY(QVariant tableId READ tableIdParaQml WRITE setTableId NOTIFY changed)
    Q_PROPERTY(QString tableName READ tableName WRITE setTableName NOTIFY changed)
    Q_PROPERTY(QString channel READ channel WRITE setChannel NOTIFY changed)
    Q_PROPERTY(QVariant customerName READ customerNameParaQml WRITE setCustomerName NOTIFY changed)
    Q_PROPERTY(QVariant customerPhone READ customerPhoneParaQml WRITE setCustomerPhone NOTIFY changed)
    Q_PROPERTY(QVariant deliveryAddress READ deliveryAddressParaQml WRITE setDeliveryAddress NOTIFY changed)
    Q_PROPERTY(QVariant platformName READ platformNameParaQml WRITE setPlatformName NOTIFY changed)
    // An OrderModel to show, or undefined.
    Q_PROPERTY(QVariant order READ orderParaQml WRITE setOrder NOTIFY changed)

    Q_PROPERTY(bool hayPedido READ hayPedido NOTIFY changed)
    Q_PROPERTY(QVariant pedido READ pedidoParaQml NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString numeroDePedido READ numeroDePedido NOTIFY changed)
    // The address and "Tel. " lines of a takeout, delivery or platform order; "" when none.
    Q_PROPERTY(QString lineaDeContacto READ lineaDeContacto NOTIFY changed)
    // FilaDeLinea values keyed by line id: the order's lines but the cancelled ones.
    Q_PROPERTY(ModeloDeListaBase *lineas READ modeloDeLineas CONSTANT)
    Q_PROPERTY(QString textoTotal READ textoTotal NOTIFY changed)
    // "" when the order saves nothing.
    Q_PROPERTY(QString textoAhorro READ textoAhorro NOTIFY changed)
    Q_PROPERTY(bool puedeCobrar READ puedeCobrar NOTIFY changed)
    Q_PROPERTY(QString encabezado READ encabezado NOTIFY changed)
    Q_PROPERTY(bool enLinea READ enLinea NOTIFY changed)

    Q_PROPERTY(int lineasEnCarrito READ lineasEnCarrito NOTIFY changed)
    Q_PROPERTY(double totalDelCarrito READ totalDelCarrito NOTIFY changed)
    // "Carrito: 2 · $ 30.000"
    Q_PROPERTY(QString textoDelCarrito READ textoDelCarrito NOTIFY changed)
    Q_PROPERTY(QString textoDeEnviar READ textoDeEnviar NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString textoDeQuitar READ textoDeQuitar CONSTANT)

public:
    explicit WaiterOrderState(QObject *parent = nullptr);
    ~WaiterOrderState() override;

    using Lineas = ModeloDeLista<FilaDeLinea, &FilaDeLinea::id>;

    [[nodiscard]] OrdersProvider *orders() const { return m_orders; }
    void setOrders(OrdersProvider *orders);
    [[nodiscard]] PromotionsProvider *promotions() const { return m_promotions; }
    void setPromotions(PromotionsProvider *promotions);
    [[nodiscard]] ConnectivityProvider *connectivity() const { return m_connectivity; }
    void setConnectivity(ConnectivityProvider *connectivity);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &branchId);

    void setTableId(const QVariant &v);
    [[nodiscard]] const std::optional<QString> &tableId() const { return m_datos.tableId; }
    [[nodiscard]] const QString &tableName() const { return m_tableName; }
    void setTableName(const QString &v);
    [[nodiscard]] const QString &channel() const { return m_channel; }
    void setChannel(const QString &v);
    void setCustomerName(const QVariant &v);
    void setCustomerPhone(const QVariant &v);
    void setDeliveryAddress(const QVariant &v);
    void setPlatformName(const QVariant &v);
    void setOrder(const QVariant &v);
    void setOrder(std::optional<OrderModel> order);

    // The order on show, worked out now.
    [[nodiscard]] std::optional<OrderModel> pedido() const;
    [[nodiscard]] bool hayPedido() const { return pedido().has_value(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString numeroDePedido() const;
    [[nodiscard]] QString lineaDeContacto() const;
    [[nodiscard]] const QList<FilaDeLinea> &filas() const { return m_lineas.valores(); }
    [[nodiscard]] QString textoTotal() const;
    [[nodiscard]] QString textoAhorro() const;
    [[nodiscard]] bool puedeCobrar() const;
    [[nodiscard]] QString encabezado() const;
    [[nodiscard]] bool enLinea() const;

    [[nodiscard]] const QList<CartLineDraft> &carrito() const { return m_carrito; }
    [[nodiscard]] int lineasEnCarrito() const { return int(m_carrito.size()); }
    // Priced now by the promotions in force, not by what each line kept when it was picked.
    [[nodiscard]] double totalDelCarrito() const;
    [[nodiscard]] QString textoDelCarrito() const;
    [[nodiscard]] QString textoDeEnviar() const;
    [[nodiscard]] bool ocupado() const { return m_enviando; }
    [[nodiscard]] static QString textoDeQuitar();

    // A line the product picker returned, with the category of its product (the promotions of a
    // category price it).
    void agregar(CartLineDraft linea, std::optional<QString> categoryId);
    // The same from the picker's callback (a CartLineDraft, or null when it was dismissed).
    Q_INVOKABLE void agregarDesdeQml(const QVariant &linea, const QString &categoryId);
    // "Enviar a cocina" / "Agregar": nothing while the cart is empty or a send runs. The lines sent
    // leave the cart when the send succeeds (or is queued); lines picked meanwhile stay for the next.
    // A refusal keeps the cart and reports the server's reason through aviso(); sending it again then
    // repeats the same order (one clientRequestId per cart until the server confirmed it).
    QCoro::Task<void> enviar();
    Q_INVOKABLE void enviarDesdeQml();
    // "Entregar" of a READY line.
    Q_INVOKABLE void entregar(const QString &lineId);
    // "Quitar" of the removal dialog; its outcome comes through aviso().
    QCoro::Task<void> quitar(QString lineId);
    Q_INVOKABLE void quitarDesdeQml(const QString &lineId);
    // "¿Quitar 2x Ajiaco?"
    Q_INVOKABLE QString preguntaDeQuitar(const QString &lineId) const;
    // A DatosDelCobro value, or undefined without order.
    Q_INVOKABLE QVariant datosDelCobro() const;

signals:
    void changed();
    void serviciosCambiaron();
    // A message for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    void reconectar();
    void actualizar();
    [[nodiscard]] QVariant tableIdParaQml() const;
    [[nodiscard]] QVariant customerNameParaQml() const;
    [[nodiscard]] QVariant customerPhoneParaQml() const;
    [[nodiscard]] QVariant deliveryAddressParaQml() const;
    [[nodiscard]] QVariant platformNameParaQml() const;
    [[nodiscard]] QVariant orderParaQml() const;
    [[nodiscard]] QVariant pedidoParaQml() const;
    [[nodiscard]] ModeloDeListaBase *modeloDeLineas() { return &m_lineas; }

    QPointer<OrdersProvider> m_orders;
    QPointer<PromotionsProvider> m_promotions;
    QPointer<ConnectivityProvider> m_connectivity;
    QPointer<AuthProvider> m_auth;
    QList<QMetaObject::Connection> m_conexiones;
    QString m_branchId;

    DatosDelPedido m_datos;
    QString m_tableName;
    QString m_channel = canales::kMesa;
    std::optional<OrderModel> m_order;

    QList<CartLineDraft> m_carrito;
    // The category of each cart line, by its clientRequestId.
    QHash<QString, std::optional<QString>> m_categorias;
    bool m_enviando = false;
    // The sends and the removals: what they bring back is applied only while this screen lives.
    Envio m_cambios;
    // The order the cart becomes until the server confirmed it: a send again after a lost reply
    // repeats it instead of making a second one.
    PedidoPorCrear m_porCrear;
    std::optional<OrderModel> m_creada;
    Lineas m_lineas;
};

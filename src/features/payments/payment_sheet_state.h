#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customers_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/orders_provider.h"
#include "features/payments/reparto_de_pago.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class PaymentSheetState;

// One method a payment row may take, as its list shows it ("Saldo a favor ($1.234)").
class MetodoDeCobro {
    Q_GADGET
    QML_VALUE_TYPE(metodoDeCobro)
    Q_PROPERTY(QString codigo MEMBER codigo CONSTANT)
    Q_PROPERTY(QString etiqueta MEMBER etiqueta CONSTANT)

public:
    QString codigo;
    QString etiqueta;
    friend bool operator==(const MetodoDeCobro &, const MetodoDeCobro &) = default;
};

// A customer the link dialog lists: the name, and the phone with the points.
class ClienteDelCobro {
    Q_GADGET
    QML_VALUE_TYPE(clienteDelCobro)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)

public:
    QString id;
    QString nombre;
    QString detalle;
    friend bool operator==(const ClienteDelCobro &, const ClienteDelCobro &) = default;
};

// One method line of the charge sheet. It keeps its id for as long as it lives, so confirming again
// after a refusal sends the same clientRequestId for the same row. Besides its three texts it carries
// what the sheet draws for it, recomputed at every redraw of the sheet.
class FilaDePago : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Las filas las crea la hoja de cobro.")
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString metodo READ metodo NOTIFY changed)
    Q_PROPERTY(QString montoTexto READ montoTexto WRITE setMontoTexto NOTIFY textosCambiaron)
    Q_PROPERTY(QString recibidoTexto READ recibidoTexto WRITE setRecibidoTexto NOTIFY textosCambiaron)
    Q_PROPERTY(QString notaTexto READ notaTexto WRITE setNotaTexto NOTIFY textosCambiaron)
    // Its amount field should take the focus once it is drawn.
    Q_PROPERTY(bool focoPendiente READ focoPendiente NOTIFY changed)
    // Position of its method among the sheet's offered methods (-1 when not offered).
    Q_PROPERTY(int indiceDelMetodo READ indiceDelMetodo NOTIFY changed)
    Q_PROPERTY(QString etiquetaDelMetodo READ etiquetaDelMetodo NOTIFY changed)
    Q_PROPERTY(bool conResto READ conResto NOTIFY changed)
    Q_PROPERTY(QString textoDelResto READ textoDelResto NOTIFY changed)
    Q_PROPERTY(bool conMonto READ conMonto NOTIFY changed)
    Q_PROPERTY(bool quitable READ quitable NOTIFY changed)
    Q_PROPERTY(bool conRecibido READ conRecibido NOTIFY changed)
    Q_PROPERTY(QString etiquetaDelRecibido READ etiquetaDelRecibido NOTIFY changed)
    Q_PROPERTY(QString lineaDeVuelto READ lineaDeVuelto NOTIFY changed)
    Q_PROPERTY(bool conMotivo READ conMotivo NOTIFY changed)
    Q_PROPERTY(QString pistaDelMotivo READ pistaDelMotivo NOTIFY changed)
    Q_PROPERTY(int largoDelMotivo READ largoDelMotivo CONSTANT)
    Q_PROPERTY(bool habilitada READ habilitada NOTIFY changed)
    // The sheet's offered methods, MetodoDeCobro values, for this row's list.
    Q_PROPERTY(QVariantList metodos READ metodos NOTIFY changed)

public:
    static constexpr int kLargoDelMotivo = 200;

    FilaDePago(QString metodo, PaymentSheetState *hoja);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &metodo() const { return m_metodo; }
    [[nodiscard]] const QString &montoTexto() const { return m_monto; }
    [[nodiscard]] const QString &recibidoTexto() const { return m_recibido; }
    [[nodiscard]] const QString &notaTexto() const { return m_nota; }
    [[nodiscard]] bool focoPendiente() const { return m_focoPendiente; }

    // Typing an amount clears the sheet's error and redraws it at once; a note does neither.
    void setMontoTexto(const QString &texto);
    void setRecibidoTexto(const QString &texto);
    void setNotaTexto(const QString &texto);

    [[nodiscard]] int indiceDelMetodo() const;
    [[nodiscard]] QString etiquetaDelMetodo() const;
    [[nodiscard]] bool conResto() const;
    [[nodiscard]] QString textoDelResto() const;
    [[nodiscard]] bool conMonto() const;
    [[nodiscard]] bool quitable() const;
    [[nodiscard]] bool conRecibido() const;
    [[nodiscard]] QString etiquetaDelRecibido() const;
    [[nodiscard]] QString lineaDeVuelto() const;
    [[nodiscard]] bool conMotivo() const;
    [[nodiscard]] QString pistaDelMotivo() const;
    [[nodiscard]] static int largoDelMotivo() { return kLargoDelMotivo; }
    [[nodiscard]] bool habilitada() const;

    [[nodiscard]] ParteDelPago parte() const;

    [[nodiscard]] QVariantList metodos() const;

    // The amount field took the focus.
    Q_INVOKABLE void focoAtendido();
    // The sheet's operations on this row.
    Q_INVOKABLE void elegirMetodo(const QString &codigo);
    Q_INVOKABLE void quitar();

signals:
    void changed();
    void textosCambiaron();

private:
    friend class PaymentSheetState;
    [[nodiscard]] int posicion() const;
    [[nodiscard]] int cuantas() const;
    [[nodiscard]] double montoAsignado() const;

    QString m_id;
    QString m_metodo;
    QString m_monto;
    QString m_recibido;
    QString m_nota;
    bool m_focoPendiente = false;
    QPointer<PaymentSheetState> m_hoja;
};

// The charge sheet's logic: the payment rows and their operations, linking a customer, registering
// the payments, the receipt printed when the order closes, and every text the sheet shows. A
// coroutine of it touches nothing once the sheet is closed (cerrada()) or the state is gone.
class PaymentSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the sheet.
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY changed)
    Q_PROPERTY(CustomersProvider *customers READ customers WRITE setCustomers NOTIFY changed)
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(ImpresoraDeRecibos *impresora READ impresora WRITE setImpresora NOTIFY changed)
    Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY changed)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(double yaPagado READ yaPagado WRITE setYaPagado NOTIFY changed)

    // FilaDePago objects, in the order shown.
    Q_PROPERTY(QQmlListProperty<FilaDePago> filas READ filasParaQml NOTIFY filasCambiaron)
    Q_PROPERTY(double pendiente READ pendiente NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString lineaYaPagado READ lineaYaPagado NOTIFY changed)
    // "Efectivo: $20.000", one per payment accepted in this sheet.
    Q_PROPERTY(QStringList aceptados READ aceptadosParaQml NOTIFY changed)
    Q_PROPERTY(QString textoDelCliente READ textoDelClienteParaQml NOTIFY changed)
    Q_PROPERTY(double saldoDisponible READ saldoDisponible NOTIFY changed)
    // MetodoDeCobro values: each method a row may take.
    Q_PROPERTY(QVariantList metodos READ metodosParaQml NOTIFY changed)
    // The payments are being registered.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(bool hecho READ hecho NOTIFY changed)
    Q_PROPERTY(QString mensajeFinal READ mensajeFinalParaQml NOTIFY changed)
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool ofrecerFactura READ ofrecerFactura NOTIFY changed)
    Q_PROPERTY(bool hayRecibo READ hayRecibo NOTIFY changed)
    // The main button's label ("Continuar" once done); while sending it shows a progress ring instead.
    Q_PROPERTY(QString textoDelBoton READ textoDelBoton NOTIFY changed)
    // ClienteDelCobro values: the customers the link dialog lists.
    Q_PROPERTY(ModeloDeListaBase *clientes READ modeloDeClientes CONSTANT)

public:
    struct Aceptado {
        QString metodo;
        double monto = 0;
        friend bool operator==(const Aceptado &, const Aceptado &) = default;
    };

    explicit PaymentSheetState(QObject *parent = nullptr);
    ~PaymentSheetState() override;

    [[nodiscard]] OrdersProvider *orders() const { return m_orders; }
    void setOrders(OrdersProvider *orders);
    [[nodiscard]] CustomersProvider *customers() const { return m_customers; }
    void setCustomers(CustomersProvider *customers);
    [[nodiscard]] TenantSettingsProvider *settings() const { return m_settings; }
    void setSettings(TenantSettingsProvider *settings);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] ImpresoraDeRecibos *impresora() const { return m_impresora; }
    void setImpresora(ImpresoraDeRecibos *impresora);
    [[nodiscard]] const QString &orderId() const { return m_orderId; }
    void setOrderId(const QString &orderId);
    [[nodiscard]] double total() const { return m_total; }
    void setTotal(double total);
    [[nodiscard]] double yaPagado() const { return m_yaPagado; }
    void setYaPagado(double yaPagado);

    [[nodiscard]] const QList<FilaDePago *> &filas() const { return m_filas; }
    [[nodiscard]] const QList<Aceptado> &aceptados() const { return m_aceptados; }
    // What is still to charge here: the total less what was accepted in this sheet.
    [[nodiscard]] double pendiente() const;
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString lineaYaPagado() const;
    [[nodiscard]] const std::optional<QString> &textoDelCliente() const { return m_textoDelCliente; }
    [[nodiscard]] double saldoDisponible() const { return m_saldoDisponible; }
    // The codes a row may take, in the order listed.
    [[nodiscard]] QStringList codigosOfrecidos() const;
    // The same with their labels.
    [[nodiscard]] QList<MetodoDeCobro> metodosOfrecidos() const;
    using Clientes = ModeloDeLista<ClienteDelCobro, &ClienteDelCobro::id>;
    [[nodiscard]] const Clientes &clientes() const { return m_clientes; }
    [[nodiscard]] bool saldoOfrecido() const;
    [[nodiscard]] bool ocupado() const { return m_enviando; }
    [[nodiscard]] bool hecho() const { return m_mensajeFinal.has_value(); }
    [[nodiscard]] const std::optional<QString> &mensajeFinal() const { return m_mensajeFinal; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool ofrecerFactura() const { return m_ofrecerFactura; }
    [[nodiscard]] const std::optional<QJsonObject> &recibo() const { return m_recibo; }
    [[nodiscard]] bool hayRecibo() const { return m_recibo.has_value(); }
    [[nodiscard]] QString textoDelBoton() const;
    [[nodiscard]] bool mostrada() const { return m_mostrada; }

    // The split as the rows read now.
    [[nodiscard]] RepartoDePago reparto() const;

    // The row operations; each clears the error and redraws.
    Q_INVOKABLE void agregarFila();
    Q_INVOKABLE void cambiarMetodo(FilaDePago *fila, const QString &codigo);
    Q_INVOKABLE void quitarFila(FilaDePago *fila);

    // The main button: confirms, or once done asks to close with the offer-invoice value.
    Q_INVOKABLE void principal();
    // "Vincular": the whole customer list, then elegirCliente() for the dialog.
    Q_INVOKABLE void vincular();
    // The dialog's search field.
    Q_INVOKABLE void buscarClientes(const QString &texto);
    // A customer tapped in the dialog.
    Q_INVOKABLE void elegirCliente(const QString &customerId);
    // "Imprimir recibo".
    Q_INVOKABLE void imprimirRecibo();
    // The sheet closed (by any way): nothing more is shown.
    Q_INVOKABLE void cerrada();

    // The same operations as tasks, for whoever must wait for them.
    QCoro::Task<void> pagar();
    QCoro::Task<void> abrirVinculo();
    QCoro::Task<void> buscar(QString texto);
    QCoro::Task<void> vincularCon(QString customerId);
    QCoro::Task<void> imprimir(bool automatico);

signals:
    void changed();
    void filasCambiaron();
    // A notice for the window's snack bar.
    void aviso(const QString &texto);
    // The customer list is loaded: the dialog may open.
    void abrirDialogoDeClientes();
    // "Continuar": close the sheet with this value.
    void cerrar(bool ofrecerFactura);

private:
    friend class FilaDePago;
    // Recomputes what every row and the sheet draw.
    void redibujar();
    void limpiarError();
    // What was accepted in this sheet, and the total less it, in whole units of Money::decimalesDeCobro().
    [[nodiscard]] qint64 cobradoEnUnidades() const;
    [[nodiscard]] qint64 pendienteEnUnidades() const;
    FilaDePago *nuevaFila(const QString &metodo);
    void soltarFila(FilaDePago *fila);
    // "SALDO" rows become "CASH" while the balance is not offered.
    void sinSaldoNoOfrecido();
    [[nodiscard]] bool editable() const { return !m_enviando && !hecho(); }
    [[nodiscard]] QQmlListProperty<FilaDePago> filasParaQml();
    [[nodiscard]] QStringList aceptadosParaQml() const;
    [[nodiscard]] QString textoDelClienteParaQml() const;
    [[nodiscard]] QVariantList metodosParaQml() const;
    [[nodiscard]] QString mensajeFinalParaQml() const { return m_mensajeFinal.value_or(QString()); }
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }
    void mostrarClientes();
    [[nodiscard]] ModeloDeListaBase *modeloDeClientes() { return &m_clientes; }

    QPointer<OrdersProvider> m_orders;
    QPointer<CustomersProvider> m_customers;
    QPointer<TenantSettingsProvider> m_settings;
    QPointer<AuthProvider> m_auth;
    QPointer<ImpresoraDeRecibos> m_impresora;
    QString m_orderId;
    double m_total = 0;
    double m_yaPagado = 0;

    QList<FilaDePago *> m_filas; // children
    QList<Aceptado> m_aceptados;
    bool m_enviando = false;
    std::optional<QString> m_mensajeFinal;
    std::optional<QString> m_error;
    bool m_ofrecerFactura = false;
    std::optional<QJsonObject> m_recibo;
    std::optional<QString> m_textoDelCliente;
    std::optional<QString> m_clienteId;
    double m_saldoDisponible = 0;
    bool m_mostrada = true;
    bool m_vinculando = false;
    Clientes m_clientes;
    // The sheet's steps with the server and the printer (the payments and the receipt read after
    // them, the receipt's prints, the customer search and link): none is applied once it is gone.
    Envio m_pasos;
};

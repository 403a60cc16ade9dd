#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/customers/customer_model.h"
#include "features/customers/customers_provider.h"
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class CustomersProvider;
class TenantSettingsProvider;
Q_MOC_INCLUDE("features/auth/auth_provider.h")
Q_MOC_INCLUDE("features/customers/customers_provider.h")
Q_MOC_INCLUDE("features/settings/tenant_settings_provider.h")

// One account movement as the customer's page lists it: "+" or "−" before the amount, and whether it
// is in the customer's favour (the "ok" colour) or not ("alerta").
class FilaDeMovimientoDeSaldo {
    Q_GADGET
    QML_VALUE_TYPE(filaDeMovimientoDeSaldo)
    Q_PROPERTY(QString descripcion MEMBER descripcion)
    // The day, then " · " and who wrote it when known.
    Q_PROPERTY(QString detalle MEMBER detalle)
    Q_PROPERTY(QString monto MEMBER monto)
    Q_PROPERTY(bool positivo MEMBER positivo)

public:
    QString descripcion;
    QString detalle;
    QString monto;
    bool positivo = false;
    friend bool operator==(const FilaDeMovimientoDeSaldo &, const FilaDeMovimientoDeSaldo &) = default;
};

// One purchase of the history: "Pedido #12 · $15.000" and when it closed ("" when it has not).
class FilaDeCompra {
    Q_GADGET
    QML_VALUE_TYPE(filaDeCompra)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString cierre MEMBER cierre)

public:
    QString titulo;
    QString cierre;
    friend bool operator==(const FilaDeCompra &, const FilaDeCompra &) = default;
};

// The customer list's own part of the screen: the search it asks for and a failed search's message
// with "Reintentar" (the list itself is the provider's). A failure is never shown as "Sin clientes".
class CustomersState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CustomersProvider *customers READ customers WRITE setCustomers NOTIFY changed REQUIRED)
    // The searches: the last one asked speaks for the list, and its failure shows with "Reintentar".
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    explicit CustomersState(QObject *parent = nullptr);
    explicit CustomersState(CustomersProvider &customers, QObject *parent = nullptr);

    [[nodiscard]] CustomersProvider *customers() const { return m_customers; }
    void setCustomers(CustomersProvider *customers);
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // The text as it is given (the field's Enter sends it as typed; the return from the new-customer
    // page trims it first).
    Q_INVOKABLE void buscar(const QString &texto);
    Q_INVOKABLE void reintentar();

signals:
    void changed();

private:
    QPointer<CustomersProvider> m_customers;
    EstadoDeCarga m_carga;
    QString m_ultimo;
};

// One customer's page: the customer and purchases (one load, with "Reintentar" when it fails), the
// account (balance and the first movements), and the two dialogs that write to it. What the server
// stored stays reported as stored: a reload that fails after a write shows its own message.
class CustomerDetailState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CustomersProvider *customers READ customers WRITE setCustomers NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(TenantSettingsProvider *ajustes READ ajustes WRITE setAjustes NOTIFY changed)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY changed REQUIRED)

    // The customer and purchases; the failure shows with "Reintentar".
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool hayCliente READ hayCliente NOTIFY changed)
    Q_PROPERTY(CustomerModel cliente READ clienteParaQml NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(bool conPuntos READ conPuntos NOTIFY changed)
    Q_PROPERTY(bool conLealtad READ conLealtad NOTIFY changed)
    Q_PROPERTY(QString textoDePuntos READ textoDePuntos NOTIFY changed)
    // "Sin saldo pendiente", "<amount> a favor" or "Debe <amount>", and its colour's role: "normal",
    // "ok" or "alerta".
    Q_PROPERTY(QString textoDelSaldo READ textoDelSaldo NOTIFY changed)
    Q_PROPERTY(QString tonoDelSaldo READ tonoDelSaldo NOTIFY changed)
    // The account's failure, said in its card; "" while there is none.
    Q_PROPERTY(QString errorDeCuenta READ errorDeCuenta NOTIFY changed)
    // FilaDeMovimientoDeSaldo values, the first 8 in the order received.
    Q_PROPERTY(QVariantList movimientos READ movimientosParaQml NOTIFY changed)
    // FilaDeCompra values, in the order received.
    Q_PROPERTY(QVariantList compras READ comprasParaQml NOTIFY changed)
    // A write to the account or the points runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)

public:
    static constexpr int kMovimientosVisibles = 8;

    explicit CustomerDetailState(QObject *parent = nullptr);
    CustomerDetailState(CustomersProvider &customers, AuthProvider *auth, TenantSettingsProvider *ajustes,
                        QString customerId, QObject *parent = nullptr);
    ~CustomerDetailState() override;

    [[nodiscard]] CustomersProvider *customers() const { return m_customers; }
    void setCustomers(CustomersProvider *customers);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] TenantSettingsProvider *ajustes() const { return m_ajustes; }
    void setAjustes(TenantSettingsProvider *ajustes);
    [[nodiscard]] const QString &customerId() const { return m_customerId; }
    void setCustomerId(const QString &id);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool hayCliente() const { return m_cliente.has_value(); }
    [[nodiscard]] const std::optional<CustomerModel> &cliente() const { return m_cliente; }
    [[nodiscard]] QString titulo() const { return m_cliente ? m_cliente->name() : QStringLiteral("Cliente"); }
    [[nodiscard]] bool conPuntos() const;
    [[nodiscard]] bool conLealtad() const;
    [[nodiscard]] QString textoDePuntos() const;
    [[nodiscard]] double balance() const { return m_balance; }
    [[nodiscard]] QString textoDelSaldo() const;
    [[nodiscard]] QString tonoDelSaldo() const;
    [[nodiscard]] const QString &errorDeCuenta() const { return m_cuenta.error(); }
    [[nodiscard]] const QList<MovimientoDeSaldo> &todosLosMovimientos() const { return m_movimientos; }
    [[nodiscard]] QList<FilaDeMovimientoDeSaldo> movimientos() const;
    [[nodiscard]] QList<FilaDeCompra> compras() const;
    [[nodiscard]] bool ocupado() const { return m_escritura.ocupado(); }

    // The load, then the account load. Also "Reintentar".
    Q_INVOKABLE void cargar();
    Q_INVOKABLE void cargarCuenta();
    // "Anotar": `debe` for "Queda debiendo", else "Le queda a favor".
    Q_INVOKABLE void anotar(bool debe, const QString &monto, const QString &deQueEs);
    // "Aplicar" of "Ajustar puntos".
    Q_INVOKABLE void ajustarPuntos(const QString &puntos, const QString &motivo);

    // The typed amount of "Monto" (Money::parse), when it is one above zero.
    [[nodiscard]] static std::optional<double> montoEscrito(const QString &texto);
    // The typed points, when they are a whole number other than zero.
    [[nodiscard]] static std::optional<int> puntosEscritos(const QString &texto);

signals:
    void changed();
    void aviso(const QString &texto);

private:
    [[nodiscard]] CustomerModel clienteParaQml() const { return m_cliente.value_or(CustomerModel()); }
    [[nodiscard]] QVariantList movimientosParaQml() const;
    [[nodiscard]] QVariantList comprasParaQml() const;
    void iniciar();
    QCoro::Task<void> leer();
    QCoro::Task<void> leerCuenta();
    // After a write: its refusal is said as such; once stored, only a reload follows, and a reload
    // that fails speaks for itself (the page's message with "Reintentar"), never as a failed write.
    QCoro::Task<void> escribir(QCoro::Task<void> escritura, QString siFalla);

    QPointer<CustomersProvider> m_customers;
    QPointer<AuthProvider> m_auth;
    QPointer<TenantSettingsProvider> m_ajustes;
    QString m_customerId;
    EstadoDeCarga m_carga;
    // "No se pudo cargar la cuenta: " and why, said in the account's card.
    EstadoDeCarga m_cuenta;
    Envio m_escritura;
    std::optional<CustomerModel> m_cliente;
    QList<CustomerOrderSummary> m_compras;
    bool m_cuentaLeida = false;
    double m_balance = 0;
    QList<MovimientoDeSaldo> m_movimientos;
};

// The new-customer form: checks, one save at a time, and the created customer handed back. After a
// lost reply it looks the customer up by phone (same name and phone) before another save.
class CreateCustomerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CustomersProvider *customers READ customers WRITE setCustomers NOTIFY changed REQUIRED)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit CreateCustomerState(QObject *parent = nullptr);
    explicit CreateCustomerState(CustomersProvider &customers, QObject *parent = nullptr);

    [[nodiscard]] CustomersProvider *customers() const { return m_customers; }
    void setCustomers(CustomersProvider *customers);
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    // Ignored while the outcome of the last save is unknown.
    Q_INVOKABLE void guardar(const QString &nombre, const QString &telefono, const QString &correo,
                             const QString &notas);

signals:
    void changed();
    void aviso(const QString &texto);
    void creado(const CustomerModel &cliente);

private:
    void conectarIncierto();
    QCoro::Task<void> enviar(ClienteNuevo datos);

    QPointer<CustomersProvider> m_customers;
    Envio m_guardado;
    ResultadoIncierto *m_incierto = nullptr;
    // The customer the check found, handed back as the created one.
    std::shared_ptr<std::optional<CustomerModel>> m_hallado =
        std::make_shared<std::optional<CustomerModel>>();
};

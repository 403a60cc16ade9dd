#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/customers/customer_model.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;
class AuthProvider;

// What `create` sends; e-mail and notes go only when not empty.
struct ClienteNuevo {
    QString name;
    QString phone;
    QString email;
    QString notes;
};

// The restaurant's customers. It keeps only the list of the last search; every other operation is a
// plain request whose reading goes back to the caller, without touching the state. Online only, and
// no operation catches anything: NetworkException, ApiException, or DecodingException for a reply of
// the wrong shape, reach the caller as they came. The list belongs to one session: a sign-out empties
// it, and a search answered after that changes nothing.
class CustomersProvider : public QObject {
    Q_OBJECT
    // CustomerModel values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *customers READ modeloDeClientes CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    using Filas = ModeloDeLista<CustomerModel, &CustomerModel::id>;

    CustomersProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~CustomersProvider() override;

    [[nodiscard]] const QList<CustomerModel> &customers() const { return m_filas.valores(); }
    // While any search runs, also one a newer search has made stale.
    [[nodiscard]] bool loading() const { return m_busqueda.enCurso(); }

    // GET "/customers?search=" + the text as a URI component, or "/customers" for an empty text. The
    // reply replaces the list; a failure keeps it and reaches the caller. When searches overlap, the
    // list keeps the answer of the last one asked.
    QCoro::Task<void> search(QString text);
    QCoro::Task<CustomerModel> getOne(QString customerId);
    // The customers a search finds, leaving the list shown as it is.
    QCoro::Task<QList<CustomerModel>> encontrar(QString text);
    QCoro::Task<QList<CustomerOrderSummary>> getOrderHistory(QString customerId);
    QCoro::Task<CustomerModel> create(ClienteNuevo datos);
    // The balance (missing: 0) and the movements (missing or null: none) of the account.
    QCoro::Task<HistorialDeSaldo> historialDeSaldo(QString customerId);
    // Moves the balance by the signed amount; the reply is the customer as it now stands.
    QCoro::Task<CustomerModel> anotarSaldo(QString customerId, QString notes, double amount);
    QCoro::Task<CustomerModel> adjustLoyalty(QString customerId, int points, QString reason);

    // For QML: resolves to {ok, error}.
    Q_INVOKABLE QCoro::QmlTask searchDesdeQml(const QString &text);

signals:
    void changed();

private:
    void limpiar();
    [[nodiscard]] ModeloDeListaBase *modeloDeClientes() { return &m_filas; }

    ApiClient &m_api;
    Filas m_filas;
    // Only the last search asked replaces the list; one of an earlier session changes nothing.
    EstadoDeCarga m_busqueda;
};

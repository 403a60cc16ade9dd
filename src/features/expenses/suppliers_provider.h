#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "core/modelo_de_lista.h"
#include "features/expenses/expense_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;
class AuthProvider;

// The tenant's suppliers, for the expense form, the payables and the purchase entry. The list keeps
// the reply of the latest load started; a sign-out empties it.
class SuppliersProvider : public QObject {
    Q_OBJECT
    // SupplierModel values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *suppliers READ modeloDeProveedores CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The list's load, for the suppliers page: it opens on it and "Reintentar" runs it again.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    using Proveedores = ModeloDeLista<SupplierModel, &SupplierModel::id>;

    SuppliersProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~SuppliersProvider() override;

    [[nodiscard]] const QList<SupplierModel> &suppliers() const { return m_proveedores.valores(); }
    [[nodiscard]] bool isLoading() const { return m_carga.ocupado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // GET "/suppliers"; a failure, an unreadable element included, leaves the list and reaches the
    // caller.
    QCoro::Task<void> loadSuppliers();
    // POST "/suppliers" with "name", then "phone" and "email" only when not empty; the new supplier
    // joins the end of the list.
    QCoro::Task<SupplierModel> createSupplier(QString name, QString phone, QString email);

    [[nodiscard]] static ObjetoJsonOrdenado cuerpoDeProveedor(const QString &name, const QString &phone,
                                                              const QString &email);

signals:
    void changed();

private:
    void limpiar();
    [[nodiscard]] ModeloDeListaBase *modeloDeProveedores() { return &m_proveedores; }

    ApiClient &m_api;
    Proveedores m_proveedores;
    // The pieces' own notices are not passed on; a sign-out sets aside the load and the additions
    // under way.
    EstadoDeCarga m_carga;
    Envio m_escritura;
};

#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "features/expenses/expense_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class ApiClient;
class AuthProvider;

// The tenant's suppliers, for the expense form, the payables and the purchase entry. The list keeps
// the reply of the latest load started; a sign-out empties it.
class SuppliersProvider : public QObject {
    Q_OBJECT
    // SupplierModel values in the server's order.
    Q_PROPERTY(QVariantList suppliers READ proveedoresParaQml NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    SuppliersProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~SuppliersProvider() override;

    [[nodiscard]] const QList<SupplierModel> &suppliers() const { return m_proveedores; }
    [[nodiscard]] bool isLoading() const { return m_carga.ocupado(); }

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
    [[nodiscard]] QVariantList proveedoresParaQml() const;

    ApiClient &m_api;
    QList<SupplierModel> m_proveedores;
    // The pieces' own notices are not passed on; a sign-out sets aside the load and the additions
    // under way.
    EstadoDeCarga m_carga;
    Envio m_escritura;
};

/*
 * Reads and creates suppliers over the API and keeps the resulting list. A load replaces the whole
 * list, while a creation adds its one supplier. Both run through holders whose reply tells, after
 * the wait, whether it is still current, and only a current one touches the list. Closing the
 * session clears those holders and the list together.
 */
#include "features/expenses/suppliers_provider.h"

#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <utility>

namespace {

QCoro::Task<QList<SupplierModel>> leerProveedores(ApiClient &api) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/suppliers"));
    co_return leerLista<SupplierModel>(reply, QStringLiteral("lista de proveedores"),
                                       &SupplierModel::fromJson);
}

QCoro::Task<SupplierModel> crearProveedor(ApiClient &api, ObjetoJsonOrdenado cuerpo) {
    const QJsonValue reply = co_await api.postEnOrden(QStringLiteral("/suppliers"), std::move(cuerpo));
    co_return SupplierModel::fromJson(reply);
}

} // namespace

SuppliersProvider::SuppliersProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("los proveedores")) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &SuppliersProvider::limpiar);
    m_carga.alCargar([this] { soltar(loadSuppliers()); });
}

SuppliersProvider::~SuppliersProvider() = default;

ObjetoJsonOrdenado SuppliersProvider::cuerpoDeProveedor(const QString &name, const QString &phone,
                                                        const QString &email) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("name"), name);
    if (!phone.isEmpty()) cuerpo.insert(QStringLiteral("phone"), phone);
    if (!email.isEmpty()) cuerpo.insert(QStringLiteral("email"), email);
    return cuerpo;
}

QCoro::Task<void> SuppliersProvider::loadSuppliers() {
    auto lectura = m_carga.correr(leerProveedores(m_api));
    // Sent once the load is under way, so readers of isLoading see it begin.
    emit changed();
    Respuesta<QList<SupplierModel>> r = co_await std::move(lectura);
    // An earlier load's reply, or one from before a sign-out, is set aside.
    if (!r.vigente()) co_return;
    if (!r.fallo()) m_proveedores.reemplazar(std::move(*r.siVigente()));
    emit changed();
    // Rethrown last, so listeners hear that a failed load has ended before the caller gets the
    // exception.
    r.relanzar();
}

QCoro::Task<SupplierModel> SuppliersProvider::createSupplier(QString name, QString phone, QString email) {
    auto envio = m_escritura.correr(crearProveedor(m_api, cuerpoDeProveedor(name, phone, email)));
    Respuesta<SupplierModel> r = co_await std::move(envio);
    r.relanzar();
    if (r.vigente()) {
        // Copied, not moved, because the same reply is still handed to the caller below, even when
        // it is outdated and the list stays untouched.
        m_proveedores.poner(*r.siVigente());
        emit changed();
    }
    co_return std::move(r).entregar();
}

void SuppliersProvider::limpiar() {
    m_carga.limpiar();
    m_escritura.limpiar();
    m_proveedores.reemplazar({});
    emit changed();
}

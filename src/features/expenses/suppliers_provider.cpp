#include "features/expenses/suppliers_provider.h"

#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <QPointer>
#include <exception>
#include <utility>

SuppliersProvider::SuppliersProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &SuppliersProvider::limpiar);
}

SuppliersProvider::~SuppliersProvider() = default;

QVariantList SuppliersProvider::proveedoresParaQml() const {
    QVariantList out;
    out.reserve(m_proveedores.size());
    for (const SupplierModel &s : m_proveedores)
        out.push_back(QVariant::fromValue(s));
    return out;
}

ObjetoJsonOrdenado SuppliersProvider::cuerpoDeProveedor(const QString &name, const QString &phone,
                                                        const QString &email) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("name"), name);
    if (!phone.isEmpty()) cuerpo.insert(QStringLiteral("phone"), phone);
    if (!email.isEmpty()) cuerpo.insert(QStringLiteral("email"), email);
    return cuerpo;
}

QCoro::Task<void> SuppliersProvider::loadSuppliers() {
    QPointer<SuppliersProvider> self(this);
    ApiClient &api = m_api;
    const quint64 pedido = ++m_pedido;
    m_cargando = true;
    emit changed();

    std::exception_ptr fallo;
    QList<SupplierModel> nuevos;
    try {
        const QJsonValue reply = co_await api.get(QStringLiteral("/suppliers"));
        nuevos =
            leerLista<SupplierModel>(reply, QStringLiteral("lista de proveedores"), &SupplierModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    // An earlier load's reply, or one from before a sign-out, is set aside.
    if (!self || pedido != self->m_pedido) co_return;
    m_cargando = false;
    if (!fallo) m_proveedores = std::move(nuevos);
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<SupplierModel> SuppliersProvider::createSupplier(QString name, QString phone, QString email) {
    QPointer<SuppliersProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo = cuerpoDeProveedor(name, phone, email);
    const QJsonValue reply = co_await api.postEnOrden(QStringLiteral("/suppliers"), std::move(cuerpo));
    SupplierModel nuevo = SupplierModel::fromJson(reply);
    if (self && sesion == self->m_sesion) {
        QList<SupplierModel> lista = self->m_proveedores;
        lista.push_back(nuevo);
        self->m_proveedores = std::move(lista);
        emit self->changed();
    }
    co_return nuevo;
}

void SuppliersProvider::limpiar() {
    ++m_sesion;
    ++m_pedido;
    m_proveedores.clear();
    m_cargando = false;
    emit changed();
}

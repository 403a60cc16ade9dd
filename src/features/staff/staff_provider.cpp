#include "features/staff/staff_provider.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QPointer>
#include <exception>
#include <utility>

namespace {
struct Llegada {
    QJsonValue valor;
    std::exception_ptr fallo;
};

QCoro::Task<void> recibir(QCoro::Task<QJsonValue> pedido, Llegada *out) {
    try {
        out->valor = co_await std::move(pedido);
    } catch (...) {
        out->fallo = std::current_exception();
    }
}

QJsonArray comoLista(const QStringList &textos) {
    QJsonArray out;
    for (const QString &t : textos)
        out.append(t);
    return out;
}

const QString kSinCatalogo = QStringLiteral(
    "Todavía no se cargó el catálogo de permisos. Actualiza la lista de empleados e inténtalo de nuevo.");

// {"overrides": [{"permission", "granted"}...]}; built outside the coroutine, where GCC 12 mishandles
// nested initializer lists.
QJsonObject cuerpoDePermisos(const QList<Override> &lista) {
    QJsonArray overrides;
    for (const Override &o : lista)
        overrides.append(QJsonObject{{QStringLiteral("permission"), o.permission},
                                     {QStringLiteral("granted"), o.granted}});
    return QJsonObject{{QStringLiteral("overrides"), overrides}};
}

QString sinPrefijo(QString texto) {
    static const QString kPrefijo = QStringLiteral("Exception: ");
    if (texto.startsWith(kPrefijo)) texto.remove(0, kPrefijo.size());
    return texto;
}
} // namespace

StaffProvider::StaffProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &StaffProvider::limpiar);
}

StaffProvider::~StaffProvider() = default;

std::optional<StaffUser> StaffProvider::porId(const QString &id) const {
    for (const StaffUser &u : m_staff)
        if (u.id() == id) return u;
    return std::nullopt;
}

QCoro::Task<void> StaffProvider::loadStaff() {
    QPointer<StaffProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const bool conCatalogo = m_catalog.permissions().isEmpty();
    m_loading = true;
    emit changed();

    // Both requests leave before either reply is awaited.
    Llegada usuarios, catalogo;
    QCoro::Task<void> esperaUsuarios = recibir(api.get(kRutaDeUsuarios), &usuarios);
    std::optional<QCoro::Task<void>> esperaCatalogo;
    if (conCatalogo) esperaCatalogo.emplace(recibir(api.get(kRutaDelCatalogo), &catalogo));
    co_await std::move(esperaUsuarios);
    if (esperaCatalogo) co_await std::move(*esperaCatalogo);

    if (!self || sesion != self->m_sesion) co_return;

    std::exception_ptr fallo = usuarios.fallo;
    if (!fallo) {
        try {
            m_staff = leerLista<StaffUser>(usuarios.valor, QStringLiteral("lista de empleados"),
                                           &StaffUser::fromJson);
        } catch (...) {
            fallo = std::current_exception();
        }
    }
    // The catalogue follows the users: a failed user list keeps the old catalogue too.
    if (conCatalogo && !fallo) fallo = catalogo.fallo;
    if (conCatalogo && !fallo) {
        try {
            PermissionCatalog leido = PermissionCatalog::fromJson(catalogo.valor);
            m_catalog = std::move(leido);
        } catch (...) {
            fallo = std::current_exception();
        }
    }
    m_loading = false;
    if (fallo) {
        m_error = sinPrefijo(mensajeDeError(fallo));
        qCInfo(lcApi).noquote() << "No se pudieron cargar los empleados:" << *m_error;
    } else {
        m_error.reset();
        m_cargado = true;
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> StaffProvider::recargarTrasCambio() {
    try {
        co_await loadStaff();
    } catch (...) {
        // Already in `error`; the change itself was stored.
    }
}

namespace {
ObjetoJsonOrdenado cambiosOrdenados(const StaffProvider::Cambios &c) {
    ObjetoJsonOrdenado body;
    if (c.fullName) body.insert(QStringLiteral("fullName"), *c.fullName);
    if (c.role) body.insert(QStringLiteral("role"), *c.role);
    if (c.active) body.insert(QStringLiteral("active"), *c.active);
    if (c.branchIds) body.insert(QStringLiteral("branchIds"), comoLista(*c.branchIds));
    if (c.password && !c.password->isEmpty()) body.insert(QStringLiteral("password"), *c.password);
    return body;
}
} // namespace

QCoro::Task<void> StaffProvider::createStaff(QString email, QString password, QString fullName, QString role,
                                             QStringList branchIds) {
    QPointer<StaffProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("fullName"), fullName);
    body.insert(QStringLiteral("role"), role);
    if (!branchIds.isEmpty()) body.insert(QStringLiteral("branchIds"), comoLista(branchIds));
    co_await m_api.postEnOrden(kRutaDeUsuarios, std::move(body));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargarTrasCambio();
}

QCoro::Task<void> StaffProvider::updateStaff(QString id, Cambios cambios) {
    QPointer<StaffProvider> self(this);
    const quint64 sesion = m_sesion;
    co_await m_api.patchEnOrden(kRutaDeUsuarios + QLatin1Char('/') + id, cambiosOrdenados(cambios));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargarTrasCambio();
}

QCoro::Task<void> StaffProvider::updatePermissions(QString userId, QStringList desired, QString role) {
    if (m_catalog.permissions().isEmpty()) throw AppException(kSinCatalogo);
    QPointer<StaffProvider> self(this);
    const quint64 sesion = m_sesion;
    QJsonObject cuerpo = cuerpoDePermisos(overridesPara(m_catalog, desired, role));
    co_await m_api.patch(kRutaDeUsuarios + QLatin1Char('/') + userId + QStringLiteral("/permissions"),
                         std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargarTrasCambio();
}

void StaffProvider::limpiar() {
    ++m_sesion;
    m_staff.clear();
    m_catalog = PermissionCatalog::vacio();
    m_loading = false;
    m_cargado = false;
    m_error.reset();
    emit changed();
}

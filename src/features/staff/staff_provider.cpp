/*
 * Loads the employee accounts and the permission catalogue, keeps them for the pages, and sends
 * changes to accounts. leer runs both reads through m_carga and replaces the lists; loadStaff
 * wraps it and throws its failure. Creating, updating and setting permissions go through cambiar,
 * which follows the request with loadStaff, so m_staff is not edited by hand but takes what the
 * server returns. The catalogue is requested while it is empty and then kept until limpiar clears
 * it at sign-out.
 */
#include "features/staff/staff_provider.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <exception>
#include <utility>
#include <vector>

namespace {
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
    // An empty list still gives "overrides": [] and does not leave the key out.
    QJsonArray overrides;
    for (const Override &o : lista)
        overrides.append(QJsonObject{{QStringLiteral("permission"), o.permission},
                                     {QStringLiteral("granted"), o.granted}});
    return QJsonObject{{QStringLiteral("overrides"), overrides}};
}

// A load whose user list read whole but whose catalogue did not: the users stay, and the load fails
// with the catalogue's reason.
class CatalogoSinLeer : public AppException {
public:
    // The base class is initialised first, so mensajeDeError reads causa before the last
    // initialiser moves it away.
    CatalogoSinLeer(QList<StaffUser> usuarios, std::exception_ptr causa)
        : AppException(mensajeDeError(causa)), m_usuarios(std::move(usuarios)), m_causa(std::move(causa)) {}
    [[nodiscard]] const QList<StaffUser> &usuarios() const { return m_usuarios; }
    // The original exception, which leer hands on in place of this wrapper.
    [[nodiscard]] const std::exception_ptr &causa() const { return m_causa; }

private:
    QList<StaffUser> m_usuarios;
    std::exception_ptr m_causa;
};

struct LecturaDelPersonal {
    QList<StaffUser> staff;
    // Empty when the catalogue was not requested, which tells leer to keep the one it has.
    std::optional<PermissionCatalog> catalogo;
};

QCoro::Task<QList<StaffUser>> leerCuentasDelPersonal(ApiClient &api) {
    const QJsonValue reply = co_await api.get(StaffProvider::kRutaDeUsuarios);
    co_return leerLista<StaffUser>(reply, QStringLiteral("lista de empleados"), &StaffUser::fromJson);
}

QCoro::Task<PermissionCatalog> leerCatalogoDePermisos(ApiClient &api) {
    const QJsonValue reply = co_await api.get(StaffProvider::kRutaDelCatalogo);
    co_return PermissionCatalog::fromJson(reply);
}

// A read side by side with others, its value left where the caller reads it once all have ended.
template <class T> QCoro::Task<void> leerEn(QCoro::Task<T> lectura, std::optional<T> &destino) {
    // destino belongs to the caller and must outlive this task. If the read throws, the assignment
    // does not happen and destino stays empty; leerPersonalYCatalogo relies on that to tell which
    // read failed.
    destino = co_await std::move(lectura);
}

// Both requests leave before either reply is awaited, and both are awaited whatever the first gives.
QCoro::Task<LecturaDelPersonal> leerPersonalYCatalogo(ApiClient &api, bool conCatalogo) {
    // These live in the coroutine's frame, so the references held by leerEn stay valid while the
    // reads are awaited.
    std::optional<QList<StaffUser>> usuarios;
    std::optional<PermissionCatalog> catalogo;
    std::vector<QCoro::Task<void>> lecturas;
    lecturas.push_back(leerEn(leerCuentasDelPersonal(api), usuarios));
    if (conCatalogo) lecturas.push_back(leerEn(leerCatalogoDePermisos(api), catalogo));
    std::exception_ptr falloDelCatalogo;
    try {
        auto ambas = todas(std::move(lecturas));
        co_await std::move(ambas);
    } catch (...) {
        // The users' failure comes first; the catalogue's only when the users were read.
        if (!usuarios) throw;
        // Kept and thrown after the block, together with the users that did arrive.
        falloDelCatalogo = std::current_exception();
    }
    // The catalogue follows the users: a failed user list keeps the old catalogue too.
    if (falloDelCatalogo) throw CatalogoSinLeer(std::move(*usuarios), falloDelCatalogo);
    // usuarios holds a value here, because a failed user read was rethrown above.
    LecturaDelPersonal lectura{std::move(*usuarios), std::move(catalogo)};
    co_return lectura;
}

// Presence decides, not the value: active = false and an empty branchIds are both sent, while an
// unset field is left out. A full name "Ana" with active = false gives {"fullName": "Ana",
// "active": false}. The password differs, as an empty one is dropped too.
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

StaffProvider::StaffProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("los empleados")) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &StaffProvider::limpiar);
}

StaffProvider::~StaffProvider() = default;

std::optional<QString> StaffProvider::error() const {
    if (!m_carga.fallida()) return std::nullopt;
    return sinPrefijoDeExcepcion(m_carga.error());
}

std::optional<StaffUser> StaffProvider::porId(const QString &id) const {
    for (const StaffUser &u : m_staff)
        if (u.id() == id) return u;
    return std::nullopt;
}

QCoro::Task<Respuesta<void>> StaffProvider::leer() {
    // Decided before the load starts. Once a catalogue with permissions is held, later loads ask
    // for the users alone.
    const bool conCatalogo = m_catalog.permissions().isEmpty();
    auto lectura = m_carga.correr<LecturaDelPersonal>(leerPersonalYCatalogo(m_api, conCatalogo),
                                                      [this](const LecturaDelPersonal &l) {
                                                          m_staff = l.staff;
                                                          // A load that skipped the catalogue must not replace
                                                          // the one held.
                                                          if (l.catalogo) m_catalog = *l.catalogo;
                                                      });
    // changed() once as the load starts and once as it ends, with the lists already replaced.
    emit changed();
    Respuesta<LecturaDelPersonal> r = co_await std::move(lectura);
    // A newer load or a sign-out has taken over, so neither the lists nor the signal are touched.
    if (!r.vigente()) co_return r.sinValor();
    std::exception_ptr fallo = r.fallo();
    // The users were read but the catalogue was not. The load counts as failed, so the callback
    // above did not store them; they are stored here, before changed(), and the wrapper gives way
    // to the catalogue's own exception.
    if (const std::optional<CatalogoSinLeer> parcial = falloComo<CatalogoSinLeer>(fallo)) {
        m_staff = parcial->usuarios();
        fallo = parcial->causa();
    }
    emit changed();
    co_return Respuesta<void>{fallo, true};
}

QCoro::Task<void> StaffProvider::loadStaff() {
    auto lectura = leer();
    const Respuesta<void> r = co_await std::move(lectura);
    // leer returns its failure as a value; this turns it back into an exception for whoever awaits
    // the load.
    r.relanzar();
}

QCoro::Task<QJsonValue> StaffProvider::cambiar(QCoro::Task<QJsonValue> cambio) {
    // The reload is passed as a callable and not as a task, because a QCoro task starts running
    // when it is created and would read the list before the change was stored.
    return cambiarYRecargar(m_carga, std::move(cambio), [this] { return loadStaff(); });
}

QCoro::Task<void> StaffProvider::createStaff(QString email, QString password, QString fullName, QString role,
                                             QStringList branchIds) {
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("fullName"), fullName);
    body.insert(QStringLiteral("role"), role);
    // A new account without branches leaves the key out, unlike an update, where an empty list is
    // sent.
    if (!branchIds.isEmpty()) body.insert(QStringLiteral("branchIds"), comoLista(branchIds));
    auto cambio = cambiar(m_api.postEnOrden(kRutaDeUsuarios, std::move(body)));
    (void)co_await std::move(cambio);
}

QCoro::Task<void> StaffProvider::updateStaff(QString id, Cambios cambios) {
    auto cambio =
        cambiar(m_api.patchEnOrden(kRutaDeUsuarios + QLatin1Char('/') + id, cambiosOrdenados(cambios)));
    (void)co_await std::move(cambio);
}

QCoro::Task<void> StaffProvider::updatePermissions(QString userId, QStringList desired, QString role) {
    // Thrown inside the coroutine, so it reaches the caller when the task is awaited, like a
    // refusal from the server.
    if (m_catalog.permissions().isEmpty()) throw AppException(kSinCatalogo);
    // desired is the full list of wanted permissions; what is sent is its difference from the
    // role, so both the role and the loaded catalogue are needed here.
    QJsonObject cuerpo = cuerpoDePermisos(overridesPara(m_catalog, desired, role));
    auto cambio = cambiar(m_api.patch(
        kRutaDeUsuarios + QLatin1Char('/') + userId + QStringLiteral("/permissions"), std::move(cuerpo)));
    (void)co_await std::move(cambio);
}

void StaffProvider::limpiar() {
    // Resetting the load as well keeps a reply still on its way from filling the lists again. With
    // the catalogue emptied, the next leer requests it anew.
    m_carga.limpiar();
    m_staff.clear();
    m_catalog = PermissionCatalog::vacio();
    emit changed();
}

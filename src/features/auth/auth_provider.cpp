#include "features/auth/auth_provider.h"
#include "core/logging.h"

#include "core/tareas.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/platform/almacen_seguro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QLoggingCategory>
#include <QVariantMap>
#include <cmath>
#include <exception>
#include <functional>

namespace {

QStringList listaDeTextos(const QJsonValue &v) {
    QStringList out;
    if (!v.isArray()) return out;
    for (const QJsonValue &item : v.toArray())
        out << textoDeJson(item);
    return out;
}

struct Sesion {
    QString token;
    QJsonObject user;
};

// A sign-in or sign-up reply is used only when it holds both halves of a session: storing a token
// without its user (or the other way round) would leave a session nobody can see or end.
Sesion leerSesion(const QJsonValue &reply) {
    if (!reply.isObject()) throw DecodingException(QStringLiteral("La respuesta del servidor no es válida."));
    const QJsonObject o = reply.toObject();
    const QJsonValue token = o.value(QLatin1String("accessToken"));
    if (!token.isString() || token.toString().isEmpty())
        throw DecodingException(QStringLiteral("La respuesta del servidor no trae el token de la sesión."));
    const QJsonValue user = o.value(QLatin1String("user"));
    if (!user.isObject())
        throw DecodingException(QStringLiteral("La respuesta del servidor no trae los datos del usuario."));
    return {token.toString(), user.toObject()};
}

// The same person of the same restaurant: by id when both maps carry one, else by e-mail.
bool mismaPersona(const QJsonObject &a, const QJsonObject &b) {
    const auto texto = [](const QJsonObject &o, const char *clave) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (!presente(v)) return std::nullopt;
        return textoDeJson(v);
    };
    const auto id = [&](const QJsonObject &o) {
        return texto(o, "userId") ? texto(o, "userId") : texto(o, "id");
    };
    const auto tenantA = texto(a, "tenantId");
    const auto tenantB = texto(b, "tenantId");
    if (tenantA && tenantB && *tenantA != *tenantB) return false;
    const auto idA = id(a);
    const auto idB = id(b);
    if (idA && idB) return *idA == *idB;
    return a.value(QLatin1String("email"))
               .toString()
               .compare(b.value(QLatin1String("email")).toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

void AuthProvider::ponerUsuario(QJsonObject user) {
    if (m_user && !mismaPersona(*m_user, user)) {
        // The channel of the session that ends goes with it, and with it the branch room it had
        // joined: the next person's channel opens after this, in no room until their panel shows.
        m_canal.desconectar();
        emit sesionCerrada();
    }
    m_user = std::move(user);
}

AuthProvider::AuthProvider(ApiClient &api, CanalEnVivo &canal, AlmacenSeguro &almacen, QObject *parent)
    : QObject(parent), m_api(api), m_canal(canal), m_almacen(almacen), m_pasos(new Envio(this)) {}

AuthProvider::~AuthProvider() = default;

QStringList AuthProvider::permissions() const {
    return m_user ? listaDeTextos(m_user->value(QLatin1String("permissions"))) : QStringList();
}

QStringList AuthProvider::seccionesFijadas() const {
    return m_user ? listaDeTextos(m_user->value(QLatin1String("seccionesFijadas"))) : QStringList();
}

std::optional<QString> AuthProvider::role() const {
    if (!m_user) return std::nullopt;
    return textoOpcional(m_user->value(QLatin1String("role")));
}

QString AuthProvider::businessName() const {
    return m_user ? m_user->value(QLatin1String("businessName")).toString() : QString();
}

QString AuthProvider::email() const {
    return m_user ? m_user->value(QLatin1String("email")).toString() : QString();
}

bool AuthProvider::isPlatformAdmin() const {
    if (!m_user) return false;
    const QJsonValue v = m_user->value(QLatin1String("isPlatformAdmin"));
    return v.isBool() && v.toBool();
}

std::optional<QString> AuthProvider::userId() const {
    if (!m_user) return std::nullopt;
    for (const char *clave : {"userId", "id"}) {
        const QJsonValue v = m_user->value(QLatin1String(clave));
        if (presente(v)) return textoDeJson(v);
    }
    return std::nullopt;
}

std::optional<QString> AuthProvider::tenantId() const {
    if (!m_user) return std::nullopt;
    const QJsonValue v = m_user->value(QLatin1String("tenantId"));
    if (!presente(v)) return std::nullopt;
    const QString texto = textoDeJson(v);
    if (texto.isEmpty()) return std::nullopt;
    return texto;
}

bool AuthProvider::can(const QString &permission) const {
    return permissions().contains(permission);
}

QVariant AuthProvider::userParaQml() const {
    if (!m_user) return {};
    return QVariant(m_user->toVariantMap());
}

namespace {
// Counts a restore from its first step to its end, whichever way it ends (a return, a failure of the
// store, the task dropped), and reports the end once; the holder may be gone by then.
class RestauracionEnCurso {
public:
    RestauracionEnCurso(AuthProvider &auth, int &enCurso, std::function<void()> alTerminar)
        : m_auth(&auth), m_enCurso(enCurso), m_alTerminar(std::move(alTerminar)) {
        ++m_enCurso;
    }
    RestauracionEnCurso(const RestauracionEnCurso &) = delete;
    RestauracionEnCurso &operator=(const RestauracionEnCurso &) = delete;
    ~RestauracionEnCurso() {
        if (!m_auth) return;
        --m_enCurso;
        m_alTerminar();
    }

private:
    QPointer<AuthProvider> m_auth;
    int &m_enCurso;
    std::function<void()> m_alTerminar;
};
} // namespace

QCoro::Task<void> AuthProvider::tryRestoreSession() {
    const quint64 generacion = ++m_generacion;
    const RestauracionEnCurso enCurso(*this, m_restauracionesEnCurso,
                                      [this] { emit restauracionTerminada(); });

    // A failure of the store itself goes to the caller and changes nothing.
    auto lectura = m_pasos->enLaMismaSesion(m_almacen.leer(kClaveDelToken));
    const Respuesta<std::optional<QString>> leido = co_await std::move(lectura);
    leido.relanzar();
    if (!leido.vigente() || generacion != m_generacion) co_return;
    const std::optional<QString> &guardado = *leido.siVigente();
    if (!guardado || guardado->isEmpty()) co_return;

    const QString token = *guardado;
    m_api.setAccessToken(token);
    auto pedido = m_pasos->enLaMismaSesion(m_api.get(QStringLiteral("/users/me")));
    const Respuesta<QJsonValue> r = co_await std::move(pedido);
    if (!r.vigente()) co_return;
    // Why the saved session could not be used; none when it was not asked (a sign-in came meanwhile).
    std::optional<QString> porQue;
    if (r.fallo()) porQue = r.error();
    if (!r.fallo() && generacion == m_generacion) {
        if (r.siVigente()->isObject()) {
            ponerUsuario(r.siVigente()->toObject());
            m_canal.conectar(token);
            emit changed();
            co_return;
        }
        porQue = QStringLiteral("La respuesta del servidor no es un usuario.");
    }
    if (porQue) qCInfo(lcAuth).noquote() << "No se pudo restaurar la sesión guardada:" << *porQue;

    if (generacion != m_generacion) {
        // A sign-in started meanwhile owns the session now: its token and user stay. Only our own
        // token is taken back from the client when nobody signed in with another one.
        if (!m_user && m_api.accessToken() == token) m_api.setAccessToken(std::nullopt);
        co_return;
    }

    // Whatever the failure, the saved sign-in is forgotten: the person signs in again.
    m_api.setAccessToken(std::nullopt);
    auto borrado = m_pasos->enLaMismaSesion(m_almacen.borrar(kClaveDelToken));
    const Respuesta<void> b = co_await std::move(borrado);
    if (b.fallo()) qCWarning(lcAuth).noquote() << "No se pudo borrar la sesión guardada:" << b.error();
}

namespace {
// A sign-in or sign-up reply read and its token kept in the protected store: the session to start.
QCoro::Task<Sesion> guardarSesion(AlmacenSeguro &almacen, QJsonValue reply) {
    Sesion sesion = leerSesion(reply);
    co_await almacen.escribir(AuthProvider::kClaveDelToken, sesion.token);
    co_return sesion;
}
} // namespace

void AuthProvider::iniciarRestauracion() {
    soltar(tryRestoreSession(), lcAuth, QStringLiteral("No se pudo leer la sesión guardada:"));
}

QCoro::Task<bool> AuthProvider::login(QString email, QString password) {
    return entrar(QStringLiteral("/auth/login"),
                  QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

QCoro::Task<bool> AuthProvider::registerTenant(QString businessName, QString nit, QString adminEmail,
                                               QString adminPassword, QString adminFullName) {
    QJsonObject body{{QStringLiteral("businessName"), businessName}};
    if (!nit.isEmpty()) body.insert(QStringLiteral("nit"), nit);
    body.insert(QStringLiteral("adminEmail"), adminEmail);
    body.insert(QStringLiteral("adminPassword"), adminPassword);
    body.insert(QStringLiteral("adminFullName"), adminFullName);
    return entrar(QStringLiteral("/auth/register-tenant"), std::move(body));
}

QCoro::Task<bool> AuthProvider::entrar(QString path, QJsonObject body) {
    const quint64 generacion = ++m_generacion;
    ++m_ingresosEnCurso;
    m_error.reset();
    emit changed();

    auto envio = m_pasos->enLaMismaSesion(m_api.post(path, body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    if (!r.vigente()) co_return false;
    std::exception_ptr fallo = r.fallo();
    // A superseded attempt's reply is neither read nor stored.
    if (!fallo && generacion == m_generacion) {
        auto guardado = m_pasos->enLaMismaSesion(guardarSesion(m_almacen, *r.siVigente()));
        const Respuesta<Sesion> g = co_await std::move(guardado);
        if (!g.vigente()) co_return false;
        fallo = g.fallo();
        if (!fallo && generacion == m_generacion) {
            m_api.setAccessToken(g.siVigente()->token);
            ponerUsuario(g.siVigente()->user);
            m_canal.conectar(g.siVigente()->token);
            --m_ingresosEnCurso;
            emit changed();
            co_return true;
        }
    }

    --m_ingresosEnCurso;
    if (fallo) {
        const QString mensaje = mensajeDeError(fallo);
        qCInfo(lcAuth).noquote() << path << "falló:" << mensaje;
        // A failure of a superseded attempt is not the person's current error.
        if (generacion == m_generacion) m_error = mensaje;
    }
    emit changed();
    co_return false;
}

QCoro::Task<void> AuthProvider::logout() {
    // First the store: if it refuses, the person stays signed in and the failure goes to the caller.
    auto borrado = m_pasos->enLaMismaSesion(m_almacen.borrar(kClaveDelToken));
    const Respuesta<void> r = co_await std::move(borrado);
    r.relanzar();
    if (!r.vigente()) co_return;
    ++m_generacion;
    m_api.setAccessToken(std::nullopt);
    m_canal.desconectar();
    m_user.reset();
    emit sesionCerrada();
    emit changed();
}

void AuthProvider::terminarSesionVencida(const QString &aviso) {
    if (!m_user) return;
    ++m_generacion;
    m_api.setAccessToken(std::nullopt);
    m_canal.desconectar();
    m_user.reset();
    // Ended as a sign-out is: every holder forgets this restaurant's data before anyone else
    // (perhaps of another restaurant) signs in at this computer.
    emit sesionCerrada();
    emit changed();
    emit avisoDeSesion(aviso);
    soltar(m_almacen.borrar(kClaveDelToken), lcAuth, QStringLiteral("No se pudo borrar la sesión vencida:"));
}

QCoro::Task<void> AuthProvider::refreshProfile() {
    if (!m_user) co_return;
    const quint64 generacion = m_generacion;
    auto pedido = m_pasos->enLaMismaSesion(m_api.get(QStringLiteral("/users/me")));
    const Respuesta<QJsonValue> r = co_await std::move(pedido);
    if (r.fallo()) {
        qCInfo(lcAuth).noquote() << "No se pudo actualizar el perfil:" << r.error();
        co_return;
    }
    // Signed out (or someone else signed in) while it ran: the reply belongs to no one.
    if (!r.vigente() || generacion != m_generacion || !m_user) co_return;
    if (!r.siVigente()->isObject()) {
        qCInfo(lcAuth) << "El perfil recibido no es un objeto; se conserva el anterior.";
        co_return;
    }
    ponerUsuario(r.siVigente()->toObject());
    emit changed();
}

QCoro::Task<void> AuthProvider::fijarSecciones(QStringList claves) {
    const quint64 generacion = m_generacion;
    // Built outside the co_await: GCC 12 miscompiles brace-initialised temporaries inside one.
    QJsonObject body;
    body.insert(QStringLiteral("claves"), QJsonArray::fromStringList(claves));
    auto pedido = m_pasos->enLaMismaSesion(m_api.patch(QStringLiteral("/users/me/secciones-fijadas"), body));
    const Respuesta<QJsonValue> r = co_await std::move(pedido);
    r.relanzar();
    if (!r.vigente()) co_return;
    const QJsonValue &reply = *r.siVigente();
    if (!reply.isObject()) throw DecodingException(QStringLiteral("La respuesta del servidor no es válida."));
    const QJsonValue guardadas = reply.toObject().value(QLatin1String("seccionesFijadas"));
    if (presente(guardadas) && !guardadas.isArray())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor no trae la lista de secciones fijadas."));
    // After a sign-out there is no user to pin for: building one from the reply alone would sign
    // a person in without a session.
    if (generacion != m_generacion || !m_user) co_return;
    QJsonObject nuevo = *m_user;
    nuevo.insert(QStringLiteral("seccionesFijadas"), QJsonArray::fromStringList(listaDeTextos(guardadas)));
    m_user = std::move(nuevo);
    emit changed();
}

QCoro::QmlTask AuthProvider::logoutDesdeQml() {
    return comoResultado(logout());
}

QCoro::QmlTask AuthProvider::fijarSeccionesDesdeQml(const QStringList &claves) {
    return comoResultado(fijarSecciones(claves));
}

QCoro::QmlTask AuthProvider::refreshProfileDesdeQml() {
    return comoResultado(refreshProfile());
}

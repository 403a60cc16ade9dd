/*
 * Keeps the open cash session of one branch and exchanges it with the server's "/cash-sessions"
 * paths. loadCurrent() runs its request through m_carga, open() and close() through m_escritura,
 * and each applies the reply to the held session only while that reply is still vigente.
 * getSummary(), getReport() and loadRecentSessions() return what they read and leave the held
 * state alone. A sign-out calls olvidar(), which clears both runners and the state.
 */
#include "features/cash_session/cash_session_provider.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <exception>
#include <utility>

namespace {

QCoro::Task<std::optional<CashSessionModel>> leerLaAbierta(ApiClient &api, QString branchId) {
    const QJsonValue reply = co_await api.get(CashSessionProvider::rutaDeLaAbierta(branchId));
    const QList<CashSessionModel> lista =
        leerLista<CashSessionModel>(reply, QStringLiteral("lista de cajas"), &CashSessionModel::fromJson);
    // An empty list is a normal answer: it becomes nullopt, which loadCurrent() stores as a drawer
    // known to be closed.
    if (lista.isEmpty()) co_return std::nullopt;
    co_return lista.first();
}

// The body is not a QJsonObject, which would sort the keys by name and lose the order in which
// open() and close() insert them.
QCoro::Task<CashSessionModel> abrirEnElServidor(ApiClient &api, ObjetoJsonOrdenado body) {
    const QJsonValue reply = co_await api.postEnOrden(QStringLiteral("/cash-sessions"), body);
    co_return CashSessionModel::fromJson(reply);
}

QCoro::Task<QJsonObject> cerrarEnElServidor(ApiClient &api, QString id, ObjetoJsonOrdenado body) {
    const QJsonValue reply =
        co_await api.postEnOrden(QStringLiteral("/cash-sessions/") + id + QStringLiteral("/close"), body);
    // A reply that is not an object becomes an empty one, so the close still counts as done.
    co_return reply.toObject();
}

} // namespace

CashSessionProvider::CashSessionProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("la caja")) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &CashSessionProvider::olvidar);
}

CashSessionProvider::~CashSessionProvider() = default;

QString CashSessionProvider::rutaDeLaAbierta(const QString &branchId) {
    return QStringLiteral("/cash-sessions?branchId=") + branchId + QStringLiteral("&status=OPEN");
}

QString CashSessionProvider::rutaDeExportacion(const QString &sessionId) {
    return QStringLiteral("/cash-sessions/") + sessionId + QStringLiteral("/report/export");
}

// The pieces' own notices are not passed on: the holder notifies once as a load starts and once as
// it ends, with its result already applied.
QCoro::Task<void> CashSessionProvider::loadCurrent(QString branchId) {
    // Done before the request, so the old branch's drawer is gone while the new one loads. A
    // reload of the same branch keeps showing what was known.
    if (branchId != m_branchId) {
        m_branchId = branchId;
        m_current.reset();
        m_conocida = false;
    }
    // Started before the signal, so that listeners of changed already find the load running.
    auto carga = m_carga.correr(leerLaAbierta(m_api, branchId));
    emit changed();
    Respuesta<std::optional<CashSessionModel>> r = co_await std::move(carga);
    // If branch A is asked for and then B, A's late reply is not vigente and neither replaces B's
    // drawer nor emits.
    if (r.vigente()) {
        // A failure leaves m_current and m_conocida as they were, but changed is still emitted,
        // since the load has ended.
        if (!r.fallo()) {
            m_current = std::move(*r.siVigente());
            m_conocida = true;
        }
        emit changed();
    }
    // Comes last because it may throw: the state and the signal must be settled before the failure
    // reaches the caller.
    r.relanzar();
}

QCoro::Task<CashSessionModel> CashSessionProvider::open(QString branchId,
                                                        std::optional<DesgloseDeCaja> breakdown,
                                                        std::optional<double> amount) {
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("branchId"), branchId);
    // The test is on the optional, not on its value, so an amount of 0 is sent.
    if (amount) body.insert(QStringLiteral("openingAmount"), *amount);
    if (breakdown && !breakdown->isEmpty())
        body.insert(QStringLiteral("openingBreakdown"), desgloseAJson(*breakdown));

    auto envio = m_escritura.correr(abrirEnElServidor(m_api, std::move(body)));
    Respuesta<CashSessionModel> r = co_await std::move(envio);
    // A failed open throws here, before the held drawer is touched.
    r.relanzar();
    // After a sign-out the caller still gets the new session, but it is not kept here.
    if (r.vigente()) {
        // A load still on its way was asked before this session existed.
        m_carga.limpiar();
        m_branchId = branchId;
        m_current = *r.siVigente();
        m_conocida = true;
        emit changed();
    }
    co_return std::move(r).entregar();
}

QCoro::Task<CashSessionProvider::Cierre> CashSessionProvider::close(std::optional<DesgloseDeCaja> breakdown,
                                                                    std::optional<double> amount,
                                                                    QString sesionEsperada) {
    if (!m_current) throw AppException(QStringLiteral("No hay una caja abierta"));
    if (!sesionEsperada.isEmpty() && m_current->id() != sesionEsperada)
        throw AppException(QStringLiteral("La caja abierta ya no es la que estabas contando"));

    // Copied because m_current can be replaced or emptied while the reply is awaited.
    const QString id = m_current->id();
    ObjetoJsonOrdenado body;
    if (amount) body.insert(QStringLiteral("countedClosingAmount"), *amount);
    if (breakdown && !breakdown->isEmpty())
        body.insert(QStringLiteral("closingBreakdown"), desgloseAJson(*breakdown));

    auto envio = m_escritura.correr(cerrarEnElServidor(m_api, id, std::move(body)));
    Respuesta<QJsonObject> r = co_await std::move(envio);
    r.relanzar();
    // Only the session that was closed is dropped: if "a" was being closed and a load has
    // meanwhile put "b" in place, "b" stays. m_conocida is left as it is, so the drawer then reads
    // as closed, not unknown.
    if (r.vigente() && m_current && m_current->id() == id) {
        m_current.reset();
        emit changed();
    }
    // The id goes back with the result because m_current may be empty by now.
    co_return Cierre{std::move(r).entregar(), id};
}

QCoro::Task<CashSessionSummaryModel> CashSessionProvider::getSummary(QString sessionId) {
    ApiClient &api = m_api;
    const QJsonValue reply =
        co_await api.get(QStringLiteral("/cash-sessions/") + sessionId + QStringLiteral("/summary"));
    co_return CashSessionSummaryModel::fromJson(reply);
}

QCoro::Task<QJsonObject> CashSessionProvider::getReport(QString sessionId) {
    ApiClient &api = m_api;
    const QJsonValue reply =
        co_await api.get(QStringLiteral("/cash-sessions/") + sessionId + QStringLiteral("/report"));
    // toObject() would turn a list or null into an empty object, and the report would then be
    // drawn as dashes instead of failing.
    if (!reply.isObject())
        fallarLectura(QStringLiteral("informe de caja"), QStringLiteral("no es un objeto"));
    co_return reply.toObject();
}

QCoro::Task<QList<CashSessionModel>> CashSessionProvider::loadRecentSessions(QString branchId) {
    ApiClient &api = m_api;
    const QJsonValue reply = co_await api.get(QStringLiteral("/cash-sessions?branchId=") + branchId);
    co_return leerLista<CashSessionModel>(reply, QStringLiteral("lista de cajas"),
                                          &CashSessionModel::fromJson);
}

void CashSessionProvider::olvidar() {
    // Both runners are cleared along with the state; otherwise a reply still on its way could put
    // the previous session's drawer back.
    m_carga.limpiar();
    m_escritura.limpiar();
    m_current.reset();
    m_branchId.clear();
    m_conocida = false;
    emit changed();
}

#include "features/cash_session/cash_session_provider.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <QPointer>
#include <exception>
#include <utility>

CashSessionProvider::CashSessionProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &CashSessionProvider::olvidar);
}

CashSessionProvider::~CashSessionProvider() = default;

QString CashSessionProvider::rutaDeLaAbierta(const QString &branchId) {
    return QStringLiteral("/cash-sessions?branchId=") + branchId + QStringLiteral("&status=OPEN");
}

QString CashSessionProvider::rutaDeExportacion(const QString &sessionId) {
    return QStringLiteral("/cash-sessions/") + sessionId + QStringLiteral("/report/export");
}

QCoro::Task<void> CashSessionProvider::loadCurrent(QString branchId) {
    QPointer<CashSessionProvider> self(this);
    ApiClient &api = m_api;
    const quint64 carga = ++m_carga;
    const quint64 sesion = m_sesion;
    if (branchId != m_branchId) {
        m_branchId = branchId;
        m_current.reset();
        m_conocida = false;
    }
    m_loading = true;
    m_errorDeCarga.clear();
    emit changed();

    std::exception_ptr fallo;
    std::optional<CashSessionModel> abierta;
    try {
        const QJsonValue reply = co_await api.get(rutaDeLaAbierta(branchId));
        const QList<CashSessionModel> lista =
            leerLista<CashSessionModel>(reply, QStringLiteral("lista de cajas"), &CashSessionModel::fromJson);
        if (!lista.isEmpty()) abierta = lista.first();
    } catch (...) {
        fallo = std::current_exception();
    }

    if (!self || sesion != m_sesion || carga != m_carga) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    m_loading = false;
    if (fallo) {
        m_errorDeCarga = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudo cargar la caja:" << m_errorDeCarga;
    } else {
        m_current = std::move(abierta);
        m_conocida = true;
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<CashSessionModel> CashSessionProvider::open(QString branchId,
                                                        std::optional<DesgloseDeCaja> breakdown,
                                                        std::optional<double> amount) {
    QPointer<CashSessionProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("branchId"), branchId);
    if (amount) body.insert(QStringLiteral("openingAmount"), *amount);
    if (breakdown && !breakdown->isEmpty())
        body.insert(QStringLiteral("openingBreakdown"), desgloseAJson(*breakdown));

    const QJsonValue reply = co_await api.postEnOrden(QStringLiteral("/cash-sessions"), body);
    CashSessionModel nueva = CashSessionModel::fromJson(reply);
    if (self && sesion == m_sesion) {
        // A load still on its way was asked before this session existed.
        ++m_carga;
        m_loading = false;
        m_branchId = branchId;
        m_current = nueva;
        m_conocida = true;
        m_errorDeCarga.clear();
        emit changed();
    }
    co_return nueva;
}

QCoro::Task<CashSessionProvider::Cierre> CashSessionProvider::close(std::optional<DesgloseDeCaja> breakdown,
                                                                    std::optional<double> amount,
                                                                    QString sesionEsperada) {
    if (!m_current) throw AppException(QStringLiteral("No hay una caja abierta"));
    if (!sesionEsperada.isEmpty() && m_current->id() != sesionEsperada)
        throw AppException(QStringLiteral("La caja abierta ya no es la que estabas contando"));

    QPointer<CashSessionProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const QString id = m_current->id();
    ObjetoJsonOrdenado body;
    if (amount) body.insert(QStringLiteral("countedClosingAmount"), *amount);
    if (breakdown && !breakdown->isEmpty())
        body.insert(QStringLiteral("closingBreakdown"), desgloseAJson(*breakdown));

    const QJsonValue reply =
        co_await api.postEnOrden(QStringLiteral("/cash-sessions/") + id + QStringLiteral("/close"), body);
    if (self && sesion == m_sesion && m_current && m_current->id() == id) {
        m_current.reset();
        emit changed();
    }
    co_return Cierre{reply.toObject(), id};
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
    ++m_sesion;
    ++m_carga;
    m_current.reset();
    m_branchId.clear();
    m_conocida = false;
    m_loading = false;
    m_errorDeCarga.clear();
    emit changed();
}

#include "features/reservations/reservations_provider.h"

#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <utility>

ReservationsProvider::ReservationsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &ReservationsProvider::limpiar);
}

ReservationsProvider::~ReservationsProvider() = default;

ReservationsProvider *ReservationsProvider::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ReservationsProvider>();
}

QString ReservationsProvider::rutaDeCarga(const QString &branchId, const std::optional<QDateTime> &from,
                                          const std::optional<QDateTime> &to) {
    QList<std::pair<QString, QString>> pares{{QStringLiteral("branchId"), branchId}};
    if (from) pares.push_back({QStringLiteral("from"), instanteParaElServidor(*from)});
    if (to) pares.push_back({QStringLiteral("to"), instanteParaElServidor(*to)});
    QStringList partes;
    for (const auto &[clave, valor] : std::as_const(pares))
        partes << clave + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
    return QStringLiteral("/reservations?") + partes.join(QLatin1Char('&'));
}

QCoro::Task<void> ReservationsProvider::loadForBranch(QString branchId, std::optional<QDateTime> from,
                                                      std::optional<QDateTime> to) {
    QPointer<ReservationsProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    ++m_cargasEnCurso;
    emit changed();

    std::exception_ptr fallo;
    QList<ReservationModel> nuevas;
    try {
        const QJsonValue reply = co_await api.get(rutaDeCarga(branchId, from, to));
        nuevas = leerLista<ReservationModel>(reply, QStringLiteral("lista de reservas"),
                                             &ReservationModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }

    if (!self || sesion != m_sesion) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    --m_cargasEnCurso;
    if (fallo) {
        qCInfo(lcApi).noquote() << "No se pudieron cargar las reservas:" << mensajeDeError(fallo);
    } else {
        m_filas.reemplazar(std::move(nuevas));
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

void ReservationsProvider::limpiar() {
    ++m_sesion;
    m_filas.reemplazar({});
    m_cargasEnCurso = 0;
    emit changed();
}

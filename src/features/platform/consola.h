#pragma once
#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/net/api_client.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>

// What the platform operator's two pages share.
Q_DECLARE_LOGGING_CATEGORY(lcConsola)

namespace consola {

// What both pages say when the server does not answer.
inline const QString kSinConexion = QStringLiteral("No hay conexión con el servidor.");

inline const QString kSinServidor = QStringLiteral("El servidor no está disponible.");

// Awaits `llamada`, a request of `api`'s: no answer fails as a NetworkException that says
// kSinConexion; any other failure as it came.
template <class T> QCoro::Task<T> pedir(QPointer<ApiClient> api, QCoro::Task<T> llamada) {
    auto espera = llamarPara<T>(QPointer<QObject>(api.data()), std::move(llamada));
    Respuesta<T> r = co_await std::move(espera);
    if (esFalloDe<NetworkException>(r.fallo)) throw NetworkException(kSinConexion);
    if (r.fallo) std::rethrow_exception(r.fallo);
    if (!r.valor) throw AppException(kSinServidor);
    co_return std::move(*r.valor);
}

// GET `ruta` through pedir; without a client, kSinServidor.
QCoro::Task<QJsonValue> leer(QPointer<ApiClient> api, QString ruta);

} // namespace consola

#pragma once
#include "core/app_exceptions.h"
#include "core/net/api_client.h"

#include <QCoro/QCoroTask>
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

// Awaits `llamada`, a request to the server: no answer fails as a NetworkException that says
// kSinConexion; any other failure as it came. It touches no owner, so it needs no piece.
template <class T> QCoro::Task<T> pedir(QCoro::Task<T> llamada) {
    try {
        co_return co_await std::move(llamada);
    } catch (const NetworkException &) {
    }
    throw NetworkException(kSinConexion);
}

// GET `ruta` through pedir; without a client, kSinServidor.
QCoro::Task<QJsonValue> leer(QPointer<ApiClient> api, QString ruta);

} // namespace consola

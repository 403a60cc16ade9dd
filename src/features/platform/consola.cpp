/*
 * Reads JSON with a GET sent through pedir, failing with kSinServidor when there is no client to
 * ask.
 */
#include "features/platform/consola.h"

Q_LOGGING_CATEGORY(lcConsola, "fogonaro.consola")

namespace consola {

QCoro::Task<QJsonValue> leer(QPointer<ApiClient> api, QString ruta) {
    if (!api) throw AppException(kSinServidor);
    auto pedido = pedir<QJsonValue>(api->get(std::move(ruta)));
    co_return co_await std::move(pedido);
}

} // namespace consola

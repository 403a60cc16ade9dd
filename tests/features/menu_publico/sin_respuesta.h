#pragma once
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "support/await_task.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"

#include <QJsonObject>
#include <QString>

// The connection's own words for a save of the public menu that gets no answer, as any request meets
// them: with the server gone (the address points at nothing from then on) or with the reply dropped
// after the request (scripted twice: once for this probe, once for the page's own save).
inline QString palabrasSinRespuesta(TestBackend &b, bool servidorIdo) {
    ApiClient sonda;
    if (servidorIdo) {
        ServerAddress::set(direccionSinServidor());
        return esperar(sonda.get(QStringLiteral("/menu-publico"))).mensaje();
    }
    b.script({{"method", "PUT"}, {"path", "/menu-publico"}, {"drop", true}, {"times", 2}});
    return esperar(sonda.put(QStringLiteral("/menu-publico"), QJsonObject{})).mensaje();
}

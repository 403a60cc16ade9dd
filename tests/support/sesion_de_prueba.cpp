/*
 * Builds a new AuthProvider for each case over a reseeded back end, a client without a token, an
 * empty store and an empty call record, so what a case finds there comes from its own session. No
 * application root takes part.
 */
#include "support/sesion_de_prueba.h"

#include "core/net/server_address.h"
#include "support/await_task.h"

#include <QTest>

using namespace std::chrono_literals;

QJsonObject SesionDePrueba::sesionDe(const QString &email) {
    // Asks the server directly, so neither the provider nor the store takes part.
    return b.control("POST", QStringLiteral("/__test/token"), QJsonObject{{"email", email}}).toObject();
}

QJsonArray SesionDePrueba::pedidos(const QString &method, const QString &path) {
    return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
}

QString SesionDePrueba::guardado() const {
    // The default tells a missing token from one stored as empty text.
    return almacen.valores.value(kClave, QStringLiteral("<nada>"));
}

bool SesionDePrueba::seEscribio() const {
    return !almacen.operaciones.filter(QStringLiteral("escribir:")).isEmpty();
}

void SesionDePrueba::entrarComo(const QJsonObject &user, const QString &token) {
    // The scripted reply stands in for the server's own check, so the address and password sent
    // below are mere filler.
    b.script({{"method", "POST"},
              {"path", "/auth/login"},
              {"status", 200},
              {"body", QJsonObject{{"accessToken", token}, {"user", user}}},
              {"times", 1}});
    QVERIFY(esperar(auth->login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
}

void SesionDePrueba::signedOutAndUntouched() {
    QVERIFY(!auth->user());
    QVERIFY(!api.accessToken());
    QVERIFY(canal.llamadas.isEmpty());
}

void SesionDePrueba::initTestCase() {
    QVERIFY2(b.start(), qPrintable(b.error()));
}

void SesionDePrueba::init() {
    b.reset();
    ServerAddress::set(b.address());
    api.setAccessToken(std::nullopt);
    api.setTimeLimits(8s, 60s);
    canal.llamadas.clear();
    almacen = AlmacenEnMemoria();
    auth = std::make_unique<AuthProvider>(api, canal, almacen);
}

void SesionDePrueba::cleanup() {
    auth.reset();
}

#pragma once
// What the tests of the session stand on: the fake back end, a REST client of the test's own, the
// protected store held in memory and the realtime channel recorded, and a new AuthProvider over
// them for every case. A test class derives from it and declares only its cases.
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <memory>

class SesionDePrueba : public QObject {
    Q_OBJECT

protected:
    // Where the protected store keeps the session's token.
    static inline const QString kClave = QStringLiteral("access_token");
    static inline const QString kAdmin = QStringLiteral("admin@demo.fogonaro.co");
    static inline const QString kCajero = QStringLiteral("cajero@demo.fogonaro.co");
    static inline const QString kClaveDemo = QStringLiteral("demo1234");

    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;

    // A session the server knows: {accessToken, user}.
    QJsonObject sesionDe(const QString &email);
    QJsonArray pedidos(const QString &method, const QString &path);
    // The token in the protected store, or "<nada>".
    [[nodiscard]] QString guardado() const;
    [[nodiscard]] bool seEscribio() const;
    // A sign-in whose reply carries exactly this user object.
    void entrarComo(const QJsonObject &user, const QString &token = QStringLiteral("tok-guion"));
    void signedOutAndUntouched();

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

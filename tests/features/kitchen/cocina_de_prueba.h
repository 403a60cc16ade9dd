#pragma once
// What the kitchen display's tests stand on: a whole root over fakes of the machine, signed in as the
// cook of the demo restaurant with the branch "Centro" chosen and its realtime room joined; a waiter
// of the same restaurant who sends orders through a REST client of the test's own; and a kitchen
// printer on loopback that keeps every ticket it is sent.
#include "app/fogonaro_app.h"
#include "app/root_state.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/orders/orders_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

inline const QString kCocinero = QStringLiteral("cocina@demo.fogonaro.co");
inline const QString kCentro = QStringLiteral("branch-centro");
inline const QString kClaveDeCocina = QStringLiteral("printer.kitchen");

// A network printer on loopback. Each connection is one ticket, kept once the client closes it.
class ImpresoraDePrueba : public QObject {
public:
    QTcpServer servidor;
    QList<QByteArray> tickets;

    bool escuchar(quint16 puerto = 0) {
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                auto *bytes = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [s, bytes] { bytes->append(s->readAll()); });
                connect(s, &QTcpSocket::disconnected, this, [this, s, bytes] {
                    bytes->append(s->readAll());
                    tickets << *bytes;
                    delete bytes;
                    s->deleteLater();
                });
            }
        });
        return servidor.listen(QHostAddress::LocalHost, puerto);
    }
    [[nodiscard]] quint16 puerto() const { return servidor.serverPort(); }

    // The kitchen setting as the printer settings screen stores it.
    static QString ajuste(quint16 puerto, const QString &host = QStringLiteral("127.0.0.1")) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"transport", "network"},
                                                           {"host", host},
                                                           {"port", puerto},
                                                           {"windowsPrinterName", QJsonValue()},
                                                           {"paperWidthMm", 80}})
                                     .toJson(QJsonDocument::Compact));
    }
};

// The text lines of a ticket, as the printer prints them: the bytes after each "FS ." up to the line
// feed (style commands come before it).
inline QStringList lineasDelTicket(const QByteArray &ticket) {
    QStringList out;
    qsizetype desde = 0;
    while ((desde = ticket.indexOf("\x1c\x2e", desde)) >= 0) {
        desde += 2;
        const qsizetype fin = ticket.indexOf('\n', desde);
        if (fin < 0) break;
        out << QString::fromLatin1(ticket.mid(desde, fin - desde));
        desde = fin + 1;
    }
    return out;
}

class CocinaDePrueba {
public:
    TestBackend &b;
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<FogonaroApp> app;
    PreferenciasEnMemoria *preferencias = nullptr;
    ConectividadFalsa *red = nullptr;
    ApiClient mesero;

    explicit CocinaDePrueba(TestBackend &backend) : b(backend) {}

    // A new root, the cook signed in, "Centro" chosen and its room joined through the root screen's
    // wiring, so events reach the orders before any display.
    bool arrancar(const QString &email = kCocinero) {
        carpeta = std::make_unique<QTemporaryDir>();
        Plataforma p = plataformaDePrueba(*carpeta);
        preferencias = static_cast<PreferenciasEnMemoria *>(p.preferencias.get());
        p.conectividad = [this] {
            auto c = std::make_unique<ConectividadFalsa>(true);
            red = c.get();
            return c;
        };
        app = std::make_unique<FogonaroApp>(std::move(p));
        // Built first, as main() does: it joins the branch's room and forwards its events.
        [[maybe_unused]] RootState &raiz = app->rootState();
        if (!esperar(app->get<AuthProvider>()->login(email, kClaveDemo)).valor.value_or(false)) return false;
        if (!esperar(app->get<TenantSettingsProvider>()->load()).ok()) return false;
        if (!esperar(app->get<BranchProvider>()->loadBranches()).ok()) return false;
        app->get<BranchProvider>()->selectBranch(kCentro);
        if (!QTest::qWaitFor([&] { return enLaSala(); }, 20000)) return false;
        mesero.setAccessToken(b.token(kMesero));
        return true;
    }
    void parar() {
        app.reset();
        carpeta.reset();
        preferencias = nullptr;
        red = nullptr;
    }

    // The cook's realtime connection is in the room of "Centro".
    bool enLaSala() {
        const QString token = app->api().accessToken().value_or(QString());
        for (const QJsonValue &s : b.sockets())
            if (s[QStringLiteral("token")].toString() == token &&
                s[QStringLiteral("rooms")].toArray().contains(QStringLiteral("branch:branch-centro")))
                return true;
        return false;
    }

    OrdersProvider &orders() { return *app->get<OrdersProvider>(); }

    // The waiter sends an order; its reply.
    QJsonObject pedir(const QJsonObject &datos, const QJsonArray &lineas) {
        QJsonObject body = datos;
        body.insert(QStringLiteral("branchId"), kCentro);
        body.insert(QStringLiteral("clientRequestId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        body.insert(QStringLiteral("lines"), lineas);
        auto r = esperar(mesero.post(QStringLiteral("/orders"), body));
        return r.valor.value_or(QJsonValue()).toObject();
    }
    // The waiter adds lines to an order; the lines the server made.
    QJsonArray agregar(const QString &orderId, const QJsonArray &lineas) {
        auto r = esperar(mesero.post(QStringLiteral("/orders/") + orderId + QStringLiteral("/lines"),
                                     {{"lines", lineas}}));
        return r.valor.value_or(QJsonValue()).toArray();
    }
    static QJsonObject linea(const char *producto, int cantidad, const QString &notas = {}) {
        QJsonObject l{{"productId", QString::fromLatin1(producto)},
                      {"quantity", cantidad},
                      {"clientRequestId", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        if (!notas.isEmpty()) l.insert(QStringLiteral("notes"), notas);
        return l;
    }
    // Moves an order to another moment, as if it had been taken then.
    void fechar(const QString &orderId, const QDateTime &cuando) {
        b.control("PATCH", QStringLiteral("/__test/orders/") + orderId,
                  QJsonObject{{"createdAt", cuando.toUTC().toString(Qt::ISODateWithMs)}});
    }
    void ponerImpresora(const QString &ajuste) { preferencias->ponerTexto(kClaveDeCocina, ajuste); }
};

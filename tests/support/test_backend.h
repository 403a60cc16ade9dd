#pragma once
// The fake back end (tests/backend) run as a child process on a free loopback port, with blocking
// helpers for its test-control API. Each test binary gets its own server, so tests run in parallel
// and a test may kill and restart it.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <memory>

class TestBackend {
public:
    TestBackend() = default;
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    // Starts the server; port 0 picks a free one. Returns false (with a reason in error()) on failure,
    // or when it has not said where it listens within `limiteMs` (a loaded machine can take long to
    // load node and the fixture; a server that dies ends the wait at once).
    bool start(int port = 0, int limiteMs = 60000);
    void stop();
    // SIGKILL: a server that dies without closing its connections.
    void kill();
    [[nodiscard]] bool running() const;
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString error() const { return m_error; }
    // The REST root the client is pointed at, e.g. http://127.0.0.1:PORT/api
    [[nodiscard]] QString address() const;
    [[nodiscard]] QString root() const;

    // Test-control API (blocking, with its own event loop); a call unanswered within the limit (10 s
    // unless set) is given up with a warning.
    void setControlTimeout(int ms) { m_limiteDeControlMs = ms; }
    QJsonValue control(const QByteArray &method, const QString &path, const QJsonValue &body = {});
    // Scripts a reply and answers its id. A script with `hold: true` (or, passing through, `holdReply:
    // true`) keeps what it caught until release(id): where the order of two replies matters the test
    // releases them in that order instead of giving one a longer delay.
    QString script(const QJsonObject &reply) {
        return control("POST", QStringLiteral("/__test/script"), reply).toObject().value("id").toString();
    }
    // Lets what a holding script keeps go on now; answers how many requests it let go.
    int release(const QString &scriptId) {
        return control("POST", QStringLiteral("/__test/scripts/%1/release").arg(scriptId))
            .toObject()
            .value("released")
            .toInt();
    }
    // How many requests a holding script keeps now: QTRY_COMPARE(b.held(id), 1) waits for one to arrive.
    [[nodiscard]] int held(const QString &scriptId) {
        return control("GET", QStringLiteral("/__test/scripts/%1/held").arg(scriptId))
            .toObject()
            .value("held")
            .toInt();
    }
    [[nodiscard]] QJsonArray requests(const QString &query = {});
    void clearRequests() { control("DELETE", QStringLiteral("/__test/requests")); }
    void reset() { control("POST", QStringLiteral("/__test/reset"), QJsonObject{}); }
    // Until the next reset, the signed-in user is answered with only the keys the client reads: no
    // "tenantId", as a server of other developers may send it.
    void soloLasClavesDelUsuario() {
        control("PUT", QStringLiteral("/__test/user-record"),
                QJsonObject{{QStringLiteral("keys"), "minimas"}});
    }
    [[nodiscard]] QString token(const QString &email);
    int emitEvent(const QString &event, const QJsonValue &payload, const QString &branchId = {});
    [[nodiscard]] QJsonArray sockets();
    [[nodiscard]] QJsonObject state();

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    // A loaded sanitizer build can take seconds to answer; an empty answer would fail the test
    // somewhere far from here.
    int m_limiteDeControlMs = 30000;
    QString m_error;
};

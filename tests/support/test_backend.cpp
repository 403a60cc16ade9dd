/*
 * Runs the fake back end as a Node child process and talks to it over loopback HTTP. start learns
 * the port from the child's output, and root and address are built from it, so they are of use
 * only after a start that returned true. The test queries all go through control, which blocks in
 * a local event loop until the answer arrives or the time runs out.
 */
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#ifndef FOGONARO_BACKEND_DIR
#error "FOGONARO_BACKEND_DIR must point at tests/backend"
#endif

TestBackend::~TestBackend() {
    stop();
}

bool TestBackend::start(int port) {
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(QStringLiteral(FOGONARO_BACKEND_DIR));
    // The child's error output goes straight to the test's own, while standard output stays piped
    // for the port line read below.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("node"),
                     {QStringLiteral("server.js"), QStringLiteral("--port"), QString::number(port),
                      QStringLiteral("--host"), QStringLiteral("127.0.0.1")});
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("node did not start: ") + m_process->errorString();
        return false;
    }
    QByteArray out;
    QDeadlineTimer deadline(60000); // node starts slowly beside a dozen sanitizer builds
    while (!deadline.hasExpired()) {
        // At least 1 ms is waited, as the deadline can pass between the loop's check and this
        // call. A wait that brings nothing ends the loop only if the child is gone.
        if (!m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_process->state() != QProcess::Running) break;
            continue;
        }
        out += m_process->readAllStandardOutput();
        const qsizetype at = out.indexOf("FOGONARO_BACKEND_LISTENING ");
        if (at >= 0) {
            const qsizetype end = out.indexOf('\n', at);
            // Output can arrive in pieces, so the number is taken only once its line is complete;
            // otherwise "51" could be read from a port 5123.
            if (end < 0) continue;
            // The marker is 27 characters long with its space. With the marker at 0 and port 5123,
            // the newline is at 31 and mid(27, 4) gives "5123".
            m_port = out.mid(at + 27, end - at - 27).trimmed().toInt();
            return m_port > 0;
        }
    }
    m_error = QStringLiteral("the back end did not report its port: ") + QString::fromUtf8(out);
    return false;
}

void TestBackend::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // The child gets 5 seconds to leave by itself before it is killed, so none outlives the
        // test.
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

void TestBackend::kill() {
    if (!m_process) return;
    // Unlike stop, this gives the child no chance to close down. The port is kept, so address
    // still points to where the server was.
    m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
}

bool TestBackend::running() const {
    return m_process && m_process->state() == QProcess::Running;
}

QString TestBackend::root() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}
QString TestBackend::address() const {
    return root() + QStringLiteral("/api");
}

QJsonValue TestBackend::control(const QByteArray &method, const QString &path, const QJsonValue &body) {
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(root() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QByteArray bytes;
    // Any body that is neither an object nor an array, such as null, is sent as empty bytes.
    if (body.isObject())
        bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        bytes = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, bytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A loaded sanitizer build can take seconds to answer; an empty answer would fail the test
    // somewhere far from here.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // Waiting for a reply that has already finished would miss its signal and last until the timer
    // fires.
    if (!reply->isFinished()) loop.exec();
    const QByteArray answer = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        qWarning("control %s %s failed: %s %s", method.constData(), qPrintable(path),
                 qPrintable(reply->errorString()), answer.constData());
    delete reply;
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    // Anything else, an empty answer included, comes back as null, which the callers' toObject and
    // toArray turn into empty values.
    return {};
}

QJsonArray TestBackend::requests(const QString &query) {
    return control("GET", QStringLiteral("/__test/requests") + (query.isEmpty() ? QString() : "?" + query))
        .toArray();
}

QString TestBackend::token(const QString &email) {
    return control("POST", QStringLiteral("/__test/token"), QJsonObject{{"email", email}})
        .toObject()
        .value("accessToken")
        .toString();
}

int TestBackend::emitEvent(const QString &event, const QJsonValue &payload, const QString &branchId) {
    QJsonObject body{{"event", event}, {"payload", payload}};
    // The branch is left out of the body when none is given, rather than sent as empty text.
    if (!branchId.isEmpty()) body.insert("branchId", branchId);
    return control("POST", QStringLiteral("/__test/emit"), body).toObject().value("delivered").toInt();
}

QJsonArray TestBackend::sockets() {
    return control("GET", QStringLiteral("/__test/sockets")).toArray();
}
QJsonObject TestBackend::state() {
    return control("GET", QStringLiteral("/__test/state")).toObject();
}

/*
 * Fills the outbox through the root's own database and engine to reach the states the sync screens
 * show. encolarRechazado signs in for a single drain and signs out again. init empties the queue
 * once the engine is idle, and cleanup brings back a table that a case put aside, because the root
 * and its file serve the next case too.
 */
#include "support/pantallas_de_sincronizacion.h"

#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace std::chrono_literals;

namespace {

QString lineas(const QString &crid) {
    const QJsonObject o{
        {"lines",
         QJsonArray{QJsonObject{{"productId", "prod-gaseosa"}, {"quantity", 1}, {"clientRequestId", crid}}}}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString pedido(const QString &id) {
    const QJsonObject o{{"clientRequestId", id},
                        {"branchId", "branch-centro"},
                        {"channel", "COUNTER"},
                        {"lines", QJsonArray{}}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

// Listening on port 0 lets the system pick a free port. Once the probe closes, connections to it
// are refused for as long as no other program takes it. If not even the probe can listen, the
// address is empty.
QString PantallasDeSincronizacion::servidorCaido() {
    QTcpServer sonda;
    if (!sonda.listen(QHostAddress::LocalHost, 0)) return {};
    const quint16 puerto = sonda.serverPort();
    sonda.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(puerto);
}

void PantallasDeSincronizacion::conSesion() {
    root->api().setAccessToken(b.token(kCajero));
    sync().setUsuario(kDelCajero);
}

void PantallasDeSincronizacion::sinSesion() {
    root->api().setAccessToken(std::nullopt);
    sync().setUsuario(std::nullopt);
}

void PantallasDeSincronizacion::encolar(const QString &id, const SelloDeCola &sello) {
    auto r = esperar(db().enqueue(id, QStringLiteral("createOrder"), pedido(id), std::nullopt, sello));
    QVERIFY2(r.ok(), qPrintable(r.mensaje()));
}

void PantallasDeSincronizacion::encolarLineas(const QString &id, const QString &target) {
    // The entry and its line carry different ids: for "AL" the line's clientRequestId is "AL-l".
    auto r = esperar(db().enqueue(id, QStringLiteral("addLines"), lineas(id + "-l"), target, kDelCajero));
    QVERIFY2(r.ok(), qPrintable(r.mensaje()));
}

void PantallasDeSincronizacion::encolarDosRestaurantes() {
    // The refused order has to come first, because encolarRechazado drains the queue: with B
    // already waiting, that drain could send B as well.
    encolarRechazado(QStringLiteral("A"), kRechazo);
    encolar(QStringLiteral("O"), kDeOtro);
    encolarLineas(QStringLiteral("AL"), QStringLiteral("local-A"));
    encolar(QStringLiteral("B"));
}

void PantallasDeSincronizacion::encolarRechazado(const QString &id, const QString &mensaje) {
    encolar(id);
    // The refusal is scripted for one request, so it belongs to the first POST to /orders; an
    // order queued earlier and still to be sent could take it instead.
    b.script({{"method", "POST"},
              {"path", "/orders"},
              {"status", 400},
              {"times", 1},
              {"body", QJsonObject{{"message", mensaje}}}});
    conSesion();
    // The drain itself must succeed: a refused order is an outcome for its entry, not a failure of
    // the run through the queue.
    QVERIFY(esperar(sync().drain()).ok());
    sinSesion();
}

QStringList PantallasDeSincronizacion::estados() {
    QStringList out;
    // A read that fails counts as an empty outbox. value_or returns a list of its own, which the
    // loop keeps alive after the awaited result is gone.
    for (const OutboxEntry &e : esperar(db().allEntries()).valor.value_or(QVector<OutboxEntry>()))
        out << e.id() + QLatin1Char('=') + e.status();
    return out;
}

int PantallasDeSincronizacion::pedidosEnviados() {
    return b.requests(QStringLiteral("method=POST&path=/orders")).size();
}

void PantallasDeSincronizacion::apartarLaCola(bool apartar) {
    // A second connection changes the file while the root keeps its own. Renaming keeps the rows,
    // so passing false brings the queue back with its entries.
    SQLite::Database otra(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
    otra.exec(apartar ? "ALTER TABLE outbox_entries RENAME TO outbox_aparte"
                      : "ALTER TABLE outbox_aparte RENAME TO outbox_entries");
}

bool PantallasDeSincronizacion::colaApartada() {
    SQLite::Database otra(db().filePath().toStdString(), SQLite::OPEN_READONLY);
    return otra.tableExists("outbox_aparte");
}

void PantallasDeSincronizacion::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    cargarIconos();
    cargarFuentes();
    QVERIFY2(b.start(), qPrintable(b.error()));
    root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
}

void PantallasDeSincronizacion::cleanupTestCase() {
    root.reset();
}

void PantallasDeSincronizacion::init() {
    b.reset();
    ServerAddress::set(b.address());
    // Without a session nothing is sent, even when the window coming to the front asks for it.
    sinSesion();
    root->api().setTimeLimits(3s, 30s);
    // A drain begun in the previous case may still be under way, and its entries should not be
    // discarded while it works on them.
    QTRY_VERIFY(!sync().running());
    auto todas = esperar(db().allEntries());
    QVERIFY2(todas.ok(), qPrintable(todas.mensaje()));
    for (const OutboxEntry &e : *todas.valor)
        QVERIFY(esperar(db().discardEntry(e.id())).ok());
}

void PantallasDeSincronizacion::cleanup() {
    // Also covers a case that failed before putting the table back; the next init could not list
    // the entries without it.
    if (colaApartada()) apartarLaCola(false);
}

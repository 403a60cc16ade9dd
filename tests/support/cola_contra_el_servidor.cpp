/*
 * Queues changes in a real outbox, lets the engine send them to the fake server, and reads both
 * sides back for comparison. The server is started once per class; init() then empties it and
 * builds the client, database and engine that the helpers share. A case queues with encolar(),
 * sends with drenar(), and looks at what the server holds by clientRequestId and at what is left
 * in the outbox.
 */
#include "support/cola_contra_el_servidor.h"

#include "core/net/server_address.h"
#include "support/await_task.h"

#include <QJsonDocument>
#include <QTest>

// The line's own id is derived from the order's: "A" gives "A-l0", so the line can be traced in
// the server's state as well.
QJsonObject ColaContraElServidor::pedido(const QString &crid, const QString &branchId) {
    return {{"branchId", branchId},
            {"channel", "TAKEOUT"},
            {"clientRequestId", crid},
            {"lines", QJsonArray{QJsonObject{{"productId", "prod-gaseosa"},
                                             {"quantity", 1},
                                             {"clientRequestId", crid + QStringLiteral("-l0")}}}}};
}

QJsonObject ColaContraElServidor::lineas(const QString &lineCrid) {
    return {{"lines", QJsonArray{QJsonObject{
                          {"productId", "prod-limonada"}, {"quantity", 2}, {"clientRequestId", lineCrid}}}}};
}

QJsonObject ColaContraElServidor::pago(const QString &crid, double amount) {
    return {{"method", "CASH"}, {"amount", amount}, {"clientRequestId", crid}};
}

QString ColaContraElServidor::texto(const QJsonObject &o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QStringList ColaContraElServidor::enviados(TestBackend &backend) {
    QStringList out;
    for (const QJsonValue &r : backend.requests())
        out << r[QStringLiteral("method")].toString() + QLatin1Char(' ') +
                   r[QStringLiteral("path")].toString();
    return out;
}

// Rows without a clientRequestId are left out. A count of 2 means that one change was applied
// twice.
QMap<QString, int> ColaContraElServidor::porCrid(const QJsonObject &state, const QString &list) {
    QMap<QString, int> out;
    for (const QJsonValue &v : state[list].toArray()) {
        const QString crid = v[QStringLiteral("clientRequestId")].toString();
        if (!crid.isEmpty()) out[crid] += 1;
    }
    return out;
}

// Gives an empty string when no order carries that clientRequestId.
QString ColaContraElServidor::ordenDelServidor(const QJsonObject &state, const QString &crid) {
    for (const QJsonValue &o : state[QStringLiteral("orders")].toArray())
        if (o[QStringLiteral("clientRequestId")].toString() == crid)
            return o[QStringLiteral("id")].toString();
    return {};
}

void ColaContraElServidor::encolar(const QString &id, MutationKind kind, const QJsonObject &payload,
                                   std::optional<QString> target, const SelloDeCola &sello) {
    auto r = esperar(db->enqueue(id, mutationKindName(kind), texto(payload), std::move(target), sello));
    // On failure QVERIFY2 returns from this helper only; the case that called it goes on.
    QVERIFY2(r.ok(), qPrintable(r.mensaje()));
}

void ColaContraElServidor::entrar(const QString &token, const SelloDeCola &sello) {
    api->setAccessToken(token);
    engine->setUsuario(sello);
}

QString ColaContraElServidor::resumenDelPedido(const QJsonObject &state, const QString &crid) {
    const QString sid = ordenDelServidor(state, crid);
    QStringList lineas, pagos;
    for (const QJsonValue &l : state["lines"].toArray())
        if (l["orderId"].toString() == sid) lineas << l["clientRequestId"].toString();
    for (const QJsonValue &p : state["payments"].toArray())
        if (p["orderId"].toString() == sid) pagos << p["clientRequestId"].toString();
    // Sorted so that the text doesn't depend on the server's row order. After encolarTres() is
    // sent in full, the summary of "A" would read "A lines=A-l0,U-l1 payments=P"; a "-" in front
    // means the order isn't there.
    lineas.sort();
    return QStringLiteral("%1 lines=%2 payments=%3")
        .arg(sid.isEmpty() ? QStringLiteral("-") : crid, lineas.join(','), pagos.join(','));
}

// The lines and the payment aim at "local-A" because the order has no server id yet when they are
// queued, so the order has to go in first.
void ColaContraElServidor::encolarTres() {
    encolar("A", MutationKind::createOrder, pedido("A"));
    encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"));
    encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
}

// A failed read is logged and gives an empty list, so look for the warning before taking empty to
// mean no entries.
QVector<OutboxEntry> ColaContraElServidor::todas() {
    auto r = esperar(db->allEntries());
    if (!r.ok()) qWarning() << r.mensaje();
    return r.ok() ? *r.valor : QVector<OutboxEntry>();
}

QStringList ColaContraElServidor::pendientes() {
    QStringList out;
    auto r = esperar(db->pendingEntriesInOrder());
    if (r.ok())
        for (const OutboxEntry &e : *r.valor)
            out << e.id();
    return out;
}

std::optional<OutboxEntry> ColaContraElServidor::entrada(const QString &id) {
    for (const OutboxEntry &e : todas())
        if (e.id() == id) return e;
    return std::nullopt;
}

void ColaContraElServidor::drenar() {
    auto r = esperar(engine->drain());
    QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    // The engine must be idle again by the time its drain task finishes.
    QVERIFY(!engine->running());
}

void ColaContraElServidor::initTestCase() {
    QVERIFY2(backend.start(), qPrintable(backend.error()));
}

void ColaContraElServidor::init() {
    backend.reset();
    // Set before the client is built, so that no request of the case can go to another address.
    ServerAddress::set(backend.address());
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = dir->filePath(QStringLiteral("fogonaro_db.sqlite"));
    api = std::make_unique<ApiClient>();
    db = std::make_unique<AppDatabase>(path);
    // The engine is given the client and the database by reference, so it is built after them.
    engine = std::make_unique<SyncEngine>(*api, *db);
    entrar(backend.token(kEmail), kMesero);
}

void ColaContraElServidor::cleanup() {
    // Reverse order of construction: the engine goes before the objects it was given. The folder
    // stays until the next init() replaces it, by which time the database is closed.
    engine.reset();
    db.reset();
    api.reset();
}

// The audit log in the restaurant's zone (TZ America/Bogota): the strict reading of each entry, the
// row's colour and date, the range from the first of the month to the moment the holder is built,
// "Hoy" late at night, failures that never claim an empty range, and the screen as a person sees it.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/audit/audit_provider.h"
#include "features/auth/auth_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Wall-clock parts in the process's own zone, so the result means what these tests expect only
// after initTestCase has set TZ: local(2025, 4, 3, 15, 7) is then 20:07 UTC.
QDateTime local(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// createdAt is passed on as text, unparsed, so each test writes the instant in UTC exactly as the
// server would send it. The email is kAdmin in each entry, which the screen test relies on when it
// checks a row's subtitle.
QJsonObject entrada(const char *id, const char *createdAt, const char *action, const char *summary) {
    return QJsonObject{
        {"id", id},         {"tenantId", "tenant-demo"}, {"createdAt", createdAt}, {"userEmail", kAdmin},
        {"action", action}, {"summary", summary},        {"ip", "127.0.0.1"}};
}

// The properties audit and auth carry the same names as the keys of the map handed to abrir, and
// the window passes them on to AuditScreen. Rename one side and the other must follow.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro
ApplicationWindow {
    id: ventana
    property AuditProvider audit
    property AuthProvider auth
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.appBarBackground
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: AuditScreen {
            auditProvider: ventana.audit
            auth: ventana.auth
        }
    }
    SnackBarHost {}
}
)";
} // namespace

// One back end and one FogonaroApp serve the whole run, while init builds a signed-in AuthProvider
// and an AuditProvider for each test. Tests seed or script the back end, drive the provider or the
// window, then read back the requests through rutas.
class TestAudit : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, so the directory is still there when root is destroyed; QTemporaryDir
    // deletes it afterwards.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    // The provider's clock: the function given to AuditProvider returns this field's value at the
    // time of the call, so assigning it moves time within a test without waiting.
    QDateTime ahora;
    // Declared after auth, and so destroyed before it, because it is built on a reference to
    // *auth.
    std::unique_ptr<AuditProvider> audit;

    // The /audit-log requests the back end has recorded since its log was last cleared, in order.
    // The first four characters of each url are cut so that what is left begins at "/audit-log".
    QStringList rutas() {
        QStringList out;
        for (const QJsonValue &r : b.requests(QStringLiteral("path=/audit-log")))
            out << r.toObject().value("url").toString().mid(4);
        return out;
    }
    // The entries go in through the back end's test route, so a later load reads them over HTTP
    // like any real reply.
    void sembrar(const QJsonArray &entradas) {
        b.control("POST", QStringLiteral("/__test/seed"), QJsonObject{{"auditLog", entradas}});
    }
    // Does nothing unless FOGONARO_CAPTURAS names a folder, which must already exist because
    // saving an image does not create it. A failed QVERIFY in here leaves only this helper; the
    // test is marked as failed but its caller carries on.
    void capturar(VentanaQml &v, const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        QVERIFY(v.window->grabWindow().save(QDir(destino).filePath(nombre)));
    }

private slots:
    // The order matters: the zone before any local time is computed, the style before any QML is
    // loaded, and the server's address before root is built.
    void initTestCase() {
        qputenv("TZ", "America/Bogota");
        // Makes the C library read the new TZ; without it, conversions could go on using the zone
        // picked up earlier.
        tzset();
        // Sends the QStandardPaths locations to test folders, so a run leaves the person's own
        // data alone.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style when it is first loaded; a later call would have no
        // effect.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    // Dependents go first: audit before the auth it refers to.
    void cleanupTestCase() {
        audit.reset();
        auth.reset();
        root.reset();
    }
    // Each test begins signed in as the administrator, at 10:15 on 14 December 2026, with no
    // recorded requests.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        // The client outlives the single test, so a token left by the previous one has to be
        // dropped here.
        api.setAccessToken(std::nullopt);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Must come before the provider is built, since the default range is taken from the clock
        // at that moment.
        ahora = local(2026, 12, 14, 10, 15);
        audit = std::make_unique<AuditProvider>(api, *auth, [this] { return ahora; });
        // Forgets the sign-in's own traffic, so the log holds only what the test causes.
        b.clearRequests();
    }
    void cleanup() {
        audit.reset();
        auth.reset();
    }

    void anEntryIsReadStrictly_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("whole")
            << R"({"id":"a","createdAt":"2025-04-03T20:07:00.000Z","userEmail":"x@y.co","action":"user.created","summary":"S","ip":"1.2.3.4"})"
            << true;
        QTest::newRow("only id and date") << R"({"id":"a","createdAt":"2025-04-03T20:07:00Z"})" << true;
        QTest::newRow("null ip and email")
            << R"({"id":"a","createdAt":"2025-04-03T20:07:00Z","ip":null,"userEmail":null})" << true;
        QTest::newRow("no id") << R"({"createdAt":"2025-04-03T20:07:00Z"})" << false;
        QTest::newRow("numeric id") << R"({"id":3,"createdAt":"2025-04-03T20:07:00Z"})" << false;
        QTest::newRow("numeric ip") << R"({"id":"a","createdAt":"2025-04-03T20:07:00Z","ip":127})" << false;
        QTest::newRow("no date") << R"({"id":"a"})" << false;
        QTest::newRow("not a date") << R"({"id":"a","createdAt":"ayer"})" << false;
        QTest::newRow("summary of another kind")
            << R"({"id":"a","createdAt":"2025-04-03T20:07:00Z","summary":["x"]})" << false;
    }
    void anEntryIsReadStrictly() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        const QJsonValue v = json(texto.toUtf8().constData());
        if (!valido) {
            // The exact exception type is required; any other one fails the row.
            QVERIFY_THROWS_EXCEPTION(DecodingException, AuditEntry::fromJson(v));
            return;
        }
        const AuditEntry e = AuditEntry::fromJson(v);
        // The valid rows name the same instant with and without milliseconds: 20:07 UTC, which is
        // 15:07 in Bogota, five hours behind.
        QCOMPARE(e.createdAt().toLocalTime(), local(2025, 4, 3, 15, 7));
        // Without an email the subtitle starts straight at the separator, so a missing and a null
        // userEmail give the same text.
        QCOMPARE(e.subtitulo(), (v["userEmail"].isString() ? QStringLiteral("x@y.co") : QString()) +
                                    QStringLiteral(" · 3/4/2025  3:07 p. m."));
    }

    // The dot belongs to the prefix: "user.created" is "alerta", but plain "user" falls to
    // "tinta". So does "menu.user.changed", where the word is not at the beginning.
    void theColourLooksAtTheBeginningOfTheAction_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("tono");
        QTest::newRow("user") << "user.created"
                              << "alerta";
        QTest::newRow("cash") << "cash.closed"
                              << "aviso";
        QTest::newRow("order") << "order.voided"
                               << "aviso";
        QTest::newRow("expense") << "expense.voided"
                                 << "aviso";
        QTest::newRow("user further inside") << "menu.user.changed"
                                             << "tinta";
        QTest::newRow("empty") << ""
                               << "tinta";
        QTest::newRow("settings") << "settings.updated"
                                  << "tinta";
        QTest::newRow("no dot") << "user"
                                << "tinta";
    }
    void theColourLooksAtTheBeginningOfTheAction() {
        QFETCH(QString, accion);
        QFETCH(QString, tono);
        QCOMPARE(AuditEntry::tonoDe(accion), tono);
    }

    // Day, month and hour have no leading zero, minutes have two digits, and two spaces part date
    // from time. Hour 0 is written as 12 a. m. and hour 12 as 12 p. m.
    void theDateIsWrittenTheLocalWay_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("texto");
        QTest::newRow("afternoon") << local(2025, 4, 3, 15, 7) << "3/4/2025  3:07 p. m.";
        QTest::newRow("just after midnight") << local(2025, 12, 31, 0, 5) << "31/12/2025  12:05 a. m.";
        QTest::newRow("noon") << local(2026, 1, 9, 12, 0) << "9/1/2026  12:00 p. m.";
        QTest::newRow("morning") << local(2026, 10, 10, 9, 30) << "10/10/2026  9:30 a. m.";
        // 04:30 UTC on 2 March is 23:30 on 1 March in Bogota, so fecha has to convert before it
        // takes the day, not only the hour.
        QTest::newRow("utc instant shown local")
            << QDateTime(QDate(2026, 3, 2), QTime(4, 30), Qt::UTC) << "1/3/2026  11:30 p. m.";
    }
    void theDateIsWrittenTheLocalWay() {
        QFETCH(QDateTime, instante);
        QFETCH(QString, texto);
        QCOMPARE(AuditEntry::fecha(instante), texto);
    }

    // Built on 14 December 2026 it asks for the 1st to the 14th; a later load keeps that range even
    // when the clock moved on.
    void theRangeStartsOnTheFirstOfTheMonthAndStays() {
        QCOMPARE(audit->rangeStart(), local(2026, 12, 1, 0, 0));
        QCOMPARE(audit->rangeEnd(), local(2026, 12, 14, 10, 15));
        QVERIFY(esperar(audit->load()).ok());
        // If load read the clock again, the second request would ask for January 2027.
        ahora = local(2027, 1, 20, 8, 0);
        QVERIFY(esperar(audit->load()).ok());
        QCOMPARE(rutas(), (QStringList{"/audit-log?from=2026-12-01&to=2026-12-14",
                                       "/audit-log?from=2026-12-01&to=2026-12-14"}));
        // Here month and day are padded to two digits, unlike the date written in the row.
        QCOMPARE(AuditProvider::dateOnly(local(2025, 3, 5, 0)), QStringLiteral("2025-03-05"));
    }

    // "Hoy" at 23:30 local is already the next day in UTC: both dates are the local one, and the
    // entry made then is in the reply.
    void todayLateAtNightSendsTheLocalDateTwice() {
        // The provider was built in init at 10:15, so a start of 00:00 today can only come from
        // hoy reading the clock again.
        ahora = local(2026, 12, 14, 23, 30);
        // 04:20 UTC on the 15th is 23:20 on the 14th in Bogota, inside the range; 15:00 UTC is
        // 10:00 on the 15th, outside it. Only the first may come back.
        sembrar({entrada("a-noche", "2026-12-15T04:20:00.000Z", "cash.closed", "Cerró la caja"),
                 entrada("a-manana", "2026-12-15T15:00:00.000Z", "user.created", "Mañana")});
        QVERIFY(esperar(audit->hoy()).ok());
        QCOMPARE(rutas(), QStringList{"/audit-log?from=2026-12-14&to=2026-12-14"});
        QCOMPARE(audit->rangeStart(), local(2026, 12, 14, 0, 0));
        QCOMPARE(audit->entries().size(), 1);
        QCOMPARE(audit->entries().first().summary(), QStringLiteral("Cerró la caja"));
        // A one-day range from the picker sends equal dates too, whatever hour the picker's days carry.
        audit->elegirRango(QDateTime(QDate(2026, 11, 3), QTime(0, 0), Qt::LocalTime),
                           QDateTime(QDate(2026, 11, 3), QTime(0, 0), Qt::LocalTime));
        // No task is awaited for elegirRango, so the test waits until the second request has
        // reached the server.
        QTRY_COMPARE(rutas().size(), 2);
        QCOMPARE(rutas().last(), QStringLiteral("/audit-log?from=2026-11-03&to=2026-11-03"));
    }

    // Every failure is caught: the list is emptied, the message kept, the range unchanged so that a
    // retry repeats the same request.
    void aFailedLoadEmptiesTheListAndKeepsTheRange_data() {
        // Each row holds only what sets its reply apart; the test adds method, path and count. An
        // empty message means that an error must exist but its wording is not compared.
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused")
            << QJsonObject{{"status", 403},
                           {"body", QJsonObject{{"message", "Solo un administrador ve la auditoría"}}}}
            << "Solo un administrador ve la auditoría";
        // One unreadable entry fails the whole reply; it is not skipped to show the rest.
        QTest::newRow("an entry without id")
            << QJsonObject{{"body", QJsonArray{QJsonObject{{"createdAt", "2026-12-02T10:00:00Z"}}}}} << "";
        QTest::newRow("not a list") << QJsonObject{{"body", QJsonObject{{"entries", QJsonArray{}}}}} << "";
    }
    void aFailedLoadEmptiesTheListAndKeepsTheRange() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, mensaje);
        sembrar({entrada("a-1", "2026-12-02T15:00:00.000Z", "user.created", "Creó")});
        // A good load first, so the emptied list below is the failure's doing and not just the
        // starting state.
        QVERIFY(esperar(audit->load()).ok());
        QCOMPARE(audit->entries().size(), 1);
        respuesta.insert("method", "GET");
        respuesta.insert("path", "/audit-log");
        // Used up by one request, so the third load reaches the real route again.
        respuesta.insert("times", 1);
        b.script(respuesta);
        // load finishes without throwing although its request failed; the failure shows only in
        // hayError and error.
        QVERIFY(esperar(audit->load()).ok());
        QVERIFY(audit->hayError());
        if (!mensaje.isEmpty()) QCOMPARE(*audit->error(), mensaje);
        QVERIFY(audit->entries().isEmpty());
        QVERIFY(!audit->isLoading());
        QVERIFY(esperar(audit->load()).ok());
        QVERIFY(!audit->hayError());
        QCOMPARE(audit->entries().size(), 1);
        const QStringList r = rutas();
        QCOMPARE(r.size(), 3);
        // Request 0 succeeded, 1 failed and 2 is the retry, which must repeat the same dates.
        QCOMPARE(r.at(2), r.at(0));
    }

    // The next restaurant starts afresh: sign-out empties the log and drops a reply still on its way.
    void signingOutEmptiesItAndDropsLateReplies() {
        sembrar({entrada("a-1", "2026-12-02T15:00:00.000Z", "user.created", "Creó")});
        QVERIFY(esperar(audit->load()).ok());
        // The reload's reply is kept back until the session has ended.
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/audit-log"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        // Started but not awaited, so the reload is under way while the session ends.
        auto tarde = audit->load();
        QVERIFY(audit->isLoading());
        // Only once the server holds the reply is the request truly on its way; signing out sooner
        // would not exercise a late reply.
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Already empty and idle before the held reply is let go: sign-out does not wait for it.
        QVERIFY(audit->entries().isEmpty());
        QVERIFY(!audit->isLoading());
        QCOMPARE(b.release(retenida), 1);
        // The overtaken load still ends normally, but what it brought must not reach the list.
        QVERIFY(esperar(std::move(tarde)).ok());
        QVERIFY(audit->entries().isEmpty());
        QVERIFY(!audit->isLoading());
    }

    // The screen: rows with their colour bar, and a failure shown with "Reintentar" but without the
    // text that would call the range empty.
    void theScreenShowsRowsAndFailuresHonestly() {
        // The entries are dated with the real clock, so the provider is built again on the same
        // moment and its range includes them.
        ahora = QDateTime::currentDateTime();
        audit = std::make_unique<AuditProvider>(api, *auth, [this] { return ahora; });
        const QString hoy = ahora.toUTC().toString(Qt::ISODateWithMs);
        sembrar({entrada("a-1", qPrintable(hoy), "user.permissions_changed",
                         "Cambió los permisos de Julián Ospina: sin «Manejar reservas»"),
                 entrada("a-2", qPrintable(hoy), "cash.closed", "Cerró la caja de Centro"),
                 entrada("a-3", qPrintable(hoy), "settings.updated", "Cambió el nombre del negocio")});
        // Local to the test, so the window is gone before cleanup destroys the two providers its
        // QML points to.
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_audit/Ventana.qml"),
                        {{"audit", QVariant::fromValue<QObject *>(audit.get())},
                         {"auth", QVariant::fromValue<QObject *>(auth.get())},
                         {"width", 1000},
                         {"height", 700}},
                        false));
        QTRY_VERIFY(v.visible(QStringLiteral("accion:2")));
        // Opening the screen loads the log by itself, and just once.
        QCOMPARE(rutas().size(), 1);
        QQuickItem *fila = v.enLaPagina(QStringLiteral("accion:0"));
        QCOMPARE(VentanaQml::buscarItem(fila, "barra")->property("color").value<QColor>(),
                 AppTheme::light().estados.alerta);
        QCOMPARE(VentanaQml::buscarItem(v.enLaPagina("accion:1"), "barra")->property("color").value<QColor>(),
                 AppTheme::light().estados.aviso);
        // "settings.updated" has the "tinta" tone, whose colour is written out here instead of
        // being read from the theme.
        QCOMPARE(VentanaQml::buscarItem(v.enLaPagina("accion:2"), "barra")->property("color").value<QColor>(),
                 QColor(0x2B, 0x27, 0x24));
        // Only the beginning is compared, because the date after it depends on when the test runs.
        QVERIFY(VentanaQml::buscarItem(fila, "subtitulo")
                    ->property("text")
                    .toString()
                    .startsWith(kAdmin + " · "));
        QVERIFY(!v.visible(QStringLiteral("sinAcciones")));
        QVERIFY(!v.visible(QStringLiteral("falloDeCarga")));
        capturar(v, QStringLiteral("auditoria.png"));

        // Answers a single request, the one "botonHoy" sends; the retry then gets the real reply.
        b.script({{"method", "GET"},
                  {"path", "/audit-log"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "El servidor no respondió bien"}}}});
        v.pulsar(QStringLiteral("botonHoy"));
        QTRY_VERIFY(v.visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v.texto(QStringLiteral("errorDeCarga")), QStringLiteral("El servidor no respondió bien"));
        QVERIFY(!v.visible(QStringLiteral("sinAcciones")));
        QVERIFY(!v.visible(QStringLiteral("accion:0")));
        v.pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(v.visible(QStringLiteral("accion:0")));
        QVERIFY(!v.visible(QStringLiteral("falloDeCarga")));
        const QStringList r = rutas();
        // Request 0 came from opening the screen, 1 from "botonHoy" and 2 from "botonReintentar",
        // which must repeat the dates that failed.
        QCOMPARE(r.at(2), r.at(1));

        // An empty range says so.
        audit->elegirRango(QDateTime(QDate(2024, 1, 1), QTime()), QDateTime(QDate(2024, 1, 2), QTime()));
        QTRY_VERIFY(v.visible(QStringLiteral("sinAcciones")));
        QCOMPARE(v.texto(QStringLiteral("sinAcciones")),
                 QStringLiteral("Sin acciones registradas en este rango"));
    }
};

FOG_QTEST_MAIN(TestAudit)
#include "tst_audit.moc"

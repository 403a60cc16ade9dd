// The business data and currency pages over a root's own holders against the fake back end: the form
// filled once, the body of a save read from the fake's request log (key order, trimming, the hour
// held), the refusals and the profile refresh, the currency change with its dialog, and both pages
// loaded offscreen and driven as a person would.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "core/ui/operaciones_de_foto.h"
#include "features/auth/auth_provider.h"
#include "features/settings/business_settings_state.h"
#include "features/settings/currency_settings_state.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QBuffer>
#include <QCoro/QCoroQml>
#include <QImage>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// `pagina` picks the page under test: exactly "moneda" opens the currency page, and anything else,
// the empty default included, opens the business one. The object names given here, "navegador" and
// "snackBarHost", sit beside the pages' own names, by which the tests find their controls.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property string pagina
    // Tall enough for the whole business form, so "Guardar" is in sight without scrolling.
    width: 900
    height: 1200
    visible: true

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.pagina === "moneda" ? moneda : negocio
    }
    Component { id: negocio; BusinessSettingsScreen {} }
    Component { id: moneda; CurrencySettingsScreen {} }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

} // namespace

// One root and one fake back end serve the whole run, while `init` puts the fake back to its
// starting data and signs in again before each test. The form states are built inside the tests
// over the shared `ajustes()` and `auth()`, so a test that needs special settings must call
// `servirAjustes` before it builds its state or opens its page.
class TestBusinessSettings : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before `root`, so the folder is still there while the root that was given it is
    // destroyed.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    // Usable only between `initTestCase` and `cleanupTestCase`, since it dereferences `root` and
    // the holder found in it.
    TenantSettingsProvider &ajustes() { return *root->get<TenantSettingsProvider>(); }
    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    // Filters the fake's request log with a query such as "method=PUT&path=/tenants/settings". The
    // arguments are inserted as they are, so a path containing "&" would split the filter.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // The body is kept as raw text because parsing it would lose the key order that the save tests
    // compare. With no matching request the result is "<nada>", which a failed comparison shows
    // apart from a request whose body was empty.
    QString ultimoTexto(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QStringLiteral("<nada>")
                               : lista.last().toObject().value("rawBody").toString();
    }
    // The settings as the fake holds them, with `cambios` over them, applied through a scripted reply.
    void servirAjustes(const QJsonObject &cambios) {
        // Starting from the full settings keeps the scripted reply complete, so a test names only
        // what differs. This read has to come before the script below, which answers a single GET
        // and would be used up by it.
        QJsonObject base = esperar(root->api().get(QStringLiteral("/tenants/settings"))).valor->toObject();
        for (auto it = cambios.begin(); it != cambios.end(); ++it)
            base.insert(it.key(), it.value());
        // Only the next read gets these values: the fake's stored settings stay as they were, and
        // a later PUT is still judged and answered by the fake itself.
        b.script(QJsonObject{{"method", "GET"}, {"path", "/tenants/settings"}, {"body", base}, {"times", 1}});
        const auto r = esperar(ajustes().load());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // Runs the event loop until the save ends, for at most 20 seconds, and returns false on a
    // timeout. A state that is already idle gives true at once, so this alone does not prove that
    // a save ever began.
    static bool termina(BusinessSettingsState &e) {
        return QTest::qWaitFor([&] { return !e.ocupado(); }, 20000);
    }

private slots:
    void initTestCase() {
        // Must precede the root, so that standard paths it asks for resolve to Qt's test locations
        // and not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style when the first QML importing it is loaded, so setting
        // it later would have no effect on the pages.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        // The fake has to be listening before its address is read, and the address is set before
        // the root is built.
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    // Takes the root down while the fake back end and the temporary folder still exist.
    void cleanupTestCase() { root.reset(); }
    // The order matters: the reset brings back the values the tests spell out (name "Fogonaro
    // Demo", hour 5, COP), the sign-in comes before the settings are read, and the log is cleared
    // last. Without that last step, the exact request counts in the tests would include the
    // requests made here.
    void init() {
        b.reset();
        QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(ajustes().load()).ok());
        b.clearRequests();
    }
    // Qt Test runs this after a failed test too, so the session may already be gone; signing out
    // happens only when there is one.
    void cleanup() {
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // --- Business data ---

    void theFormIsFilledOnceAndKeepsWhatIsTyped() {
        // The fields are copied from the settings here, at construction. Everything below depends
        // on the form not following the settings after this point.
        BusinessSettingsState estado(ajustes(), auth());
        QCOMPARE(estado.nombre(), QStringLiteral("Fogonaro Demo"));
        QCOMPARE(estado.nit(), QStringLiteral("900123456-7"));
        QCOMPARE(estado.direccion(), QStringLiteral("Calle 12 # 4-35, Bogotá"));
        QCOMPARE(estado.telefono(), QStringLiteral("601 3456789"));
        QCOMPARE(estado.hora(), 5);
        estado.setNombre(QStringLiteral("La Brasa"));
        // A later notification of the settings, with other values and no phone.
        servirAjustes(QJsonObject{
            {"businessName", "Otro nombre"}, {"phone", QJsonValue::Null}, {"kitchenDayStartHour", 8}});
        // Shows that the new values did arrive, so the unchanged fields below are the form's doing
        // and not the result of a load that brought nothing.
        QCOMPARE(ajustes().businessName(), QStringLiteral("Otro nombre"));
        QCOMPARE(estado.nombre(), QStringLiteral("La Brasa"));
        // The phone was never typed over, yet it stays as well: filling once holds for the whole
        // form, not just for edited fields.
        QCOMPARE(estado.telefono(), QStringLiteral("601 3456789"));
        QCOMPARE(estado.hora(), 5);
        // A new page reads them again; a setting the server has none of is empty text.
        BusinessSettingsState otra(ajustes(), auth());
        QCOMPARE(otra.nombre(), QStringLiteral("Otro nombre"));
        // The comparison treats null and empty strings alike, so this checks for no text and not
        // for a null string.
        QCOMPARE(otra.telefono(), QString());
        QCOMPARE(otra.hora(), 8);
    }

    // Hours 0 and 12 have their own words, and the others use the twelve-hour clock: 17 becomes 17
    // - 12 = 5, "5:00 p.m.". The rows stand on both sides of noon and at both ends of the day.
    void theHoursAndTheirLabels_data() {
        QTest::addColumn<int>("hora");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("midnight") << 0 << "Medianoche (12:00 a.m.)";
        QTest::newRow("one") << 1 << "1:00 a.m.";
        QTest::newRow("eleven") << 11 << "11:00 a.m.";
        QTest::newRow("noon") << 12 << "Mediodía (12:00 p.m.)";
        QTest::newRow("thirteen") << 13 << "1:00 p.m.";
        QTest::newRow("seventeen") << 17 << "5:00 p.m.";
        QTest::newRow("twenty-three") << 23 << "11:00 p.m.";
    }
    void theHoursAndTheirLabels() {
        QFETCH(int, hora);
        QFETCH(QString, etiqueta);
        const QVariantList horas = BusinessSettingsState::horas();
        QCOMPARE(horas.size(), 24);
        // Each entry's position is its hour, which lets the same number serve as the value sent
        // and as the index in the drop-down.
        QCOMPARE(horas.at(hora).toMap().value("valor").toInt(), hora);
        QCOMPARE(horas.at(hora).toMap().value("etiqueta").toString(), etiqueta);
    }

    // `cuerpo` is the exact JSON text expected, so both key order and the presence of empty fields
    // count. In the last row 24 is one past the final hour: `setHora` ignores it and the 5 read
    // from the settings is sent.
    void aSaveSendsEveryTextTrimmedInOrder_data() {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<int>("horaElegida");
        QTest::addColumn<QString>("cuerpo");
        QTest::newRow("spaces around every text")
            << QStringList{"  Casa Nueva ", " 900111222-3 ", "  Cra 7 # 12-40  ", " 601 2 "} << 17
            << R"({"businessName":"Casa Nueva","nit":"900111222-3","address":"Cra 7 # 12-40","phone":"601 2","kitchenDayStartHour":17})";
        QTest::newRow("empty NIT, address and phone go as empty text")
            << QStringList{"Casa", "", "   ", ""} << 0
            << R"({"businessName":"Casa","nit":"","address":"","phone":"","kitchenDayStartHour":0})";
        QTest::newRow("a choice outside the day keeps the hour held")
            << QStringList{"Casa", "1", "2", "3"} << 24
            << R"({"businessName":"Casa","nit":"1","address":"2","phone":"3","kitchenDayStartHour":5})";
    }
    void aSaveSendsEveryTextTrimmedInOrder() {
        QFETCH(QStringList, campos);
        QFETCH(int, horaElegida);
        QFETCH(QString, cuerpo);
        BusinessSettingsState estado(ajustes(), auth());
        estado.setNombre(campos[0]);
        estado.setNit(campos[1]);
        estado.setDireccion(campos[2]);
        estado.setTelefono(campos[3]);
        estado.setHora(horaElegida);
        estado.guardar();
        // The state is busy before `guardar` returns. Without this check `termina` could pass
        // immediately on a save that never started.
        QVERIFY(estado.ocupado());
        QVERIFY(termina(estado));
        QVERIFY2(!estado.hayError(), qPrintable(estado.error().value_or(QString())));
        QVERIFY(estado.guardado());
        QCOMPARE(ultimoTexto("PUT", "/tenants/settings"), cuerpo);
        // The reply went into the shared settings, and the user's record was read after the save.
        QCOMPARE(ajustes().businessName(), campos[0].trimmed());
        // The whole log is taken, unfiltered, because the positions of two different requests have
        // to be compared with each other.
        const QJsonArray todos = b.requests();
        qsizetype put = -1, perfil = -1;
        for (qsizetype i = 0; i < todos.size(); ++i) {
            const QJsonObject r = todos.at(i).toObject();
            if (r["method"] == "PUT" && r["path"] == "/tenants/settings") put = i;
            if (r["method"] == "GET" && r["path"] == "/users/me") perfil = i;
        }
        QVERIFY(put >= 0);
        // Both positions start at -1, so a missing profile request fails here too: -1 is never
        // greater than a `put` already checked to be 0 or more.
        QVERIFY2(perfil > put, "the profile is read again after the save");
    }

    // The rows go beyond plain spaces because the rule concerns a name that is blank once trimmed,
    // and tabs and newlines are trimmed as well.
    void aBlankNameIsRefusedHereAndNothingIsSent_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("empty") << "";
        QTest::newRow("only spaces") << "   ";
        QTest::newRow("a tab and a newline") << "\t\n";
    }
    void aBlankNameIsRefusedHereAndNothingIsSent() {
        QFETCH(QString, nombre);
        BusinessSettingsState estado(ajustes(), auth());
        estado.setNombre(nombre);
        estado.guardar();
        // The refusal comes within the call itself, so there is nothing to wait for and the error
        // can be read on the next line.
        QVERIFY(!estado.ocupado());
        QCOMPARE(estado.error().value_or(QString()),
                 QStringLiteral("El nombre del restaurante no puede quedar vacío"));
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos("PUT", "/tenants/settings").size(), 0);
    }

    void anHourOutsideTheDayShowsNothingSelectedAndIsSentBack() {
        // Only the read is scripted to hold 30, so the PUT further down meets the fake's own range
        // check.
        servirAjustes(QJsonObject{{"kitchenDayStartHour", 30}});
        // Money and the kitchen keep an hour of the day; the form shows what the server holds.
        QCOMPARE(ajustes().kitchenDayStartHour(), 5);
        BusinessSettingsState estado(ajustes(), auth());
        // Two views of one setting: the shared holder answers with a usable hour, 5, while the
        // form keeps the raw 30. If the form took the holder's hour, a save would silently replace
        // what the server has.
        QCOMPARE(estado.hora(), 30);
        // -1 is what a Qt Quick ComboBox uses for no selection; 30 has no place in the list of 24.
        QCOMPARE(estado.indiceDeHora(), -1);
        estado.guardar();
        QVERIFY(termina(estado));
        // The hour is the last key of the body, so the closing brace in the expected ending pins
        // the number down completely.
        QVERIFY(ultimoTexto("PUT", "/tenants/settings").endsWith(R"("kitchenDayStartHour":30})"));
        // The fake refuses it, and the refusal is the error text.
        QCOMPARE(estado.error().value_or(QString()),
                 QStringLiteral("La hora de inicio del día debe estar entre 0 y 23"));
        QVERIFY(!estado.guardado());
        // Picking an hour replaces it.
        estado.setHora(22);
        QCOMPARE(estado.indiceDeHora(), 22);
        estado.guardar();
        QVERIFY(termina(estado));
        QVERIFY(estado.guardado());
        QVERIFY(ultimoTexto("PUT", "/tenants/settings").endsWith(R"("kitchenDayStartHour":22})"));
        QCOMPARE(ajustes().kitchenDayStartHour(), 22);
    }

    // Covers the sources of the error text: the server's own message, that message without its
    // "Exception: " prefix, a text built from the status when there is no message, and a reply
    // that cannot be read. The last one has status 200 but a number, 7, where `currencyCode` must
    // be text, so a good status alone does not make a save succeed.
    void aFailedSaveHidesTheMarkAndShowsWhy_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused with a message")
            << QJsonObject{{"status", 400}, {"body", QJsonObject{{"message", "NIT inválido"}}}}
            << "NIT inválido";
        QTest::newRow("a leading Exception: is removed")
            << QJsonObject{{"status", 422}, {"body", QJsonObject{{"message", "Exception: NIT repetido"}}}}
            << "NIT repetido";
        QTest::newRow("refused without a message")
            << QJsonObject{{"status", 500}, {"body", QJsonObject{}}} << "Error de red (500)";
        QTest::newRow("an unreadable reply")
            << QJsonObject{{"status", 200}, {"body", QJsonObject{{"currencyCode", 7}}}}
            << "La configuración del restaurante que mandó el servidor no es válida: \"currencyCode\" falta "
               "o no es un texto.";
    }
    void aFailedSaveHidesTheMarkAndShowsWhy() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, error);
        BusinessSettingsState estado(ajustes(), auth());
        // This first save must succeed so that the mark is showing. Otherwise the later checks
        // that it is hidden would hold without testing anything.
        estado.guardar();
        QVERIFY(termina(estado));
        QVERIFY(estado.guardado());
        // The rows give only the answer; the request it belongs to is added here. The script goes
        // in after the first save, which would have used up its single reply.
        guion.insert("method", "PUT");
        guion.insert("path", "/tenants/settings");
        guion.insert("times", 1);
        b.script(guion);
        estado.setDireccion(QStringLiteral("Nueva dirección"));
        estado.guardar();
        // The mark goes as soon as the new save starts, before any reply, so an old success is not
        // shown beside a pending change.
        QVERIFY(!estado.guardado());
        QVERIFY(termina(estado));
        QCOMPARE(estado.error().value_or(QString()), error);
        QVERIFY(!estado.guardado());
        // What was typed stays, and the settings did not change.
        QCOMPARE(estado.direccion(), QStringLiteral("Nueva dirección"));
        // This holds for the unreadable 200 reply too: its contents are not partly applied to the
        // shared settings.
        QCOMPARE(ajustes().address().value_or(QString()), QStringLiteral("Calle 12 # 4-35, Bogotá"));
    }

    void aFailedProfileRefreshIsSilent() {
        b.script(
            QJsonObject{{"method", "GET"}, {"path", "/users/me"}, {"status", 500}, {"body", QJsonObject{}}});
        BusinessSettingsState estado(ajustes(), auth());
        estado.setNombre(QStringLiteral("Casa Nueva"));
        estado.guardar();
        QVERIFY(termina(estado));
        QVERIFY(!estado.hayError());
        QVERIFY(estado.guardado());
        // One request shows that the profile was really asked for, so the silence is not due to a
        // skipped refresh, and that the failure was not retried. It is counted without waiting, so
        // the state must stay busy at least until that request is sent.
        QCOMPARE(pedidos("GET", "/users/me").size(), 1);
    }

    void aLateReplyStillUpdatesTheSharedSettings() {
        // The change is stored at once; its reply waits until the form is gone.
        const QString retenida = b.script(QJsonObject{{"method", "PUT"},
                                                      {"path", "/tenants/settings"},
                                                      {"passthrough", true},
                                                      {"holdReply", true},
                                                      {"times", 1}});
        QSignalSpy cambios(&ajustes(), &TenantSettingsProvider::changed);
        auto estado = std::make_unique<BusinessSettingsState>(ajustes(), auth());
        estado->setNombre(QStringLiteral("Cerrada a tiempo"));
        estado->guardar();
        // Waits until the fake is holding the reply, so the form is destroyed in the middle of its
        // save and not before the request has gone out.
        QTRY_COMPARE(b.held(retenida), 1);
        // The rest of the save may not touch the form from here on; the reply has to reach the
        // settings holder without it.
        estado.reset();
        QCOMPARE(b.release(retenida), 1);
        QTRY_COMPARE(ajustes().businessName(), QStringLiteral("Cerrada a tiempo"));
        QVERIFY(cambios.size() >= 1);
    }

    void theLogoIsUploadedAtOnceAndCannotBeRemoved() {
        BusinessSettingsState estado(ajustes(), auth());
        OperacionesDeFoto *logo = estado.operacionesDelLogo();
        QVERIFY(logo);
        QVERIFY(logo->puedeSubir());
        QVERIFY(!logo->puedeQuitar());
        QVERIFY(!logo->puedeElegir());
        // A small real PNG is made in memory, so the upload carries valid image bytes without
        // needing a file on disk.
        QImage imagen(8, 8, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && imagen.save(&buffer, "PNG"));
        QSignalSpy cambios(&ajustes(), &TenantSettingsProvider::changed);
        const auto r = esperar(logo->subir(png, QStringLiteral("logo.png")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // There are two layers here: the call succeeded, and its value is itself optional. The
        // inner one must be filled before it is compared with the logo address in the settings.
        QVERIFY(r.valor->has_value());
        QCOMPARE(ajustes().logoUrl(), *r.valor);
        QVERIFY(cambios.size() >= 1);
        QCOMPARE(pedidos("POST", "/tenants/logo").size(), 1);
        // Apart from "Guardar": nothing else was sent.
        QCOMPARE(pedidos("PUT", "/tenants/settings").size(), 0);
    }

    // --- Currency ---

    void onlyAnotherCurrencyAsksFirst() {
        CurrencySettingsState estado(ajustes());
        QVERIFY(!estado.pideConfirmacion(QStringLiteral("COP")));
        QVERIFY(estado.pideConfirmacion(QStringLiteral("USD")));
        // Choosing the currency already in use ends inside the call, without going busy or sending
        // anything.
        estado.cambiarA(QStringLiteral("COP"));
        QVERIFY(!estado.ocupado());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos("PUT", "/tenants/settings").size(), 0);
    }

    void switchingCurrencyChangesEveryAmountButNotTheNumber() {
        CurrencySettingsState estado(ajustes());
        QCOMPARE(estado.actual(), QStringLiteral("COP · ejemplo: $1.234.567"));
        QSignalSpy cambios(&estado, &CurrencySettingsState::changed);
        estado.cambiarA(QStringLiteral("USD"));
        QVERIFY(estado.ocupado());
        // While a change is under way no other currency asks for confirmation, so a second change
        // cannot be started from a dialog.
        QVERIFY(!estado.pideConfirmacion(QStringLiteral("EUR")));
        QTRY_VERIFY(!estado.ocupado());
        QVERIFY(!estado.hayError());
        // Only the currency is sent. The business form's keys are left out, so this page cannot
        // overwrite them.
        QCOMPARE(ultimoTexto("PUT", "/tenants/settings"), QStringLiteral(R"({"currencyCode":"USD"})"));
        QCOMPARE(estado.actual(), QStringLiteral("USD · ejemplo: US$1.234.567,00"));
        // No currency is passed: `Money::format` follows the one in the settings, so the same
        // number reads differently before and after a switch.
        QCOMPARE(Money::format(-25000.5), QStringLiteral("-US$25.000,50"));
        estado.cambiarA(QStringLiteral("COP"));
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(estado.actual(), QStringLiteral("COP · ejemplo: $1.234.567"));
        // Pesos are shown without decimals, and the half is rounded away from zero: -25000.5
        // becomes -25.001, not -25.000.
        QCOMPARE(Money::format(-25000.5), QStringLiteral("-$25.001"));
        // Two switches, each with a beginning and an end to announce, account for the 4. It is a
        // lower bound, so extra notifications are allowed.
        QVERIFY(cambios.size() >= 4);
    }

    void aRefusedCurrencyShowsWhyAndKeepsTheCurrentOne() {
        // The refusal is used up by the first attempt, which lets the second EUR choice below
        // reach the fake and succeed.
        b.script(QJsonObject{{"method", "PUT"},
                             {"path", "/tenants/settings"},
                             {"status", 403},
                             {"body", QJsonObject{{"message", "Exception: Solo un administrador"}}},
                             {"times", 1}});
        CurrencySettingsState estado(ajustes());
        estado.cambiarA(QStringLiteral("EUR"));
        QTRY_VERIFY(!estado.ocupado());
        // Shown as it came.
        QCOMPARE(estado.error().value_or(QString()), QStringLiteral("Exception: Solo un administrador"));
        QCOMPARE(ajustes().currencyCode(), QStringLiteral("COP"));
        QCOMPARE(estado.actual(), QStringLiteral("COP · ejemplo: $1.234.567"));
        // The next choice clears it.
        estado.cambiarA(QStringLiteral("EUR"));
        // Checked before waiting: the old error goes when the new change starts, not when its
        // reply arrives.
        QVERIFY(!estado.hayError());
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(ajustes().currencyCode(), QStringLiteral("EUR"));
        QCOMPARE(estado.actual(), QStringLiteral("EUR · ejemplo: €1.234.567,00"));
    }

    // --- The pages ---

    void theBusinessPageAsAPersonUsesIt() {
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_business_settings.qml", {{"pagina", "negocio"}}, true));
        QTRY_VERIFY(v.paginaActual());
        QCOMPARE(v.texto("textoNombre"), QStringLiteral("Fogonaro Demo"));
        QTRY_VERIFY(v.visible("botonElegirFoto"));
        QVERIFY(!v.visible("botonQuitarFoto"));
        QCOMPARE(v.texto("tituloDeLaFoto"), QStringLiteral("Logo del negocio, para el menú digital"));
        QQuickItem *hora = v.enLaPagina("horaDeInicio");
        QVERIFY(hora);
        QCOMPARE(hora->property("currentIndex").toInt(), 5);
        QCOMPARE(hora->property("displayText").toString(), QStringLiteral("5:00 a.m."));
        {
            // Goes over everything in the window for accessible names. The offending items are
            // joined into the failure message, so a failure tells which controls to name.
            const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
            QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
            QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(", ")));
        }
        v.escribir("textoNombre", QStringLiteral("  "));
        v.pulsar("botonGuardar");
        QTRY_VERIFY(v.visible("textoDeError"));
        QCOMPARE(v.texto("textoDeError"), QStringLiteral("El nombre del restaurante no puede quedar vacío"));
        v.escribir("textoNombre", QStringLiteral("Casa Nueva"));
        // The outer spaces are there to be trimmed: the body at the end must carry "Cra 9".
        v.escribir("textoDireccion", QStringLiteral(" Cra 9 "));
        // A notification while typing does not touch the fields.
        servirAjustes(QJsonObject{{"businessName", "De otro equipo"}});
        QCOMPARE(v.texto("textoNombre"), QStringLiteral("Casa Nueva"));
        v.pulsar("botonGuardar");
        QTRY_VERIFY(v.visible("marcaGuardado"));
        QVERIFY(!v.visible("textoDeError"));
        // Once the save is over the button carries its normal text again.
        QCOMPARE(v.enLaPagina("botonGuardar")->property("text").toString(), QStringLiteral("Guardar"));
        // The body mixes typed and untouched fields: the name and address come from the typing
        // above, the rest from the first fill. "De otro equipo" must not appear, although the
        // shared settings held it when the button was pressed.
        QCOMPARE(
            ultimoTexto("PUT", "/tenants/settings"),
            QStringLiteral(
                R"({"businessName":"Casa Nueva","nit":"900123456-7","address":"Cra 9","phone":"601 3456789","kitchenDayStartHour":5})"));
    }

    void theBusinessPageShowsNoHourForOneOutsideTheDay() {
        servirAjustes(QJsonObject{{"kitchenDayStartHour", 30}});
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_business_settings.qml", {{"pagina", "negocio"}}, false));
        QTRY_VERIFY(v.paginaActual());
        QQuickItem *hora = v.enLaPagina("horaDeInicio");
        QVERIFY(hora);
        QCOMPARE(hora->property("currentIndex").toInt(), -1);
        QCOMPARE(hora->property("displayText").toString(), QString());
        // The list keeps its 24 hours; no extra entry is added to represent the 30.
        QCOMPARE(hora->property("count").toInt(), 24);
    }

    void theCurrencyDialogSendsOnlyOnAnExplicitYes() {
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_business_settings.qml", {{"pagina", "moneda"}}, true));
        QTRY_VERIFY(v.paginaActual());
        QCOMPARE(v.texto("monedaActual"), QStringLiteral("COP · ejemplo: $1.234.567"));
        // The prefix also matches the label with the current amount and the list itself, so both
        // are left out below and only the currency rows are compared, in the order shown.
        const QList<QQuickItem *> filas = visiblesQueEmpiezan(v.paginaActual(), QStringLiteral("moneda"));
        QStringList textos;
        for (QQuickItem *f : filas)
            if (f->objectName() != "monedaActual" && f->objectName() != "monedas")
                textos << f->property("text").toString();
        QCOMPARE(textos, (QStringList{"COP  $", "USD  US$", "EUR  €", "MXN  MX$"}));
        QVERIFY(v.enLaPagina("monedaCOP")->property("checked").toBool());
        QVERIFY(nombres_accesibles::revisar(v.window->contentItem()).sinNombre.isEmpty());

        QObject *dialogo = v.raiz->findChild<QObject *>(QStringLiteral("dialogoDeMoneda"));
        QVERIFY(dialogo);
        // The current one opens nothing.
        v.pulsar("monedaCOP");
        // A dialog shows at the press itself: nothing to wait for after it.
        QVERIFY(!dialogo->property("visible").toBool());

        // "Cancelar" is a no.
        v.pulsar("monedaUSD");
        // `opened` turns true only when the dialog's opening transition has finished, whereas
        // `visible` is already true during it. Waiting for it means the answer goes to a fully
        // open dialog.
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QCOMPARE(dialogo->property("title").toString(), QStringLiteral("Cambiar a USD"));
        QVERIFY(QMetaObject::invokeMethod(dialogo, "reject"));
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        // Esc (dismissing) is a no too.
        v.pulsar("monedaUSD");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QTest::keyClick(v.window, Qt::Key_Escape);
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos("PUT", "/tenants/settings").size(), 0);
        // A press on a row can move its check mark by itself, so after two refusals the mark must
        // be back on the currency really in use.
        QVERIFY(v.enLaPagina("monedaCOP")->property("checked").toBool());
        QVERIFY(!v.enLaPagina("monedaUSD")->property("checked").toBool());

        // "Cambiar": the amount on the open page follows at once, and back again.
        v.pulsar("monedaUSD");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(dialogo, "accept"));
        QTRY_COMPARE(v.texto("monedaActual"), QStringLiteral("USD · ejemplo: US$1.234.567,00"));
        QTRY_VERIFY(v.enLaPagina("monedaUSD")->property("checked").toBool());
        QVERIFY(!v.enLaPagina("monedaCOP")->property("checked").toBool());
        // The dialog must be completely gone before the next press, or the row beneath it might
        // not receive the click.
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        v.pulsar("monedaCOP");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(dialogo, "accept"));
        QTRY_COMPARE(v.texto("monedaActual"), QStringLiteral("COP · ejemplo: $1.234.567"));
        // One request for each accepted dialog, USD and then COP; the two dismissed ones add none
        // to the count.
        QCOMPARE(pedidos("PUT", "/tenants/settings").size(), 2);
    }

    void withoutSupportedCurrenciesThePageShowsNoRows() {
        // An empty list is a valid answer from the server. The current currency is a separate
        // setting, so the page still shows its example amount with no rows to choose from.
        servirAjustes(QJsonObject{{"supportedCurrencies", QJsonArray{}}});
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_business_settings.qml", {{"pagina", "moneda"}}, false));
        QTRY_VERIFY(v.paginaActual());
        QCOMPARE(v.texto("monedaActual"), QStringLiteral("COP · ejemplo: $1.234.567"));
        QCOMPARE(v.enLaPagina("monedas")->property("count").toInt(), 0);
    }
};

FOG_QTEST_MAIN(TestBusinessSettings)
#include "tst_business_settings.moc"

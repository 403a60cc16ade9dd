// The tenant settings: how each key of a reply is read, the all-or-nothing application (Money
// included), the requests against the fake back end, the logo upload and the sign-out.
#include "core/app_exceptions.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;
using Ajustes = TenantSettingsProvider::Ajustes;

namespace {

// A complete, valid reply; the reading tests change one key of it.
const char *kBase = R"({"currencyCode":"USD","businessName":"La Brasa","logoUrl":"/uploads/logo.png",
    "nit":"900123","address":"Cra 1","phone":"300 1","kitchenDayStartHour":7,
    "seccionesOcultas":["inventario"],"puntosActivos":true,"usarSaldoAlCobrar":true,
    "denominations":[100,50.5],"supportedCurrencies":[{"code":"COP","symbol":"$"},{"code":"USD","symbol":"US$"}],
    "symbol":"US$","decimals":2})";

// The text is parsed again on each call, so a test may change the object it gets without touching
// the next one. No parse error is checked: a slip in kBase would give an empty object here.
QJsonObject base() {
    return QJsonDocument::fromJson(kBase).object();
}

// The base with `clave` replaced by the JSON text `valor`, or removed when `valor` is empty.
QJsonObject conClave(const QString &clave, const QString &valor) {
    // The removal marker is the empty C++ string, not an empty JSON text. A row that wants the key
    // present with an empty text has to pass the two JSON quotes, as the address row does.
    QJsonObject o = base();
    if (valor.isEmpty()) {
        o.remove(clave);
    } else {
        // QJsonDocument parses only an array or an object at the top level, so a bare value is
        // wrapped in brackets and taken out again: 12 becomes [12], whose first element is the
        // number 12. A JSON text must bring its own quotes.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + valor.toUtf8() + "]");
        // Malformed JSON in a row gives a null document, which is not an array. The assertion
        // stops a debug build there, before a wrong value is tested as if it were the intended
        // one.
        Q_ASSERT(doc.isArray());
        o.insert(clave, doc.array().first());
    }
    return o;
}

// Keeps an absent value apart from a present but empty one: nullopt gives the marker, an empty
// text gives an empty text.
QString opcional(const std::optional<QString> &v) {
    return v.value_or(QStringLiteral("<ninguno>"));
}

// One field as text, so that a table can name the field and its expected value.
QString campo(const TenantSettingsProvider &p, const QString &nombre) {
    // The names are the reply's own keys, so one table column serves both to alter the reply and
    // to pick the field to read back.
    if (nombre == "businessName") return p.businessName();
    if (nombre == "logoUrl") return opcional(p.logoUrl());
    if (nombre == "nit") return opcional(p.nit());
    if (nombre == "address") return opcional(p.address());
    if (nombre == "phone") return opcional(p.phone());
    if (nombre == "kitchenDayStartHour") return QString::number(p.kitchenDayStartHour());
    // An empty list joins to an empty text, which is what the rows for a missing, null or non-list
    // value expect.
    if (nombre == "seccionesOcultas") return p.seccionesOcultas().join(QLatin1Char('|'));
    if (nombre == "puntosActivos") return p.puntosActivos() ? "true" : "false";
    if (nombre == "usarSaldoAlCobrar") return p.usarSaldoAlCobrar() ? "true" : "false";
    if (nombre == "denominations") {
        QStringList out;
        // QString::number writes six significant digits by default, so 2000.0 becomes 2000 and
        // 50.5 stays 50.5, but 1000000 would come out as 1e+06. Expected texts in the tables have
        // to keep to that form.
        for (double d : p.denominations())
            out << QString::number(d);
        return out.join(QLatin1Char('|'));
    }
    // A name without a branch gives a text that no row expects, so a mistyped or unsupported key
    // fails the comparison. A new lenient key needs its own branch above.
    return QStringLiteral("<campo desconocido>");
}
} // namespace

// The fake back end is started once and the ApiClient lives as long as the fixture, while the two
// providers are rebuilt for each test function and each data row. Whatever a test changes in the
// long-lived members, or in the static Money settings, has to be put back in init or cleanup, or
// it leaks into the next row.
class TestTenantSettingsProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Declared before the settings provider, which is built with a reference to it. Members are
    // destroyed in reverse order, so the settings provider goes first here too, as in cleanup.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<TenantSettingsProvider> ajustes;

    void entrar(const QString &email) {
        // QVERIFY returns only from this helper. After a failed sign-in the failure is recorded
        // but the calling test goes on, so later failures in the same test may be mere
        // consequences.
        QVERIFY(esperar(auth->login(email, kClaveDemo)).valor.value_or(false));
    }
    // Gives the requests the back end recorded for one method and path. The tests rely on their
    // order, taking last() as the most recent one, and on their count.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Reads the tenant from the back end's own state, so a test can tell that a save was stored
    // there and not only echoed in the answer.
    QJsonObject enElServidor() { return b.state().value("tenants").toArray().first().toObject(); }

private slots:
    // When this fails, Qt Test runs none of the test functions, so a back end that does not start
    // shows up as one failure with its own message.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    void init() {
        // Requests recorded by earlier tests must not remain: the logo test, for one, expects
        // exactly one GET of the settings.
        b.reset();
        ServerAddress::set(b.address());
        // The client outlives the test, so the token of the previous sign-in is dropped by hand.
        api.setAccessToken(std::nullopt);
        // The time-out rows shorten the first limit to 300 ms on this same client. Without this
        // line the tests after them would run with that limit.
        api.setTimeLimits(8s, 60s);
        // Money's symbol and decimals are read through static functions, hence shared by the whole
        // process. A test that starts from the pesos values needs them restored here.
        Money::restablecer();
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        // Must follow the creation of auth, which is dereferenced here.
        ajustes = std::make_unique<TenantSettingsProvider>(api, *auth);
    }
    void cleanup() {
        // The settings provider is destroyed before the AuthProvider it was given by reference.
        ajustes.reset();
        auth.reset();
        Money::restablecer();
    }

    // --- reading a reply ---

    void beforeTheFirstLoad() {
        // A fresh provider equals a default Ajustes. The lines below also pin some defaults to
        // literal values, because comparing two defaults would not notice a changed one.
        QCOMPARE(ajustes->ajustes(), Ajustes{});
        QCOMPARE(ajustes->currencyCode(), QStringLiteral("COP"));
        QCOMPARE(ajustes->kitchenDayStartHour(), 5);
        QVERIFY(!ajustes->loaded());
        QCOMPARE(Money::simbolo(), QStringLiteral("$"));
        QCOMPARE(Money::decimales(), 0);
    }

    // Covers both destinations of a reply: the fields go to Ajustes, while symbol and decimals
    // have no member in the expected value and are seen only through Money.
    void aCompleteReplySetsEveryFieldAndMoney() {
        QSignalSpy cambios(ajustes.get(), &TenantSettingsProvider::changed);
        ajustes->aplicar(base());
        Ajustes esperado;
        esperado.currencyCode = QStringLiteral("USD");
        esperado.businessName = QStringLiteral("La Brasa");
        esperado.logoUrl = QStringLiteral("/uploads/logo.png");
        esperado.nit = QStringLiteral("900123");
        esperado.address = QStringLiteral("Cra 1");
        esperado.phone = QStringLiteral("300 1");
        esperado.kitchenDayStartHour = 7;
        esperado.seccionesOcultas = QStringList{QStringLiteral("inventario")};
        esperado.puntosActivos = true;
        esperado.usarSaldoAlCobrar = true;
        esperado.denominations = {100, 50.5};
        esperado.supportedCurrencies = {SupportedCurrency(QStringLiteral("COP"), QStringLiteral("$")),
                                        SupportedCurrency(QStringLiteral("USD"), QStringLiteral("US$"))};
        QCOMPARE(ajustes->ajustes(), esperado);
        // Proves symbol and decimals arrived: with US$ and 2 decimals, 1234.5 is written with a
        // dot for thousands, a decimal comma and a padded zero.
        QCOMPARE(Money::format(1234.5), QStringLiteral("US$1.234,50"));
        // One notification for the whole reply, not one for each field.
        QCOMPARE(cambios.count(), 1);
        QVERIFY(ajustes->loaded());
    }

    // Each lenient key: what a missing, null or odd value gives. The hour keeps the one in force (7,
    // from a first reply) when the new value is not an hour of the day.
    void theLenientKeys_data() {
        // Names the key to alter in the reply and also the field that campo reads afterwards.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor"); // JSON text; "" removes the key
        QTest::addColumn<QString>("esperado");
        QTest::newRow("businessName missing") << "businessName"
                                              << ""
                                              << "";
        QTest::newRow("businessName null") << "businessName"
                                           << "null"
                                           << "";
        // A number is not turned into its text: 12 gives an empty name, not "12".
        QTest::newRow("businessName not a text") << "businessName"
                                                 << "12"
                                                 << "";
        QTest::newRow("logoUrl null") << "logoUrl"
                                      << "null"
                                      << "<ninguno>";
        QTest::newRow("logoUrl missing") << "logoUrl"
                                         << ""
                                         << "<ninguno>";
        QTest::newRow("logoUrl absolute") << "logoUrl"
                                          << R"("https://cdn.x.co/l.png")"
                                          << "https://cdn.x.co/l.png";
        QTest::newRow("nit a number") << "nit"
                                      << "900123"
                                      << "<ninguno>";
        // An empty text counts as a value, so the optional is set and holds an empty string,
        // unlike the null and missing rows, which give no value.
        QTest::newRow("address empty text") << "address"
                                            << R"("")"
                                            << "";
        QTest::newRow("phone missing") << "phone"
                                       << ""
                                       << "<ninguno>";
        QTest::newRow("hour missing keeps it") << "kitchenDayStartHour"
                                               << ""
                                               << "7";
        QTest::newRow("hour null keeps it") << "kitchenDayStartHour"
                                            << "null"
                                            << "7";
        // The fraction is cut off, not rounded: 6.9 gives 6.
        QTest::newRow("hour 6.9 is 6") << "kitchenDayStartHour"
                                       << "6.9"
                                       << "6";
        QTest::newRow("hour 0") << "kitchenDayStartHour"
                                << "0"
                                << "0";
        // The upper edge: 23.99 is still below 24, so it is accepted and cut to 23. The next whole
        // number, 24, is refused further down.
        QTest::newRow("hour 23.99 is 23") << "kitchenDayStartHour"
                                          << "23.99"
                                          << "23";
        // A text is accepted when it holds a number, with the spaces around it ignored.
        QTest::newRow("hour as text") << "kitchenDayStartHour"
                                      << R"(" 8 ")"
                                      << "8";
        QTest::newRow("hour 24 keeps it") << "kitchenDayStartHour"
                                          << "24"
                                          << "7";
        QTest::newRow("hour -1 keeps it") << "kitchenDayStartHour"
                                          << "-1"
                                          << "7";
        // 1e300 does not fit in an int, and converting such a double is undefined behaviour in
        // C++. The range therefore has to be judged before the conversion.
        QTest::newRow("hour huge keeps it") << "kitchenDayStartHour"
                                            << "1e300"
                                            << "7";
        QTest::newRow("hour a word keeps it") << "kitchenDayStartHour"
                                              << R"("ocho")"
                                              << "7";
        // The first reply hid "inventario", so an empty result shows that a missing list clears
        // the old one. This is unlike the hour, which keeps its value.
        QTest::newRow("hidden sections missing") << "seccionesOcultas"
                                                 << ""
                                                 << "";
        QTest::newRow("hidden sections null") << "seccionesOcultas"
                                              << "null"
                                              << "";
        // Elements that are not texts are kept in their text form: the number 2 becomes "2" and
        // true becomes "true".
        QTest::newRow("hidden sections by text form") << "seccionesOcultas"
                                                      << R"(["caja",2,true])"
                                                      << "caja|2|true";
        QTest::newRow("hidden sections not a list") << "seccionesOcultas"
                                                    << R"("caja")"
                                                    << "";
        QTest::newRow("points true") << "puntosActivos"
                                     << "true"
                                     << "true";
        // Only the JSON value true switches the flag on; the text "true" and the number 1 both
        // give false.
        QTest::newRow("points as text") << "puntosActivos"
                                        << R"("true")"
                                        << "false";
        QTest::newRow("points 1") << "puntosActivos"
                                  << "1"
                                  << "false";
        // The flag was true after the first reply, so false here means that a missing key resets
        // it and does not keep it.
        QTest::newRow("points missing") << "puntosActivos"
                                        << ""
                                        << "false";
        QTest::newRow("balance null") << "usarSaldoAlCobrar"
                                      << "null"
                                      << "false";
        // Texts are read as numbers and trimmed, so the three elements become 1000, 2000 and 50.
        QTest::newRow("denominations numbers and texts") << "denominations"
                                                         << R"(["1000",2000.0," 50 "])"
                                                         << "1000|2000|50";
        // An empty list is a valid answer, while a missing one makes the whole reply unreadable,
        // as the other table shows.
        QTest::newRow("denominations empty") << "denominations"
                                             << "[]"
                                             << "";
    }
    void theLenientKeys() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // The first reply puts values in force that differ from the defaults: hour 7 against 5,
        // and both flags true. Only so can the second reply show whether a key was kept or reset.
        ajustes->aplicar(base());
        ajustes->aplicar(conClave(clave, valor));
        QCOMPARE(campo(*ajustes, clave), esperado);
    }

    void theHourBeforeAnyLoadIsFive() {
        // With no earlier reply the hour in force is the start value, so keeping it gives 5, where
        // the table above gives 7.
        ajustes->aplicar(conClave(QStringLiteral("kitchenDayStartHour"), QString()));
        QCOMPARE(ajustes->kitchenDayStartHour(), 5);
    }

    // One unreadable key: no field changes, Money stays, nobody is notified, the caller is told.
    void anUnreadableKeyChangesNothing_data() {
        QTest::addColumn<QString>("clave"); // "*" replaces the whole reply by `valor`
        QTest::addColumn<QString>("valor");
        QTest::newRow("reply a list") << "*"
                                      << "[1]";
        QTest::newRow("reply null") << "*"
                                    << "null";
        QTest::newRow("reply a text") << "*"
                                      << R"("ok")";
        QTest::newRow("currencyCode missing") << "currencyCode"
                                              << "";
        // The currency code is strict: unlike the business name, a value of the wrong type is an
        // error and not an empty text.
        QTest::newRow("currencyCode a number") << "currencyCode"
                                               << "170";
        QTest::newRow("denominations missing") << "denominations"
                                               << "";
        // A text in place of the list is refused whole; it is not split at its comma.
        QTest::newRow("denominations a text") << "denominations"
                                              << R"("100,50")";
        // One bad element rejects the entire reply, although the 100 before it is readable.
        QTest::newRow("a denomination a word") << "denominations"
                                               << R"([100,"cien"])";
        // A boolean does not count as the number 1. Only numbers and numeric texts are accepted as
        // denominations.
        QTest::newRow("a denomination true") << "denominations"
                                             << "[true]";
        QTest::newRow("a denomination null") << "denominations"
                                             << "[null]";
        QTest::newRow("currencies missing") << "supportedCurrencies"
                                            << "";
        QTest::newRow("currencies an object") << "supportedCurrencies"
                                              << "{}";
        QTest::newRow("a currency a text") << "supportedCurrencies"
                                           << R"(["COP"])";
        // Each currency needs both its code and its symbol, and the symbol must be a text, as the
        // next row shows.
        QTest::newRow("a currency without symbol") << "supportedCurrencies"
                                                   << R"([{"code":"COP"}])";
        QTest::newRow("a currency's symbol a number") << "supportedCurrencies"
                                                      << R"([{"code":"COP","symbol":5}])";
        QTest::newRow("symbol missing") << "symbol"
                                        << "";
        QTest::newRow("symbol null") << "symbol"
                                     << "null";
        QTest::newRow("decimals missing") << "decimals"
                                          << "";
        // Decimals are not cut to a whole number as the hour is: 2.5 is an error, not 2.
        QTest::newRow("decimals 2.5") << "decimals"
                                      << "2.5";
        // Nor is a numeric text accepted here, although the hour takes one.
        QTest::newRow("decimals as text") << "decimals"
                                          << R"("2")";
        QTest::newRow("decimals negative") << "decimals"
                                           << "-1";
        // The first value past the upper bound; the accepted range is 0 to 20.
        QTest::newRow("decimals beyond what Money writes") << "decimals"
                                                           << "21";
    }
    void anUnreadableKeyChangesNothing() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        // A first restaurant's settings in force: the failure must leave exactly these.
        QJsonObject primero = base();
        // EUR, the euro sign and 1 decimal differ both from the start values ($ and 0) and from
        // the second reply (US$ and 2). The Money checks at the end can thus tell "left alone"
        // from "reset" and from "applied".
        primero.insert("currencyCode", "EUR");
        primero.insert("symbol", QStringLiteral("€"));
        primero.insert("decimals", 1);
        ajustes->aplicar(primero);
        const Ajustes antes = ajustes->ajustes();
        // Created after the first application, so it counts only what the unreadable reply causes.
        QSignalSpy cambios(ajustes.get(), &TenantSettingsProvider::changed);

        // Every other key differs from the first reply, so a partial application would show.
        QJsonObject otro = clave == "*" ? base() : conClave(clave, valor);
        // These three keys are not among the ones the table breaks, so setting them cannot repair
        // the broken key.
        otro.insert("businessName", "Otra");
        otro.insert("kitchenDayStartHour", 11);
        otro.insert("seccionesOcultas", QJsonArray{"reportes"});
        // For "*" the reply is the bare JSON value of the row, unwrapped from brackets as in
        // conClave: "null" becomes a null value and "[1]" a list.
        const QJsonValue respuesta = clave == "*"
                                         ? QJsonDocument::fromJson("[" + valor.toUtf8() + "]").array().first()
                                         : QJsonValue(otro);

        // The error has to reach the caller as an exception. The checks that follow then look at
        // the fields, Money and the signal, the three places where a partial application would
        // show.
        QVERIFY_THROWS_EXCEPTION(DecodingException, ajustes->aplicar(respuesta));
        QCOMPARE(ajustes->ajustes(), antes);
        QCOMPARE(Money::simbolo(), QStringLiteral("€"));
        QCOMPARE(Money::decimales(), 1);
        QCOMPARE(cambios.count(), 0);
    }

    // --- against the back end ---

    void loadReadsTheRestaurantsSettings() {
        entrar(kAdmin);
        // The task is kept without being awaited, so that the loading state can be seen while the
        // request is under way. The flag is already set when load() returns.
        auto tarea = ajustes->load();
        QVERIFY(ajustes->isLoading());
        auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!ajustes->isLoading());
        QVERIFY(ajustes->loaded());
        QCOMPARE(ajustes->businessName(), QStringLiteral("Fogonaro Demo"));
        QCOMPARE(ajustes->nit().value_or(QString()), QStringLiteral("900123456-7"));
        // The demo restaurant has no logo, which must read as no value.
        QVERIFY(!ajustes->logoUrl());
        QCOMPARE(ajustes->currencyCode(), QStringLiteral("COP"));
        QCOMPARE(ajustes->denominations().constFirst(), 100000.0);
        QCOMPARE(ajustes->denominations().size(), 11);
        QCOMPARE(ajustes->supportedCurrencies().at(1),
                 SupportedCurrency(QStringLiteral("USD"), QStringLiteral("US$")));
        // The loaded currency has no decimals, so 15000 is written without a decimal part.
        QCOMPARE(Money::format(15000), QStringLiteral("$15.000"));
    }

    void theSavesSendTheirKeysAndApplyTheAnswer() {
        entrar(kAdmin);
        // No load comes first: the provider gets its values from the answer to the save alone.
        QVERIFY(esperar(ajustes->setCurrency(QStringLiteral("USD"))).ok());
        // The body is compared whole, so a save that also sent keys it does not own would fail
        // here.
        QCOMPARE(pedidos("PUT", "/tenants/settings").last()["body"].toObject(),
                 (QJsonObject{{"currencyCode", "USD"}}));
        QCOMPARE(ajustes->currencyCode(), QStringLiteral("USD"));
        QCOMPARE(Money::format(1500), QStringLiteral("US$1.500,00"));
        // Reading is more lenient than writing: the space after the symbol and a single decimal
        // digit are accepted. The -1 stands for a text that could not be read.
        QCOMPARE(Money::parse(QStringLiteral("US$ 1.234,5")).value_or(-1), 1234.5);

        // Every key goes, empty texts as they are.
        QVERIFY(
            esperar(ajustes->updateBusiness(QStringLiteral("Casa Nueva"), {}, {}, QStringLiteral("601 2"), 6))
                .ok());
        QCOMPARE(pedidos("PUT", "/tenants/settings").last()["body"].toObject(),
                 (QJsonObject{{"businessName", "Casa Nueva"},
                              {"nit", ""},
                              {"address", ""},
                              {"phone", "601 2"},
                              {"kitchenDayStartHour", 6}}));
        QCOMPARE(ajustes->businessName(), QStringLiteral("Casa Nueva"));
        // The tax number is present but empty after the save. The marker would appear if it had
        // come back as no value.
        QCOMPARE(ajustes->nit().value_or(QStringLiteral("<ninguno>")), QString());
        QCOMPARE(ajustes->kitchenDayStartHour(), 6);

        QVERIFY(esperar(ajustes->guardarSecciones({QStringLiteral("inventario"), QStringLiteral("reportes")}))
                    .ok());
        QCOMPARE(pedidos("PUT", "/tenants/settings").last()["body"].toObject(),
                 (QJsonObject{{"seccionesOcultas", QJsonArray{"inventario", "reportes"}}}));
        QCOMPARE(ajustes->seccionesOcultas(), (QStringList{"inventario", "reportes"}));
        // Looks past the answer at the back end's own state, to see that both sections were
        // stored.
        QCOMPARE(enElServidor().value("seccionesOcultas").toArray().size(), 2);
    }

    void aFailedRequestChangesNothing_data() {
        QTest::addColumn<QString>("operacion");
        // Chooses the scripted reply: "refused" and "timeout" have branches of their own, and the
        // names starting with "sin" send a normal reply with one key removed.
        QTest::addColumn<QString>("caso");
        // An empty text means that the message is not compared, only that the operation fails.
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("load refused") << "load"
                                      << "refused"
                                      << "Mantenimiento";
        QTest::newRow("load time-out") << "load"
                                       << "timeout"
                                       << "Tiempo de espera agotado";
        // The reply arrives, but aplicar cannot read it. The message shown to the user names the
        // key and the accepted range.
        QTest::newRow("load without decimals")
            << "load"
            << "sinDecimales"
            << "La configuración del restaurante que mandó el servidor no es "
               "válida: \"decimals\" falta o no es un número entero de 0 a 20.";
        QTest::newRow("currency refused") << "setCurrency"
                                          << "refused"
                                          << "Mantenimiento";
        QTest::newRow("currency time-out") << "setCurrency"
                                           << "timeout"
                                           << "Tiempo de espera agotado";
        QTest::newRow("currency reply without symbol") << "setCurrency"
                                                       << "sinSimbolo"
                                                       << "";
    }
    void aFailedRequestChangesNothing() {
        QFETCH(QString, operacion);
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        entrar(kAdmin);
        // Must run before the script is installed, since a scripted GET would otherwise answer
        // this load. It puts the settings in force that the failure must leave alone.
        QVERIFY(esperar(ajustes->load()).ok());
        const Ajustes antes = ajustes->ajustes();
        const QByteArray metodo = operacion == "load" ? "GET" : "PUT";
        QJsonObject guion{{"method", QString::fromLatin1(metodo)}, {"path", "/tenants/settings"}};
        if (caso == "refused") {
            guion.insert("status", 503);
            guion.insert("body", QJsonObject{{"message", "Mantenimiento"}});
        }
        if (caso == "timeout") {
            // Shortened only now, so that the sign-in and the first load had the normal limit. The
            // scripted request gets no answer, and the row ends after about 300 ms.
            api.setTimeLimits(300ms, 60s);
            guion.insert("hang", true);
        }
        // These are US dollar settings under another business name, so applying any part of them
        // would show against the loaded pesos settings.
        QJsonObject respuesta = base();
        if (caso == "sinDecimales") respuesta.remove("decimals");
        if (caso == "sinSimbolo") respuesta.remove("symbol");
        if (caso.startsWith("sin")) guion.insert("body", respuesta);
        b.script(guion);
        // Created after the first load, whose notification must not be counted.
        QSignalSpy cambios(ajustes.get(), &TenantSettingsProvider::changed);

        auto r = esperar(operacion == "load" ? ajustes->load() : ajustes->setCurrency(QStringLiteral("USD")));
        QVERIFY(!r.ok());
        if (!mensaje.isEmpty()) QCOMPARE(r.mensaje(), mensaje);
        QCOMPARE(ajustes->ajustes(), antes);
        // These are the demo restaurant's own values. A reply applied in part would have left US$
        // or 2 decimals.
        QCOMPARE(Money::simbolo(), QStringLiteral("$"));
        QCOMPARE(Money::decimales(), 0);
        QVERIFY(!ajustes->isLoading());
        // Only a load keeps its failure for the screens; a save's failure is its caller's.
        QCOMPARE(ajustes->carga()->error(), operacion == "load" ? r.mensaje() : QString());
        // The silence is required of a failed save only; for a failed load the number of
        // notifications is left open.
        if (operacion != "load") QCOMPARE(cambios.count(), 0);
    }

    void theLogoUploadChangesOnlyTheLogo() {
        entrar(kAdmin);
        QVERIFY(esperar(ajustes->load()).ok());
        // Not const on purpose: the new address is written into this copy below, and comparing it
        // whole then proves that no other field moved.
        Ajustes antes = ajustes->ajustes();
        QSignalSpy cambios(ajustes.get(), &TenantSettingsProvider::changed);
        // Starts with the PNG signature, which holds a byte above 127 and line-break characters,
        // so the upload carries binary data and not plain text.
        const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n-- datos");
        auto r = esperar(ajustes->subirLogo(png, QStringLiteral("mi logo.png")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Two optionals are nested here: the outer one is the task's result, the inner one the
        // logo address, which may be absent even when the task succeeds.
        const QString url = r.valor->value_or(QString());
        QVERIFY(url.startsWith(QLatin1String("/uploads/logos/")));
        QCOMPARE(ajustes->logoUrl().value_or(QString()), url);
        antes.logoUrl = url;
        QCOMPARE(ajustes->ajustes(), antes);
        QCOMPARE(cambios.count(), 1);
        // The single GET is the load at the top of this test. A second one would mean that the
        // upload had fetched the settings again.
        QVERIFY(pedidos("GET", "/tenants/settings").size() == 1); // nothing reloaded

        const QJsonObject subida = pedidos("POST", "/tenants/logo").first().toObject();
        QVERIFY(
            subida["headers"]["content-type"].toString().startsWith(QLatin1String("multipart/form-data")));
        // The file name travels as given, with its space, in the form field named "logo".
        QVERIFY(
            subida["rawBody"].toString().contains(QLatin1String(R"(name="logo"; filename="mi logo.png")")));
        QCOMPARE(enElServidor().value("logoUrl").toString(), url);
    }

    void aFailedLogoUploadKeepsTheLogo_data() {
        QTest::addColumn<QString>("caso");
        // The request itself succeeds, but the body is a list, so the failure comes from reading
        // the answer.
        QTest::newRow("reply not an object") << "lista";
        QTest::newRow("refused") << "refused";
    }
    void aFailedLogoUploadKeepsTheLogo() {
        QFETCH(QString, caso);
        entrar(kAdmin);
        // Sets a known logo without a request, since the demo restaurant has none and a lost logo
        // could not be noticed.
        ajustes->aplicar(base());
        if (caso == "lista")
            b.script({{"method", "POST"}, {"path", "/tenants/logo"}, {"body", QJsonArray{"x"}}});
        if (caso == "refused")
            b.script({{"method", "POST"},
                      {"path", "/tenants/logo"},
                      {"status", 413},
                      {"body", QJsonObject{{"message", "Muy grande"}}}});
        auto r = esperar(ajustes->subirLogo(QByteArray("x"), QStringLiteral("logo.png")));
        // The exception type tells the two failures apart: a body that cannot be read gives
        // DecodingException, a refusal by the server (413 here) gives ApiException.
        QVERIFY(caso == "lista" ? r.lanzo<DecodingException>() : r.lanzo<ApiException>());
        QCOMPARE(ajustes->logoUrl().value_or(QString()), QStringLiteral("/uploads/logo.png"));
    }

    // --- the session ---

    void theNextSessionStartsFromTheStartValues() {
        entrar(kAdmin);
        QVERIFY(esperar(ajustes->setCurrency(QStringLiteral("USD"))).ok());
        // Makes sure Money really left its start values; otherwise the checks after the sign-out
        // would pass without proving anything.
        QCOMPARE(Money::decimales(), 2);
        QVERIFY(esperar(auth->logout()).ok());
        // The same provider object is checked, not a new one: by the time the sign-out has
        // finished, it has dropped its settings and put Money back.
        QCOMPARE(ajustes->ajustes(), Ajustes{});
        QVERIFY(!ajustes->loaded());
        QCOMPARE(Money::simbolo(), QStringLiteral("$"));
        QCOMPARE(Money::decimales(), 0);
    }

    void aReplyThatArrivesAfterSignOutIsNotApplied() {
        entrar(kAdmin);
        // The back end keeps this reply until release is called with the returned identifier,
        // which fixes the order of events: request, sign-out, reply.
        const QString retenida =
            b.script({{"method", "GET"}, {"path", "/tenants/settings"}, {"hold", true}, {"body", base()}});
        auto tarea = ajustes->load();
        // Waits until the back end really holds the request. Signing out earlier could end the
        // session before the request was on its way, and the late reply would not be tested.
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // The sign-out ends the loading state at once, although the request has not been answered
        // yet.
        QVERIFY(!ajustes->isLoading());
        QCOMPARE(b.release(retenida), 1);
        // The late reply is not an error for the caller: the task ends normally and its contents
        // are dropped. Had they been applied, the currency would now be USD and the symbol US$.
        QVERIFY(esperar(std::move(tarea)).ok());
        QCOMPARE(ajustes->ajustes(), Ajustes{});
        QCOMPARE(Money::simbolo(), QStringLiteral("$"));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included below,
// after the class definition it refers to.
FOG_QTEST_GUILESS_MAIN(TestTenantSettingsProvider)
#include "tst_tenant_settings_provider.moc"

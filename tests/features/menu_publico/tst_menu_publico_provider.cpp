// The public menu's configuration: how a reply is read (defaults and strict kinds), the holder's
// load, save bodies compared as parsed JSON and in their key order, the pictures with their reloads,
// and the sign-out, against the fake back end.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/menu_publico/menu_publico_provider.h"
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

// Drives the configuration reader and its holder through real HTTP calls to a fake back end that
// can be scripted to refuse, drop or hold a reply. Static tests feed altered JSON straight to
// fromJson; the others sign in, script a reply, run a task to its end with esperar, then compare
// the holder's state, its change signals and the requests the back end recorded. One back end and
// one ApiClient serve every test, so init puts them back to a known state and builds a new session
// and holder. A script must be in place before the call it is to affect. The declaration below
// lets CambiosDelMenu travel through the test tables.
Q_DECLARE_METATYPE(CambiosDelMenu)

namespace {
// A reply with every key set; the reading tests change one key of it.
const char *kCompleta =
    R"({"publicado":true,"slug":"la-brasa","slugSugerido":"","horarioTexto":"Festivos cerrado",
    "horario":{"dias":[{"dia":1,"turnos":[{"abre":"11:00","cierra":"15:00"},{"abre":"18:00","cierra":"23:00"}]},
                       {"dia":6,"turnos":[]}],
               "lineas":["Lunes: 11:00 a 15:00 y 18:00 a 23:00"]},
    "negocio":{"direccion":"Cra 1","telefono":"300","bienvenida":"Hola","logo":"/uploads/l.png",
               "portada":"/uploads/p.jpg","whatsapp":"573001112233","instagram":"brasa","facebook":"brasa.fb"},
    "apariencia":{"tema":"oscuro","color":"#2F7D55","tipografia":"clasica","mostrarFotos":false}})";

// The full reply with the value at `ruta` ("negocio.logo") replaced by the JSON text `valor`, or
// removed when `valor` is empty.
QJsonObject conValor(const QString &ruta, const QString &valor) {
    // The lambda calls itself, so it needs a named std::function type. Each level works on its own
    // copy of the object, and the caller must insert the returned copy back, as nothing is changed
    // in place. For "negocio.logo" the outer call takes out "negocio", the inner one changes
    // "logo", and both copies are returned in turn.
    std::function<QJsonObject(QJsonObject, QStringList)> poner = [&](QJsonObject o, QStringList partes) {
        const QString clave = partes.takeFirst();
        if (!partes.isEmpty()) {
            // A step of the path that is missing or not an object reads as an empty object, so the
            // path is built instead of failing.
            o.insert(clave, poner(o.value(clave).toObject(), partes));
        } else if (valor.isEmpty()) {
            o.remove(clave);
        } else {
            // The brackets turn a bare value such as null or 5 into a one-element array, which
            // parses as a document. The text must be valid JSON: if it does not parse, the array
            // is empty, its first element is undefined, and inserting that removes the key.
            o.insert(clave, QJsonDocument::fromJson("[" + valor.toUtf8() + "]").array().first());
        }
        return o;
    };
    return poner(QJsonDocument::fromJson(kCompleta).object(), ruta.split(QLatin1Char('.')));
}

// The marker keeps an absent text apart from an empty one in comparisons, and makes a failed
// comparison readable.
QString opcional(const std::optional<QString> &v) {
    return v.value_or(QStringLiteral("<ninguno>"));
}
} // namespace

// Declaration order matters here: the client, the channel and the store come before the session,
// and the session before the holder, so destruction runs from the holder back and nothing is
// outlived by an object that was built on it.
class TestMenuPublicoProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<MenuPublicoProvider> menu;

    // A failed QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling test function still runs on.
    void entrar(const QString &email = kAdmin) {
        QVERIFY(esperar(auth->login(email, kClaveDemo)).valor.value_or(false));
    }
    // Gives the requests the back end has recorded for one method and path. The tests use the size
    // to prove that a reload did or did not happen, and an element to look at the body that was
    // sent.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }

private slots:
    // Runs once before all the tests. If the back end does not start, Qt Test runs none of them,
    // and its error text says why.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        // The client outlives each test, so a token left by the previous sign-in would otherwise
        // be carried into the next test.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        // The holder is built over the session, so the session must exist first; cleanup takes
        // them down in the opposite order.
        menu = std::make_unique<MenuPublicoProvider>(api, *auth);
    }
    void cleanup() {
        menu.reset();
        auth.reset();
    }

    // --- reading a reply ---

    void aReplyWithEveryKeyIsReadWhole() {
        const ConfiguracionDelMenu c =
            ConfiguracionDelMenu::fromJson(QJsonDocument::fromJson(kCompleta).object());
        QVERIFY(c.publicado);
        QCOMPARE(opcional(c.slug), QStringLiteral("la-brasa"));
        QCOMPARE(opcional(c.horarioTexto), QStringLiteral("Festivos cerrado"));
        // The outer parentheses keep the commas inside the braces from being read as further macro
        // arguments. Day 6 has an empty list of shifts, and that alone makes it a closed day.
        QCOMPARE(c.dias, (QList<DiaDeAtencion>{DiaDeAtencion(1, {TurnoDeAtencion("11:00", "15:00"),
                                                                 TurnoDeAtencion("18:00", "23:00")}),
                                               DiaDeAtencion(6, {})}));
        QVERIFY(!c.dias[0].cerrado());
        QVERIFY(c.dias[1].cerrado());
        QCOMPARE(c.lineas, QStringList{QStringLiteral("Lunes: 11:00 a 15:00 y 18:00 a 23:00")});
        QCOMPARE(c.negocio, (DatosDelMenu{"Cra 1", "300", "Hola", "/uploads/l.png", "/uploads/p.jpg",
                                          "573001112233", "brasa", "brasa.fb"}));
        QCOMPARE(c.apariencia, (AparienciaDelMenu{"oscuro", "#2F7D55", "clasica", false}));
    }

    // Each row changes one part of the full reply, then names the field to look at and the text
    // expected for it. An absent key and a null one lead to the same default.
    void missingPartsTakeTheirDefaults_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("no horario: no days") << conValor("horario", "") << "dias"
                                             << "0";
        QTest::newRow("no horario: no lines") << conValor("horario", "") << "lineas"
                                              << "";
        QTest::newRow("horario null") << conValor("horario", "null") << "dias"
                                      << "0";
        QTest::newRow("dias null") << conValor("horario.dias", "null") << "dias"
                                   << "0";
        QTest::newRow("no negocio") << conValor("negocio", "") << "negocio"
                                    << "vacío";
        QTest::newRow("no apariencia") << conValor("apariencia", "") << "apariencia"
                                       << "auto|<ninguno>|moderna|true";
        QTest::newRow("apariencia null") << conValor("apariencia", "null") << "apariencia"
                                         << "auto|<ninguno>|moderna|true";
        // Both keys fall back at once in this row: the day becomes 1 and, with no shifts, nothing
        // follows the colon.
        QTest::newRow("a day without dia is Monday")
            << conValor("horario.dias", R"([{"turnos":[]}])") << "primerDia"
            << "1:";
        QTest::newRow("a day with turnos null is closed")
            << conValor("horario.dias", R"([{"dia":3,"turnos":null}])") << "primerDia"
            << "3:";
        QTest::newRow("a shift without abre opens at 11")
            << conValor("horario.dias", R"([{"dia":2,"turnos":[{"cierra":"16:00"}]}])") << "primerDia"
            << "2:11:00-16:00";
        QTest::newRow("a shift without cierra closes at 22")
            << conValor("horario.dias", R"([{"dia":2,"turnos":[{"abre":"08:00","cierra":null}]}])")
            << "primerDia"
            << "2:08:00-22:00";
        // Lines are read more loosely than the other texts: numbers and booleans inside the list
        // become text, and 7 gives "7" without decimals. The list itself must still be a list, as
        // the wrong-kind rows show.
        QTest::newRow("a number as a line")
            << conValor("horario.lineas", R"(["Lunes", 7, 2.5, true])") << "lineas"
            << "Lunes|7|2.5|true";
        QTest::newRow("no publicado") << conValor("publicado", "") << "publicado"
                                      << "false";
        QTest::newRow("slugSugerido null") << conValor("slugSugerido", "null") << "slugSugerido"
                                           << "";
        QTest::newRow("slug null") << conValor("slug", "null") << "slug"
                                   << "<ninguno>";
    }
    void missingPartsTakeTheirDefaults() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        const ConfiguracionDelMenu c = ConfiguracionDelMenu::fromJson(respuesta);
        // A new field name in the table needs its own branch below. With no match the value stays
        // empty, which is also what some rows expect, so those rows would pass without having
        // looked at anything.
        QString valor;
        if (campo == "dias") valor = QString::number(c.dias.size());
        if (campo == "lineas") valor = c.lineas.join(QLatin1Char('|'));
        if (campo == "negocio")
            valor = c.negocio == DatosDelMenu{} ? QStringLiteral("vacío") : QStringLiteral("no");
        // Joined as theme, colour, typeface and photos, so an appearance full of defaults reads
        // "auto|<ninguno>|moderna|true".
        if (campo == "apariencia")
            valor = QStringList{c.apariencia.tema, opcional(c.apariencia.color), c.apariencia.tipografia,
                                c.apariencia.mostrarFotos ? "true" : "false"}
                        .join(QLatin1Char('|'));
        // Written as the day, a colon and the shifts parted by commas: day 2 with only a closing
        // time of 16:00 gives "2:11:00-16:00". The rows that use it must hold at least one day,
        // since first() needs a list that is not empty.
        if (campo == "primerDia") {
            QStringList turnos;
            for (const TurnoDeAtencion &t : c.dias.first().turnos())
                turnos << t.abre() + "-" + t.cierra();
            valor = QString::number(c.dias.first().dia()) + ":" + turnos.join(QLatin1Char(','));
        }
        if (campo == "publicado") valor = c.publicado ? "true" : "false";
        if (campo == "slugSugerido") valor = c.slugSugerido;
        if (campo == "slug") valor = opcional(c.slug);
        QCOMPARE(valor, esperado);
    }

    // The counterpart of the defaults: a key that is there, not null and of another kind is an
    // error at whatever depth it sits. There is no rounding or conversion, so day 1.5, day "1" and
    // mostrarFotos 1 are all refused, and one bad shift rejects the whole configuration.
    void aKeyOfTheWrongKindFailsTheWholeReading_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::newRow("publicado as a text") << conValor("publicado", R"("sí")");
        QTest::newRow("slug as a number") << conValor("slug", "5");
        QTest::newRow("slugSugerido as a list") << conValor("slugSugerido", "[]");
        QTest::newRow("horarioTexto as true") << conValor("horarioTexto", "true");
        QTest::newRow("horario as a list") << conValor("horario", "[]");
        QTest::newRow("dias as an object") << conValor("horario.dias", "{}");
        QTest::newRow("lineas as a text") << conValor("horario.lineas", R"("Lunes")");
        QTest::newRow("a day as a number") << conValor("horario.dias", "[1]");
        QTest::newRow("dia 1.5") << conValor("horario.dias", R"([{"dia":1.5}])");
        QTest::newRow("dia as a text") << conValor("horario.dias", R"([{"dia":"1"}])");
        QTest::newRow("turnos as an object") << conValor("horario.dias", R"([{"dia":1,"turnos":{}}])");
        QTest::newRow("a shift as a text") << conValor("horario.dias", R"([{"dia":1,"turnos":["11:00"]}])");
        QTest::newRow("abre as a number")
            << conValor("horario.dias", R"([{"dia":1,"turnos":[{"abre":11}]}])");
        QTest::newRow("negocio as a text") << conValor("negocio", R"("x")");
        QTest::newRow("telefono as a number") << conValor("negocio.telefono", "3001112233");
        QTest::newRow("apariencia as a list") << conValor("apariencia", "[]");
        QTest::newRow("mostrarFotos as 1") << conValor("apariencia.mostrarFotos", "1");
        QTest::newRow("color as a number") << conValor("apariencia.color", "255");
        QTest::newRow("tema as false") << conValor("apariencia.tema", "false");
    }
    void aKeyOfTheWrongKindFailsTheWholeReading() {
        QFETCH(QJsonObject, respuesta);
        // Passes only for this exception type; a reading that returns, or that throws something
        // unrelated, fails the row.
        QVERIFY_THROWS_EXCEPTION(DecodingException, ConfiguracionDelMenu::fromJson(respuesta));
    }

    void aShiftIsCopiedWithOneSideReplaced() {
        const TurnoDeAtencion t("11:00", "22:00");
        // A side that is not given keeps its value, so the single argument here replaces the
        // opening time only.
        QCOMPARE(t.copyWith(QStringLiteral("07:05")), TurnoDeAtencion("07:05", "22:00"));
        // To replace the closing time alone, the first side is passed as nullopt. The result
        // closes at 01:30 and opens at 11:00: a closing time earlier on the clock than the opening
        // one is kept as given.
        QCOMPARE(t.copyWith(std::nullopt, QStringLiteral("01:30")), TurnoDeAtencion("11:00", "01:30"));
        QCOMPARE(t, TurnoDeAtencion("11:00", "22:00"));
        QCOMPARE(QJsonDocument(DiaDeAtencion(4, {t}).toJson()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"dia":4,"turnos":[{"abre":"11:00","cierra":"22:00"}]})"));
    }

    // --- the holder ---

    void beforeAnyLoadItHoldsTheStartConfiguration() {
        QCOMPARE(menu->config(), ConfiguracionDelMenu{});
        QVERIFY(!menu->config().publicado);
        // The values are spelled out because the comparison with a default-built configuration
        // above would hold whatever the defaults were.
        QCOMPARE(menu->config().apariencia, (AparienciaDelMenu{"auto", std::nullopt, "moderna", true}));
        QVERIFY(!menu->loading());
        QVERIFY(!menu->cargado());
        QVERIFY(!menu->enlacePublico());
    }

    void aLoadReplacesTheConfigurationAndClearsLoading() {
        entrar();
        b.script({{"method", "GET"},
                  {"path", "/menu-publico"},
                  {"body", QJsonDocument::fromJson(kCompleta).object()},
                  {"times", 1}});
        QSignalSpy cambios(menu.get(), &MenuPublicoProvider::changed);
        QList<bool> cargandoAlAvisar;
        // Records what a listener sees at the moment of each signal. The flag must be set before
        // the first signal and cleared before the second, or a view that redraws on the signal
        // would show the wrong state.
        connect(menu.get(), &MenuPublicoProvider::changed, this,
                [&] { cargandoAlAvisar << menu->loading(); });
        auto r = esperar(menu->cargar());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(cargandoAlAvisar, (QList<bool>{true, false}));
        QVERIFY(menu->cargado());
        QCOMPARE(opcional(menu->config().slug), QStringLiteral("la-brasa"));
        QCOMPARE(menu->enlacePublico().value_or(QString()), kSitioBaseUrl() + QStringLiteral("/m/la-brasa"));
        // The comparison above uses the same base function as the link, so it cannot show where
        // that base points; this check ties it to the local machine.
        QVERIFY(menu->enlacePublico()->startsWith(QLatin1String("http://127.0.0.1:")));
    }

    void aFailedLoadClearsLoadingNotifiesAndKeepsTheConfiguration_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("publicado as a text")
            << QJsonObject{{"body", conValor("publicado", R"("sí")")}}
            << QStringLiteral(
                   "Respuesta del servidor ilegible (menú digital): \"publicado\" no es verdadero o falso.");
        QTest::newRow("not an object")
            << QJsonObject{{"body", QJsonArray{}}}
            << QStringLiteral("Respuesta del servidor ilegible (menú digital): no es un objeto.");
        QTest::newRow("refused") << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "Caído"}}}}
                                 << QStringLiteral("Caído");
        QTest::newRow("dropped") << QJsonObject{{"drop", true}} << QString();
    }
    // The rows hold only the reply; the method and path are added here. Whether the reply is
    // unreadable, refused or never comes, the load must end the same way.
    void aFailedLoadClearsLoadingNotifiesAndKeepsTheConfiguration() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, mensaje);
        entrar();
        // Saving a slug first makes the configuration differ from the defaults, so a failed load
        // that reset it would be noticed. It also shows that a save does not count as a load,
        // because cargado() is still expected to be false at the end.
        QVERIFY(esperar(menu->guardar({.slug = QStringLiteral("antes")})).ok());
        const ConfiguracionDelMenu antes = menu->config();
        guion.insert("method", "GET");
        guion.insert("path", "/menu-publico");
        b.script(guion);
        QSignalSpy cambios(menu.get(), &MenuPublicoProvider::changed);
        auto r = esperar(menu->cargar());
        QVERIFY(r.error);
        // The dropped reply leaves its expected text empty because its wording is not fixed here;
        // for that row only the presence of an error is checked.
        if (!mensaje.isEmpty()) QCOMPARE(r.mensaje(), mensaje);
        QVERIFY(!menu->loading());
        // One signal for the start of the load and one for its end. The spy is created after the
        // save, so the signal from the save is not counted.
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(menu->config(), antes);
        QVERIFY(!menu->cargado());
    }

    void theLinkNeedsASlugThatIsNotEmpty_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("enlace");
        QTest::newRow("missing") << ""
                                 << "<ninguno>";
        // The raw string holds two quote characters, which is JSON for an empty text. The row
        // above has no characters at all, which makes conValor remove the key.
        QTest::newRow("empty") << R"("")"
                               << "<ninguno>";
        QTest::newRow("present") << R"("casa-vieja")"
                                 << "/m/casa-vieja";
    }
    void theLinkNeedsASlugThatIsNotEmpty() {
        QFETCH(QString, slug);
        QFETCH(QString, enlace);
        entrar();
        b.script({{"method", "GET"}, {"path", "/menu-publico"}, {"body", conValor("slug", slug)}});
        QVERIFY(esperar(menu->cargar()).ok());
        const QString visto = menu->enlacePublico().value_or(QStringLiteral("<ninguno>"));
        // The rows keep only the path; the base is put in front when the test runs, after init has
        // set the server address.
        QCOMPARE(visto, enlace == "<ninguno>" ? enlace : kSitioBaseUrl() + enlace);
    }

    void aSaveSendsOnlyTheGivenKeysInTheirOrder_data() {
        QTest::addColumn<CambiosDelMenu>("cambios");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("only publicado")
            << CambiosDelMenu{.publicado = true} << QByteArray(R"({"publicado":true})");
        // An empty text is a value and not an absence: even a null QString is sent as "", and that
        // is how a colour is cleared. Only members left unset stay out of the body.
        QTest::newRow("a cleared colour")
            << CambiosDelMenu{.color = QString()} << QByteArray(R"({"color":""})");
        QTest::newRow("the contact data")
            << CambiosDelMenu{.direccion = "Cra 5",
                              .telefono = "",
                              .bienvenida = "Hola",
                              .whatsapp = "57300",
                              .instagram = "@x",
                              .facebook = ""}
            << QByteArray(R"({"direccion":"Cra 5","telefono":"","bienvenida":"Hola","whatsapp":"57300",)"
                          R"("instagram":"@x","facebook":""})");
        // Closed days are sent with an empty list of shifts and not left out, so the body carries
        // all seven days even though only day 1 has hours.
        QList<DiaDeAtencion> semana;
        for (int d = 1; d <= 7; ++d)
            semana << DiaDeAtencion(d, d == 1 ? QList<TurnoDeAtencion>{TurnoDeAtencion("09:00", "14:00")}
                                              : QList<TurnoDeAtencion>{});
        QTest::newRow("hours and note")
            << CambiosDelMenu{.horario = semana, .horarioTexto = ""}
            << QByteArray(
                   R"({"horario":[{"dia":1,"turnos":[{"abre":"09:00","cierra":"14:00"}]},)"
                   R"({"dia":2,"turnos":[]},{"dia":3,"turnos":[]},{"dia":4,"turnos":[]},)"
                   R"({"dia":5,"turnos":[]},{"dia":6,"turnos":[]},{"dia":7,"turnos":[]}],"horarioTexto":""})");
        // The values are given by position, so they follow the declaration order of the members,
        // and the body is expected to have its keys in that same order. Reordering or adding
        // members breaks this row. The empty list of days is still sent as [].
        QTest::newRow("every key")
            << CambiosDelMenu{"mi-casa", false,   "D",       "T",       "B",  QList<DiaDeAtencion>{},
                              "N",       "claro", "#C0392B", "redonda", true, "W",
                              "I",       "F"}
            << QByteArray(
                   R"({"slug":"mi-casa","publicado":false,"direccion":"D","telefono":"T","bienvenida":"B",)"
                   R"("horario":[],"horarioTexto":"N","tema":"claro","color":"#C0392B","tipografia":"redonda",)"
                   R"("mostrarFotos":true,"whatsapp":"W","instagram":"I","facebook":"F"})");
    }
    void aSaveSendsOnlyTheGivenKeysInTheirOrder() {
        QFETCH(CambiosDelMenu, cambios);
        QFETCH(QByteArray, cuerpo);
        entrar();
        // The reply is the same for every row, so the test judges only what goes out and not what
        // the back end makes of it.
        b.script({{"method", "PUT"},
                  {"path", "/menu-publico"},
                  {"body", QJsonDocument::fromJson(kCompleta).object()}});
        auto r = esperar(menu->guardar(cambios));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QJsonObject pedido = pedidos("PUT", "/menu-publico").last().toObject();
        QCOMPARE(pedido["body"].toObject(), QJsonDocument::fromJson(cuerpo).object());
        // Comparing QJsonObject values ignores key order, so only the raw bytes can pin it. A body
        // built as a QJsonObject would put "bienvenida" before "direccion" and pass the check
        // above, but not this one.
        QCOMPARE(pedido["rawBody"].toString().toUtf8(), cuerpo);
    }

    // The reply nests what went out flat; it replaces the configuration whole, so a key it lacks
    // takes its default.
    void theSaveReplyReplacesTheConfiguration() {
        entrar();
        QVERIFY(esperar(menu->cargar()).ok());
        QSignalSpy cambios(menu.get(), &MenuPublicoProvider::changed);
        // The slug passed in has outer spaces, capitals and an accent, while the one held
        // afterwards is "dona-rosa". This proves that the holder does not simply keep the text it
        // was given.
        auto r =
            esperar(menu->guardar({.slug = QStringLiteral("  Doña Rosa "), .tema = QStringLiteral("claro")}));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // A save signals once, when the new configuration is in place; a load signals twice
        // because its loading flag changes as well.
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(opcional(menu->config().slug), QStringLiteral("dona-rosa"));
        QCOMPARE(menu->config().apariencia.tema, QStringLiteral("claro"));
        QCOMPARE(opcional(menu->config().negocio.direccion), QStringLiteral("Calle 12 # 4-35, Bogotá"));
        QVERIFY(!menu->loading());

        // This reply carries a single key, so the slug and contact data held until now must
        // disappear instead of being merged with it.
        b.script({{"method", "PUT"}, {"path", "/menu-publico"}, {"body", QJsonObject{{"publicado", true}}}});
        QVERIFY(esperar(menu->guardar({.publicado = true})).ok());
        QVERIFY(menu->config().publicado);
        QVERIFY(!menu->config().slug);
        QCOMPARE(menu->config().negocio, DatosDelMenu{});
    }

    // The flag tells a refusal by the server, which arrives as an ApiException, from failures
    // where the client has no usable reply; those must be errors of another type.
    void aRefusedSaveChangesNothing_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<bool>("esDelServidor");
        QTest::newRow("409") << QJsonObject{{"status", 409},
                                            {"body", QJsonObject{{"message", "Ya la usa otro"}}}}
                             << true;
        QTest::newRow("unreadable reply") << QJsonObject{{"body", conValor("publicado", "1")}} << false;
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << false;
    }
    void aRefusedSaveChangesNothing() {
        QFETCH(QJsonObject, guion);
        QFETCH(bool, esDelServidor);
        entrar();
        QVERIFY(esperar(menu->cargar()).ok());
        const ConfiguracionDelMenu antes = menu->config();
        guion.insert("method", "PUT");
        guion.insert("path", "/menu-publico");
        b.script(guion);
        QSignalSpy cambios(menu.get(), &MenuPublicoProvider::changed);
        auto r = esperar(menu->guardar({.slug = QStringLiteral("otra")}));
        QVERIFY(r.error);
        QCOMPARE(r.lanzo<ApiException>(), esDelServidor);
        // Unlike a failed load, a failed save sends no signal at all, so the caller learns of it
        // only from the result of the task.
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(menu->config(), antes);
    }

    // A stored picture stays reported as stored when only the reload after it failed.
    void aPictureUploadReloadsAndAFailedReloadStillReportsIt_data() {
        QTest::addColumn<bool>("portada");
        QTest::addColumn<bool>("recargaFalla");
        QTest::newRow("logo") << false << false;
        QTest::newRow("logo, reload refused") << false << true;
        QTest::newRow("cover") << true << false;
        QTest::newRow("cover, reload refused") << true << true;
    }
    void aPictureUploadReloadsAndAFailedReloadStillReportsIt() {
        QFETCH(bool, portada);
        QFETCH(bool, recargaFalla);
        entrar();
        QVERIFY(esperar(menu->cargar()).ok());
        // Scripted after the first load has ended, so the refusal can meet only the reload that
        // follows the upload.
        if (recargaFalla)
            b.script({{"method", "GET"},
                      {"path", "/menu-publico"},
                      {"status", 503},
                      {"body", QJsonObject{{"message", "Mantenimiento"}}}});
        const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n-- datos");
        auto r = portada ? esperar(menu->subirPortada(png, QStringLiteral("salón.png")))
                         : esperar(menu->subirLogo(png, QStringLiteral("logo.png")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // There are two layers: the outer one holds the result of the finished task, the inner one
        // is the address, which may be absent. An absent address becomes an empty text and fails
        // the prefix check below.
        const QString url = r.valor->value_or(QString());
        QVERIFY2(
            url.startsWith(portada ? QLatin1String("/uploads/portadas/") : QLatin1String("/uploads/logos/")),
            qPrintable(url));
        // One request from the explicit load and one from the reload. The count is the same when
        // the reload is refused, which proves that it was tried.
        QCOMPARE(pedidos("GET", "/menu-publico").size(), 2);
        const QJsonObject subida =
            pedidos("POST", portada ? "/tenants/portada" : "/tenants/logo").first().toObject();
        // The multipart field name must match the path: "portada" for the cover, "logo" for the
        // logo.
        QVERIFY(subida["rawBody"].toString().contains(portada ? QLatin1String(R"(name="portada")")
                                                              : QLatin1String(R"(name="logo")")));
        const std::optional<QString> enLaConfig =
            portada ? menu->config().negocio.portada : menu->config().negocio.logo;
        // The upload does not write the address into the configuration itself; only the reload
        // brings it. With the reload refused the picture is stored and its address returned, yet
        // the configuration still shows none.
        QCOMPARE(opcional(enLaConfig), recargaFalla ? QStringLiteral("<ninguno>") : url);
        QVERIFY(!menu->loading());
    }

    void aFailedUploadOrRemovalDoesNotReload() {
        entrar();
        b.script({{"method", "POST"},
                  {"path", "/tenants/portada"},
                  {"status", 413},
                  {"body", QJsonObject{{"message", "Muy grande"}}}});
        auto r = esperar(menu->subirPortada(QByteArray("x"), QStringLiteral("p.png")));
        QVERIFY(r.lanzo<ApiException>());
        QCOMPARE(r.mensaje(), QStringLiteral("Muy grande"));
        b.script({{"method", "DELETE"}, {"path", "/tenants/portada"}, {"drop", true}});
        QVERIFY(esperar(menu->quitarPortada()).lanzo<NetworkException>());
        // Neither signing in nor this test loads the menu, so a single request here would have to
        // come from a reload after one of the two failures.
        QCOMPARE(pedidos("GET", "/menu-publico").size(), 0);
    }

    void removingTheCoverReloadsAndAFailedReloadStillCountsAsDone() {
        entrar();
        QVERIFY(esperar(menu->subirPortada(QByteArray("\x89PNG\r\n\x1a\nx"), QStringLiteral("p.png"))).ok());
        QVERIFY(menu->config().negocio.portada);
        QVERIFY(esperar(menu->quitarPortada()).ok());
        QVERIFY(!menu->config().negocio.portada);

        QVERIFY(esperar(menu->subirPortada(QByteArray("\x89PNG\r\n\x1a\nx"), QStringLiteral("p.png"))).ok());
        // Set after the upload has finished its own reload, so the dropped reply falls on the
        // reload that follows the removal.
        b.script({{"method", "GET"}, {"path", "/menu-publico"}, {"drop", true}});
        auto r = esperar(menu->quitarPortada());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The holder got no fresh configuration, so the removal is confirmed in the stored data of
        // the back end. The key must be there with a JSON null; a missing key would read as
        // undefined and fail this check.
        QVERIFY(b.state()["tenants"].toArray().first()["menuPublico"]["portada"].isNull());
    }

    // The next restaurant's administrator must not see this one's link, nor save over it.
    void signingOutPutsBackTheStartConfiguration() {
        entrar();
        QVERIFY(esperar(menu->guardar({.slug = QStringLiteral("mi-fogon")})).ok());
        // The save alone does not set cargado(), so a load is needed before the test can show that
        // signing out clears it.
        QVERIFY(esperar(menu->cargar()).ok());
        QVERIFY(menu->cargado());
        // A load still on its way when the session ends changes nothing when it lands.
        const QString retenida =
            b.script({{"method", "GET"}, {"path", "/menu-publico"}, {"passthrough", true}, {"hold", true}});
        // The task is started but not awaited. The next line expects the loading flag at once,
        // before the event loop has run.
        auto tardia = menu->cargar();
        QVERIFY(menu->loading());
        // Waits until the back end really holds the request. Signing out earlier could end the
        // session before the request had left, and the late reply would never be put to the test.
        QTRY_COMPARE(b.held(retenida), 1);
        // Created after the load began, so the signal for its start is not counted and at least
        // one must come from signing out.
        QSignalSpy cambios(menu.get(), &MenuPublicoProvider::changed);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(cambios.count() >= 1);
        QCOMPARE(menu->config(), ConfiguracionDelMenu{});
        QVERIFY(!menu->cargado());
        QVERIFY(!menu->loading());
        QVERIFY(!menu->enlacePublico());
        // A count of 1 proves that the reply was still held back when the session ended, so it
        // does land after the reset.
        QCOMPARE(b.release(retenida), 1);
        // The result is ignored on purpose: the test fixes only that the holder stays as it was,
        // not whether the late task succeeds or fails.
        esperar(std::move(tardia));
        QCOMPARE(menu->config(), ConfiguracionDelMenu{});
        QVERIFY(!menu->cargado());
        QVERIFY(!menu->loading());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the code that moc generates for it is included
// at the end, where the class is already complete.
FOG_QTEST_GUILESS_MAIN(TestMenuPublicoProvider)
#include "tst_menu_publico_provider.moc"

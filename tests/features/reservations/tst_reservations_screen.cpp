// The reservations agenda and its form loaded offscreen in a window like the application's, over the
// application's own holders against the fake back end, used as a person uses them: the day bands and
// rows, the status menu, the delete dialog, "+" and "Editar" with the form, its check and its save.
// The clock is the shared one, fixed per case, in the zone each case names. With FOGONARO_CAPTURAS
// set to a folder it also saves the agenda and the form as pictures there.
#include "app/fogonaro_app.h"
#include "core/reloj.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/reservations/reservations_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <ctime>
#include <functional>
#include <memory>

namespace {
// The page stack and the message host are siblings, so a message raised by a page stays readable
// after that page has been closed. The object names are what the helpers search for: avisos()
// looks up "snackBarHost" by name, so renaming it here breaks each case that reads a message. The
// theme is a binding on AppTheme.oscuro, so it can change while the window is open.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ReservationsScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Changes the zone of the whole process. tzset() makes the C library read TZ again; without it
// local conversions could go on using the earlier zone. The change outlasts the case that made it,
// which is why alEmpezarCaso() puts Bogotá back.
void zona(const char *tz) {
    qputenv("TZ", tz);
    tzset();
}

// Builds one reservation in the server's JSON shape, with the table both as an id and as a nested
// object. The moment may come in local time or in UTC, because it is converted here: 23:30 on 10
// June 2030 in Bogotá is written as 2030-06-11T04:30:00.000Z. Notes are an explicit null, and the
// customer's name is derived from the id.
QJsonObject reserva(const QString &id, const QDateTime &cuando, const QString &status = "CONFIRMED") {
    return QJsonObject{{"id", id},
                       {"tableId", "table-centro-1"},
                       {"table", QJsonObject{{"id", "table-centro-1"}, {"name", "1"}}},
                       {"customerName", "Cliente " + id},
                       {"customerPhone", "300"},
                       {"partySize", 2},
                       {"reservedFor", cuando.toUTC().toString(Qt::ISODateWithMs)},
                       {"status", status},
                       {"notes", QJsonValue()}};
}
} // namespace

// Each case follows the same order: fix the clock and zone, sign in with entrar(), script any
// answer the first load must get, then abrir(). The first load starts with the window, so a script
// added later only reaches the loads after it. From there cases act through the window v, read the
// screen with lee() and bandas(), and check what was sent through the requests recorded by b.
class TestReservationsScreen : public PantallaSobreLaApp {
    Q_OBJECT
    ReservationsProvider &reservas() { return *root->get<ReservationsProvider>(); }
    // Opens the window and returns once the first load is over. The wait for a recorded GET comes
    // before the one on isLoading(), because that flag is also false before the load has begun and
    // would let the case go on with an empty agenda.
    void abrir(int ancho = 900, int alto = 760) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_reservations_screen/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/reservations")).size() >= 1);
        QTRY_VERIFY(!reservas().isLoading());
    }
    // Rows are found by an object name made from the reservation's id, so a case never depends on
    // a row's position. The result is null when no such row exists, and callers that expect a row
    // to appear wait on it with QTRY_VERIFY.
    QQuickItem *fila(const QString &id) const { return v->buscar(QStringLiteral("reserva:") + id); }
    // The search starts at a given item because each row repeats the same names for its parts. A
    // missing item, a hidden one and an empty text all give an empty string, so a confirmed row's
    // chip reads as "" whether it is hidden or not there.
    static QString textoEn(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible() ? i->property("text").toString() : QString();
    }
    // isVisible() is the effective visibility, so a button inside a hidden parent counts as not
    // seen.
    static bool seVe(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible();
    }
    // A row as a person reads it: "hour | title | subtitle | chip | buttons".
    QString lee(const QString &id) const {
        // Joins what the row shows into one line that a case can compare whole or cut with
        // section(" | ", n, n), counting from zero: 0 is the hour, 1 the title, 2 the subtitle, 3
        // the chip and 4 the buttons. Changing the separator or the order breaks those indexes.
        QQuickItem *f = fila(id);
        if (!f) return QStringLiteral("<no está>");
        QStringList botones;
        // The buttons are listed in this fixed order, not the one they have on screen. mid(5)
        // drops the "boton" prefix, so "botonEditar" becomes "Editar". The loop's b is a name and
        // hides the back end b inside the loop.
        for (const char *b : {"botonEditar", "botonEliminar", "botonCambiarEstado"})
            if (seVe(f, b)) botones << QString::fromLatin1(b).mid(5);
        return textoEn(f, "hora") + " | " + textoEn(f, "titulo") + " | " + textoEn(f, "subtitulo") + " | " +
               textoEn(f, "chipDeEstado") + " | " + botones.join(',');
    }
    // The day bands top to bottom: "HOY 7 reservas".
    QStringList bandas() const {
        // Walks the tree of visual children instead of using findChildren(), because items made by
        // a view's delegate are reached through their visual parent and need not be QObject
        // children of the window. The lambda is held in a std::function so that it can call
        // itself.
        QList<QQuickItem *> encontradas;
        std::function<void(QQuickItem *)> recorrer = [&](QQuickItem *item) {
            for (QQuickItem *hijo : item->childItems()) {
                if (hijo->objectName().startsWith(QLatin1String("dia:")) && hijo->isVisible())
                    encontradas << hijo;
                recorrer(hijo);
            }
        };
        recorrer(v->window->contentItem());
        // The order of child items says nothing certain about their place on screen, so the bands
        // are sorted by height. mapToScene() puts the origin of each one in the same coordinates
        // even when their parents differ.
        std::sort(encontradas.begin(), encontradas.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QStringList out;
        for (QQuickItem *i : encontradas)
            out << textoEn(i, "rotuloDelDia") + " " + textoEn(i, "conteo");
        return out;
    }
    // The host belongs to the window and not to a page, so the same object serves the agenda and
    // the form. Cases read two of its properties: "abierto" for whether a message is showing and
    // "texto" for its words.
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    QString aviso() const { return avisos()->property("texto").toString(); }
    // Does nothing unless the folder is set, so ordinary runs do not pay for the wait. The folder
    // must already exist: saving an image does not create it, and a failed save fails the case.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // Opens the status menu of one row, presses an entry and returns only when the menu has
    // closed, so the caller can press something else straight away. The entry is searched from the
    // window and not from the row, because a popup is drawn above the content.
    void elegirEnMenu(const QString &id, const char *entrada) {
        v->pulsar(VentanaQml::buscarItem(fila(id), QStringLiteral("botonCambiarEstado")));
        QQuickItem *item = nullptr;
        // The search is repeated at each try, since the entry may not exist until the menu has
        // opened. The pointer found by the last try is the one pressed below.
        QTRY_VERIFY((item = v->buscar(QString::fromLatin1(entrada))) && item->isVisible());
        v->pulsar(item);
        // Until its closing transition ends the menu's modal shade takes the next click for itself.
        QObject *menu = v->raiz->findChild<QObject *>(QStringLiteral("menuDeEstado"));
        // findChild() follows QObject parents only, so a menu that is not reached that way is
        // looked for with the window's own search. The dialog and the date picker further down are
        // found with the same two steps.
        if (!menu) menu = v->buscar(QStringLiteral("menuDeEstado"));
        QVERIFY(menu);
        QTRY_VERIFY(!menu->property("visible").toBool());
    }
    // Reads the state object of whichever page is on top, so it means the form only after the form
    // has been pushed. Cases use it to set or read values directly, such as the chosen table,
    // without going through the control.
    QObject *formulario() const { return v->paginaActual()->property("estado").value<QObject *>(); }

    void antesDeArrancar() override { zona("America/Bogota"); }
    // Zone and clock are shared by the whole process, so each case starts from the same point
    // whatever the one before left: the New York row, for instance, changes the zone. Passing an
    // empty function takes away the fixed clock.
    void alEmpezarCaso() override {
        zona("America/Bogota");
        reloj::fijar({});
    }
    void alTerminarCaso() override { reloj::fijar({}); }
    void alTerminar() override { reloj::fijar({}); }

private slots:

    // The demo day under "HOY": every status, the final ones with their chip and no edit or menu, the
    // delete button only with "reservations.delete".
    void theAgendaShowsTheDayWithEveryStatus_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("borra");
        QTest::newRow("admin") << kAdmin << true;
        QTest::newRow("waiter") << kMesero << false;
    }
    void theAgendaShowsTheDayWithEveryStatus() {
        QFETCH(QString, email);
        QFETCH(bool, borra);
        entrar(email);
        abrir();
        // Takes the latest request, because the agenda may have loaded more than once. The check
        // below wants the colons of the time encoded as %3A and no bare colon anywhere in the
        // recorded address.
        const QString url = b.requests(QStringLiteral("method=GET&path=/reservations"))
                                .last()
                                .toObject()
                                .value("url")
                                .toString();
        QVERIFY2(url.contains("&from=") && url.contains("%3A") && !url.contains(":"), qPrintable(url));
        QTRY_COMPARE(bandas(), QStringList{QStringLiteral("HOY 7 reservas")});
        // The comma is part of the text so that it can sit between "Editar," and "CambiarEstado".
        // For the waiter the string is empty and the two join as "Editar,CambiarEstado".
        const QString del = borra ? QStringLiteral("Eliminar,") : QString();
        // A confirmed reservation has no chip, which leaves the empty field seen as "|  |" in the
        // expected line.
        QCOMPARE(lee("res-centro-3-almuerzo"),
                 "12:00 p. m. | Valentina Ríos · 4 personas | Mesa 3 · 3104567890 · Cumpleaños |  | Editar," +
                     del + "CambiarEstado");
        QCOMPARE(lee("res-centro-sin-mesa"),
                 "6:45 p. m. | Camila Duarte · 6 personas | Sin mesa asignada · 3012223344 |  | Editar," +
                     del + "CambiarEstado");
        // A seated reservation offers no edit and no status menu, so "Eliminar" stands alone and
        // its comma has to go. chopped() must not be asked for more characters than there are,
        // hence 1 for the admin's "Eliminar," and 0 for the waiter's empty string.
        QCOMPARE(lee("res-centro-1-sentada"),
                 "1:15 p. m. | Jorge Pardo · 3 personas | Mesa 1 · 3209876543 | Se sentó | " +
                     del.chopped(borra ? 1 : 0));
        QCOMPARE(lee("res-centro-2-no-vino").section(" | ", 3, 3), QStringLiteral("No se presentó"));
        QCOMPARE(lee("res-centro-4-cancelada").section(" | ", 3, 3), QStringLiteral("Cancelada"));
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Reservas"));
        if (borra) {
            // Seated, cancelled and no-show next to the confirmed ones, in the light theme.
            elegirEnMenu("res-centro-3-cena", "marcarSentado");
            QTRY_COMPARE(lee("res-centro-3-cena").section(" | ", 3, 3), QStringLiteral("Se sentó"));
            capturar(QStringLiteral("agenda-de-reservas.png"));
        }
    }

    // A taken-away "reservations.delete" takes the delete buttons off the open agenda at once.
    void aPermissionTakenAwayRemovesItsButtons() {
        entrar(kAdmin);
        abrir();
        QTRY_VERIFY(seVe(fila("res-centro-4-cancelada"), "botonEliminar"));
        // Starts from the signed-in user's own data and leaves out one permission, so everything
        // else in the profile stays equal. The changed profile is then served once to /users/me,
        // and refreshProfile() brings it in while the agenda stays open.
        QJsonObject yo = auth().user().value();
        QJsonArray permisos;
        for (const QJsonValue &p : yo.value("permissions").toArray())
            if (p.toString() != "reservations.delete") permisos << p;
        yo.insert("permissions", permisos);
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"times", 1}, {"body", yo}});
        QVERIFY(esperar(auth().refreshProfile()).ok());
        QTRY_VERIFY(!seVe(fila("res-centro-4-cancelada"), "botonEliminar"));
        // The confirmed row loses its delete button as well but keeps "Editar", which shows that
        // only the one permission was taken away.
        QVERIFY(!seVe(fila("res-centro-3-cena"), "botonEliminar"));
        QVERIFY(seVe(fila("res-centro-3-cena"), "botonEditar"));
    }

    // "Hoy" and "Mañana" follow the local calendar day, and the window starts at local midnight.
    void theDaysFollowTheLocalCalendar_data() {
        QTest::addColumn<QByteArray>("tz");
        // The date-times in this table carry only a date and a time. They are marked UTC because
        // the data function runs before the case sets its zone; building them as local here would
        // tie them to the wrong one.
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QDateTime>("primera");
        QTest::addColumn<QDateTime>("segunda");
        QTest::addColumn<QStringList>("esperadas");
        // The expected start of the window is local midnight written in UTC and encoded for the
        // address. Bogotá is five hours behind, so midnight of 10 June is
        // 2030-06-10T05%3A00%3A00.000Z. New York gives 05:00 too, because on 14 March 2027 the
        // clocks change at two in the morning, after that midnight.
        QTest::addColumn<QString>("desde");
        // Local times are built after the zone is set, from these fields.
        QTest::newRow("Bogotá 23:59")
            << QByteArray("America/Bogota") << QDateTime(QDate(2030, 6, 10), QTime(23, 59), Qt::UTC)
            << QDateTime(QDate(2030, 6, 10), QTime(23, 30), Qt::UTC)
            << QDateTime(QDate(2030, 6, 11), QTime(0, 30), Qt::UTC)
            << QStringList{"HOY 1 reserva", "MAÑANA 1 reserva"} << "2030-06-10T05%3A00%3A00.000Z";
        // Two minutes after the row above, the day has turned and everything moves with it: the
        // 23:30 reservation of the 11th is "HOY" and the 00:30 one of the 12th is "MAÑANA", though
        // only an hour separates them.
        QTest::newRow("Bogotá 00:01")
            << QByteArray("America/Bogota") << QDateTime(QDate(2030, 6, 11), QTime(0, 1), Qt::UTC)
            << QDateTime(QDate(2030, 6, 11), QTime(23, 30), Qt::UTC)
            << QDateTime(QDate(2030, 6, 12), QTime(0, 30), Qt::UTC)
            << QStringList{"HOY 1 reserva", "MAÑANA 1 reserva"} << "2030-06-11T05%3A00%3A00.000Z";
        // The day clocks go forward has 23 hours: the next one is still "Mañana".
        QTest::newRow("New York, spring forward")
            << QByteArray("America/New_York") << QDateTime(QDate(2027, 3, 14), QTime(0, 30), Qt::UTC)
            << QDateTime(QDate(2027, 3, 14), QTime(12, 0), Qt::UTC)
            << QDateTime(QDate(2027, 3, 15), QTime(0, 10), Qt::UTC)
            << QStringList{"HOY 1 reserva", "MAÑANA 1 reserva"} << "2027-03-14T05%3A00%3A00.000Z";
    }
    // In the New York row the second reservation, at 00:10, comes 23 hours and 10 minutes after
    // the midnight that began the day. Counting whole spans of 24 hours would give zero days and
    // place it under today, so this row holds the code to calendar dates.
    void theDaysFollowTheLocalCalendar() {
        QFETCH(QByteArray, tz);
        QFETCH(QDateTime, ahora);
        QFETCH(QDateTime, primera);
        QFETCH(QDateTime, segunda);
        QFETCH(QStringList, esperadas);
        QFETCH(QString, desde);
        // Must come before local() is used, because a Qt::LocalTime value gets its meaning from
        // the zone in force.
        zona(tz.constData());
        // The fields above are local wall times in the zone of the case.
        auto local = [](const QDateTime &campos) {
            // Takes over the fields and drops the UTC mark: 23:59 UTC in the table becomes 23:59
            // on the wall clock of the case's zone, with no hours added or taken away.
            return QDateTime(campos.date(), campos.time(), Qt::LocalTime);
        };
        const QDateTime fijo = local(ahora);
        // The lambda keeps its own copy of the moment, since the shared clock may still call it
        // after this function's variables are gone.
        reloj::fijar([fijo] { return fijo; });
        entrar(kMesero);
        // With no "times" the answer serves each load of the case. It is scripted before abrir(),
        // whose first load needs it.
        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"body", QJsonArray{reserva("a", local(primera)), reserva("b", local(segunda))}}});
        abrir();
        QTRY_COMPARE(bandas(), esperadas);
        const QString url = b.requests(QStringLiteral("method=GET&path=/reservations"))
                                .last()
                                .toObject()
                                .value("url")
                                .toString();
        // Including "&to=" closes the value, so a longer or different start time cannot match by
        // its beginning alone.
        QVERIFY2(url.contains("&from=" + desde + "&to="), qPrintable(url));
    }

    // 23:30 in Bogotá is 04:30Z of the next day: it stays under its local day, at its local hour.
    void aLateReservationStaysUnderItsLocalDay() {
        const QDateTime fijo(QDate(2030, 6, 10), QTime(12, 0), Qt::LocalTime);
        reloj::fijar([fijo] { return fijo; });
        entrar(kMesero);
        QJsonObject tarde = reserva("tarde", QDateTime(QDate(2030, 6, 11), QTime(4, 30), Qt::UTC));
        // Served once, so that the load made by the toggle further down falls to the empty list
        // scripted after it.
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"times", 1}, {"body", QJsonArray{tarde}}});
        abrir();
        QTRY_COMPARE(bandas(), QStringList{QStringLiteral("HOY 1 reserva")});
        QCOMPARE(lee("tarde").section(" | ", 0, 0), QStringLiteral("11:30 p. m."));
        // The past toggle asks 30 days further back and changes the empty text.
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", QJsonArray{}}});
        v->pulsar(QStringLiteral("botonPasadas"));
        QTRY_VERIFY(v->visible(QStringLiteral("textoVacio")));
        QCOMPARE(v->texto(QStringLiteral("textoVacio")), QStringLiteral("Sin reservas en este período"));
        // Thirty days before 10 June 2030 is 11 May, and its local midnight in Bogotá is 05:00Z.
        // The start stays on a midnight and does not carry the clock's noon.
        QVERIFY(b.requests(QStringLiteral("method=GET&path=/reservations"))
                    .last()
                    .toObject()
                    .value("url")
                    .toString()
                    .contains("from=2030-05-11T05%3A00%3A00.000Z"));
    }

    // The day labels: calendar days, Spanish names, and the 12-hour clock.
    void theLabelsReadAsPeopleSayThem_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("rotulo");
        // A Wednesday. The test function passes this same date as today, so both places must
        // change together or the expected labels no longer fit.
        const QDate hoy(2025, 12, 17);
        QTest::newRow("today") << hoy << "Hoy";
        QTest::newRow("tomorrow") << hoy.addDays(1) << "Mañana";
        QTest::newRow("yesterday") << hoy.addDays(-1) << "Ayer";
        QTest::newRow("friday 19") << hoy.addDays(2) << "viernes 19 de diciembre";
        // A day in the following year still has no year in its label.
        QTest::newRow("monday") << QDate(2026, 1, 5) << "lunes 5 de enero";
        QTest::newRow("two days ago") << hoy.addDays(-2) << "lunes 15 de diciembre";
    }
    void theLabelsReadAsPeopleSayThem() {
        QFETCH(QDate, dia);
        QFETCH(QString, rotulo);
        // The label depends only on the two dates given, so this case needs no window, sign-in or
        // fixed clock.
        QCOMPARE(ReservationsState::rotuloDelDia(dia, QDate(2025, 12, 17)), rotulo);
    }
    void theHoursUseTheTwelveHourClock_data() {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("texto");
        // Hours 0 and 12 both read as 12 and differ only in the suffix: 00:15 is "12:15 a. m." and
        // 12:00 is "12:00 p. m.". From 13 on, twelve is taken away, and the hour has no leading
        // zero, as in "1:05 p. m.".
        QTest::newRow("00:15") << QTime(0, 15) << "12:15 a. m.";
        QTest::newRow("12:00") << QTime(12, 0) << "12:00 p. m.";
        QTest::newRow("13:05") << QTime(13, 5) << "1:05 p. m.";
        QTest::newRow("19:30") << QTime(19, 30) << "7:30 p. m.";
    }
    void theHoursUseTheTwelveHourClock() {
        QFETCH(QTime, hora);
        QFETCH(QString, texto);
        QCOMPARE(ReservationsState::hora(QDateTime(QDate(2025, 5, 1), hora, Qt::LocalTime)), texto);
    }

    // Yesterday sits above today with the past shown; counts cover every status.
    void pastReservationsSitAboveToday() {
        // Noon leaves room on both sides: the reservations one and two hours later, at 13:00 and
        // 14:00, are still on the same day.
        const QDateTime fijo(QDate(2030, 6, 10), QTime(12, 0), Qt::LocalTime);
        reloj::fijar([fijo] { return fijo; });
        entrar(kMesero);
        // The scripted answer holds yesterday's reservation whatever window is asked for, so the
        // toggle for past ones is not pressed here. One of the three for today is cancelled and
        // still counts towards "3 reservas".
        const QJsonArray lista{reserva("ayer", fijo.addDays(-1)), reserva("hoy1", fijo),
                               reserva("hoy2", fijo.addSecs(3600), "CANCELLED"),
                               reserva("hoy3", fijo.addSecs(7200))};
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", lista}});
        abrir();
        // The list needs its own parentheses, because the preprocessor would take the comma
        // between the braces as the start of another macro argument.
        QTRY_COMPARE(bandas(), (QStringList{"AYER 1 reserva", "HOY 3 reservas"}));
    }

    // Status changes and deletion: a refused change says why and leaves the row; "Volver" deletes
    // nothing; "Eliminar" takes it off.
    void statusAndDeletion() {
        entrar(kAdmin);
        abrir();
        QTRY_VERIFY(fila("res-centro-5-cena"));
        // Refuses only the first change. The second, made from the same menu further down, gets
        // the demo server's own answer and goes through.
        b.script({{"method", "PATCH"},
                  {"path", "/reservations/res-centro-5-cena/status"},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "La reserva ya no está confirmada"}}}});
        elegirEnMenu("res-centro-5-cena", "marcarNoVino");
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(aviso(), QStringLiteral("No se pudo cambiar el estado: La reserva ya no está confirmada"));
        // The chip is still empty after the refusal, so the row was not left showing a status the
        // server did not accept.
        QCOMPARE(lee("res-centro-5-cena").section(" | ", 3, 3), QString());
        elegirEnMenu("res-centro-5-cena", "marcarCancelada");
        QTRY_COMPARE(lee("res-centro-5-cena").section(" | ", 3, 3), QStringLiteral("Cancelada"));

        v->pulsar(VentanaQml::buscarItem(fila("res-centro-4-cancelada"), QStringLiteral("botonEliminar")));
        QObject *dialogo = v->raiz->findChild<QObject *>(QStringLiteral("dialogoEliminar"));
        if (!dialogo) dialogo = v->buscar(QStringLiteral("dialogoEliminar"));
        QVERIFY(dialogo);
        // "opened" turns true only when the opening transition has ended, and "visible" turns
        // false only when the closing one has. Waiting on these two keeps each step from acting on
        // a dialog that is still moving.
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QCOMPARE(dialogo->property("texto").toString(),
                 QStringLiteral(
                     "Se saca de la agenda la reserva de Felipe Mora.\n\nSi el cliente avisó que no viene, "
                     "es mejor cancelarla: así queda registrado."));
        QMetaObject::invokeMethod(dialogo, "reject");
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        QVERIFY(b.requests(QStringLiteral("method=DELETE")).isEmpty());
        v->pulsar(VentanaQml::buscarItem(fila("res-centro-4-cancelada"), QStringLiteral("botonEliminar")));
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QMetaObject::invokeMethod(dialogo, "accept");
        // The row may be destroyed or only hidden when the list changes; either counts as gone.
        QTRY_VERIFY(!fila("res-centro-4-cancelada") || !fila("res-centro-4-cancelada")->isVisible());
        // Counts the whole case, so it also shows that the dialog turned down earlier sent nothing
        // later on.
        QCOMPARE(b.requests(QStringLiteral("method=DELETE")).size(), 1);
    }

    // A failed load keeps the list and says why with "Reintentar", which loads again.
    void aFailedLoadKeepsTheListAndOffersARetry() {
        entrar(kMesero);
        abrir();
        QTRY_VERIFY(fila("res-centro-5-cena"));
        // The failure is scripted after the first load, so there is a list to keep, and it is
        // served once, so the retry gets a normal answer.
        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(v->visible(QStringLiteral("errorDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("errorDeCarga")), QStringLiteral("Base de datos caída"));
        QVERIFY(fila("res-centro-5-cena") && fila("res-centro-5-cena")->isVisible());
        capturar(QStringLiteral("fallo-de-carga-reservas.png"));
        // Counted after the failed load, so exactly one more request must come from "Reintentar".
        // The wait on isLoading() follows the count for the same reason as in abrir().
        const qsizetype antes = b.requests(QStringLiteral("method=GET&path=/reservations")).size();
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/reservations")).size(), antes + 1);
        QTRY_VERIFY(!reservas().isLoading());
        QVERIFY(!v->visible(QStringLiteral("errorDeCarga")));
    }

    // An agenda opened over this one and closed again leaves "Reintentar" to the one still shown: the
    // shared list's retry loads this agenda's window again instead of asking the closed one.
    void aRetryAfterASecondAgendaClosedStillLoads() {
        entrar(kMesero);
        abrir();
        QTRY_VERIFY(fila("res-centro-5-cena"));
        // Kept to check that closing the second agenda uncovers this very page and not a new one.
        QQuickItem *primera = v->paginaActual();
        QVariant abierta;
        // A QML function with untyped parameters is invoked with each argument and the result as
        // QVariant. It opens the same screen a second time, and both agendas work over the single
        // ReservationsProvider.
        QVERIFY(QMetaObject::invokeMethod(
            v->navegador(), "abrir", Q_RETURN_ARG(QVariant, abierta),
            Q_ARG(QVariant,
                  QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/features/reservations/ReservationsScreen.qml"))),
            Q_ARG(QVariant, QVariantMap{}), Q_ARG(QVariant, QVariant())));
        // The pointer becomes null when the page is destroyed. The case waits for that further
        // down, because the retry has to be tried once the second agenda is really gone and not
        // just out of sight.
        const QPointer<QObject> segunda = abierta.value<QObject *>();
        QVERIFY(segunda);
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // One load for each agenda. Waiting for the second keeps it from taking the failure
        // scripted later for the first.
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/reservations")).size(), 2);
        QTRY_VERIFY(!reservas().isLoading());
        QVariant cerro;
        QVERIFY(QMetaObject::invokeMethod(v->navegador(), "cerrar", Q_RETURN_ARG(QVariant, cerro),
                                          Q_ARG(QVariant, QVariant())));
        QVERIFY(cerro.toBool());
        QTRY_VERIFY(!segunda);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual(), primera);

        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(v->visible(QStringLiteral("errorDeCarga")));
        const qsizetype antes = b.requests(QStringLiteral("method=GET&path=/reservations")).size();
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/reservations")).size(), antes + 1);
        QTRY_VERIFY(!reservas().isLoading());
        QVERIFY(!v->visible(QStringLiteral("errorDeCarga")));
        QVERIFY(fila("res-centro-5-cena") && fila("res-centro-5-cena")->isVisible());
        // The window asked for is this agenda's.
        const QString url = b.requests(QStringLiteral("method=GET&path=/reservations"))
                                .last()
                                .toObject()
                                .value("url")
                                .toString();
        QVERIFY2(url.contains("branchId=branch-centro&from="), qPrintable(url));
    }

    // The form's check sends nothing for a blank name or phone or a party size that is not a whole
    // number above zero.
    void theFormChecksWhatItSends_data() {
        // The party size is text, as typed, so that values that are not numbers can be tried too.
        // Each row has a single wrong field and the other two are valid, so the refusal can only
        // come from that one.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("personas");
        QTest::newRow("0") << "Ana"
                           << "300"
                           << "0";
        QTest::newRow("-2") << "Ana"
                            << "300"
                            << "-2";
        QTest::newRow("2.5") << "Ana"
                             << "300"
                             << "2.5";
        QTest::newRow("letters") << "Ana"
                                 << "300"
                                 << "dos";
        QTest::newRow("blank name") << "   "
                                    << "300"
                                    << "2";
        QTest::newRow("blank phone") << "Ana"
                                     << "  "
                                     << "2";
    }
    void theFormChecksWhatItSends() {
        QFETCH(QString, nombre);
        QFETCH(QString, telefono);
        QFETCH(QString, personas);
        entrar(kMesero);
        abrir();
        v->pulsar(QStringLiteral("botonNuevaReserva"));
        QTRY_COMPARE(v->profundidad(), 2);
        // Reaching depth 2 says that the form has been pushed; quieto() is waited for as well so
        // that typing and presses come after the page change has settled.
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Nueva reserva"));
        // The party size starts at 2, so each row has to replace this text and not only add to it.
        QCOMPARE(v->texto(QStringLiteral("campoPersonas")), QStringLiteral("2"));
        v->escribir(QStringLiteral("campoNombre"), nombre);
        v->escribir(QStringLiteral("campoTelefono"), telefono);
        v->escribir(QStringLiteral("campoPersonas"), personas);
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        // The three fields share one message. The checks after it see that no POST was recorded
        // and that the form is still on top, so what was typed can be corrected.
        QCOMPARE(aviso(), QStringLiteral("Completa nombre, teléfono y número de personas"));
        QVERIFY(b.requests(QStringLiteral("method=POST&path=/reservations")).isEmpty());
        QCOMPARE(v->profundidad(), 2);
    }

    // A new reservation for tonight at table 2: the form closes and the agenda shows it.
    void aNewReservationIsBookedAndShown() {
        // The date is the real current one and only the hour is fixed. The form proposes one hour
        // later, 18:00, and the button writes day and month without leading zeros, as in "5/3
        // 18:00".
        const QDateTime fijo = QDateTime(QDate::currentDate(), QTime(17, 0), Qt::LocalTime);
        reloj::fijar([fijo] { return fijo; });
        entrar(kMesero);
        abrir();
        v->pulsar(QStringLiteral("botonNuevaReserva"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->texto(QStringLiteral("botonFechaHora")),
                 QStringLiteral("Fecha y hora: %1/%2 18:00").arg(fijo.date().day()).arg(fijo.date().month()));
        // The table options may arrive after the form is already open, so the case waits for more
        // than one before choosing.
        QTRY_VERIFY(formulario()->property("opcionesDeMesa").toList().size() > 1);
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Sara Ruiz"));
        v->escribir(QStringLiteral("campoTelefono"), QStringLiteral("3001112233"));
        // The spaces around the number are accepted: the request below carries the number 3.
        v->escribir(QStringLiteral("campoPersonas"), QStringLiteral(" 3 "));
        formulario()->setProperty("tableId", QStringLiteral("table-centro-2"));
        // Notes with only spaces count as none, and in a new reservation the key is then left out
        // of the body. An edit behaves differently and sends an empty text.
        v->escribir(QStringLiteral("campoNotas"), QStringLiteral("  "));
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(v->profundidad(), 1);
        const QJsonArray enviados = b.requests(QStringLiteral("method=POST&path=/reservations"));
        QCOMPARE(enviados.size(), 1);
        const QJsonObject cuerpo = enviados.at(0).toObject().value("body").toObject();
        QCOMPARE(cuerpo.value("tableId").toString(), QStringLiteral("table-centro-2"));
        QCOMPARE(cuerpo.value("partySize").toInt(), 3);
        QVERIFY(!cuerpo.contains("notes"));
        // Date-times are compared as moments, not as text: 23:00Z from the request equals 18:00
        // local in Bogotá.
        QCOMPARE(QDateTime::fromString(cuerpo.value("reservedFor").toString(), Qt::ISODateWithMs),
                 fijo.addSecs(3600));
        // The form closes before the list is sure to hold the new reservation, so this waits for
        // the reload to bring it.
        QTRY_VERIFY(std::any_of(reservas().reservations().cbegin(), reservas().reservations().cend(),
                                [](const ReservationModel &r) { return r.customerName() == "Sara Ruiz"; }));
    }

    // After "Guardar reserva" nothing of the press stays drawn: while the form slides away its
    // button's hover and press effect (the Material ripple) is off, nothing is left pressed, and the
    // only effect on the agenda is the clipped hover of the row under the pointer. The agenda just
    // after a save is captured in both themes.
    void nothingStaysLitAfterASave_data() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("light") << "claro";
        QTest::newRow("dark") << "oscuro";
    }
    void nothingStaysLitAfterASave() {
        QFETCH(QString, tema);
        AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
        apariencia.ponerTema(tema);
        // Controls take hover as on a desktop, where a person's pointer rests on what it pressed.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
        // Runs on each way out, including the early return of a failed check, so that hover and
        // the dark theme do not leak into later cases.
        const auto restaurar = qScopeGuard([&apariencia] {
            qunsetenv("QT_QUICK_CONTROLS_HOVER_ENABLED");
            apariencia.ponerTema(QStringLiteral("claro"));
        });
        entrar(kMesero);
        abrir();
        v->pulsar(QStringLiteral("botonNuevaReserva"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Sara Ruiz"));
        v->escribir(QStringLiteral("campoTelefono"), QStringLiteral("3001112233"));
        // A guarded pointer, because the page is destroyed at some point after the save and is
        // still looked at until then. Inside this function the name hides the formulario() helper.
        const QPointer<QQuickItem> formulario(v->paginaActual());
        QQuickItem *boton = v->enLaPagina(QStringLiteral("botonGuardar"));
        QVERIFY(boton);
        // Mouse events need window coordinates, so the centre of the button is mapped to the scene
        // before the press.
        const QPoint centro = boton->mapToScene(QPointF(boton->width() / 2, boton->height() / 2)).toPoint();
        // A person's press: the pointer rests on the button, holds it a moment and lets go.
        QTest::mouseMove(v->window, centro);
        QTest::mousePress(v->window, Qt::LeftButton, {}, centro);
        // Release comes only after the button has taken the press; otherwise the effect under test
        // might never have started.
        QTRY_VERIFY(boton->property("down").toBool());
        QTest::mouseRelease(v->window, Qt::LeftButton, {}, centro);
        QTRY_COMPARE(v->profundidad(), 1);
        // Every press and hover effect drawn in the window: its control, and whether it is lit.
        const auto ondas = [this] {
            // Effects are recognised by "Ripple" in their class name, which holds for the Material
            // style the window uses. They are collected anew at each call, as items come and go
            // while the pages slide.
            QList<QQuickItem *> out;
            std::function<void(QQuickItem *)> recorrer = [&](QQuickItem *item) {
                for (QQuickItem *hijo : item->childItems()) {
                    if (QByteArray(hijo->metaObject()->className()).contains("Ripple")) out << hijo;
                    recorrer(hijo);
                }
            };
            recorrer(v->window->contentItem());
            return out;
        };
        QStringList encendidas;
        // Called at each poll of the wait below through the comma operator, it notes what is lit
        // on the form and fails nothing itself. The names gathered are judged once the form has
        // gone, so a failure can list all the controls seen lit.
        const auto revisar = [&] {
            if (!formulario || !formulario->isVisible()) return;
            for (QQuickItem *onda : ondas()) {
                if (!formulario->isAncestorOf(onda) || !onda->isVisible()) continue;
                if (onda->property("active").toBool() || onda->property("pressed").toBool()) {
                    // The effect sits inside the control's background, so the control is two
                    // parents up. "?" stands in when there is none.
                    QQuickItem *control = onda->parentItem() ? onda->parentItem()->parentItem() : nullptr;
                    encendidas << (control ? control->objectName() : QStringLiteral("?"));
                }
            }
        };
        // The form slides away and goes; at every look until then nothing on it is lit.
        QTRY_VERIFY((revisar(), !formulario || !formulario->isVisible()));
        QVERIFY2(encendidas.isEmpty(), qPrintable(encendidas.join(", ")));
        QTRY_VERIFY(v->quieto());
        // Now only the agenda is left. Nothing in the window may be pressed, while a hover is
        // allowed if it is clipped to its own item, since the pointer still rests where the button
        // was.
        for (QQuickItem *onda : ondas()) {
            if (!onda->isVisible()) continue;
            QVERIFY2(!onda->property("pressed").toBool(), qPrintable(onda->parentItem()->objectName()));
            if (onda->property("active").toBool()) QVERIFY(onda->clip());
        }
        QTRY_VERIFY(std::any_of(reservas().reservations().cbegin(), reservas().reservations().cend(),
                                [](const ReservationModel &r) { return r.customerName() == "Sara Ruiz"; }));
        QTRY_VERIFY(!reservas().isLoading());
        capturar(QStringLiteral("reservas-tras-guardar-%1.png").arg(tema));
    }

    // Editing: "Sin asignar" takes the table away and the emptied notes go as ""; the form's pickers
    // keep the date when the time is cancelled. Captured in the dark theme.
    void anEditTakesTheTableAwayAndEmptiesTheNotes() {
        entrar(kMesero);
        abrir();
        QTRY_VERIFY(fila("res-centro-3-almuerzo"));
        v->pulsar(VentanaQml::buscarItem(fila("res-centro-3-almuerzo"), QStringLiteral("botonEditar")));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Editar reserva"));
        QCOMPARE(v->texto(QStringLiteral("campoNombre")), QStringLiteral("Valentina Ríos"));
        QCOMPARE(v->texto(QStringLiteral("campoNotas")), QStringLiteral("Cumpleaños"));
        // The selector can show the name only when its options have loaded, so this is waited for,
        // while the text fields are compared at once.
        QTRY_COMPARE(v->enLaPagina(QStringLiteral("selectorDeMesa"))->property("currentText").toString(),
                     QStringLiteral("3"));
        // Opened on a saved reservation, the form still says what each value is.
        for (const char *campo : {"campoNombre", "campoTelefono", "campoPersonas", "campoNotas"}) {
            // An empty result means that the field has its label; otherwise the text returned says
            // what is missing and becomes the failure message.
            const QString falta =
                nombres_accesibles::faltaLaEtiqueta(v->enLaPagina(QString::fromLatin1(campo)));
            QVERIFY2(falta.isEmpty(), qPrintable(falta));
        }
        const QString antes = v->texto(QStringLiteral("botonFechaHora"));
        // capturar() would skip the pictures by itself, but the theme and width changes around
        // them would still happen, so the whole block is left out. Both are put back afterwards
        // because the case goes on with this window.
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            capturar(QStringLiteral("formulario-de-reserva-claro.png"));
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerTema(QStringLiteral("oscuro"));
            capturar(QStringLiteral("formulario-de-reserva-oscuro.png"));
            apariencia.ponerTema(QStringLiteral("claro"));
            const int ancho = v->window->width();
            v->window->setWidth(360);
            capturar(QStringLiteral("formulario-de-reserva-angosto.png"));
            v->window->setWidth(ancho);
        }
        // A day chosen, then the hour cancelled: nothing moves.
        v->pulsar(QStringLiteral("botonFechaHora"));
        QObject *fecha = v->buscar(QStringLiteral("selectorDeFecha"));
        if (!fecha) fecha = v->paginaActual()->findChild<QObject *>(QStringLiteral("selectorDeFecha"));
        QVERIFY(fecha);
        QTRY_VERIFY(fecha->property("opened").toBool());
        // Accepting the day leads to the hour picker, so a change takes two steps. The label is
        // compared only after the second is turned down, to see that the accepted day was not
        // applied on its own.
        QMetaObject::invokeMethod(fecha, "accept");
        QObject *hora = v->paginaActual()->findChild<QObject *>(QStringLiteral("selectorDeHora"));
        QVERIFY(hora);
        QTRY_VERIFY(hora->property("opened").toBool());
        QMetaObject::invokeMethod(hora, "reject");
        QTRY_VERIFY(!hora->property("visible").toBool());
        QCOMPARE(v->texto(QStringLiteral("botonFechaHora")), antes);

        // In the form an empty id means no table. In the request it becomes a null, and the key
        // has to be present: leaving it out would not say that the table is taken away.
        formulario()->setProperty("tableId", QString());
        v->escribir(QStringLiteral("campoNotas"), QString());
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(v->profundidad(), 1);
        const QJsonArray enviados =
            b.requests(QStringLiteral("method=PATCH&path=/reservations/res-centro-3-almuerzo"));
        QCOMPARE(enviados.size(), 1);
        const QJsonObject cuerpo = enviados.at(0).toObject().value("body").toObject();
        QVERIFY(cuerpo.contains("tableId") && cuerpo.value("tableId").isNull());
        // The default "<no>" would come back for a missing or null value, so only a real empty
        // text passes this comparison.
        QCOMPARE(cuerpo.value("notes").toString(QStringLiteral("<no>")), QString());
        QTRY_COMPARE(lee("res-centro-3-almuerzo").section(" | ", 2, 2),
                     QStringLiteral("Sin mesa asignada · 3104567890"));
    }

    // A table not among the loaded ones stays chosen and is sent unchanged.
    void anUnknownTableStaysChosen() {
        entrar(kMesero);
        // Two hours from now may fall on today or tomorrow depending on when the case runs; it
        // does not matter, because the row is found by its id and not by its band.
        QJsonObject r = reserva("r1", QDateTime::currentDateTime().addSecs(7200));
        r.insert("tableId", "table-de-otra-carga");
        r.insert("table", QJsonObject{{"id", "table-de-otra-carga"}, {"name", "Patio"}});
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", QJsonArray{r}}});
        abrir();
        QTRY_VERIFY(fila("r1"));
        v->pulsar(VentanaQml::buscarItem(fila("r1"), QStringLiteral("botonEditar")));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // Waiting for the options matters: the selector must still read "Patio" once the loaded
        // tables, which do not include this one, are in the list.
        QTRY_VERIFY(formulario()->property("opcionesDeMesa").toList().size() > 2);
        QCOMPARE(v->enLaPagina(QStringLiteral("selectorDeMesa"))->property("currentText").toString(),
                 QStringLiteral("Patio"));
        // The demo server does not know this reservation: it answers as a server that does.
        b.script({{"method", "PATCH"}, {"path", "/reservations/r1"}, {"times", 1}, {"body", r}});
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(v->profundidad(), 1);
        QCOMPARE(b.requests(QStringLiteral("method=PATCH&path=/reservations/r1"))
                     .at(0)
                     .toObject()
                     .value("body")
                     .toObject()
                     .value("tableId")
                     .toString(),
                 QStringLiteral("table-de-otra-carga"));
    }

    // A refused save keeps the form as typed with its button back; a stored one whose reload fails
    // closes it with no failure message, and the agenda shows the reload's failure.
    void aSaveFailsOrIsStored_data() {
        QTest::addColumn<bool>("guardada");
        QTest::newRow("refused") << false;
        QTest::newRow("stored, reload failed") << true;
    }
    void aSaveFailsOrIsStored() {
        QFETCH(bool, guardada);
        entrar(kMesero);
        abrir();
        v->pulsar(QStringLiteral("botonNuevaReserva"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Sara"));
        v->escribir(QStringLiteral("campoTelefono"), QStringLiteral("300"));
        // Scripted after the first load so that the agenda opens normally. When the save is to be
        // stored, only GET is made to fail, with no limit, so the POST succeeds and the reload
        // after it does not. Otherwise the POST itself is refused once.
        if (guardada)
            b.script({{"method", "GET"},
                      {"path", "/reservations"},
                      {"status", 503},
                      {"body", QJsonObject{{"message", "Servidor ocupado"}}}});
        else
            b.script({{"method", "POST"},
                      {"path", "/reservations"},
                      {"times", 1},
                      {"status", 400},
                      {"body", QJsonObject{{"message", "La mesa no es de esta sucursal"}}}});
        v->pulsar(QStringLiteral("botonGuardar"));
        if (!guardada) {
            QTRY_VERIFY(avisos()->property("abierto").toBool());
            QCOMPARE(aviso(),
                     QStringLiteral("No se pudo guardar la reserva: La mesa no es de esta sucursal"));
            QCOMPARE(v->profundidad(), 2);
            QCOMPARE(v->texto(QStringLiteral("campoNombre")), QStringLiteral("Sara"));
            // The button may become enabled again slightly after the message appears, so this is
            // waited for.
            QTRY_VERIFY(v->enLaPagina(QStringLiteral("botonGuardar"))->isEnabled());
            return;
        }
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(v->visible(QStringLiteral("errorDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("errorDeCarga")), QStringLiteral("Servidor ocupado"));
        // A message may be showing, since the save did work; what must not appear is one that
        // begins as a failure.
        QVERIFY(!avisos()->property("abierto").toBool() || !aviso().startsWith("No se pudo"));
        QCOMPARE(b.requests(QStringLiteral("method=POST&path=/reservations")).size(), 1);
    }
};

// The .moc file is included at the end because the class with Q_OBJECT is defined in this .cpp,
// and its generated code needs the full class before it.
FOG_QTEST_MAIN(TestReservationsScreen)
#include "tst_reservations_screen.moc"

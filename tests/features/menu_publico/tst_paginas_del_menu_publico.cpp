// The three pages under the public menu, as QML offscreen over the root's holder and the fake back
// end: the opening hours (the week as built from the configuration, the day cards, shifts, the copy
// to the week, the time picker, the save and its refusal), the contact data (the six keys, the
// 140-character line, a refusal) and the appearance (the swatches, the segmented background, the
// typefaces, the photos switch, refusals). With FOGONARO_CAPTURAS naming a folder it saves the
// appearance page (dark) and the hours page with a split shift (narrow window, text scale 1.3).
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/menu_publico/apariencia_del_menu_state.h"
#include "features/menu_publico/datos_del_menu_state.h"
#include "features/menu_publico/horario_del_menu_state.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "sin_respuesta.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The stack of pages over a first page of its own, so a page that closes has somewhere to go back to.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    width: 900
    height: 1000
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    color: AppTheme.background

    function abrirPagina(nombre) {
        const paginas = {horario: horario, datos: datos, apariencia: apariencia}
        return navegador.abrir(paginas[nombre], {})
    }
    Component { id: horario; HorarioDelMenuScreen {} }
    Component { id: datos; DatosDelMenuScreen {} }
    Component { id: apariencia; AparienciaDelMenuScreen {} }

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: PaginaBase {
            objectName: "inicio"
            title: "Menú digital"
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Reads attached properties such as "ToolTip.text" or "Accessible.name", which QObject::property()
// cannot reach. The object's own QML context is passed because the attached type is looked up
// through that document's imports. A path that does not resolve gives an invalid QVariant, so
// toString() on it is empty and toBool() is false.
QVariant adjunta(QObject *objeto, const QString &nombre) {
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}

// Lets the test functions search without the VentanaQml:: prefix. Inside Ventana the plain name
// finds the inherited function first, so this one serves the bodies of the test class.
QQuickItem *buscarItem(QQuickItem *desde, const QString &nombre) {
    return VentanaQml::buscarItem(desde, nombre);
}

// The week as it stands with nothing configured: days numbered 1 to 7 with no shifts. Day d sits
// at index d - 1, so a test that opens Tuesday, day 2, replaces element 1.
QList<DiaDeAtencion> semanaCerrada() {
    QList<DiaDeAtencion> out;
    for (int d = 1; d <= 7; ++d)
        out << DiaDeAtencion(d, {});
    return out;
}

} // namespace

// Runs the three pages against one application root and one fake back end, built once and shared
// by the tests. What a test leaves behind (scripted replies, stored data, theme, text scale,
// server address) is put back by init() before the next function or data row, while windows are
// locals of the test that opens them. A typical test loads the holder with cargarCon(), opens a
// page, taps, and then compares three places: the page, the holder's configuration and the
// requests the back end logged.
class TestPaginasDelMenuPublico : public QObject {
    Q_OBJECT
    TestBackend b;
    // Folder handed to the test platform. It is declared before root, so it outlives the
    // application that was given it, and QTemporaryDir removes it afterwards.
    QTemporaryDir carpeta;
    // Created in initTestCase(), once the back end has started and its address is set, and
    // released in cleanupTestCase() while the back end and the folder still exist.
    std::unique_ptr<FogonaroApp> root;

    // One window with the helpers that find things on the page on top. Lookups by name start at
    // the current page, so once a page has closed the same name no longer refers to it; the notice
    // is the exception, because it belongs to the window. Tests keep it on the stack, and the
    // holder it shows lives on after it.
    struct Ventana : VentanaQml {
        // Calls the QML function of the same name, which knows "horario", "datos" and
        // "apariencia". An untyped QML function takes and returns QVariant, so both the argument
        // and the result are passed as such or the call would not match. Depth counts the window's
        // first page, so 2 means the requested page is on top and 1, in the tests, means it has
        // closed.
        QQuickItem *abrirPagina(const QString &nombre) {
            QVariant pagina;
            QMetaObject::invokeMethod(raiz.get(), "abrirPagina", Q_RETURN_ARG(QVariant, pagina),
                                      Q_ARG(QVariant, nombre));
            // The page has slid in; a test that finds it still sliding fails on what it then reads.
            (void)QTest::qWaitFor([this] { return quieto() && profundidad() == 2; }, 20000);
            // The result of the wait was dropped, so the depth is read again: a page that did not
            // arrive within the 20 seconds gives null instead of the first page.
            return profundidad() == 2 ? paginaActual() : nullptr;
        }
        QQuickItem *en(const QString &nombre) const { return enLaPagina(nombre); }
        // Looks inside one day's card, 1 being Monday, for an item that is visible. The tests use
        // a null result to state that a control is not offered, for instance that a closed day has
        // no "botonOtroTurno".
        QQuickItem *enDia(int dia, const QString &nombre) const {
            return buscarVisible(en(QStringLiteral("dia%1").arg(dia)), nombre);
        }
        // The visible shift rows of a day, found by the prefix "turno" of their object names. The
        // list is rebuilt on each call, so after adding or removing a shift it must be asked for
        // again; position 0 is the day's first shift.
        QList<QQuickItem *> turnos(int dia) const {
            return visiblesQueEmpiezan(en(QStringLiteral("dia%1").arg(dia)), QStringLiteral("turno"));
        }
        // The hour as the button words it, such as "11 am", and not the stored "11:00". The shift
        // counts from 0 and the button is "botonAbre" or "botonCierra".
        QString horaDe(int dia, int turno, const char *boton) const {
            return buscarItem(turnos(dia).value(turno), QString::fromLatin1(boton))
                ->property("text")
                .toString();
        }
        // The text of the notice, looked up from the window's root because the host is a sibling
        // of the page stack. The open flag decides: once the notice is closed this is empty
        // whatever text the host still holds, so an old message cannot satisfy a later comparison.
        QString aviso() const {
            auto *host = raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
            return host && host->property("abierto").toBool() ? host->property("texto").toString()
                                                              : QString();
        }
        // The page's C++ state object, for checks on values the page words differently, such as
        // the stored "07:05" behind "7:05 am".
        QObject *estado() const { return paginaActual()->property("estado").value<QObject *>(); }
        // Scrolls the page's list until the item is in sight, as a person would before tapping it.
        // One frame drawn, so layouts changed by the last action have settled where a tap lands.
        void unCuadro() const {
            // The spy is set up before the update is requested, so the frame that request produces
            // cannot slip by uncounted. The wait ends at the first frame swapped.
            QSignalSpy cuadro(window, &QQuickWindow::frameSwapped);
            window->update();
            cuadro.wait(20000);
        }
        // Brings the item about a third of the way down the list and returns it, so the call can
        // be nested inside a tap. With a list 900 high over 1500 of content, an item at 1000 asks
        // for 1000 - 300 = 700 and is held to the maximum 600; an item at 100 asks for -200 and
        // stays at 0.
        QQuickItem *aLaVista(QQuickItem *item) const {
            QQuickItem *lista = en(QStringLiteral("lista"));
            // A missing item, or a page without an item called "lista", is handed back untouched:
            // there is nothing to scroll.
            if (!item || !lista) return item;
            unCuadro();
            QQuickItem *contenido = lista->property("contentItem").value<QQuickItem *>();
            // Measured against the content item, which moves with the scrolling, so the result
            // does not depend on where the list stands now.
            const qreal y = item->mapToItem(contenido, QPointF()).y();
            // Content shorter than the list would give a negative maximum, and qBound needs its
            // upper limit not to be below the lower one.
            const qreal maximo = qMax(0.0, lista->property("contentHeight").toReal() - lista->height());
            lista->setProperty("contentY", qBound(0.0, y - lista->height() / 3, maximo));
            // The second frame lets the new scroll position take effect before the caller works
            // out where to tap.
            unCuadro();
            return item;
        }
        void pulsarEnLaVista(QQuickItem *item) const { pulsar(aLaVista(item)); }
    };

    bool abrir(Ventana &v) {
        return v.abrir(kVentana, QStringLiteral("qrc:/tst_paginas_del_menu_publico/Ventana.qml"), {}, true);
    }
    // The root's own holder, the one the pages show. Loading it from a test is how a page gets its
    // starting data, and reading it after a save shows what the application now keeps.
    MenuPublicoProvider &menu() { return *root->get<MenuPublicoProvider>(); }
    // The logged requests with this method and path, in the order they arrived; entries carry the
    // parsed "body" and the "rawBody" as sent. The log starts empty in each test and again after
    // cargarCon(), so first() is the test's own first request.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // The holder loaded with this reply, as the public menu page would have left it.
    void cargarCon(const QJsonObject &respuesta) {
        // Scripted for a single use: the load on the next line consumes it, and later loads get
        // the back end's own answer again.
        b.script({{"method", "GET"}, {"path", "/menu-publico"}, {"body", respuesta}, {"times", 1}});
        QVERIFY(esperar(menu().cargar()).ok());
        // Forgets the load just made, so that a test counting or indexing requests sees only what
        // its own actions sent.
        b.clearRequests();
    }
    // The notice covers the foot of the page; a person waits for it to go before tapping there.
    void sinAviso(Ventana &v) {
        // Closing is asked of the host, but the wait is on the drawn notice itself: while that is
        // still visible it lies over the foot of the page, and a tap meant for a button there
        // would land on it.
        auto *host = v.raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
        QMetaObject::invokeMethod(host, "cerrar");
        QTRY_VERIFY(!host->findChild<QObject *>(QStringLiteral("aviso"))->property("visible").toBool());
    }
    // Does nothing unless the environment names a folder. The pointer is moved outside the window
    // so that no control is drawn hovered, and the pause lets running animations finish before the
    // window is grabbed.
    void capturar(Ventana &v, const QString &nombre) {
        const QString dir = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (dir.isEmpty()) return;
        QTest::mouseMove(v.window, QPoint(-20, -20));
        QTest::qWait(400);
        QVERIFY(v.window->grabWindow().save(QDir(dir).filePath(nombre)));
    }

private slots:
    // The order matters: the style has to be chosen before any QML with Controls is loaded, the
    // back end must be running before it has an address to give, and the address is set before the
    // root that will talk to it is built. Test mode sends QStandardPaths to separate locations,
    // away from the user's own settings and data.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        // The login is shared by the whole run. An answer that brings no value counts as a failed
        // login, which stops the run here and not in some later page test.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kAdmin, kClaveDemo)).valor.value_or(false));
    }
    void cleanupTestCase() { root.reset(); }
    // Runs before each test function and each data row. The address is set again because the tests
    // without a server may leave another one, and light theme and scale 1.0 are restored because
    // the screenshot tests change them while others compare with AppTheme::light() and with a 17
    // pixel label.
    void init() {
        ServerAddress::set(b.address());
        b.reset();
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
        // Loaded after the reset, so the holder matches the fresh back end and drops what the
        // previous test saved. The request itself is then cleared from the log.
        QVERIFY(esperar(menu().cargar()).ok());
        b.clearRequests();
    }

    // --- opening hours ---

    void theTimeInWords_data() {
        // The rows cover the two edges of the twelve-hour clock: hour 0 is 12 am and hour 12 is 12
        // pm. Minutes appear only when they are not zero, so "18:45" gives "6:45 pm" but "22:00"
        // gives "10 pm".
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("palabras");
        QTest::newRow("11:00") << "11:00"
                               << "11 am";
        QTest::newRow("22:00") << "22:00"
                               << "10 pm";
        QTest::newRow("00:30") << "00:30"
                               << "12:30 am";
        QTest::newRow("12:00") << "12:00"
                               << "12 pm";
        QTest::newRow("18:45") << "18:45"
                               << "6:45 pm";
        QTest::newRow("9 without minutes") << "9"
                                           << "9 am";
        // An hour that cannot be read counts as 0 while its minutes are kept: "x:15" is worded
        // like "00:15".
        QTest::newRow("unreadable hour") << "x:15"
                                         << "12:15 am";
    }
    void theTimeInWords() {
        QFETCH(QString, hora);
        QFETCH(QString, palabras);
        QCOMPARE(HorarioDelMenuState::enPalabras(hora), palabras);
    }

    void wherePickerOpens_data() {
        // Where the picker starts for a stored text. Unlike the wording, which takes an unreadable
        // hour as 0, the picker falls back to 11, the same hour a newly opened day starts with; an
        // unreadable or absent minute becomes 0.
        QTest::addColumn<QString>("hora");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::newRow("9") << "9" << 9 << 0;
        QTest::newRow("07:05") << "07:05" << 7 << 5;
        QTest::newRow("unreadable") << "mediodía" << 11 << 0;
        QTest::newRow("unreadable minute") << "14:xx" << 14 << 0;
    }
    void wherePickerOpens() {
        QFETCH(QString, hora);
        QFETCH(int, h);
        QFETCH(int, m);
        // A static function of the state, so these rows need neither a window nor a loaded holder.
        const HoraDelDia r = HorarioDelMenuState::aHoraDelDia(hora);
        QCOMPARE(r.hora(), h);
        QCOMPARE(r.minuto(), m);
    }

    // Seven days, Monday first, from whatever the configuration holds: a repeated day keeps its later
    // entry, a number outside the week is dropped, a missing day is closed.
    void theWeekIsBuiltFromTheConfiguration() {
        // Tuesday comes twice, 08:00 and then 09:00; day 9 does not exist; Sunday is listed with
        // no shifts; Monday and Wednesday to Saturday are absent. What must come out is Tuesday
        // from 09:00 to 13:00 and six closed days.
        cargarCon(json(R"({"horarioTexto":"Festivos cerrado","horario":{"dias":[
            {"dia":2,"turnos":[{"abre":"08:00","cierra":"12:00"}]},
            {"dia":9,"turnos":[{"abre":"01:00","cierra":"02:00"}]},
            {"dia":2,"turnos":[{"abre":"09:00","cierra":"13:00"}]},
            {"dia":7,"turnos":[]}]}})")
                      .toObject());
        // The state is driven directly, without a page: giving it the loaded holder is enough for
        // it to build its week and its note.
        HorarioDelMenuState estado;
        estado.setMenu(&menu());
        QList<DiaDeAtencion> esperada = semanaCerrada();
        esperada[1] = DiaDeAtencion(2, {TurnoDeAtencion("09:00", "13:00")});
        QCOMPARE(estado.semana(), esperada);
        QCOMPARE(estado.nota(), QStringLiteral("Festivos cerrado"));
        // One open day is enough for the week not to count as all closed.
        QVERIFY(!estado.todosCerrados());
    }

    // Starts from what init() loaded from the reset back end, which has no hours. Copying and
    // adding a shift belong to an open day, so on a closed one both buttons are absent, not merely
    // disabled.
    void anEmptyConfigurationOpensAllClosedWithTheAmberLine() {
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("horario"));
        for (int d = 1; d <= 7; ++d) {
            QVERIFY(v.enDia(d, QStringLiteral("textoCerrado")));
            QVERIFY(!v.enDia(d, QStringLiteral("botonCopiarATodos")));
            QVERIFY(!v.enDia(d, QStringLiteral("botonOtroTurno")));
            QVERIFY(!v.enDia(d, QStringLiteral("interruptor"))->property("checked").toBool());
        }
        QCOMPARE(v.enDia(3, QStringLiteral("nombreDelDia"))->property("text").toString(),
                 QStringLiteral("Miércoles"));
        // The pointer is kept for the end of the test: the line is hidden, not destroyed, when a
        // day opens, so it can be asked again after the tap.
        QQuickItem *aviso = v.en(QStringLiteral("avisoTodosCerrados"));
        QVERIFY(aviso->isVisible());
        // Comparing with the light palette works because init() puts the application in the light
        // theme.
        QCOMPARE(aviso->property("color").value<QColor>(), AppTheme::light().estados.aviso);
        // The line stands under the note field.
        QVERIFY(aviso->mapToScene({}).y() > v.en(QStringLiteral("campoDeNota"))->mapToScene({}).y());
        v.pulsarEnLaVista(v.enDia(1, QStringLiteral("interruptor")));
        QTRY_VERIFY(!aviso->isVisible());
    }

    // A day switched on gets 11 am to 10 pm; "Otro turno" adds 6 pm to 11 pm up to four; the last
    // shift has no "Quitar este turno"; switching off and on gives the single default again.
    void shiftsOfADay() {
        // Follows Monday through its whole life: closed, one shift, four, back to one, closed and
        // open again. Each tap is followed by a wait on the count or on the closed text, since the
        // rows are rebuilt by the page after the change.
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("horario"));
        v.pulsarEnLaVista(v.enDia(1, QStringLiteral("interruptor")));
        QTRY_COMPARE(v.turnos(1).size(), 1);
        QCOMPARE(v.horaDe(1, 0, "botonAbre"), QStringLiteral("11 am"));
        QCOMPARE(v.horaDe(1, 0, "botonCierra"), QStringLiteral("10 pm"));
        // With a single shift there is nothing to remove; closing the day is done with its switch.
        QVERIFY(!v.enDia(1, QStringLiteral("botonQuitarTurno")));
        QVERIFY(v.enDia(1, QStringLiteral("botonCopiarATodos")));
        QCOMPARE(adjunta(v.enDia(1, QStringLiteral("botonCopiarATodos")), QStringLiteral("ToolTip.text"))
                     .toString(),
                 QStringLiteral("Aplicar este horario a toda la semana"));

        // Counts the shifts after each addition: the tap with n = 2 turns one into two, and the
        // one with n = 4 reaches the limit, after which the button is gone.
        for (int n = 2; n <= 4; ++n) {
            v.pulsarEnLaVista(v.enDia(1, QStringLiteral("botonOtroTurno")));
            QTRY_COMPARE(v.turnos(1).size(), n);
        }
        QCOMPARE(v.horaDe(1, 3, "botonAbre"), QStringLiteral("6 pm"));
        QCOMPARE(v.horaDe(1, 3, "botonCierra"), QStringLiteral("11 pm"));
        QVERIFY(!v.enDia(1, QStringLiteral("botonOtroTurno")));
        // With several shifts each row offers its own removal, hence four buttons for four rows.
        QCOMPARE(visiblesQueEmpiezan(v.en("dia1"), QStringLiteral("botonQuitarTurno")).size(), 4);

        // Removal goes by position. The first row is taken away three times, so the original 11 am
        // to 10 pm goes with the first tap and what is left at the end is one of the added shifts,
        // which is why the last hour read is 6 pm.
        v.pulsarEnLaVista(buscarItem(v.turnos(1).at(0), QStringLiteral("botonQuitarTurno")));
        QTRY_COMPARE(v.turnos(1).size(), 3);
        QVERIFY(v.enDia(1, QStringLiteral("botonOtroTurno")));
        // The row is looked up anew for the second tap, because the first one removed the row that
        // was at position 0.
        v.pulsarEnLaVista(buscarItem(v.turnos(1).at(0), QStringLiteral("botonQuitarTurno")));
        v.pulsarEnLaVista(buscarItem(v.turnos(1).at(0), QStringLiteral("botonQuitarTurno")));
        QTRY_COMPARE(v.turnos(1).size(), 1);
        QVERIFY(!v.enDia(1, QStringLiteral("botonQuitarTurno")));
        QCOMPARE(v.horaDe(1, 0, "botonAbre"), QStringLiteral("6 pm"));

        // The day holds 6 pm to 11 pm when it is switched off. Reading 11 am after switching it on
        // again shows that closing discards the shifts and does not put them aside.
        v.pulsarEnLaVista(v.enDia(1, QStringLiteral("interruptor")));
        QTRY_VERIFY(v.enDia(1, QStringLiteral("textoCerrado")));
        v.pulsarEnLaVista(v.enDia(1, QStringLiteral("interruptor")));
        QTRY_COMPARE(v.turnos(1).size(), 1);
        QCOMPARE(v.horaDe(1, 0, "botonAbre"), QStringLiteral("11 am"));
    }

    void aMondayOfTwoShiftsCopiedToTheWeek() {
        // Wednesday has a shift of its own, 07:00 to 09:00, so the copy is seen to replace what a
        // day had and not just to fill the closed ones.
        cargarCon(
            json(
                R"({"horario":{"dias":[{"dia":1,"turnos":[{"abre":"11:00","cierra":"15:00"},{"abre":"18:00","cierra":"23:00"}]},
                                             {"dia":3,"turnos":[{"abre":"07:00","cierra":"09:00"}]}]}})")
                .toObject());
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("horario"));
        v.pulsarEnLaVista(v.enDia(1, QStringLiteral("botonCopiarATodos")));
        QTRY_COMPARE(v.aviso(), QStringLiteral("El horario del lunes quedó en toda la semana"));
        for (int d = 1; d <= 7; ++d) {
            // Exactly two per day: a copy that added to Wednesday's shift would leave three there.
            QCOMPARE(v.turnos(d).size(), 2);
            QCOMPARE(v.horaDe(d, 0, "botonCierra"), QStringLiteral("3 pm"));
            QCOMPARE(v.horaDe(d, 1, "botonAbre"), QStringLiteral("6 pm"));
        }
        // Saving sends exactly that week (once the notice, which covers the foot of the page, is gone).
        sinAviso(v);
        v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        QTRY_COMPARE(v.profundidad(), 1);
        // A save sends "horario" as a plain list of seven days, while a loaded configuration
        // brings it as an object with the list under "dias".
        const QJsonArray dias = pedidos("PUT", "/menu-publico").first()["body"]["horario"].toArray();
        QCOMPARE(dias.size(), 7);
        // Positions run from 0 and days from 1, hence d + 1. The comparison is between parsed
        // objects, so the order of their keys does not matter.
        for (int d = 0; d < 7; ++d)
            QCOMPARE(
                dias[d].toObject(),
                json(
                    QStringLiteral(
                        R"({"dia":%1,"turnos":[{"abre":"11:00","cierra":"15:00"},{"abre":"18:00","cierra":"23:00"}]})")
                        .arg(d + 1)
                        .toUtf8()
                        .constData())
                    .toObject());
        // After the save the holder has the week in words, with seven equal days gathered into one
        // line and hours in their stored form.
        QCOMPARE(menu().config().lineas,
                 QStringList{QStringLiteral("Lunes a domingo: 11:00 a 15:00 y 18:00 a 23:00")});
    }

    void savingEveryDayClosedSendsSevenEmptyLists() {
        // Starts with Friday open and a note, so both have something to lose: a save that left out
        // the closed days or the emptied note would keep the old ones.
        cargarCon(
            json(
                R"({"horarioTexto":"Algo","horario":{"dias":[{"dia":5,"turnos":[{"abre":"11:00","cierra":"15:00"}]}]}})")
                .toObject());
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("horario"));
        v.pulsarEnLaVista(v.enDia(5, QStringLiteral("interruptor")));
        QTRY_VERIFY(v.en(QStringLiteral("avisoTodosCerrados"))->isVisible());
        QQuickItem *nota = v.en(QStringLiteral("campoDeNota"));
        QCOMPARE(nota->property("text").toString(), QStringLiteral("Algo"));
        // Only spaces: the note goes out trimmed, as "", and the holder then has no note at all.
        nota->setProperty("text", QStringLiteral("   "));
        v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        QTRY_COMPARE(v.profundidad(), 1);
        QJsonArray siete;
        for (int d = 1; d <= 7; ++d)
            siete.append(QJsonObject{{"dia", d}, {"turnos", QJsonArray{}}});
        // The whole body is compared, so this also shows that the save sends these two keys and
        // nothing else, and that a closed day travels as an empty list of shifts and is not left
        // out.
        QCOMPARE(pedidos("PUT", "/menu-publico").first()["body"].toObject(),
                 (QJsonObject{{"horario", siete}, {"horarioTexto", ""}}));
        QVERIFY(menu().config().lineas.isEmpty());
        QVERIFY(!menu().config().horarioTexto);
    }

    // A stored "9" reads 9 am and the picker opens at 9:00; the chosen time is written HH:MM.
    void aTimeWithoutMinutesAndThePicker() {
        // The opening hour is stored without minutes and the closing one with them, to see both
        // forms read and only one of them rewritten.
        cargarCon(
            json(R"({"horario":{"dias":[{"dia":2,"turnos":[{"abre":"9","cierra":"17:30"}]}]}})").toObject());
        Ventana v;
        QVERIFY(abrir(v));
        QQuickItem *pagina = v.abrirPagina(QStringLiteral("horario"));
        QCOMPARE(v.horaDe(2, 0, "botonAbre"), QStringLiteral("9 am"));
        QCOMPARE(v.horaDe(2, 0, "botonCierra"), QStringLiteral("5:30 pm"));
        v.pulsarEnLaVista(buscarItem(v.turnos(2).at(0), QStringLiteral("botonAbre")));
        // The picker is a property of the page, not of the row, so the same object is used for
        // both openings. It must be fully opened before its hour is read.
        auto *selector = pagina->property("selectorDeHora").value<QObject *>();
        QTRY_VERIFY(selector->property("opened").toBool());
        QCOMPARE(selector->property("hora").toInt(), 9);
        QCOMPARE(selector->property("minuto").toInt(), 0);
        QCOMPARE(selector->property("texto").toString(), QStringLiteral("09:00"));
        // Cancelled: nothing changes.
        QMetaObject::invokeMethod(selector, "reject");
        QTRY_VERIFY(!selector->property("visible").toBool());
        QCOMPARE(v.horaDe(2, 0, "botonAbre"), QStringLiteral("9 am"));
        // Chosen: 7 and 5 give 07:05.
        v.pulsarEnLaVista(buscarItem(v.turnos(2).at(0), QStringLiteral("botonAbre")));
        QTRY_VERIFY(selector->property("opened").toBool());
        // Stands in for a person choosing in the picker: the hour and minute are announced first,
        // while the page still knows which shift it was opened for, and then the picker closes.
        QMetaObject::invokeMethod(selector, "horaElegida", Q_ARG(int, 7), Q_ARG(int, 5));
        QMetaObject::invokeMethod(selector, "close");
        QTRY_COMPARE(v.horaDe(2, 0, "botonAbre"), QStringLiteral("7:05 am"));
        auto *estado = qobject_cast<HorarioDelMenuState *>(v.estado());
        // Element 1 is Tuesday. The opening hour is padded to two digits on both sides, and the
        // closing hour stays as it was stored.
        QCOMPARE(estado->semana().at(1).turnos().first(), TurnoDeAtencion("07:05", "17:30"));
    }

    // A refusal shows the server's message above the button and keeps the edited week.
    void aRefusalKeepsTheEdits() {
        // Goes through a save that is refused and then one that gets no answer. In both, the page
        // stays open with Saturday's two shifts, so the person can correct and press again.
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("horario"));
        v.pulsarEnLaVista(v.enDia(6, QStringLiteral("interruptor")));
        QTRY_VERIFY(v.enDia(6, QStringLiteral("botonOtroTurno")));
        v.pulsarEnLaVista(v.enDia(6, QStringLiteral("botonOtroTurno")));
        QTRY_COMPARE(v.turnos(6).size(), 2);
        // The reply is held until it is released, which keeps the page in its saving state for as
        // long as the checks need. Without that the refusal could arrive before "Guardando…" was
        // seen.
        const QString rechazo =
            b.script({{"method", "PUT"},
                      {"path", "/menu-publico"},
                      {"hold", true},
                      {"status", 400},
                      {"body", QJsonObject{{"message", "Los turnos del sábado se cruzan"}}},
                      {"times", 1}});
        v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        QTRY_COMPARE(v.en(QStringLiteral("botonGuardar"))->property("texto").toString(),
                     QStringLiteral("Guardando…"));
        // While the save is under way the note, the switch and the shift buttons are off, so the
        // week on screen stays the one that was sent.
        QVERIFY(!v.en(QStringLiteral("campoDeNota"))->isEnabled());
        QVERIFY(!v.enDia(6, QStringLiteral("interruptor"))->isEnabled());
        QVERIFY(!v.enDia(6, QStringLiteral("botonOtroTurno"))->isEnabled());
        // The request must have reached the back end before it is released; a release with nothing
        // held would find no reply to let go.
        QTRY_COMPARE(b.held(rechazo), 1);
        QCOMPARE(b.release(rechazo), 1);
        QTRY_COMPARE(v.en(QStringLiteral("textoDeError"))->property("text").toString(),
                     QStringLiteral("Los turnos del sábado se cruzan"));
        QVERIFY(v.en(QStringLiteral("textoDeError"))->isVisible());
        QCOMPARE(v.en(QStringLiteral("textoDeError"))->property("color").value<QColor>(),
                 AppTheme::light().error);
        QCOMPARE(v.profundidad(), 2);
        QCOMPARE(v.turnos(6).size(), 2);
        QCOMPARE(v.en(QStringLiteral("botonGuardar"))->property("texto").toString(),
                 QStringLiteral("Guardar horario"));
        QVERIFY(v.en(QStringLiteral("botonGuardar"))->isEnabled());
        // The edits live in the page's state. A refused save leaves the holder's configuration as
        // it was, here without any day.
        QVERIFY(menu().config().dias.isEmpty());
        // No answer: the page stays with the edits and wakes (what it says is aSaveWithoutAnAnswerSaysSo).
        b.script({{"method", "PUT"}, {"path", "/menu-publico"}, {"drop", true}, {"times", 1}});
        v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        QTRY_VERIFY(v.en(QStringLiteral("botonGuardar"))->isEnabled());
        QCOMPARE(v.profundidad(), 2);
        QCOMPARE(v.turnos(6).size(), 2);
    }

    void hoursScreenshot() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("FOGONARO_CAPTURAS names no folder");
        // A split shift on two days and one that runs past midnight, 12:00 to 02:00, give the
        // picture the longest and least usual rows.
        cargarCon(json(R"({"horarioTexto":"Cerrado los festivos","horario":{"dias":[
            {"dia":1,"turnos":[{"abre":"11:00","cierra":"15:00"},{"abre":"18:00","cierra":"23:00"}]},
            {"dia":2,"turnos":[{"abre":"11:00","cierra":"15:00"},{"abre":"18:00","cierra":"23:00"}]},
            {"dia":5,"turnos":[{"abre":"12:00","cierra":"02:00"}]}]}})")
                      .toObject());
        // Scale and window size are set before the page opens, so it is laid out narrow and
        // enlarged from the start. init() puts the scale back for the next test.
        root->get<AparienciaProvider>()->ponerEscala(1.3);
        Ventana v;
        QVERIFY(abrir(v));
        v.window->resize(400, 900);
        v.abrirPagina(QStringLiteral("horario"));
        QTest::qWait(200); // pacing for the picture only; nothing is checked
        capturar(v, QStringLiteral("horario-del-menu-angosto-escala-1.3.png"));
    }

    // --- contact data ---

    // Emptying Facebook sends "" for it together with the other five, each trimmed, and the page closes.
    void theContactDataSendsAllSixTrimmed() {
        // All six fields start with a value, so a key missing from the save would be noticed. One
        // is emptied and another gets spaces around it.
        cargarCon({{"negocio", QJsonObject{{"direccion", "Carrera 7 con 1"},
                                           {"telefono", "300 1"},
                                           {"bienvenida", "Hola"},
                                           {"whatsapp", "573001"},
                                           {"instagram", "brasa"},
                                           {"facebook", "brasa.fb"}}}});
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("datos"));
        const auto campo = [&v](const char *nombre) { return v.en(QString::fromLatin1(nombre)); };
        QCOMPARE(campo("campoDireccion")->property("text").toString(), QStringLiteral("Carrera 7 con 1"));
        QCOMPARE(campo("campoFacebook")->property("text").toString(), QStringLiteral("brasa.fb"));
        campo("campoFacebook")->setProperty("text", QString());
        campo("campoTelefono")->setProperty("text", QStringLiteral("  601 222  "));
        v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        QTRY_COMPARE(v.profundidad(), 1);
        const QJsonObject pedido = pedidos("PUT", "/menu-publico").first().toObject();
        // In their order, as parsed JSON and as sent.
        const QByteArray enviado =
            "{\"direccion\":\"Carrera 7 con 1\",\"telefono\":\"601 222\",\"bienvenida\":\"Hola\","
            "\"whatsapp\":\"573001\",\"instagram\":\"brasa\",\"facebook\":\"\"}";
        // Parsed objects compare by content alone, so this line settles keys and values. The next
        // one compares the bytes, which also fixes the order of the keys and the compact form.
        QCOMPARE(pedido["body"].toObject(), QJsonDocument::fromJson(enviado).object());
        QCOMPARE(pedido["rawBody"].toString().toUtf8(), enviado);
        // An emptied field is sent as "" but comes back as no value, so the holder does not keep
        // an empty text for it.
        QVERIFY(!menu().config().negocio.facebook);
        QCOMPARE(menu().config().negocio.telefono.value_or(QString()), QStringLiteral("601 222"));
    }

    // The limit is reached with a letter outside ASCII: 139 "a" plus "ñ" make 140 characters, and
    // the "x" after them is dropped. In UTF-8 that text is 141 bytes, so a limit counted in bytes
    // would have refused the "ñ".
    void noHundredAndFortyFirstCharacter() {
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("datos"));
        QQuickItem *bienvenida = v.en(QStringLiteral("campoBienvenida"));
        // The typing goes to the input inside the field, and so do the accessible name and the
        // length limit; the counter and the example are its neighbours within the same field.
        QQuickItem *entrada = VentanaQml::buscarItem(bienvenida, QStringLiteral("campo"));
        // Typed keys go to whatever has the focus, so without it the text would not reach this
        // input.
        entrada->forceActiveFocus();
        QVERIFY(entrada->hasActiveFocus());
        v.teclear(QString(139, QLatin1Char('a')) + QStringLiteral("ñx"));
        QCOMPARE(entrada->property("text").toString(), QString(139, QLatin1Char('a')) + QStringLiteral("ñ"));
        QCOMPARE(VentanaQml::buscarItem(bienvenida, QStringLiteral("contador"))->property("text").toString(),
                 QStringLiteral("140/140"));
        QCOMPARE(adjunta(entrada, QStringLiteral("Accessible.name")).toString(),
                 QStringLiteral("Frase de bienvenida (opcional)"));
        // The example shows only while the field is empty: hidden behind the 140 characters,
        // visible as soon as they are cleared.
        QQuickItem *ejemplo = VentanaQml::buscarItem(bienvenida, QStringLiteral("ejemplo"));
        QVERIFY(!ejemplo->isVisible());
        entrada->setProperty("text", QString());
        QVERIFY(ejemplo->isVisible());
        QCOMPARE(ejemplo->property("text").toString(), QStringLiteral("Cocina de leña desde 1998"));
    }

    void aRefusedContactSaveKeepsTheTypedValues() {
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("datos"));
        // Set on the field as a whole, whose text is what the page sends and what must still be
        // there after the refusal.
        v.en(QStringLiteral("campoInstagram"))->setProperty("text", QStringLiteral("no es válido!"));
        const QString rechazo =
            b.script({{"method", "PUT"},
                      {"path", "/menu-publico"},
                      {"hold", true},
                      {"status", 400},
                      {"body", QJsonObject{{"message", "Ese usuario de Instagram no sirve"}}},
                      {"times", 1}});
        v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        QTRY_COMPARE(v.en(QStringLiteral("botonGuardar"))->property("texto").toString(),
                     QStringLiteral("Guardando…"));
        // Asked of the inner input, the part that would accept typing during the save. It is asked
        // again after the refusal, when it must accept it once more.
        QVERIFY(!VentanaQml::buscarItem(v.en(QStringLiteral("campoInstagram")), QStringLiteral("campo"))
                     ->isEnabled());
        QTRY_COMPARE(b.held(rechazo), 1);
        QCOMPARE(b.release(rechazo), 1);
        QTRY_COMPARE(v.en(QStringLiteral("textoDeError"))->property("text").toString(),
                     QStringLiteral("Ese usuario de Instagram no sirve"));
        QCOMPARE(v.profundidad(), 2);
        QCOMPARE(v.en(QStringLiteral("campoInstagram"))->property("text").toString(),
                 QStringLiteral("no es válido!"));
        QVERIFY(VentanaQml::buscarItem(v.en(QStringLiteral("campoInstagram")), QStringLiteral("campo"))
                    ->isEnabled());
        QCOMPARE(v.en(QStringLiteral("botonGuardar"))->property("texto").toString(),
                 QStringLiteral("Guardar"));
    }

    // --- without the server ---

    // A save that gets no answer (the server gone, or the connection dropped) shows the connection's
    // own words where a refusal would show, and the page keeps what was typed or chosen; once the
    // server answers, the same press saves it.
    void aSaveWithoutAnAnswerSaysSo_data() {
        // Three pages by two faults. With true the server is gone altogether; with false it is
        // there but the connection is dropped.
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<bool>("servidorIdo");
        QTest::newRow("contact data, no server") << "datos" << true;
        QTest::newRow("contact data, dropped") << "datos" << false;
        QTest::newRow("opening hours, no server") << "horario" << true;
        QTest::newRow("opening hours, dropped") << "horario" << false;
        QTest::newRow("appearance, no server") << "apariencia" << true;
        QTest::newRow("appearance, dropped") << "apariencia" << false;
    }
    // One course for the three pages, with the differences kept in the lambdas: what is edited,
    // what is pressed to save and where the message appears. The fault comes first, then the same
    // press with the server back.
    void aSaveWithoutAnAnswerSaysSo() {
        QFETCH(QString, pagina);
        QFETCH(bool, servidorIdo);
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(pagina);
        QVERIFY(v.profundidad() == 2);

        // What the page changes before it saves.
        const auto editar = [&] {
            // The appearance page has no branch: its controls save on being tapped, so there is
            // nothing to edit beforehand.
            if (pagina == QLatin1String("datos")) {
                v.en(QStringLiteral("campoInstagram"))->setProperty("text", QStringLiteral("elfogon"));
            } else if (pagina == QLatin1String("horario")) {
                v.pulsarEnLaVista(v.enDia(6, QStringLiteral("interruptor")));
                QTRY_COMPARE(v.turnos(6).size(), 1);
            }
        };
        // On the appearance page the tap on the dark segment is itself the save; the other two
        // have a button.
        const auto guardar = [&] {
            if (pagina == QLatin1String("apariencia"))
                v.pulsarEnLaVista(
                    buscarItem(v.en(QStringLiteral("selectorDeFondo")), QStringLiteral("segmento2")));
            else
                v.pulsarEnLaVista(v.en(QStringLiteral("botonGuardar")));
        };
        // The appearance page has no error text of its own and speaks through the window's notice,
        // while the other two write the message on the page.
        const auto mensajeEnLaPagina = [&] {
            return pagina == QLatin1String("apariencia")
                       ? v.aviso()
                       : v.en(QStringLiteral("textoDeError"))->property("text").toString();
        };

        // The connection's words for this fault, as any request meets them.
        const QString esperado = palabrasSinRespuesta(b, servidorIdo);
        QVERIFY(!esperado.isEmpty());

        editar();
        guardar();
        QTRY_COMPARE(mensajeEnLaPagina(), esperado);
        QCOMPARE(v.profundidad(), 2);
        // What must survive depends on the page: the typed Instagram name, the Saturday opened by
        // hand or, where nothing is typed, the control's return to the stored value, position 0.
        if (pagina == QLatin1String("datos")) {
            QCOMPARE(v.en(QStringLiteral("campoInstagram"))->property("text").toString(),
                     QStringLiteral("elfogon"));
            QVERIFY(v.en(QStringLiteral("textoDeError"))->isVisible());
        } else if (pagina == QLatin1String("horario")) {
            QCOMPARE(v.turnos(6).size(), 1);
            QVERIFY(v.en(QStringLiteral("textoDeError"))->isVisible());
        } else {
            // The control is back on what the server keeps.
            QTRY_VERIFY(v.en(QStringLiteral("selectorDeFondo"))->isEnabled());
            QCOMPARE(v.en(QStringLiteral("selectorDeFondo"))->property("seleccion").toInt(), 0);
        }
        QVERIFY(v.en(pagina == QLatin1String("apariencia") ? QStringLiteral("selectorDeFondo")
                                                           : QStringLiteral("botonGuardar"))
                    ->isEnabled());

        // The server answers again: the same press saves.
        ServerAddress::set(b.address());
        // The message was a notice here, so it has to go before the control is tapped again.
        if (pagina == QLatin1String("apariencia")) sinAviso(v);
        // The edit is not repeated, so what reaches the holder now can only be what the page kept
        // through the failure.
        guardar();
        if (pagina == QLatin1String("datos")) {
            QTRY_COMPARE(menu().config().negocio.instagram.value_or(QString()), QStringLiteral("elfogon"));
            QTRY_COMPARE(v.profundidad(), 1);
        } else if (pagina == QLatin1String("horario")) {
            // Saturday's shifts as the holder has them after the save. A Saturday missing from the
            // configuration gives -1, so it is not mistaken for one that is present and closed
            // with 0.
            const auto turnosDelSabado = [this] {
                for (const DiaDeAtencion &d : menu().config().dias)
                    if (d.dia() == 6) return d.turnos().size();
                return qsizetype(-1);
            };
            QTRY_COMPARE(turnosDelSabado(), qsizetype(1));
            QTRY_COMPARE(v.profundidad(), 1);
        } else {
            QTRY_COMPARE(menu().config().apariencia.tema, QStringLiteral("oscuro"));
            QTRY_COMPARE(v.en(QStringLiteral("selectorDeFondo"))->property("seleccion").toInt(), 2);
        }
    }

    // A page over a holder that has not loaded holds the start configuration (no contact data, a
    // closed week): its save sends nothing until a load succeeds, then goes as usual.
    void aPageSavesNothingBeforeTheHolderLoaded_data() {
        QTest::addColumn<QString>("pagina");
        QTest::newRow("contact data") << "datos";
        QTest::newRow("opening hours") << "horario";
        QTest::newRow("appearance") << "apariencia";
    }
    void aPageSavesNothingBeforeTheHolderLoaded() {
        QFETCH(QString, pagina);
        // A second holder over the same client and session, left unloaded on purpose: the root's
        // own was loaded by init() and could not show this case. It is declared before the three
        // states, so they are destroyed before the holder they point to.
        MenuPublicoProvider sinCargar(root->api(), *root->get<AuthProvider>());
        DatosDelMenuState datos;
        HorarioDelMenuState horario;
        AparienciaDelMenuState apariencia;
        datos.setMenu(&sinCargar);
        horario.setMenu(&sinCargar);
        apariencia.setMenu(&sinCargar);
        // Empty contact fields are what a page over the start configuration would hold. Sent to
        // the server, they would replace the business's real data with blanks.
        const auto guardar = [&] {
            if (pagina == QLatin1String("datos"))
                datos.guardar(QString(), QString(), QString(), QString(), QString(), QString());
            else if (pagina == QLatin1String("horario"))
                horario.guardar();
            else
                apariencia.ponerTema(QStringLiteral("oscuro"));
        };
        const auto ocupada = [&] {
            return pagina == QLatin1String("datos")     ? datos.ocupado()
                   : pagina == QLatin1String("horario") ? horario.ocupado()
                                                        : apariencia.ocupado();
        };
        // The three states are asked in every row; only the save itself varies with the page.
        QVERIFY(!datos.puedeGuardar());
        QVERIFY(!horario.puedeGuardar());
        QVERIFY(!apariencia.puedeCambiar());
        guardar();
        // The refusal is immediate: no save is under way after the call, so there is nothing to
        // wait for.
        QVERIFY(!ocupada());
        // A round trip through the same client: a save sent before it is logged by now.
        (void)esperar(root->api().get(QStringLiteral("/users/me")));
        QVERIFY(!pedidos("GET", "/users/me").isEmpty());
        QCOMPARE(pedidos("PUT", "/menu-publico").size(), 0);

        // The states are not given the holder again. Its load alone must be enough for them to
        // allow saving.
        QVERIFY(esperar(sinCargar.cargar()).ok());
        QVERIFY(datos.puedeGuardar());
        QVERIFY(horario.puedeGuardar());
        QVERIFY(apariencia.puedeCambiar());
        guardar();
        // Read straight after the call, before any reply could be handled: the state is busy from
        // the moment the save is accepted.
        QVERIFY(ocupada());
        QTRY_COMPARE(pedidos("PUT", "/menu-publico").size(), 1);
        // Waits for the reply before leaving, since the states and the holder are locals and would
        // otherwise be destroyed with the request still under way.
        QTRY_VERIFY(!ocupada());
    }

    // --- appearance ---

    void theSwatchMatchingTheStoredColour_data() {
        // The colour is written as raw JSON, so that null and text can share a column; text
        // therefore carries its own quotes. The number is the position of the marked swatch, with
        // 0 for the default one. A stored colour outside the offer is -1, which equals no
        // position, so no swatch is marked.
        QTest::addColumn<QString>("color");
        QTest::addColumn<int>("elegida");
        QTest::newRow("no colour") << "null" << 0;
        QTest::newRow("empty text") << "\"\"" << 0;
        QTest::newRow("an offered one") << "\"#1F6F8B\"" << 4;
        QTest::newRow("one not offered") << "\"#123456\"" << -1;
    }
    void theSwatchMatchingTheStoredColour() {
        QFETCH(QString, color);
        QFETCH(int, elegida);
        cargarCon(json(QStringLiteral(R"({"apariencia":{"color":%1}})").arg(color).toUtf8().constData())
                      .toObject());
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("apariencia"));
        const QList<QQuickItem *> muestras =
            visiblesQueEmpiezan(v.en(QStringLiteral("muestras")), QStringLiteral("muestra"));
        // Eight in all: the default at position 0 and seven colours after it.
        QCOMPARE(muestras.size(), 8);
        // The check runs over all the swatches, so a second mark would fail too. The drawn mark
        // and the state told to a screen reader must agree.
        for (int i = 0; i < muestras.size(); ++i) {
            QCOMPARE(VentanaQml::buscarItem(muestras[i], QStringLiteral("marca"))->isVisible(), i == elegida);
            QCOMPARE(adjunta(muestras[i], QStringLiteral("Accessible.checked")).toBool(), i == elegida);
        }
        QCOMPARE(adjunta(muestras[0], QStringLiteral("Accessible.name")).toString(),
                 QStringLiteral("Color por defecto"));
        QCOMPARE(adjunta(muestras[1], QStringLiteral("Accessible.name")).toString(),
                 QStringLiteral("Color #C0392B"));
        // The default swatch is painted with a tone of its own, although choosing it stores no
        // colour.
        QCOMPARE(muestras[0]->property("tono").value<QColor>(), QColor(0xFB, 0x4C, 0x13));
        QCOMPARE(muestras[7]->property("tono").value<QColor>(), QColor(QStringLiteral("#3E3A36")));
        QCOMPARE(muestras[1]->width(), 44.0);
    }

    void aSwatchSavesItsColourAndTheDefaultSendsEmpty() {
        // The stored colour is neither of the two tapped later, so both taps are real changes.
        cargarCon({{"apariencia", QJsonObject{{"color", "#6B4E9B"}}}});
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("apariencia"));
        v.pulsarEnLaVista(v.en(QStringLiteral("muestra2")));
        QTRY_COMPARE(menu().config().apariencia.color.value_or(QString()), QStringLiteral("#B7791F"));
        // Waits until the swatch shows the saved colour before tapping another, because the page's
        // controls are off while a save is under way.
        QTRY_VERIFY(
            VentanaQml::buscarItem(v.en(QStringLiteral("muestra2")), QStringLiteral("marca"))->isVisible());
        v.pulsarEnLaVista(v.en(QStringLiteral("muestra0")));
        QTRY_VERIFY(!menu().config().apariencia.color);
        const QJsonArray puts = pedidos("PUT", "/menu-publico");
        // A change sends its own key alone, leaving the rest of the appearance out of the request.
        // The default goes as "", which the holder then reads as no colour.
        QCOMPARE(puts[0]["body"].toObject(), (QJsonObject{{"color", "#B7791F"}}));
        QCOMPARE(puts[1]["body"].toObject(), (QJsonObject{{"color", ""}}));
        QTRY_VERIFY(
            VentanaQml::buscarItem(v.en(QStringLiteral("muestra0")), QStringLiteral("marca"))->isVisible());
    }

    // Refused, each control goes back to what the server keeps, and the message shows.
    void aRefusedChangeLeavesTheControlOnTheStoredValue() {
        // Three refusals, one per kind of control, and then the same controls accepted. The
        // segments are 0 for automatic, 1 for "claro" and 2 for "oscuro".
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("apariencia"));
        QQuickItem *fondo = v.en(QStringLiteral("selectorDeFondo"));
        QCOMPARE(fondo->property("seleccion").toInt(), 0);
        // The first 24 characters are enough to tell the automatic note from the one shown for a
        // fixed background, which is compared whole further down.
        QCOMPARE(v.en(QStringLiteral("notaDelFondo"))->property("text").toString().left(24),
                 QStringLiteral("Automático sigue al celu"));

        const QString rechazo = b.script({{"method", "PUT"},
                                          {"path", "/menu-publico"},
                                          {"hold", true},
                                          {"status", 400},
                                          {"body", QJsonObject{{"message", "No se pudo cambiar el fondo"}}},
                                          {"times", 1}});
        v.pulsarEnLaVista(buscarItem(fondo, QStringLiteral("segmento2")));
        // The reply is held, so the page stays busy while the bar and the controls are examined.
        QTRY_VERIFY(v.paginaActual()->property("ocupada").toBool());
        QQuickItem *progreso = buscarItem(v.paginaActual(), QStringLiteral("progreso"));
        QVERIFY(progreso->isVisible());
        QCOMPARE(progreso->height(), 2.0);
        // A save locks the whole page and not just the control that was tapped, so a second change
        // cannot start before the first is settled.
        QVERIFY(!fondo->isEnabled());
        QVERIFY(!v.en(QStringLiteral("muestra3"))->isEnabled());
        QVERIFY(!v.en(QStringLiteral("interruptorDeFotos"))->isEnabled());
        QVERIFY(!v.en(QStringLiteral("letra:clasica"))->isEnabled());
        QTRY_COMPARE(b.held(rechazo), 1);
        QCOMPARE(b.release(rechazo), 1);
        QTRY_COMPARE(v.aviso(), QStringLiteral("No se pudo cambiar el fondo"));
        QTRY_VERIFY(fondo->isEnabled());
        QCOMPARE(fondo->property("seleccion").toInt(), 0);
        QCOMPARE(pedidos("PUT", "/menu-publico").first()["body"].toObject(),
                 (QJsonObject{{"tema", "oscuro"}}));

        // Two uses, one for the photos switch and one for the typeface. Once they are spent, the
        // taps that follow reach the back end's normal answer.
        b.script({{"method", "PUT"},
                  {"path", "/menu-publico"},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "No"}}},
                  {"times", 2}});
        QQuickItem *fotos = v.en(QStringLiteral("interruptorDeFotos"));
        sinAviso(v);
        v.pulsarEnLaVista(fotos);
        QTRY_COMPARE(v.aviso(), QStringLiteral("No"));
        QTRY_VERIFY(fotos->isEnabled());
        // The tap was meant to switch the photos off, so finding the switch on again shows that it
        // was returned to the stored value.
        QVERIFY(fotos->property("checked").toBool());
        sinAviso(v);
        v.pulsarEnLaVista(v.en(QStringLiteral("letra:redonda")));
        QTRY_VERIFY(v.en(QStringLiteral("letra:redonda"))->isEnabled());
        // Both sides are checked: the typeface tapped must not stay chosen, and the stored one
        // must still be.
        QVERIFY(!v.en(QStringLiteral("letra:redonda"))->property("checked").toBool());
        QVERIFY(v.en(QStringLiteral("letra:moderna"))->property("checked").toBool());

        // Accepted: the control shows the server's answer.
        v.pulsarEnLaVista(buscarItem(fondo, QStringLiteral("segmento1")));
        QTRY_COMPARE(menu().config().apariencia.tema, QStringLiteral("claro"));
        QTRY_COMPARE(fondo->property("seleccion").toInt(), 1);
        QCOMPARE(v.en(QStringLiteral("notaDelFondo"))->property("text").toString(),
                 QStringLiteral(
                     "Tu menú se va a ver siempre así, sin importar cómo tenga el celular quien lo abra."));
        v.pulsarEnLaVista(v.en(QStringLiteral("letra:clasica")));
        QTRY_COMPARE(menu().config().apariencia.tipografia, QStringLiteral("clasica"));
        QTRY_VERIFY(v.en(QStringLiteral("letra:clasica"))->property("checked").toBool());
        // The notice from the refusals may still be up, and the switch must not be under it when
        // tapped.
        sinAviso(v);
        v.pulsarEnLaVista(fotos);
        QTRY_VERIFY(!menu().config().apariencia.mostrarFotos);
        QTRY_VERIFY(!fotos->property("checked").toBool());
    }

    // The logo is the receipt's too: its field offers no "Quitar"; the cover's does once it exists.
    void theLogoHasNoRemovalAndAStoredCoverHasOne() {
        cargarCon({{"negocio",
                    QJsonObject{{"logo", "/uploads/logos/l.png"}, {"portada", "/uploads/portadas/p.jpg"}}}});
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("apariencia"));
        QQuickItem *logo = v.en(QStringLiteral("fotoDeLogo"));
        QQuickItem *portada = v.en(QStringLiteral("fotoDePortada"));
        // Waits for the cover's button before checking that the logo has none; otherwise the
        // absence might only mean that the page had not finished showing its pictures.
        QTRY_VERIFY(buscarVisible(portada, QStringLiteral("botonQuitarFoto")));
        QVERIFY(!buscarVisible(logo, QStringLiteral("botonQuitarFoto")));
        QVERIFY(buscarVisible(logo, QStringLiteral("botonElegirFoto")));
        QCOMPARE(logo->property("circular").toBool(), true);
        QCOMPARE(portada->property("proporcion").toReal(), 2.5);
        QCOMPARE(portada->property("titulo").toString(),
                 QStringLiteral("Portada — la foto grande de arriba"));

        // Without a cover there is nothing to remove.
        cargarCon(QJsonObject{});
        // A second window opened after the holder was reloaded without pictures, so the page is
        // built from that state and not changed into it.
        Ventana otra;
        QVERIFY(abrir(otra));
        otra.abrirPagina(QStringLiteral("apariencia"));
        QVERIFY(!buscarVisible(otra.en(QStringLiteral("fotoDePortada")), QStringLiteral("botonQuitarFoto")));
    }

    // The fields' operations go to the holder: upload and reload, remove and reload.
    void thePictureOperationsReachTheHolder() {
        // The operations are called on the state directly, without a page, but go through the
        // root's holder to the back end.
        AparienciaDelMenuState estado;
        estado.setMenu(&menu());
        QVERIFY(estado.operacionesDePortada()->puedeSubir());
        QVERIFY(estado.operacionesDePortada()->puedeQuitar());
        // The logo can be uploaded but not removed, in line with the field that offers no
        // "Quitar".
        QVERIFY(estado.operacionesDeLogo()->puedeSubir());
        QVERIFY(!estado.operacionesDeLogo()->puedeQuitar());
        QVERIFY(!estado.operacionesDeLogo()->puedeElegir());
        // The eight bytes of the PNG signature followed by plain text: recognisable as a PNG by
        // its start, though there is no picture in it to draw.
        const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n-- datos");
        auto subida = esperar(estado.operacionesDePortada()->subir(png, QStringLiteral("salon.png")));
        QVERIFY2(subida.ok(), qPrintable(subida.mensaje()));
        // The value is doubly optional: the result may bring none, and the path inside it may be
        // missing too. The state must already show the path the upload returned when the task
        // ends, with no further load from here.
        QCOMPARE(estado.portada(), subida.valor->value_or(QString()));
        QVERIFY(estado.portada().startsWith(QLatin1String("/uploads/portadas/")));
        auto logo = esperar(estado.operacionesDeLogo()->subir(png, QStringLiteral("logo.png")));
        QVERIFY2(logo.ok(), qPrintable(logo.mensaje()));
        QCOMPARE(estado.logo(), logo.valor->value_or(QString()));
        QVERIFY(esperar(estado.operacionesDePortada()->quitar()).ok());
        QCOMPARE(estado.portada(), QString());
        // One reload for each of the three operations: cover uploaded, logo uploaded, cover
        // removed. The load made by init() is not among them, because its request was cleared.
        QCOMPARE(pedidos("GET", "/menu-publico").size(), 3);
    }

    void theTypefacesDrawTheirLabelsInTheirOwnFamilies_data() {
        // The expected list is the preferred family followed by its fallbacks, joined with commas
        // in order of preference.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("familias");
        QTest::newRow("moderna") << "moderna"
                                 << "Segoe UI,Roboto,sans-serif";
        QTest::newRow("clasica") << "clasica"
                                 << "Georgia,Times New Roman,serif";
        QTest::newRow("redonda") << "redonda"
                                 << "Trebuchet MS,Verdana,sans-serif";
    }
    void theTypefacesDrawTheirLabelsInTheirOwnFamilies() {
        QFETCH(QString, valor);
        QFETCH(QString, familias);
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("apariencia"));
        QQuickItem *etiqueta =
            VentanaQml::buscarItem(v.en(QStringLiteral("letra:") + valor), QStringLiteral("etiqueta"));
        const QFont letra = etiqueta->property("font").value<QFont>();
        // The position in this list picks the row, so the three values must stand here in the same
        // order as in letras().
        const LetraDelMenu fila =
            AparienciaDelMenuState::letras().at(QStringList{"moderna", "clasica", "redonda"}.indexOf(valor));
        QCOMPARE((QStringList{fila.familia()} + fila.respaldos()).join(QLatin1Char(',')), familias);
        // Drawn in the first of them this computer has.
        QVERIFY(!fila.familiaEnUso().isEmpty());
        // Which family is found depends on the fonts installed, so the label is compared with the
        // one the row says is in use and not with a fixed name.
        QCOMPARE(letra.family(), fila.familiaEnUso());
        QCOMPARE(letra.pixelSize(), 17); // at text scale 1
    }

    void appearanceScreenshot() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("FOGONARO_CAPTURAS names no folder");
        cargarCon({{"apariencia", QJsonObject{{"tema", "oscuro"},
                                              {"color", "#2F7D55"},
                                              {"tipografia", "clasica"},
                                              {"mostrarFotos", true}}}});
        // The application's own theme is set apart from the menu's "tema" in the reply above: this
        // one darkens the page, the other only selects a segment on it. init() returns to the
        // light theme.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(QStringLiteral("apariencia"));
        QTest::qWait(200); // pacing for the picture only; nothing is checked
        capturar(v, QStringLiteral("apariencia-del-menu-oscuro.png"));
    }

    void everyControlOfThePagesHasAName_data() {
        QTest::addColumn<QString>("pagina");
        QTest::newRow("hours") << "horario";
        QTest::newRow("contact") << "datos";
        QTest::newRow("appearance") << "apariencia";
    }
    void everyControlOfThePagesHasAName() {
        QFETCH(QString, pagina);
        // Monday has two shifts so that the hours page shows the controls a closed week lacks: the
        // buttons for the hours, those that remove a shift, adding another and the copy to the
        // week.
        cargarCon(
            json(
                R"({"horario":{"dias":[{"dia":1,"turnos":[{"abre":"11:00","cierra":"15:00"},{"abre":"18:00","cierra":"23:00"}]}]}})")
                .toObject());
        Ventana v;
        QVERIFY(abrir(v));
        v.abrirPagina(pagina);
        // Goes through the page that is open and returns two lists, controls without a name and
        // controls badly named. The failure message prints the entries, so it says which control
        // to look at.
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.paginaActual());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral(", "))));
    }
};

FOG_QTEST_MAIN(TestPaginasDelMenuPublico)
#include "tst_paginas_del_menu_publico.moc"

// The shift list and the new-shift form loaded offscreen in a window like the application's, over the
// application's own holders against the fake back end, used as each role uses them: whose shifts show,
// which buttons and chips, the marks, the cancel sheet, "+" with the form, its checks and the series'
// message. The clock is the shared one, fixed where a case needs it. With FOGONARO_CAPTURAS set to a
// folder it also saves "Mis turnos" in a narrow window and the form at text scale 1.3.
#include "app/fogonaro_app.h"
#include "core/fechas.h"
#include "core/reloj.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/shifts/create_shift_state.h"
#include "features/shifts/shifts_provider.h"
#include "features/shifts/shifts_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <ctime>
#include <memory>

namespace {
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
        initialItem: ShiftsScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// The cashier home as a page of its own, whose tiles open their sections over it.
const char *kCaja = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    visible: true
    color: AppTheme.background
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: CashierHomeScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

void zona(const char *tz) {
    qputenv("TZ", tz);
    tzset();
}
} // namespace

class TestShiftsScreen : public PantallaSobreLaApp {
    Q_OBJECT
    ShiftsProvider &turnos() { return *root->get<ShiftsProvider>(); }
    // Signs in to "branch-centro" with the restaurant's settings loaded.
    void entrar(const QString &email) {
        PantallaSobreLaApp::entrar(email);
        if (QTest::currentTestFailed()) return;
        QVERIFY(esperar(root->get<TenantSettingsProvider>()->load()).ok());
    }
    // A sign-in as the demo's cashier, given these permissions instead of the cashier's own.
    void entrarComoCajero(const QJsonArray &permisos) {
        b.control("PATCH", QStringLiteral("/__test/users/user-cajero"),
                  QJsonObject{{"permissions", permisos}});
        entrar(kCajero);
    }
    void abrir(int ancho = 900, int alto = 700) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_shifts_screen/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/shifts")).size() >= 1);
        QTRY_VERIFY(!turnos().isLoading());
    }
    QQuickItem *fila(const QString &id) const { return v->buscar(QStringLiteral("turno:") + id); }
    static QString textoEn(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible() ? i->property("text").toString() : QString();
    }
    static bool seVe(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible();
    }
    // What the row ends with: a chip's text, "Marcar entrada" or "Marcar salida".
    QString final(const QString &id) const {
        QQuickItem *f = fila(id);
        if (!f || !f->isVisible()) return QStringLiteral("<no está>");
        if (seVe(f, "botonEntrada")) return QStringLiteral("Marcar entrada");
        if (seVe(f, "botonSalida")) return QStringLiteral("Marcar salida");
        return textoEn(f, "chipDeEstado");
    }
    QStringList visibles() const {
        QStringList out;
        for (QQuickItem *i : visiblesQueEmpiezan(v->window->contentItem(), QStringLiteral("turno:")))
            out << i->objectName().mid(6);
        return out;
    }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    QString aviso() const { return avisos()->property("texto").toString(); }
    void mantener(QQuickItem *item) {
        QVERIFY(item);
        const QPoint centro = item->mapToScene(QPointF(item->width() / 3, item->height() / 2)).toPoint();
        QTest::mousePress(v->window, Qt::LeftButton, {}, centro);
        // The gesture itself: held well past the press-and-hold interval, as a finger would.
        QTest::qWait(1200);
        QTest::mouseRelease(v->window, Qt::LeftButton, {}, centro);
    }
    QObject *hoja() const { return v->paginaActual()->property("hoja").value<QObject *>(); }
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    CreateShiftState *formulario() const {
        return qobject_cast<CreateShiftState *>(v->paginaActual()->property("estado").value<QObject *>());
    }
    void abrirFormulario() {
        v->pulsar(QStringLiteral("botonNuevoTurno"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QVERIFY(formulario());
        QTRY_VERIFY(!formulario()->empleados().isEmpty());
    }

    void antesDeArrancar() override { zona("America/Bogota"); }
    void alEmpezarCaso() override {
        zona("America/Bogota");
        reloj::fijar({});
    }
    void alTerminarCaso() override { reloj::fijar({}); }
    void alTerminar() override { reloj::fijar({}); }

private slots:

    // Who reads whose shifts, and what each may do with them.
    void eachRoleSeesWhatItMayDo() {
        // At noon the window starts at midnight, whatever the kitchen day.
        const QDateTime mediodia(QDate::currentDate(), QTime(12, 0), Qt::LocalTime);
        reloj::fijar([mediodia] { return mediodia; });
        // A waiter: "Mis turnos", their own shifts, a button on each open one, no "+", no sheet.
        entrar(kMesero);
        abrir();
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Mis turnos"));
        QTRY_COMPARE(visibles(), (QStringList{"shift-mesero-hoy", "shift-mesero-manana"}));
        QCOMPARE(final("shift-mesero-hoy"), QStringLiteral("Marcar entrada"));
        QCOMPARE(final("shift-mesero-manana"), QStringLiteral("Cancelado"));
        QVERIFY(!v->visible(QStringLiteral("botonNuevoTurno")));
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            v->window->resize(400, 720);
            capturar(QStringLiteral("mis-turnos-angosto.png"));
            v->window->resize(900, 700);
        }
        mantener(fila("shift-mesero-hoy"));
        QVERIFY(!hoja()->property("visible").toBool());
        QVERIFY(b.requests(QStringLiteral("method=GET&path=/shifts"))
                    .last()
                    .toObject()
                    .value("url")
                    .toString()
                    .contains("&userId=user-mesero"));
        QCOMPARE(VentanaQml::buscarItem(fila("shift-mesero-hoy"), QStringLiteral("subtitulo"))
                     ->property("text")
                     .toString()
                     .section(" · ", 1),
                 QStringLiteral("Programado"));
        v.reset();
        QVERIFY(esperar(auth().logout()).ok());

        // An accountant: "Turnos", everybody's, chips on the others'.
        entrar(QStringLiteral("contador@demo.fogonaro.co"));
        abrir();
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Turnos"));
        QTRY_COMPARE(visibles(), (QStringList{"shift-cajero-hoy", "shift-mesero-hoy", "shift-gerente-manana",
                                              "shift-mesero-manana"}));
        QCOMPARE(final("shift-cajero-hoy"), QStringLiteral("En curso"));
        QCOMPARE(final("shift-mesero-hoy"), QStringLiteral("Programado"));
        QVERIFY(!v->visible(QStringLiteral("botonNuevoTurno")));
        QVERIFY(!b.requests(QStringLiteral("method=GET&path=/shifts"))
                     .last()
                     .toObject()
                     .value("url")
                     .toString()
                     .contains("userId"));
        v.reset();
        QVERIFY(esperar(auth().logout()).ok());

        // A cashier with "shifts.manage": their own shifts only, yet "+" and the cancel sheet.
        entrarComoCajero(QJsonArray{"cash.manage", "shifts.manage"});
        abrir();
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Mis turnos"));
        QTRY_COMPARE(visibles(), QStringList{"shift-cajero-hoy"});
        QCOMPARE(final("shift-cajero-hoy"), QStringLiteral("Marcar salida"));
        QVERIFY(v->visible(QStringLiteral("botonNuevoTurno")));
        mantener(fila("shift-cajero-hoy"));
        QTRY_VERIFY(hoja()->property("opened").toBool());
        v->pulsar(v->buscar(QStringLiteral("cancelarTurno")));
        QTRY_COMPARE(final("shift-cajero-hoy"), QStringLiteral("Cancelado"));
        QCOMPARE(b.requests(QStringLiteral("method=PATCH&path=/shifts/shift-cajero-hoy/cancel")).size(), 1);
        // A cancelled shift offers nothing more.
        // The sheet would open at the hold itself, before the release: nothing to wait for after it.
        mantener(fila("shift-cajero-hoy"));
        QVERIFY(!hoja()->property("visible").toBool());
    }

    // "Marcar entrada" then "Marcar salida": one request each however fast the taps, each keeping the
    // list's window and person.
    void entryAndExitAreMarkedOnce() {
        const QDateTime mediodia(QDate::currentDate(), QTime(12, 0), Qt::LocalTime);
        reloj::fijar([mediodia] { return mediodia; });
        entrar(kMesero);
        abrir();
        QTRY_COMPARE(final("shift-mesero-hoy"), QStringLiteral("Marcar entrada"));
        const QString ventana =
            b.requests(QStringLiteral("method=GET&path=/shifts")).last().toObject().value("url").toString();
        // The check-in waits at the server until both extra taps have been made.
        const QString entradaRetenida = b.script({{"method", "POST"},
                                                  {"path", "/shifts/shift-mesero-hoy/check-in"},
                                                  {"times", 1},
                                                  {"hold", true},
                                                  {"passthrough", true}});
        // The rows are rebuilt on every change: each look goes through the list afresh.
        auto entrada = [this] {
            return QPointer<QQuickItem>(
                VentanaQml::buscarItem(fila("shift-mesero-hoy"), QStringLiteral("botonEntrada")));
        };
        QQuickItem *boton = entrada();
        QVERIFY(boton);
        const QPoint centro = boton->mapToScene(QPointF(boton->width() / 2, boton->height() / 2)).toPoint();
        v->pulsar(boton);
        QTRY_VERIFY(entrada() && !entrada()->isEnabled());
        // A second tap reaches the disabled button, and a second call the state: nothing more is sent.
        QTest::mouseClick(v->window, Qt::LeftButton, {}, centro);
        QMetaObject::invokeMethod(v->paginaActual()->property("estado").value<QObject *>(), "marcarEntrada",
                                  Q_ARG(QString, QStringLiteral("shift-mesero-hoy")));
        QTRY_COMPARE(b.held(entradaRetenida), 1);
        QVERIFY(entrada() && !entrada()->isEnabled());
        QCOMPARE(b.release(entradaRetenida), 1);
        QTRY_COMPARE(final("shift-mesero-hoy"), QStringLiteral("Marcar salida"));
        QCOMPARE(b.requests(QStringLiteral("method=POST&path=/shifts/shift-mesero-hoy/check-in")).size(), 1);
        QCOMPARE(
            b.requests(QStringLiteral("method=GET&path=/shifts")).last().toObject().value("url").toString(),
            ventana);
        QVERIFY(VentanaQml::buscarItem(fila("shift-mesero-hoy"), QStringLiteral("subtitulo"))
                    ->property("text")
                    .toString()
                    .contains(" · En curso"));
        v->pulsar(VentanaQml::buscarItem(fila("shift-mesero-hoy"), QStringLiteral("botonSalida")));
        QTRY_COMPARE(final("shift-mesero-hoy"), QStringLiteral("Completado"));

        // Refused: the reason in the snack bar.
        b.script({{"method", "POST"},
                  {"path", "/shifts/shift-mesero-manana/check-in"},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "El turno está cancelado"}}}});
        QMetaObject::invokeMethod(v->paginaActual()->property("estado").value<QObject *>(), "marcarEntrada",
                                  Q_ARG(QString, QStringLiteral("shift-mesero-manana")));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(aviso(), QStringLiteral("No se pudo marcar entrada: El turno está cancelado"));
    }

    // The window starts at the earlier of today's midnight and the start of the working day holding
    // now, and ends 7 × 24 hours after midnight. Start hour 0 gives midnight.
    void theWindowHoldsTheWorkingDayUnderWay_data() {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QDateTime>("desde");
        const QDate hoy(2030, 6, 11);
        QTest::newRow("01:00, day from 5") << QTime(1, 0) << 5 << QDateTime(hoy.addDays(-1), QTime(5, 0));
        QTest::newRow("04:59, day from 5") << QTime(4, 59) << 5 << QDateTime(hoy.addDays(-1), QTime(5, 0));
        QTest::newRow("05:00, day from 5") << QTime(5, 0) << 5 << QDateTime(hoy, QTime(0, 0));
        QTest::newRow("01:00, day from 0") << QTime(1, 0) << 0 << QDateTime(hoy, QTime(0, 0));
        QTest::newRow("23:00, day from 0") << QTime(23, 0) << 0 << QDateTime(hoy, QTime(0, 0));
    }
    void theWindowHoldsTheWorkingDayUnderWay() {
        QFETCH(QTime, hora);
        QFETCH(int, inicio);
        QFETCH(QDateTime, desde);
        const auto [de, hasta] = ShiftsState::ventana(QDateTime(QDate(2030, 6, 11), hora), inicio);
        QCOMPARE(de, desde);
        QCOMPARE(hasta, QDateTime(QDate(2030, 6, 18), QTime(0, 0)));
    }

    // At 01:00, with the demo's kitchen day starting at 05:00, a shift begun at 22:00 the evening
    // before is listed, still under way, with "Marcar salida".
    void aNightShiftKeepsItsExitUntilTheKitchenDayTurns() {
        const QDateTime ahora(QDate(2030, 6, 11), QTime(1, 0), Qt::LocalTime);
        reloj::fijar([ahora] { return ahora; });
        entrar(kAdmin);
        QCOMPARE(root->get<TenantSettingsProvider>()->kitchenDayStartHour(), 5);
        // Booked and begun through the server, which lists a shift when it starts within the window.
        const QDateTime comienzo(QDate(2030, 6, 10), QTime(22, 0));
        QVERIFY(
            esperar(turnos().create("branch-centro", comienzo, comienzo.addSecs(8 * 3600), "", "user-mesero"))
                .ok());
        QString id;
        for (const ShiftModel &t : turnos().shifts())
            if (t.startsAt() == comienzo) id = t.id();
        QVERIFY(!id.isEmpty());
        QVERIFY(esperar(auth().logout()).ok());
        entrar(kMesero);
        QVERIFY(esperar(turnos().checkIn(id, "branch-centro", {})).ok());
        abrir();
        QTRY_COMPARE(final(id), QStringLiteral("Marcar salida"));
        const QString url =
            b.requests(QStringLiteral("method=GET&path=/shifts")).last().toObject().value("url").toString();
        QVERIFY2(url.contains("from=" + QString::fromLatin1(QUrl::toPercentEncoding(instanteParaElServidor(
                                            QDateTime(QDate(2030, 6, 10), QTime(5, 0)))))),
                 qPrintable(url));
    }

    // A failed load says why with "Reintentar", never "Sin turnos programados".
    void aFailedLoadSaysWhy() {
        const QDateTime mediodia(QDate::currentDate(), QTime(12, 0), Qt::LocalTime);
        reloj::fijar([mediodia] { return mediodia; });
        entrar(kMesero);
        b.script({{"method", "GET"},
                  {"path", "/shifts"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Sin base de datos"}}}});
        abrir();
        QTRY_VERIFY(v->visible(QStringLiteral("errorDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("errorDeCarga")), QStringLiteral("Sin base de datos"));
        QVERIFY(!v->visible(QStringLiteral("textoVacio")));
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_COMPARE(visibles(), (QStringList{"shift-mesero-hoy", "shift-mesero-manana"}));
        QVERIFY(!v->visible(QStringLiteral("errorDeCarga")));
    }

    // "shifts.manage" taken away by a refreshed profile takes "+" off the open list at once.
    void aPermissionTakenAwayRemovesItsButtons() {
        const QDateTime mediodia(QDate::currentDate(), QTime(12, 0), Qt::LocalTime);
        reloj::fijar([mediodia] { return mediodia; });
        entrar(kGerente);
        abrir();
        QTRY_VERIFY(v->visible(QStringLiteral("botonNuevoTurno")));
        QTRY_COMPARE(final("shift-mesero-hoy"), QStringLiteral("Marcar entrada"));
        QJsonObject yo = auth().user().value();
        QJsonArray permisos;
        for (const QJsonValue &p : yo.value("permissions").toArray())
            if (p.toString() != "shifts.manage") permisos << p;
        yo.insert("permissions", permisos);
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"times", 1}, {"body", yo}});
        QVERIFY(esperar(auth().refreshProfile()).ok());
        QTRY_VERIFY(!v->visible(QStringLiteral("botonNuevoTurno")));
        // Somebody else's shift now shows its state only.
        QCOMPARE(final("shift-mesero-hoy"), QStringLiteral("Programado"));
    }

    // The form: its checks, its labels, one shift and a weekly series with the result's message.
    void theFormBooksAShiftOrASeries() {
        entrar(kAdmin);
        abrir();
        abrirFormulario();
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Nuevo turno"));
        QCOMPARE(v->enLaPagina(QStringLiteral("botonGuardar"))->property("texto").toString(),
                 QStringLiteral("Guardar turno"));
        // Nobody chosen.
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(aviso(), QStringLiteral("Selecciona un empleado"));
        // Every demo account lists no branch, so each works in Centro; labelled with the role's code.
        QStringList textos;
        for (const QVariant &e : formulario()->empleados())
            textos << e.toMap().value("texto").toString();
        QVERIFY2(textos.contains(QStringLiteral("Julián Ospina (WAITER)")), qPrintable(textos.join(",")));
        QVERIFY(!textos.join(",").contains(QStringLiteral("plataforma")));
        // Nobody chosen shows nobody.
        QQuickItem *empleado = v->enLaPagina(QStringLiteral("selectorDeEmpleado"));
        QCOMPARE(empleado->property("currentIndex").toInt(), -1);
        formulario()->setUserId(QStringLiteral("user-mesero"));
        QTRY_COMPARE(empleado->property("currentText").toString(), QStringLiteral("Julián Ospina (WAITER)"));
        // Chips: Vie, Lun, Mié; the button and "Hasta" follow.
        v->pulsar(QStringLiteral("dia:Vie"));
        v->pulsar(QStringLiteral("dia:Lun"));
        v->pulsar(QStringLiteral("dia:Mié"));
        QTRY_COMPARE(v->enLaPagina(QStringLiteral("botonGuardar"))->property("texto").toString(),
                     QStringLiteral("Crear los turnos"));
        QVERIFY(v->visible(QStringLiteral("botonHasta")));
        QCOMPARE(v->texto(QStringLiteral("botonHasta")), QStringLiteral("Hasta cuándo se repite"));
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            QMetaObject::invokeMethod(avisos(), "cerrar");
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerEscala(1.3);
            capturar(QStringLiteral("nuevo-turno-escala-1.3.png"));
            apariencia.ponerEscala(1.0);
        }
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(aviso(), QStringLiteral("Elige hasta cuándo se repite"));
        QVERIFY(b.requests(QStringLiteral("method=POST&path=/shifts/serie")).isEmpty());
        const QDate hasta = formulario()->inicio().date().addDays(14);
        formulario()->ponerHasta(hasta);
        QCOMPARE(v->texto(QStringLiteral("botonHasta")),
                 QStringLiteral("Hasta el %1/%2/%3").arg(hasta.day()).arg(hasta.month()).arg(hasta.year()));
        b.script(
            {{"method", "POST"},
             {"path", "/shifts/serie"},
             {"times", 1},
             {"status", 201},
             {"body",
              QJsonObject{{"creados", QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}},
                          {"omitidos", QJsonArray{QJsonObject{{"startsAt", "2027-01-01T03:30:00.000Z"}}}}}}});
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(v->profundidad(), 1);
        // 03:30Z on 1 January is still 31 December in Bogotá.
        QTRY_COMPARE(aviso(), QStringLiteral(
                                  "Se crearon 3 turnos. 1 se omitieron porque ya había otro turno: 31/12."));
        const QJsonObject cuerpo = b.requests(QStringLiteral("method=POST&path=/shifts/serie"))
                                       .at(0)
                                       .toObject()
                                       .value("body")
                                       .toObject();
        QCOMPARE(cuerpo.value("dias").toArray(), (QJsonArray{1, 3, 5}));
        QCOMPARE(cuerpo.value("hasta").toString(), hasta.toString(Qt::ISODate));
        QVERIFY(!cuerpo.contains("notes"));

        // One shift, refused: the form stays as typed. (The message is dismissed first: it lies over
        // the "+" button, as it would for a person.)
        QMetaObject::invokeMethod(avisos(), "cerrar");
        QTRY_VERIFY(!avisos()->property("abierto").toBool());
        QTRY_VERIFY(v->quieto());
        abrirFormulario();
        formulario()->setUserId(QStringLiteral("user-mesero"));
        // Away from the demo's shifts of today and tomorrow: the form's default start, the next hour,
        // falls inside the waiter's seeded shift during the day, and the server refuses the overlap.
        formulario()->elegirInicio(QDateTime(QDate::currentDate().addDays(3), QTime(12, 0)), 9, 0);
        formulario()->elegirFin(QDateTime(QDate::currentDate().addDays(3), QTime(12, 0)), 17, 0);
        b.script({{"method", "POST"},
                  {"path", "/shifts"},
                  {"times", 1},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "El turno debe terminar después de empezar"}}}});
        v->escribir(QStringLiteral("campoNotas"), QStringLiteral(" Cierre "));
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(aviso(),
                     QStringLiteral("No se pudo crear el turno: El turno debe terminar después de empezar"));
        QCOMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->enLaPagina(QStringLiteral("botonGuardar"))->isEnabled());
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_VERIFY2(v->profundidad() == 1, qPrintable(aviso()));
        const QJsonArray uno = b.requests(QStringLiteral("method=POST&path=/shifts"));
        QCOMPARE(uno.last().toObject().value("body").toObject().value("notes").toString(),
                 QStringLiteral("Cierre"));
    }

    // The form's dates: a series chosen at 20:00 in Bogotá (01:00Z the next day) ends on the day the
    // person picked; "Inicio" writes 24-hour time with two digits.
    void theFormsDatesAreLocal() {
        const QDateTime ahora(QDate(2026, 12, 18), QTime(20, 0), Qt::LocalTime);
        reloj::fijar([ahora] { return ahora; });
        CreateShiftState estado;
        QCOMPARE(estado.textoInicio(), QStringLiteral("Inicio: 18/12 21:00"));
        estado.elegirInicio(QDateTime(QDate(2026, 12, 19), QTime(12, 0)), 9, 5);
        QCOMPARE(estado.textoInicio(), QStringLiteral("Inicio: 19/12 09:05"));
        // The picker hands a day as a local noon; the chosen day is what is kept.
        estado.elegirHasta(QDateTime(QDate(2027, 1, 5), QTime(12, 0)));
        QCOMPARE(estado.hasta(), QDate(2027, 1, 5));
        QCOMPARE(estado.textoHasta(), QStringLiteral("Hasta el 5/1/2027"));
        QCOMPARE(estado.diaInicialDeHasta().date(), QDate(2027, 1, 5));
        QCOMPARE(estado.primerDiaDeHasta().date(), QDate(2026, 12, 19));
        // Clearing every chip hides the button, and the date stays.
        estado.alternarDia(2);
        estado.alternarDia(2);
        QVERIFY(!estado.hayDias());
        QCOMPARE(estado.hasta(), QDate(2027, 1, 5));
        QCOMPARE(ShiftsState::fechaYHora(QDateTime(QDate(2026, 12, 18), QTime(0, 5))),
                 QStringLiteral("18/12 12:05 a. m."));
        QCOMPARE(ShiftsState::fechaYHora(QDateTime(QDate(2026, 12, 18), QTime(12, 0))),
                 QStringLiteral("18/12 12:00 p. m."));
        QCOMPARE(ShiftsState::fechaYHora(QDateTime(QDate(2026, 12, 18), QTime(21, 40))),
                 QStringLiteral("18/12 9:40 p. m."));
    }

    void theSeriesMessageNamesTheSkippedDays_data() {
        QTest::addColumn<int>("creados");
        QTest::addColumn<QList<QDateTime>>("omitidos");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("none") << 0 << QList<QDateTime>{} << "Se crearon 0 turnos.";
        QTest::newRow("one") << 1 << QList<QDateTime>{} << "Se crearon 1 turnos.";
        QTest::newRow("two skipped")
            << 2
            << QList<QDateTime>{QDateTime(QDate(2027, 1, 1), QTime(3, 30), Qt::UTC),
                                QDateTime(QDate(2027, 1, 8), QTime(15, 0), Qt::UTC)}
            << "Se crearon 2 turnos. 2 se omitieron porque ya había otro turno: 31/12, 8/1.";
    }
    void theSeriesMessageNamesTheSkippedDays() {
        QFETCH(int, creados);
        QFETCH(QList<QDateTime>, omitidos);
        QFETCH(QString, mensaje);
        QCOMPARE(CreateShiftState::mensajeDeSerie({creados, omitidos}), mensaje);
    }

    // The cashier home's "Mis turnos" and "Reservas" tiles open the shift list and the agenda.
    void theCashierHomesTilesOpenTheirScreens() {
        entrar(kCajero);
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kCaja, QStringLiteral("qrc:/tst_shifts_screen/Caja.qml"),
                         {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 700}}, true));
        const QList<std::pair<const char *, const char *>> casos{{"tileTurnos", "shiftsScreen"},
                                                                 {"tileReservas", "reservationsScreen"}};
        for (const auto &[tile, pantalla] : casos) {
            QQuickItem *boton = nullptr;
            QTRY_VERIFY((boton = v->buscar(QString::fromLatin1(tile))) && boton->isVisible());
            v->pulsar(boton);
            QTRY_COMPARE(v->profundidad(), 2);
            QTRY_VERIFY(v->quieto());
            QCOMPARE(v->paginaActual()->objectName(), QString::fromLatin1(pantalla));
            v->pulsar(QStringLiteral("botonVolver"));
            QTRY_COMPARE(v->profundidad(), 1);
            QTRY_VERIFY(v->quieto());
        }
    }
};

FOG_QTEST_MAIN(TestShiftsScreen)
#include "tst_shifts_screen.moc"

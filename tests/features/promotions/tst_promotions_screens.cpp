// The promotions list and its form loaded offscreen in a window like the application's, over the
// application's own holders against the fake back end, used as a person uses them: the cards and
// their status at a fixed moment of the shared clock, the switch, the "Más" menu and the delete
// dialog, the form's readings and checks with the bodies the server received, an edit, the double
// press and the failures. With FOGONARO_CAPTURAS set to a folder it also saves the list (dark) and the
// form with its preview (text scale 1.3) there.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/reloj.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/create_promotion_state.h"
#include "features/promotions/promotions_provider.h"
#include "features/promotions/promotions_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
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
// The smallest window that hosts the real screen. The theme, foreground and font are bound to
// AppTheme, so a change of appearance made by a case shows in its pictures. "snackBarHost" is the
// object name by which avisos() finds the notices. The list is the navigator's first page, so a
// depth of 1 means the list and 2 means the form is on top of it.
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
        initialItem: PromotionsScreen {
            conVolver: false
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Tuesday 11 June 2030, noon in Bogotá (UTC-5): the moment every case is judged at.
QDateTime ahoraFijo() {
    // Qt::LocalTime takes the zone of the process, so this is noon in Bogotá thanks to the TZ set
    // in antesDeArrancar(). In UTC the moment is 17:00 of the same day.
    return QDateTime(QDate(2030, 6, 11), QTime(12, 0), Qt::LocalTime);
}

// Writes a moment the way the server's JSON carries it: UTC, with milliseconds and a final Z. The
// fixed noon becomes "2030-06-11T17:00:00.000Z", and midnight in Bogotá becomes 05:00 of the same
// day.
QString iso(const QDateTime &t) {
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// A promotion as the server sends it.
QJsonObject promo(const QString &id, const QString &tipo, QJsonValue valor, QJsonObject extra = {}) {
    // The base has a key for each field a case may vary, with an explicit null where nothing is
    // set. Left alone it is switched on, undated, valid on every weekday and aimed at one dish,
    // the ajiaco.
    QJsonObject o{
        {"id", id},
        {"name", "Promo " + id},
        {"discountType", tipo},
        {"discountValue", valor},
        {"buyQuantity", QJsonValue()},
        {"payQuantity", QJsonValue()},
        {"products", QJsonArray{QJsonObject{{"productId", "prod-ajiaco"},
                                            {"product", QJsonObject{{"name", "Ajiaco santafereño"}}}}}},
        {"categoryId", QJsonValue()},
        {"category", QJsonValue()},
        {"weekdays", QJsonArray{}},
        {"startsAt", QJsonValue()},
        {"endsAt", QJsonValue()},
        {"active", true}};
    // Inserting a key that exists replaces its value, so an extra overrides the base. Passing
    // "products" as an empty array, for example, takes the ajiaco away before a category is set.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Promotions are built from JSON here, so the cases that check a status, badge or validity text
// also go through the parsing of the server's values.
Promotion leer(const QJsonObject &o) {
    return Promotion::fromJson(o);
}
} // namespace

// Cases that use the window follow one order: script the replies the first load should get, sign
// in, call abrir(), then act. The list loads as the window opens, so a reply scripted after
// abrir() can only affect later requests. The cases that check static functions of the states need
// neither a session nor a window.
class TestPromotionsScreens : public PantallaSobreLaApp {
    Q_OBJECT

    PromotionsProvider &promos() { return *root->get<PromotionsProvider>(); }
    // Opens a new window and returns once the first load has ended, whether it brought a list or
    // failed. Cards may still need a wait of their own, which is why callers follow it with
    // QTRY_VERIFY on a card or on the failure panel.
    void abrir(int ancho = 1000, int alto = 900) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_promotions_screens/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
        // The request is awaited before loading() is read. On its own, loading() could be false
        // because the load had not started yet, and the case would go on with an empty provider.
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/promotions")).size() >= 1);
        QTRY_VERIFY(!promos().loading());
    }
    // A card that exists but is hidden counts as absent, so both kinds of check, present and gone,
    // speak of what a person sees. The object name is "promocion:" followed by the promotion's id.
    QQuickItem *tarjeta(const QString &id) const {
        QQuickItem *t = v->buscar(QStringLiteral("promocion:") + id);
        return t && t->isVisible() ? t : nullptr;
    }
    // An item that is not there, one that is hidden and one with no text all read as an empty
    // string. The narrow window check relies on this: the wide "estado" reads empty once it is
    // hidden.
    static QString textoEn(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible() ? i->property("text").toString() : QString();
    }
    static bool seVe(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible();
    }
    // A card as a person reads it: "badge | name | target | days | validity | status | controls".
    QString lee(const QString &id) const {
        // An absent card gives a readable word instead of a crash, so a failed comparison prints
        // what was found. The parts are joined even when empty, which keeps each one at a fixed
        // position: the status is part 5 counting from 0, and a card with no controls ends in " |
        // ".
        QQuickItem *t = tarjeta(id);
        if (!t) return QStringLiteral("<no está>");
        QStringList controles;
        // The check with seVe() comes first because the lookup after it is dereferenced without a
        // test. The position is taken from the control itself, so it can differ from the status
        // word: an expired promotion reads "Vencida" and "encendida".
        if (seVe(t, "interruptor"))
            controles
                << (VentanaQml::buscarItem(t, QStringLiteral("interruptor"))->property("checked").toBool()
                        ? QStringLiteral("encendida")
                        : QStringLiteral("apagada"));
        if (seVe(t, "botonMas")) controles << QStringLiteral("Más");
        return QStringList{
            textoEn(t, "textoDeInsignia"), textoEn(t, "nombre"), textoEn(t, "objetivo"), textoEn(t, "dias"),
            textoEn(t, "vigencia"),        textoEn(t, "estado"), controles.join(',')}
            .join(QStringLiteral(" | "));
    }
    // The card must be on show and in its wide layout with its "estado" item present, since
    // neither lookup is tested for null. Callers wait for the card first.
    QColor colorDelEstado(const QString &id) const {
        return VentanaQml::buscarItem(tarjeta(id), QStringLiteral("estado"))
            ->property("color")
            .value<QColor>();
    }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    // The text of the notice host, read whether or not a notice is open. Cases wait for its
    // "abierto" property before comparing, so that they read the notice that their own action
    // raised.
    QString aviso() const { return avisos()->property("texto").toString(); }
    // Menus and dialogs of Qt Quick Controls are QObjects but not visual items, so a search
    // through the item tree does not find them. The object tree of the window is tried first, then
    // that of the page on top, and the visual search comes last.
    QObject *buscarObjeto(const QString &nombre) const {
        if (QObject *o = v->raiz->findChild<QObject *>(nombre)) return o;
        if (QObject *o = v->paginaActual()->findChild<QObject *>(nombre)) return o;
        return v->buscar(nombre);
    }
    // Does nothing unless FOGONARO_CAPTURAS is set. The folder has to exist already: the path is
    // only joined, and a picture that cannot be written fails the case.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // Opens the card's "Más" menu, presses one entry and returns when the menu is gone. The card
    // must be visible and belong to a user who is shown the menu, because the button is looked up
    // inside it.
    void elegirEnMenu(const QString &id, const char *entrada) {
        v->pulsar(VentanaQml::buscarItem(tarjeta(id), QStringLiteral("botonMas")));
        QQuickItem *item = nullptr;
        // The assignment sits inside the condition so that the lookup is repeated on each try. The
        // entry may not exist until the menu has opened, and a single lookup beforehand could keep
        // a null.
        QTRY_VERIFY((item = v->buscar(QString::fromLatin1(entrada))) && item->isVisible());
        v->pulsar(item);
        // Until its closing transition ends the menu's modal shade takes the next click for itself.
        QPointer<QObject> menu = buscarObjeto(QStringLiteral("menuDeTarjeta"));
        QVERIFY(menu);
        // The menu counts as closed when it is hidden or when it has been destroyed. The QPointer
        // turns null in the second case, so the wait never reads a deleted object.
        QTRY_VERIFY(!menu || !menu->property("visible").toBool());
    }
    // Gives the state behind the form on top, or null when the page's "estado" is of another type.
    // The pointer is good while that form is open, so cases stop using theirs once saving has
    // closed it.
    CreatePromotionState *formulario() const {
        return qobject_cast<CreatePromotionState *>(v->paginaActual()->property("estado").value<QObject *>());
    }
    // Goes from the list to an empty form and returns with its dish chips ready to press. It waits
    // for quieto() before the press and again after it, so that neither the press nor the first
    // reading falls in a page change.
    void abrirFormularioNuevo() {
        QTRY_VERIFY(v->quieto());
        v->pulsar(QStringLiteral("botonNuevaPromocion"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QVERIFY(formulario());
        // The chips come with the catalogue, loaded after the form's first frame.
        QTRY_VERIFY(!formulario()->opcionesDeProducto().isEmpty());
    }
    // Scrolls the form so that `nombre` is in sight, then presses it.
    void pulsarEnElFormulario(const QString &nombre) {
        // For controls inside the form's scrolling area. Anything below the fold has to be brought
        // up first, because a press is aimed at a place in the window.
        QQuickItem *item = v->enLaPagina(nombre);
        QVERIFY2(item, qPrintable(nombre));
        QQuickItem *desplazable = v->enLaPagina(QStringLiteral("desplazable"));
        QVERIFY(desplazable);
        // The position is measured against the scrolled content and not the window, so it stays
        // the same however far the form is scrolled at the time.
        const qreal y =
            item->mapToItem(desplazable->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        // The furthest the content can scroll. It is 0 when the whole form fits, which also keeps
        // the upper bound given to qBound from falling below the lower one.
        const qreal maximo =
            qMax(0.0, desplazable->property("contentHeight").toReal() - desplazable->height());
        // Leaves 40 pixels above the item where the limits allow it. With a content height of
        // 1400, a view of 800 and an item at 700, the wish is 660 but the limit is 600, so the
        // form stops at its end with the item at 100.
        desplazable->setProperty("contentY", qBound(0.0, y - 40, maximo));
        v->pulsar(item);
    }
    // Segments are named by position, "segmento0" and on, and both selectors of the form use those
    // same names. The search therefore starts at the selector and not at the page. For the kind, 0
    // is a percentage, 1 a fixed amount and 2 take and pay; for the target, 0 is dishes and 1 a
    // category. It does not scroll.
    void elegirSegmento(const char *selector, int indice) {
        QQuickItem *s = VentanaQml::buscarItem(v->enLaPagina(QString::fromLatin1(selector)),
                                               QStringLiteral("segmento") + QString::number(indice));
        QVERIFY(s);
        v->pulsar(s);
    }
    // Every control on show can be named by a screen reader, and a field by what it asks for.
    void todoTieneNombre() {
        // Covers what the window holds at the moment of the call, so it is called once the screen
        // of interest is filled in. All offenders are joined into the failure message, so one run
        // names them together.
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v->window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(QStringLiteral("; "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral("; "))));
    }
    // The recorded requests with this method, oldest first as the uses of last() need. Without a
    // path, requests to every path count, so pedidos("PATCH").size() also shows that nothing else
    // was patched.
    QJsonArray pedidos(const QString &method, const QString &path = {}) {
        return b.requests(QStringLiteral("method=%1").arg(method) +
                          (path.isEmpty() ? QString() : QStringLiteral("&path=") + path));
    }

    // The zone must be set before any local date is built, and tzset() makes the C library take it
    // in. The dates expected on the cards and the UTC bounds expected in the bodies all assume
    // five hours behind UTC.
    void antesDeArrancar() override {
        qputenv("TZ", "America/Bogota");
        tzset();
    }
    // The function returns a copy of one moment, so time stands still during a case. Without it,
    // words such as "Programada" and dates counted from today would change with the day the tests
    // run.
    void alEmpezarCaso() override {
        const QDateTime fijo = ahoraFijo();
        reloj::fijar([fijo] { return fijo; });
    }
    // An empty function replaces the fixed one when a case ends, so the moment set for one case
    // does not stay behind. The same is done once more when the whole run ends.
    void alTerminarCaso() override { reloj::fijar({}); }
    void alTerminar() override { reloj::fijar({}); }

private slots:
    // The status is the first of: switched off, past its end, before its start, else applying; the
    // weekdays play no part.
    void theStatusIsTheFirstThatHolds_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("palabra");
        const QDateTime t = ahoraFijo();
        // Two conditions hold at once in this row and the next: switched off and out of dates. The
        // expected word shows that the switch is looked at before either date.
        QTest::newRow("switched off after its end")
            << promo("a", "PERCENTAGE", 10, {{"active", false}, {"endsAt", iso(t.addDays(-1))}}) << "Apagada";
        QTest::newRow("switched off before its start")
            << promo("a", "PERCENTAGE", 10, {{"active", false}, {"startsAt", iso(t.addDays(3))}})
            << "Apagada";
        // One second past the end is enough. Together with the row that sits exactly on the end,
        // this pins the comparison: the last second still applies and the one after it does not.
        QTest::newRow("after its end")
            << promo("a", "PERCENTAGE", 10, {{"endsAt", iso(t.addSecs(-1))}}) << "Vencida";
        QTest::newRow("after its end, started long ago")
            << promo("a", "FIXED", 500, {{"startsAt", iso(t.addDays(-30))}, {"endsAt", iso(t.addDays(-2))}})
            << "Vencida";
        // The mirror of the end: one second short of the start the promotion is still to come.
        QTest::newRow("before its start")
            << promo("a", "PERCENTAGE", 10, {{"startsAt", iso(t.addSecs(1))}}) << "Programada";
        // The end belongs to the promotion. An end stored as 23:59:59 therefore covers that last
        // second too.
        QTest::newRow("at its very end") << promo("a", "PERCENTAGE", 10, {{"endsAt", iso(t)}}) << "Aplicando";
        // Weekday 1 is Monday and the fixed day is a Tuesday, so this promotion gives no discount
        // today. Its status still says it applies, because the status speaks of the dates and the
        // switch.
        QTest::newRow("Mondays only, on a Tuesday within its dates")
            << promo("a", "PERCENTAGE", 10,
                     {{"weekdays", QJsonArray{1}},
                      {"startsAt", iso(t.addDays(-7))},
                      {"endsAt", iso(t.addDays(7))}})
            << "Aplicando";
        // Both bounds are null, which counts as unbounded on each side. The discount value is null
        // too, as the kind that works by quantities sends it.
        QTest::newRow("no dates") << promo("a", "BUY_X_PAY_Y", QJsonValue(),
                                           {{"buyQuantity", 2}, {"payQuantity", 1}})
                                  << "Aplicando";
    }
    void theStatusIsTheFirstThatHolds() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, palabra);
        // The moment is passed in, so this check does not depend on the fixed clock. Comparing the
        // word and not the internal status covers both steps at once.
        QCOMPARE(PromotionsState::palabraDe(PromotionsState::estadoDe(leer(json), ahoraFijo())), palabra);
    }

    void theBadgeShowsTheDiscount_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("insignia");
        // The value arrives as text here and as a number in the next row, and both have to be
        // read. The zeros after the point are dropped when the percentage is whole.
        QTest::newRow("20 %") << promo("a", "PERCENTAGE", "20.00") << "-20%";
        QTest::newRow("12.5 %") << promo("a", "PERCENTAGE", 12.5) << "-12.5%";
        // The expected text goes through Money::format too, so the row holds for whichever
        // currency format is in force and checks the minus sign and the amount.
        QTest::newRow("fixed 1500") << promo("a", "FIXED", "1500.00") << "-" + Money::format(1500);
        // With no discount value, the badge is made from the quantities: what is taken, an x, what
        // is paid. Taking 3 and paying 2 gives "3x2".
        QTest::newRow("2x1") << promo("a", "BUY_X_PAY_Y", QJsonValue(),
                                      {{"buyQuantity", 2}, {"payQuantity", 1}})
                             << "2x1";
        QTest::newRow("3x2") << promo("a", "BUY_X_PAY_Y", QJsonValue(),
                                      {{"buyQuantity", 3}, {"payQuantity", 2}})
                             << "3x2";
    }
    void theBadgeShowsTheDiscount() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, insignia);
        QCOMPARE(PromotionsState::insignia(leer(json)), insignia);
    }

    void theValidityHasFourForms_data() {
        QTest::addColumn<QJsonValue>("desde");
        QTest::addColumn<QJsonValue>("hasta");
        QTest::addColumn<QString>("texto");
        // 1 March 00:00 and 31 March 23:59:59 in Bogotá, sent as UTC.
        const QJsonValue inicio = "2025-03-01T05:00:00.000Z";
        // This is already 1 April in UTC. The expected text says 31/03/2025, so the row fails if
        // the date is written without first converting it to local time.
        const QJsonValue fin = "2025-04-01T04:59:59.000Z";
        QTest::newRow("none") << QJsonValue() << QJsonValue() << "Sin fecha de vencimiento";
        QTest::newRow("both") << inicio << fin << "Del 01/03/2025 al 31/03/2025";
        QTest::newRow("start only") << inicio << QJsonValue() << "Desde el 01/03/2025";
        QTest::newRow("end only") << QJsonValue() << fin << "Hasta el 31/03/2025";
    }
    void theValidityHasFourForms() {
        QFETCH(QJsonValue, desde);
        QFETCH(QJsonValue, hasta);
        QFETCH(QString, texto);
        // The kind and the value of 1 are filler. A null passed as an extra leaves that bound
        // unset, which is how the four combinations are made from one call.
        QCOMPARE(PromotionsState::vigenciaTexto(
                     leer(promo("a", "FIXED", 1, {{"startsAt", desde}, {"endsAt", hasta}}))),
                 texto);
    }

    // What the form reads from a typed number: a percentage as typed with either decimal mark, an
    // amount the way the currency writes it, whole numbers for the quantities; 0 for anything else.
    void theTypedNumbersAreRead_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("valor");
        // The comma is a decimal mark here. The next row adds spaces around the number and uses a
        // point, and both must give the same 12.5.
        QTest::newRow("12,5 %") << "12,5"
                                << "PERCENTAGE" << 12.5;
        QTest::newRow("12.5 %") << " 12.5 "
                                << "PERCENTAGE" << 12.5;
        // The same text means two things depending on the kind. In a percentage the point is a
        // decimal mark, so "1.500" is 1.5; in an amount it separates thousands, so the next row
        // expects 1500.
        QTest::newRow("1.500 as a percentage is 1.5") << "1.500"
                                                      << "PERCENTAGE" << 1.5;
        QTest::newRow("1.500 as an amount") << "1.500"
                                            << "FIXED" << 1500.0;
        // An amount may be typed as the currency shows it, so the symbol and the space are
        // ignored.
        QTest::newRow("$ 2.000 as an amount") << "$ 2.000"
                                              << "FIXED" << 2000.0;
        QTest::newRow("letters") << "diez"
                                 << "PERCENTAGE" << 0.0;
        QTest::newRow("letters as an amount") << "diez"
                                              << "FIXED" << 0.0;
        // Qt's own conversion to double accepts "inf" and "nan" as numbers. They must come out as
        // 0 here, because the form decides by asking whether the value is above zero, and infinity
        // would pass that question.
        QTest::newRow("infinity") << "inf"
                                  << "PERCENTAGE" << 0.0;
        QTest::newRow("not a number") << "nan"
                                      << "FIXED" << 0.0;
        QTest::newRow("empty") << ""
                               << "PERCENTAGE" << 0.0;
    }
    void theTypedNumbersAreRead() {
        QFETCH(QString, texto);
        QFETCH(QString, tipo);
        QFETCH(double, valor);
        QCOMPARE(CreatePromotionState::valorDe(texto, tipo), valor);
    }
    void theQuantitiesAreWholeNumbers_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("valor");
        QTest::newRow("3") << " 3 " << 3;
        // A fraction is refused whole and not cut down to 2. A quantity of 0 then stands for a
        // text that could not be read.
        QTest::newRow("2.5") << "2.5" << 0;
        QTest::newRow("letters") << "dos" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void theQuantitiesAreWholeNumbers() {
        QFETCH(QString, texto);
        QFETCH(int, valor);
        QCOMPARE(CreatePromotionState::enteroDe(texto), valor);
    }

    // An edited value is written so that saving it untouched sends the same number back.
    void anEditedValueReadsBackTheSame_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("15 %") << "PERCENTAGE" << 15.0 << 0 << "15";
        // A percentage that is not whole is written with a point and two decimals, even though the
        // currency is set to none in this row. Read back as a percentage, "12.50" is 12.5.
        QTest::newRow("12.5 %") << "PERCENTAGE" << 12.5 << 0 << "12.50";
        // The thousands are written without a separator, so the field holds plain digits that read
        // back as the same amount.
        QTest::newRow("5000 without decimals") << "FIXED" << 5000.0 << 0 << "5000";
        // Amounts take a comma as decimal mark. A point would be read as a thousands separator, so
        // the text written and the rule that reads it have to agree on the comma.
        QTest::newRow("1500.5 with two decimals") << "FIXED" << 1500.5 << 2 << "1500,50";
        QTest::newRow("1234567.25 with two decimals") << "FIXED" << 1234567.25 << 2 << "1234567,25";
    }
    void anEditedValueReadsBackTheSame() {
        QFETCH(QString, tipo);
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        // The number of decimals is shared by every use of Money, so it is set just before the
        // conversions that depend on it.
        Money::setDecimales(decimales);
        const Promotion p = leer(promo("a", tipo, valor));
        const QString escrito = CreatePromotionState::textoDelValor(p);
        const double leido = CreatePromotionState::valorDe(escrito, tipo);
        // The setting is put back before the comparisons. QCOMPARE leaves the function when it
        // fails, so restoring it afterwards would let a failure here change the amounts in the
        // cases that follow.
        Money::restablecer();
        QCOMPARE(escrito, texto);
        QCOMPARE(leido, valor);
    }

    // A manager's list: one card per promotion in the server's order, each with its badge, target,
    // days, dates, status in its colour, its switch and its menu.
    void aManagerSeesEveryCard() {
        const QDateTime t = ahoraFijo();
        // One promotion for each status, together covering the three kinds of discount, both
        // targets and three of the forms of the validity. They are not in order of name or start
        // date, so the order check further down means something.
        const QJsonArray lista{
            promo(
                "aplicando", "PERCENTAGE", "20.00",
                {{"name", "Martes de ajiaco"}, {"weekdays", QJsonArray{2}}, {"endsAt", iso(t.addDays(20))}}),
            promo("programada", "FIXED", "1500.00",
                  {{"name", "Postres de julio"},
                   {"products", QJsonArray{}},
                   {"categoryId", "cat-postres"},
                   {"category", QJsonObject{{"name", "Postres"}}},
                   {"startsAt", iso(QDateTime(QDate(2030, 7, 1), QTime(0, 0)))}}),
            promo("vencida", "PERCENTAGE", 12.5,
                  {{"name", "Jugos de mayo"},
                   {"weekdays", QJsonArray{6, 7}},
                   {"startsAt", iso(QDateTime(QDate(2030, 5, 1), QTime(0, 0)))},
                   {"endsAt", iso(QDateTime(QDate(2030, 5, 31), QTime(23, 59, 59)))}}),
            promo("apagada", "BUY_X_PAY_Y", QJsonValue(),
                  {{"name", "Gaseosa 2x1"}, {"buyQuantity", 2}, {"payQuantity", 1}, {"active", false}})};
        // Scripted before abrir(), so the first load already brings these four and not the demo
        // promotions.
        b.script({{"method", "GET"}, {"path", "/promotions"}, {"body", lista}});
        iniciarSesion(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("apagada"));
        // The end is 20 days after 11 June, which is 1 July. Weekday 2 is written as "martes", and
        // with no start the validity takes its "Hasta el" form.
        QCOMPARE(lee("aplicando"), "-20% | Martes de ajiaco | Platos: Ajiaco santafereño | Días: martes | "
                                   "Hasta el 01/07/2030 | Aplicando | encendida,Más");
        // With the list of dishes empty and a category given, the target is written as a category.
        // An empty list of weekdays reads as every day.
        QCOMPARE(lee("programada"), "-" + Money::format(1500) +
                                        " | Postres de julio | Categoría: Postres | Días: todos los días | "
                                        "Desde el 01/07/2030 | Programada | encendida,Más");
        // Weekdays 6 and 7 are Saturday and Sunday. The switch is still on: an expired promotion
        // is not switched off by its date, and the card shows both facts.
        QCOMPARE(lee("vencida"),
                 "-12.5% | Jugos de mayo | Platos: Ajiaco santafereño | Días: sábado y domingo | "
                 "Del 01/05/2030 al 31/05/2030 | Vencida | encendida,Más");
        // "Apagada" is the status and "apagada" the position of the switch, the former from the
        // rule and the latter from the control.
        QCOMPARE(lee("apagada"), "2x1 | Gaseosa 2x1 | Platos: Ajiaco santafereño | Días: todos los días | "
                                 "Sin fecha de vencimiento | Apagada | apagada,Más");
        // In the server's order, top to bottom.
        const QList<QQuickItem *> orden =
            visiblesQueEmpiezan(v->window->contentItem(), QStringLiteral("promocion:"));
        // The ids are taken from the names of the visible cards. The prefix "promocion:" has 10
        // characters, so what follows position 10 is the id.
        QStringList ids;
        for (QQuickItem *i : orden)
            ids << i->objectName().mid(10);
        QCOMPARE(ids, (QStringList{"aplicando", "programada", "vencida", "apagada"}));
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Promociones"));
        QVERIFY(v->visible(QStringLiteral("botonNuevaPromocion")));
        QVERIFY(v->visible(QStringLiteral("botonActualizar")));

        // Each status in its own colour, the badge's text in the same one.
        QCOMPARE(colorDelEstado("apagada"), QColor("#E4E1DA"));
        // A set drops repeated colours, so a size of 4 proves that no two statuses share one. The
        // colours are compared as RGBA values.
        const QSet<QRgb> tonos{colorDelEstado("aplicando").rgba(), colorDelEstado("programada").rgba(),
                               colorDelEstado("vencida").rgba(), colorDelEstado("apagada").rgba()};
        QCOMPARE(tonos.size(), 4);
        QCOMPARE(VentanaQml::buscarItem(tarjeta("vencida"), QStringLiteral("textoDeInsignia"))
                     ->property("color")
                     .value<QColor>(),
                 colorDelEstado("vencida"));
        // The badge keeps this width whatever text it holds, here "-12.5%".
        QCOMPARE(VentanaQml::buscarItem(tarjeta("vencida"), QStringLiteral("insignia"))->width(), 64.0);
        todoTieneNombre();

        // The dark theme serves the picture alone. It is changed to light again afterwards,
        // because the same window goes on through the checks on width and reloading.
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerTema(QStringLiteral("oscuro"));
            capturar(QStringLiteral("promociones-oscuro.png"));
            apariencia.ponerTema(QStringLiteral("claro"));
        }

        // A narrow window keeps the texts readable: the status word moves under them.
        v->window->resize(420, 800);
        // The status has two items, one for each layout. In the narrow one the wide item is hidden
        // and so reads empty, and "estadoAngosto" shows the word in its place.
        QTRY_VERIFY(textoEn(tarjeta("vencida"), "estado").isEmpty());
        QCOMPARE(textoEn(tarjeta("vencida"), "estadoAngosto"), QStringLiteral("Vencida"));
        // Without the move the name would get well under a third of the card.
        QVERIFY(VentanaQml::buscarItem(tarjeta("vencida"), QStringLiteral("nombre"))->width() >=
                0.35 * tarjeta("vencida")->width());
        // Widening the window again has to bring the first layout back, so the change depends on
        // the width of the moment and is not made once.
        v->window->resize(1000, 900);
        QTRY_COMPARE(textoEn(tarjeta("vencida"), "estado"), QStringLiteral("Vencida"));

        // "Actualizar" asks again.
        const int antes = pedidos("GET", "/promotions").size();
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_COMPARE(pedidos("GET", "/promotions").size(), antes + 1);
    }

    // Without "menu.manage": no add action, no switches, no menus, and the empty text for anyone.
    void withoutManageNothingCanBeChanged() {
        iniciarSesion(kMesero);
        // Checks the premise of the case. If this user were given the permission, the checks below
        // would fail for a reason that has nothing to do with the screen.
        QVERIFY(!auth().can(QStringLiteral("menu.manage")));
        abrir();
        QTRY_VERIFY(tarjeta("promo-jugos"));
        QVERIFY(!v->visible(QStringLiteral("botonNuevaPromocion")));
        // The text ends in an empty part because the card shows neither a switch nor a menu.
        // Everything else on the card stays readable for this user.
        QCOMPARE(lee("promo-jugos"),
                 "-10% | Jugos naturales al 10 % | Platos: Jugo de lulo, Limonada de coco | "
                 "Días: todos los días | Sin fecha de vencimiento | Aplicando | ");
        // Takes the status and everything after it. A promotion that is switched off is still
        // listed, again without controls.
        QCOMPARE(lee("promo-navidad").section(" | ", 5), QStringLiteral("Apagada | "));

        // The list is emptied by a reload on the same screen, so the change from cards to the
        // empty text is checked as well.
        b.script({{"method", "GET"}, {"path", "/promotions"}, {"body", QJsonArray{}}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(v->visible(QStringLiteral("vacia")));
        // This text does not invite the user to create one, unlike the one a manager reads in the
        // next case.
        QCOMPARE(v->texto(QStringLiteral("textoVacio")),
                 QStringLiteral("No hay promociones activas por ahora."));
    }

    // A manager's empty list invites a first promotion; a failed load is not "no data": it says why,
    // offers "Reintentar", and a list already shown stays under it.
    void aFailedLoadIsNotAnEmptyList() {
        // The failure is limited to one answer, so the retry further down gets the next reply. It
        // is scripted before the window opens because it has to meet the first load.
        b.script({{"method", "GET"},
                  {"path", "/promotions"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "El servicio de promociones no responde"}}}});
        iniciarSesion(kGerente);
        abrir();
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("errorDeCarga")),
                 QStringLiteral("El servicio de promociones no responde"));
        // The failure and the empty state must not show together: after a failed first load the
        // provider has no promotions, and that alone must not read as "there are none".
        QVERIFY(!v->visible(QStringLiteral("vacia")));

        // The retry succeeds with an empty list. The failure goes away and the empty text appears,
        // which shows that the two are told apart by the result of the load and not by the number
        // of cards.
        b.script({{"method", "GET"}, {"path", "/promotions"}, {"times", 1}, {"body", QJsonArray{}}});
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(v->visible(QStringLiteral("vacia")));
        QVERIFY(!v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("textoVacio")),
                 QStringLiteral("Todavía no hay promociones. Crea una para descontar sobre un plato o una "
                                "categoría entera."));

        // Both scripted answers are used up, so this reload brings the demo promotions of the fake
        // server.
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(tarjeta("promo-jugos"));
        // Here the connection is dropped and there is no message from the server. The failure is
        // shown above the cards of the previous load, which stay in place.
        b.script({{"method", "GET"}, {"path", "/promotions"}, {"times", 1}, {"drop", true}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QVERIFY(tarjeta("promo-jugos"));
        QVERIFY(!v->visible(QStringLiteral("vacia")));
    }

    // The switch sends the new position and shows the server's value: it moves once the reply is in,
    // and a refusal leaves it where it was.
    void theSwitchFollowsTheServersReply() {
        iniciarSesion(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("promo-churrasco"));
        QQuickItem *interruptor =
            VentanaQml::buscarItem(tarjeta("promo-churrasco"), QStringLiteral("interruptor"));
        QVERIFY(interruptor->property("checked").toBool());

        // One refusal, used up by the first press. The second press further down meets a script of
        // its own.
        b.script({{"method", "PATCH"},
                  {"path", "/promotions/promo-churrasco"},
                  {"times", 1},
                  {"status", 403},
                  {"body", QJsonObject{{"message", "No tienes permiso para cambiar las promociones"}}}});
        v->pulsar(interruptor);
        QTRY_COMPARE(pedidos("PATCH").size(), 1);
        // The whole body is compared, so the switch must send the new position and no other field.
        QCOMPARE(pedidos("PATCH").last().toObject().value("body").toObject(),
                 (QJsonObject{{"active", false}}));
        // The refusal's reply comes before the reply of a later round trip through the same client.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        // Read after the extra round trip. Read right after the press, it would pass simply
        // because the refusal had not arrived.
        QVERIFY(interruptor->property("checked").toBool());
        // Takes part 5 alone, the status, so that the comparison does not depend on the badge, the
        // dates or the controls.
        QCOMPARE(lee("promo-churrasco").section(" | ", 5, 5), QStringLiteral("Aplicando"));

        // With "passthrough" the fake server applies the change itself, and with "hold" its reply
        // waits to be released. That opens a stretch of time in which the request is under way and
        // the switch can be looked at.
        const QString cambio = b.script({{"method", "PATCH"},
                                         {"path", "/promotions/promo-churrasco"},
                                         {"times", 1},
                                         {"passthrough", true},
                                         {"hold", true}});
        v->pulsar(interruptor);
        // Until the reply lands the switch shows what the list holds.
        QTRY_COMPARE(b.held(cambio), 1);
        QCOMPARE(pedidos("PATCH").size(), 2);
        // The press must not move the switch by itself. If it did, a refusal would have to move it
        // back, and the user would have seen a change that never took place.
        QVERIFY(interruptor->property("checked").toBool());
        // The count returned shows that exactly the one waiting reply was let go. The switch and
        // the status word change after it.
        QCOMPARE(b.release(cambio), 1);
        QTRY_VERIFY(!interruptor->property("checked").toBool());
        QCOMPARE(lee("promo-churrasco").section(" | ", 5, 5), QStringLiteral("Apagada"));
        // The default of true makes a promotion with no "active" field fail the check and not pass
        // as switched off. Position 1 is that of this promotion in the demo data.
        QCOMPARE(b.state().value("promotions").toArray().at(1).toObject().value("active").toBool(true),
                 false);
    }

    // "Borrar" asks first: "Cancelar" or a dismissal send nothing, a refusal says why and keeps the
    // card, a confirmation takes it off.
    void deletingAsksFirst() {
        iniciarSesion(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("promo-jugos"));
        elegirEnMenu("promo-jugos", "menuBorrar");
        // The same dialog object serves each opening in this case, so it is looked up once. Its
        // state is read through "opened" on the way in and "visible" on the way out, which wait
        // for both transitions to end.
        QPointer<QObject> dialogo = buscarObjeto(QStringLiteral("dialogoBorrar"));
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QCOMPARE(dialogo->property("titulo").toString(),
                 QStringLiteral("¿Borrar \"Jugos naturales al 10 %\"?"));
        QCOMPARE(
            dialogo->property("texto").toString(),
            QStringLiteral("Se borra para siempre. Los pedidos que ya se cobraron con ella no cambian: el "
                           "descuento quedó guardado en cada uno.\n\nSi solo quieres que deje de aplicarse "
                           "por ahora, apágala con el interruptor y vuelve a encenderla cuando la "
                           "necesites."));
        // Stands for "Cancelar". The "close" further down stands for a dismissal; the two reach
        // the dialog by different ways, and neither may be taken as a yes.
        QMetaObject::invokeMethod(dialogo, "reject");
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        elegirEnMenu("promo-jugos", "menuBorrar");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QMetaObject::invokeMethod(dialogo, "close");
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QVERIFY(pedidos("DELETE").isEmpty());

        // A single refusal for the first confirmation. The second confirmation finds no script
        // left and is carried out by the fake server.
        b.script({{"method", "DELETE"},
                  {"path", "/promotions/promo-jugos"},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "La promoción está en un pedido abierto"}}}});
        elegirEnMenu("promo-jugos", "menuBorrar");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QMetaObject::invokeMethod(dialogo, "accept");
        // The refusal must reach the user as a notice, with the card still there and the dialog
        // closed. The card is not taken off in advance and put back.
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(aviso(), QStringLiteral("La promoción está en un pedido abierto"));
        QVERIFY(tarjeta("promo-jugos"));
        QTRY_VERIFY(!dialogo->property("visible").toBool());

        elegirEnMenu("promo-jugos", "menuBorrar");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QMetaObject::invokeMethod(dialogo, "accept");
        QTRY_VERIFY(!tarjeta("promo-jugos"));
        // One request was refused and one accepted. The cancelled and dismissed dialogs add
        // nothing to the count.
        QCOMPARE(pedidos("DELETE").size(), 2);
        // The demo data has five promotions, so four are left at the server too and the card was
        // not just hidden.
        QTRY_COMPARE(b.state().value("promotions").toArray().size(), 4);
    }

    // The form, one case per row: what is typed and chosen, then either the message of the first
    // check that fails (and nothing sent) or the body the server received, and the preview.
    void theFormReadsAndChecks_data() {
        // The kind is the index of its segment: 0 percentage, 1 fixed amount, 2 take and pay. An
        // empty "aviso" means that the form must save; an empty "vistaPrevia" means that no
        // preview may be on show.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("llevar");
        QTest::addColumn<QString>("pagar");
        QTest::addColumn<QStringList>("platos");
        // "" for products; otherwise "categoria" with `categoria` chosen (empty: none).
        QTest::addColumn<bool>("paraCategoria");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QList<int>>("dias");
        // Days from today for the start and the end; none when the list is empty.
        QTest::addColumn<QList<int>>("fechas");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QJsonObject>("cuerpo");
        QTest::addColumn<QString>("vistaPrevia");

        // The dish used by most rows. It costs 7000 in the demo catalogue, and the previews are
        // worked out from that price.
        const QStringList lulo{"prod-jugo-lulo"};
        const QString m7000 = Money::format(7000);
        // The name loses its outer spaces and 12.5 % of 7000 is 875, which leaves 6125. The
        // quantities of the row are not typed for this kind and are not in the body, nor are the
        // weekdays and dates that nobody chose.
        QTest::newRow("12,5 is 12.5") << 0 << "  Jugos  "
                                      << "12,5"
                                      << "2"
                                      << "1" << lulo << false << "" << QList<int>{} << QList<int>{} << ""
                                      << QJsonObject{{"name", "Jugos"},
                                                     {"discountType", "PERCENTAGE"},
                                                     {"discountValue", 12.5},
                                                     {"productIds", QJsonArray{"prod-jugo-lulo"}}}
                                      << "Jugo de lulo: " + m7000 + " → " + Money::format(6125);
        // Text that is not a number reads as 0, and 0 is refused. There is no preview either,
        // since there is no discount to show.
        QTest::newRow("letters are no discount")
            << 0 << "Jugos"
            << "doce"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{}
            << "El descuento tiene que ser mayor que cero" << QJsonObject{} << "";
        QTest::newRow("nan is no discount")
            << 0 << "Jugos"
            << "nan"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{}
            << "El descuento tiene que ser mayor que cero" << QJsonObject{} << "";
        // The limit itself is allowed: 100 % is sent as it is and the dish comes out at 0.
        QTest::newRow("100 passes") << 0 << "Gratis"
                                    << "100"
                                    << "2"
                                    << "1" << lulo << false << "" << QList<int>{} << QList<int>{} << ""
                                    << QJsonObject{{"name", "Gratis"},
                                                   {"discountType", "PERCENTAGE"},
                                                   {"discountValue", 100},
                                                   {"productIds", QJsonArray{"prod-jugo-lulo"}}}
                                    << "Jugo de lulo: " + m7000 + " → " + Money::format(0);
        // Just over the limit. The check stops the saving, but the preview is still drawn and its
        // price stops at 0 and does not go negative.
        QTest::newRow("100,5 is refused")
            << 0 << "Más que gratis"
            << "100,5"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{}
            << "Un descuento por porcentaje no puede pasar de 100" << QJsonObject{}
            << "Jugo de lulo: " + m7000 + " → " + Money::format(0);
        // The point separates thousands in an amount, so 1500 is sent and 7000 comes down to 5500.
        // Read as a decimal mark it would have taken off one and a half.
        QTest::newRow("a fixed 1.500 is fifteen hundred")
            << 1 << "Lulo"
            << "1.500"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{} << ""
            << QJsonObject{{"name", "Lulo"},
                           {"discountType", "FIXED"},
                           {"discountValue", 1500},
                           {"productIds", QJsonArray{"prod-jugo-lulo"}}}
            << "Jugo de lulo: " + m7000 + " → " + Money::format(5500);
        // The amount is larger than the price and still goes to the server as typed, since one
        // promotion may cover dishes of different prices. The preview stops at 0.
        QTest::newRow("a fixed amount has no upper bound")
            << 1 << "Lulo"
            << "9.000"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{} << ""
            << QJsonObject{{"name", "Lulo"},
                           {"discountType", "FIXED"},
                           {"discountValue", 9000},
                           {"productIds", QJsonArray{"prod-jugo-lulo"}}}
            << "Jugo de lulo: " + m7000 + " → " + Money::format(0);
        // What is paid has to be strictly less than what is taken. With equal quantities nothing
        // is saved, so there is no preview.
        QTest::newRow("take 2 pay 2 is refused")
            << 2 << "Lulo"
            << ""
            << "2"
            << "2" << lulo << false << "" << QList<int>{} << QList<int>{}
            << "En un 2x1 hay que pagar menos de lo que se lleva" << QJsonObject{} << "";
        // The 15 typed under another kind stays in its field but is not part of the body. Three at
        // 7000 make 21000 and two are paid, 14000. The spaces around the 3 are ignored.
        QTest::newRow("take 3 pay 2 passes")
            << 2 << "Lulo 3x2"
            << "15"
            << " 3 "
            << "2" << lulo << false << "" << QList<int>{} << QList<int>{} << ""
            << QJsonObject{{"name", "Lulo 3x2"},
                           {"discountType", "BUY_X_PAY_Y"},
                           {"buyQuantity", 3},
                           {"payQuantity", 2},
                           {"productIds", QJsonArray{"prod-jugo-lulo"}}}
            << "Pidiendo 3 Jugo de lulo: " + Money::format(21000) + " → " + Money::format(14000);
        // A name made of spaces is empty once trimmed. The preview does not need a name, so 10 %
        // off 7000 still shows 6300.
        QTest::newRow("no name") << 0 << "   "
                                 << "10"
                                 << "2"
                                 << "1" << lulo << false << "" << QList<int>{} << QList<int>{}
                                 << "Ponle un nombre a la promoción" << QJsonObject{}
                                 << "Jugo de lulo: " + m7000 + " → " + Money::format(6300);
        // The dish chosen before changing the target does not count for a category. The form must
        // ask for one, and the dish must not be sent in its place.
        QTest::newRow("products, then a category with none chosen")
            << 0 << "Postres"
            << "10"
            << "2"
            << "1" << lulo << true << "" << QList<int>{} << QList<int>{} << "Elige una categoría"
            << QJsonObject{} << "";
        // Without a dish there is no price to work from, so the preview is absent as well.
        QTest::newRow("no dish chosen") << 0 << "Nada"
                                        << "10"
                                        << "2"
                                        << "1" << QStringList{} << false << "" << QList<int>{} << QList<int>{}
                                        << "Elige al menos un plato" << QJsonObject{} << "";
        // Only the target shown at saving time goes; weekdays sorted; no preview for a category.
        QTest::newRow("a category on three days")
            << 0 << "Postres"
            << "15"
            << "2"
            << "1" << lulo << true << "cat-postres" << QList<int>{7, 2, 5} << QList<int>{} << ""
            << QJsonObject{{"name", "Postres"},
                           {"discountType", "PERCENTAGE"},
                           {"discountValue", 15},
                           {"categoryId", "cat-postres"},
                           {"weekdays", QJsonArray{2, 5, 7}}}
            << "";
        // The ids go out in the order of the presses, not in that of the catalogue. With two
        // dishes there is no single price to show, so there is no preview.
        QTest::newRow("dishes in the order chosen")
            << 1 << "Dos platos"
            << "1000"
            << "2"
            << "1" << QStringList{"prod-gaseosa", "prod-ajiaco"} << false << "" << QList<int>{}
            << QList<int>{} << ""
            << QJsonObject{{"name", "Dos platos"},
                           {"discountType", "FIXED"},
                           {"discountValue", 1000},
                           {"productIds", QJsonArray{"prod-gaseosa", "prod-ajiaco"}}}
            << "";
        // Bogotá is UTC-5: the day from 00:00:00 to 23:59:59 local.
        QTest::newRow("start and end on the same day")
            << 0 << "Un día"
            << "10"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{9, 9} << ""
            << QJsonObject{{"name", "Un día"},
                           {"discountType", "PERCENTAGE"},
                           {"discountValue", 10},
                           {"productIds", QJsonArray{"prod-jugo-lulo"}},
                           {"startsAt", "2030-06-20T05:00:00.000Z"},
                           {"endsAt", "2030-06-21T04:59:59.000Z"}}
            << "Jugo de lulo: " + m7000 + " → " + Money::format(6300);
        // The days come out as 20 June for the start and 19 June for the end. Even taken at
        // 23:59:59 that end is before the start, while equal days, as in the row above, are
        // accepted.
        QTest::newRow("an end the day before the start")
            << 0 << "Al revés"
            << "10"
            << "2"
            << "1" << lulo << false << "" << QList<int>{} << QList<int>{9, 8}
            << "La fecha de fin tiene que ser posterior a la de inicio" << QJsonObject{}
            << "Jugo de lulo: " + m7000 + " → " + Money::format(6300);
    }
    void theFormReadsAndChecks() {
        QFETCH(int, tipo);
        QFETCH(QString, nombre);
        QFETCH(QString, valor);
        QFETCH(QString, llevar);
        QFETCH(QString, pagar);
        QFETCH(QStringList, platos);
        QFETCH(bool, paraCategoria);
        QFETCH(QString, categoria);
        QFETCH(QList<int>, dias);
        QFETCH(QList<int>, fechas);
        QFETCH(QString, aviso);
        QFETCH(QJsonObject, cuerpo);
        QFETCH(QString, vistaPrevia);

        iniciarSesion(kGerente);
        abrir();
        abrirFormularioNuevo();
        // Used while the form is open. The rows that save read nothing from it after the form has
        // closed.
        CreatePromotionState *f = formulario();
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Nueva promoción"));
        // The start values.
        QCOMPARE(v->texto(QStringLiteral("campoLlevar")), QStringLiteral("2"));
        // The form starts as a percentage with quantities of 2 and 1 already filled in, so
        // choosing take and pay gives a valid 2x1 without typing.
        QCOMPARE(v->texto(QStringLiteral("campoPagar")), QStringLiteral("1"));
        QCOMPARE(f->tipo(), QStringLiteral("PERCENTAGE"));

        v->escribir(QStringLiteral("campoNombre"), nombre);
        // The value is typed under a kind that shows it; the kind is chosen after, and keeps every text.
        if (!valor.isEmpty()) {
            // The value field is hidden under take and pay, so for that kind it is typed under the
            // fixed amount first. The row that takes 3 uses this to leave a 15 behind.
            if (tipo == 2) elegirSegmento("selectorDeTipo", 1);
            v->escribir(QStringLiteral("campoValor"), valor);
        }
        elegirSegmento("selectorDeTipo", tipo);
        QTRY_COMPARE(f->indiceDeTipo(), tipo);
        if (tipo == 2) {
            v->escribir(QStringLiteral("campoLlevar"), llevar);
            v->escribir(QStringLiteral("campoPagar"), pagar);
        }
        // The field must hold exactly what was typed: changing the kind neither clears nor
        // rewrites it. For a row with no value it checks that the field starts empty.
        QCOMPARE(v->texto(QStringLiteral("campoValor")), valor);
        for (const QString &id : platos)
            pulsarEnElFormulario(QStringLiteral("plato:") + id);
        QCOMPARE(f->productosElegidos(), platos);
        if (paraCategoria) {
            elegirSegmento("selectorDeObjetivo", 1);
            QTRY_VERIFY(f->paraCategoria());
            // The category is set on the form's state and not through its drop-down. When the row
            // has none, the state keeps its own starting value, and the check on saving has to
            // notice it.
            if (!categoria.isEmpty()) f->setCategoriaId(categoria);
        }
        // Pressed in the order of the row, 7, 2, 5 in the one that uses them, while the body is
        // expected to hold 2, 5, 7.
        for (int d : dias)
            pulsarEnElFormulario(QStringLiteral("dia:") + QString::number(d));
        if (!fechas.isEmpty()) {
            const QDateTime hoy = ahoraFijo();
            // The dates are handed over at noon, without opening the calendar. The body is
            // expected to hold the first and last seconds of those days, so moving them there is
            // the work of the form's state.
            f->elegirInicio(hoy.addDays(fechas.at(0)));
            f->elegirFin(hoy.addDays(fechas.at(1)));
        }
        // Visibility is compared in both directions: a row without an expected preview fails if
        // one is shown. The text is compared apart, and only when there is one.
        QCOMPARE(v->visible(QStringLiteral("vistaPrevia")), !vistaPrevia.isEmpty());
        if (!vistaPrevia.isEmpty()) QCOMPARE(v->texto(QStringLiteral("lineaDeVistaPrevia")), vistaPrevia);

        const int antes = pedidos("POST", "/promotions").size();
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        if (!aviso.isEmpty()) {
            QTRY_VERIFY(avisos()->property("abierto").toBool());
            // The local value fetched from the row has the same name as the helper, so the helper
            // is called through this.
            QCOMPARE(this->aviso(), aviso);
            QCOMPARE(v->profundidad(), 2);
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(pedidos("POST", "/promotions").size(), antes);
            // A refused row ends here, with the form still open and nothing sent. What follows is
            // about a form that has saved.
            return;
        }
        // Saved: the form closes and the list, reloaded, shows the new promotion at its end.
        QTRY_COMPARE(v->profundidad(), 1);
        QCOMPARE(pedidos("POST", "/promotions").size(), antes + 1);
        // Whole objects are compared, so a key that should have been left out fails the row as
        // much as a wrong value would.
        QCOMPARE(pedidos("POST", "/promotions").last().toObject().value("body").toObject(), cuerpo);
        // Five demo promotions and the new one. This count comes from the reload, since the
        // provider is asked and not the server.
        QTRY_COMPARE(promos().promotions().size(), 6);
        QCOMPARE(promos().promotions().last().name(), cuerpo.value("name").toString());
        QTRY_VERIFY(tarjeta(promos().promotions().last().id()));
    }

    // An edit starts from the promotion: its texts, its kind and its target locked in a card; what is
    // sent names no target.
    void anEditPrefillsAndSendsNoTarget_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("objetivo");
        QTest::addColumn<QJsonObject>("cuerpo");
        // An edit names the weekdays and both dates even when they are empty or null, unlike a
        // creation, which leaves them out. That way a date that was cleared is told to the server
        // and is not mistaken for one left alone.
        QTest::newRow("15.00 reads 15")
            << "promo-postres-finde"
            << "15" << 0 << "Postres" << QJsonObject{{"name", "Postres de fin de semana"},
                                                     {"discountType", "PERCENTAGE"},
                                                     {"discountValue", 15},
                                                     {"weekdays", QJsonArray{6, 7}},
                                                     {"startsAt", QJsonValue()},
                                                     {"endsAt", QJsonValue()}};
        QTest::newRow("12.5 reads 12.50")
            << "doce-y-medio"
            << "12.50" << 0 << "Ajiaco santafereño"
            << QJsonObject{{"name", "Promo doce-y-medio"}, {"discountType", "PERCENTAGE"},
                           {"discountValue", 12.5},        {"weekdays", QJsonArray{}},
                           {"startsAt", QJsonValue()},     {"endsAt", QJsonValue()}};
        QTest::newRow("a fixed 5000 reads back the same")
            << "promo-churrasco"
            << "5000" << 1 << "Churrasco"
            << QJsonObject{{"name", "Churrasco con $5.000 menos"},
                           {"discountType", "FIXED"},
                           {"discountValue", 5000},
                           {"weekdays", QJsonArray{}},
                           {"startsAt", QJsonValue()},
                           {"endsAt", QJsonValue()}};
        // This kind has no discount value, so the field is empty and the body carries the two
        // quantities in its place.
        QTest::newRow("a 2x1 keeps its quantities")
            << "promo-gaseosa-2x1"
            << "" << 2 << "Gaseosa"
            << QJsonObject{{"name", "Gaseosa 2x1"},    {"discountType", "BUY_X_PAY_Y"},
                           {"buyQuantity", 2},         {"payQuantity", 1},
                           {"weekdays", QJsonArray{}}, {"startsAt", QJsonValue()},
                           {"endsAt", QJsonValue()}};
    }
    void anEditPrefillsAndSendsNoTarget() {
        QFETCH(QString, id);
        QFETCH(QString, valor);
        QFETCH(int, tipo);
        QFETCH(QString, objetivo);
        QFETCH(QJsonObject, cuerpo);
        iniciarSesion(kGerente);
        // This promotion is not in the demo data. The list that holds it and the answer to its
        // edit are both scripted, since the fake server would not find its id. After one load the
        // list goes back to the demo one.
        if (id == QLatin1String("doce-y-medio")) {
            b.script({{"method", "GET"},
                      {"path", "/promotions"},
                      {"times", 1},
                      {"body", QJsonArray{promo(id, "PERCENTAGE", 12.5)}}});
            b.script({{"method", "PATCH"},
                      {"path", "/promotions/" + id},
                      {"times", 1},
                      {"body", promo(id, "PERCENTAGE", 12.5)}});
        }
        abrir();
        QTRY_VERIFY(tarjeta(id));
        elegirEnMenu(id, "menuEditar");
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        CreatePromotionState *f = formulario();
        QVERIFY(f);
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Editar promoción"));
        QCOMPARE(f->indiceDeTipo(), tipo);
        QCOMPARE(v->texto(QStringLiteral("campoValor")), valor);
        // The target cannot be changed in an edit: the choice is hidden and a card names the dish
        // or the category. This goes with a body that has neither "productIds" nor "categoryId".
        QVERIFY(!v->visible(QStringLiteral("eleccionDelObjetivo")));
        QVERIFY(v->visible(QStringLiteral("objetivoFijo")));
        QCOMPARE(v->texto(QStringLiteral("nombreDelObjetivo")), objetivo);
        QCOMPARE(v->enLaPagina(QStringLiteral("botonGuardar"))->property("texto").toString(),
                 QStringLiteral("Crear promoción"));
        // Saved without touching anything, so the body shows what the form makes of the values it
        // was filled with.
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(v->profundidad(), 1);
        QCOMPARE(pedidos("PATCH").size(), 1);
        QCOMPARE(pedidos("PATCH").last().toObject().value("path").toString(), "/promotions/" + id);
        QCOMPARE(pedidos("PATCH").last().toObject().value("body").toObject(), cuerpo);
        // The list reloads when the form has closed.
        QTRY_VERIFY(pedidos("GET", "/promotions").size() >= 2);
    }

    // The server's own refusal of an edit: a promotion deleted elsewhere while its form was open.
    void anEditOfAVanishedPromotionSaysWhy() {
        iniciarSesion(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("promo-churrasco"));
        elegirEnMenu("promo-churrasco", "menuEditar");
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // Deleted through the provider, with the form left open on top. The wait for the answer
        // matters: the edit has to reach the server after the promotion is gone.
        const auto borrada = esperar(promos().remove(QStringLiteral("promo-churrasco")));
        QVERIFY2(borrada.ok(), qPrintable(borrada.mensaje()));
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Churrasco -6000"));
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(aviso(), QStringLiteral("Promoción no encontrada"));
        // The notice may come up before the state has finished, so the end of the saving is
        // awaited before looking at the form.
        QTRY_VERIFY(!formulario()->ocupado());
        QCOMPARE(v->profundidad(), 2);
        // The text typed by the user is still there after the refusal.
        QCOMPARE(v->texto(QStringLiteral("campoNombre")), QStringLiteral("Churrasco -6000"));
    }

    // Saving twice quickly sends one POST: the button rests while the first one runs.
    void aDoublePressSendsOnePost() {
        iniciarSesion(kGerente);
        abrir();
        abrirFormularioNuevo();
        CreatePromotionState *f = formulario();
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Ajiaco -10%"));
        v->escribir(QStringLiteral("campoValor"), QStringLiteral("10"));
        pulsarEnElFormulario(QStringLiteral("plato:prod-ajiaco"));
        // The creation waits at the server until both extra presses have been made.
        const QString creacion = b.script({{"method", "POST"},
                                           {"path", "/promotions"},
                                           {"times", 1},
                                           {"passthrough", true},
                                           {"hold", true}});
        // Looked up before saving, so that the button's own enabled state can be checked and its
        // centre worked out while it is resting.
        QQuickItem *boton = v->enLaPagina(QStringLiteral("botonGuardar"));
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        // Checked without waiting: the state has to be busy by the time the press returns. If it
        // became busy later, a second press could slip in between.
        QVERIFY(f->ocupado());
        QVERIFY(!boton->isEnabled());
        QVERIFY(v->visible(QStringLiteral("progresoGuardar")));
        // The second press is a plain click at the button's place in the window, like the second
        // half of a double press, whatever the state of the button.
        const QPointF centro = boton->mapToScene(QPointF(boton->width() / 2, boton->height() / 2));
        QTest::mouseClick(v->window, Qt::LeftButton, {}, centro.toPoint());
        // Calls the saving directly, past the button. The state has to refuse a second run by
        // itself, and not rely on the button being disabled.
        f->guardar();
        // One creation is waiting at the server after the three attempts. The form must stay busy
        // until that reply is let go.
        QTRY_COMPARE(b.held(creacion), 1);
        QVERIFY(f->ocupado());
        QCOMPARE(b.release(creacion), 1);
        QTRY_COMPARE(v->profundidad(), 1);
        // Counted after the form has closed, when a second creation would already have been
        // recorded.
        QCOMPARE(pedidos("POST", "/promotions").size(), 1);
        QTRY_COMPARE(b.state().value("promotions").toArray().size(), 6);
    }

    // A refusal keeps the form as it was and says why; a creation whose reload fails counts as made:
    // the form closes and the list shows the reload's failure.
    void aRefusalKeepsTheFormAndACreationIsNotInvitedTwice() {
        iniciarSesion(kGerente);
        abrir();
        abrirFormularioNuevo();
        CreatePromotionState *f = formulario();
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Ajiaco -10%"));
        v->escribir(QStringLiteral("campoValor"), QStringLiteral("10"));
        pulsarEnElFormulario(QStringLiteral("plato:prod-ajiaco"));
        // A save that gets no answer may have been stored: the form says so, reads the list again and,
        // finding nothing new, says it was not saved and lets the same press send again.
        b.script({{"method", "POST"}, {"path", "/promotions"}, {"times", 1}, {"drop", true}});
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        // This message belongs to the form, not to the notices, because it stays until the doubt
        // is settled. It appears once the list has been read again and the promotion was not in
        // it.
        QTRY_COMPARE(f->incierto()->mensaje(),
                     QStringLiteral("No quedó guardado. Puede intentarlo de nuevo."));
        // With the doubt settled the same button may send again. Until then, a repeated press
        // could create the promotion twice.
        QVERIFY(!f->incierto()->bloqueaEnvio());
        QVERIFY(!avisos()->property("abierto").toBool());
        QTRY_VERIFY(!f->ocupado());
        QCOMPARE(v->profundidad(), 2);
        // A plain refusal is a clear answer: it is shown as a notice, and the form keeps its name
        // and its dish for another try.
        b.script({{"method", "POST"},
                  {"path", "/promotions"},
                  {"times", 1},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "Ya hay una promoción con ese nombre"}}}});
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(aviso(), QStringLiteral("Ya hay una promoción con ese nombre"));
        QTRY_VERIFY(!f->ocupado());
        QCOMPARE(v->profundidad(), 2);
        QCOMPARE(v->texto(QStringLiteral("campoNombre")), QStringLiteral("Ajiaco -10%"));
        QCOMPARE(f->productosElegidos(), QStringList{"prod-ajiaco"});
        // The notice is dismissed before the next press, as a person would, so that it covers nothing.
        QMetaObject::invokeMethod(avisos(), "cerrar");
        QTRY_VERIFY(!avisos()->property("abierto").toBool());

        // Now the server takes it, but the reloads after it fail (the creation's own and the list's).
        b.script({{"method", "GET"},
                  {"path", "/promotions"},
                  {"times", 2},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servicio en mantenimiento"}}}});
        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        // The form closes although the list could not be read again. Keeping it open would invite
        // a second press for a promotion that already exists.
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(v->quieto());
        // The dropped one, the refused one and the accepted one. The server ends up with six
        // promotions, so neither of the first two was stored.
        QCOMPARE(pedidos("POST", "/promotions").size(), 3);
        QCOMPARE(b.state().value("promotions").toArray().size(), 6);
        // The first load, the lost save's reload (it learns the save did not land), the creation's
        // reload and the list's own once the form has gone.
        QTRY_COMPARE(pedidos("GET", "/promotions").size(), 4);
        QTRY_VERIFY(!promos().loading());
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("errorDeCarga")), QStringLiteral("Servicio en mantenimiento"));
        // The stale list stays under the failure; "Reintentar" brings the new one.
        QVERIFY(tarjeta("promo-jugos"));
        // The provider still has the five of the last good load while the server has six. The
        // difference goes away with the retry.
        QCOMPARE(promos().promotions().size(), 5);
        const int cargas = pedidos("GET", "/promotions").size();
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_COMPARE(pedidos("GET", "/promotions").size(), cargas + 1);
        QTRY_COMPARE(promos().promotions().size(), 6);
        QTRY_VERIFY(!v->visible(QStringLiteral("falloDeCarga")));
        // Retrying the load reads the list again and does not repeat the creation.
        QCOMPARE(pedidos("POST", "/promotions").size(), 3);
    }

    // The calendar offers 365 days back to 1 095 ahead, opens on the bound it picks (today when unset,
    // the nearest offered day for a stored date out of range); a pick sets the day's first or last
    // second, cancelling changes nothing, and the clear buttons take a date away.
    void theDatesComeFromTheCalendar() {
        const QDateTime t = ahoraFijo();
        // Both dates lie outside what the calendar offers: the start is 800 days back, over the
        // 365 allowed, and the end 2000 days ahead, over the 1095.
        b.script({{"method", "GET"},
                  {"path", "/promotions"},
                  {"times", 1},
                  {"body", QJsonArray{promo(
                               "vieja", "PERCENTAGE", 10,
                               {{"startsAt", iso(t.addDays(-800))}, {"endsAt", iso(t.addDays(2000))}})}}});
        iniciarSesion(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("vieja"));
        // The fake server has no promotion with this id, so the answer to the edit is scripted.
        // The body that arrives is still recorded and is checked at the end.
        b.script({{"method", "PATCH"},
                  {"path", "/promotions/vieja"},
                  {"times", 1},
                  {"body", promo("vieja", "PERCENTAGE", 10)}});
        elegirEnMenu("vieja", "menuEditar");
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        CreatePromotionState *f = formulario();
        QCOMPARE(f->primerDia().date(), t.date().addDays(-365));
        QCOMPARE(f->ultimoDia().date(), t.date().addDays(1095));
        // The argument chooses the bound, true for the start and false for the end. Each stored
        // date is moved to the nearest day on offer: 800 days back becomes 365, and 2000 ahead
        // becomes 1095.
        QCOMPARE(f->diaParaElCalendario(true).date(), t.date().addDays(-365));
        QCOMPARE(f->diaParaElCalendario(false).date(), t.date().addDays(1095));
        // The button shows the stored date and not the nearest day on offer. Opening the form must
        // not alter a date that nobody has changed.
        QCOMPARE(v->texto(QStringLiteral("botonDesde")), "Desde: " + t.addDays(-800).toString("dd/MM/yyyy"));
        QVERIFY(v->visible(QStringLiteral("botonQuitarDesde")));

        // Clearing the start shows "hoy" on the button and takes the clear button away. What is
        // stored is no start at all, as the null in the body shows at the end.
        pulsarEnElFormulario(QStringLiteral("botonQuitarDesde"));
        QTRY_COMPARE(v->texto(QStringLiteral("botonDesde")), QStringLiteral("Desde: hoy"));
        QVERIFY(!v->visible(QStringLiteral("botonQuitarDesde")));
        QCOMPARE(f->diaParaElCalendario(true).date(), t.date());

        // One calendar serves both dates. It is looked up while the form is on top, and the button
        // that opens it decides which bound it sets.
        QPointer<QObject> selector = buscarObjeto(QStringLiteral("selectorDeFecha"));
        QVERIFY(selector);
        pulsarEnElFormulario(QStringLiteral("botonDesde"));
        QTRY_VERIFY(selector->property("opened").toBool());
        QCOMPARE(selector->property("fecha").toDateTime().date(), t.date());
        // Cancelling must leave the start unset, even though the calendar had opened on today.
        QMetaObject::invokeMethod(selector, "reject");
        QTRY_VERIFY(!selector->property("visible").toBool());
        QCOMPARE(v->texto(QStringLiteral("botonDesde")), QStringLiteral("Desde: hoy"));

        pulsarEnElFormulario(QStringLiteral("botonHasta"));
        QTRY_VERIFY(selector->property("opened").toBool());
        // Opened on the nearest offered day to the stored end.
        QCOMPARE(selector->property("fecha").toDateTime().date(), t.date().addDays(1095));
        // A day picked on the calendar.
        QVERIFY(selector->setProperty("fecha", QDateTime(QDate(2030, 12, 24), QTime(0, 0))));
        QMetaObject::invokeMethod(selector, "accept");
        QTRY_VERIFY(!selector->property("visible").toBool());
        QTRY_COMPARE(v->texto(QStringLiteral("botonHasta")), QStringLiteral("Hasta: 24/12/2030"));
        // The day was handed over at midnight and the end is kept as its last second, so the whole
        // of 24 December is included.
        QCOMPARE(f->fin(), QDateTime(QDate(2030, 12, 24), QTime(23, 59, 59)));

        pulsarEnElFormulario(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(v->profundidad(), 1);
        const QJsonObject cuerpo = pedidos("PATCH").last().toObject().value("body").toObject();
        // A key that is not in the object reads as undefined, which is not equal to null. So this
        // checks that the cleared start was sent as an explicit null.
        QCOMPARE(cuerpo.value("startsAt"), QJsonValue());
        // 23:59:59 on 24 December in Bogotá is 04:59:59 of the 25th in UTC.
        QCOMPARE(cuerpo.value("endsAt").toString(), QStringLiteral("2030-12-25T04:59:59.000Z"));
    }

    // Every text typed survives a change of kind and of target; the preview follows what is typed.
    void switchingKeepsEveryText() {
        iniciarSesion(kGerente);
        abrir(1280, 800);
        abrirFormularioNuevo();
        CreatePromotionState *f = formulario();
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Churrasco de la casa"));
        v->escribir(QStringLiteral("campoValor"), QStringLiteral("20"));
        // The sign after the field follows the kind: a percent sign here and the symbol of the
        // currency once the fixed amount is chosen.
        QCOMPARE(v->enLaPagina(QStringLiteral("cajaValor"))->property("sufijo").toString(),
                 QStringLiteral("%"));
        pulsarEnElFormulario(QStringLiteral("plato:prod-churrasco"));
        QCOMPARE(v->texto(QStringLiteral("textoDeElegidos")), QStringLiteral("1 plato(s) elegido(s)"));
        // The dish costs 42000. Taking off 20 % leaves 33600, a saving of 8400.
        QTRY_COMPARE(v->texto(QStringLiteral("lineaDeVistaPrevia")),
                     "Churrasco: " + Money::format(42000) + " → " + Money::format(33600));
        QCOMPARE(v->texto(QStringLiteral("ahorroDeVistaPrevia")), "El cliente ahorra " + Money::format(8400));

        elegirSegmento("selectorDeTipo", 1);
        QTRY_COMPARE(v->enLaPagina(QStringLiteral("cajaValor"))->property("sufijo").toString(),
                     Money::simbolo());
        QCOMPARE(v->texto(QStringLiteral("campoValor")), QStringLiteral("20"));
        // The same "20" is now an amount, so 42000 becomes 41980. The text was kept and its
        // meaning changed with the kind.
        QTRY_COMPARE(v->texto(QStringLiteral("lineaDeVistaPrevia")),
                     "Churrasco: " + Money::format(42000) + " → " + Money::format(41980));
        elegirSegmento("selectorDeTipo", 2);
        QTRY_VERIFY(v->visible(QStringLiteral("filaLlevaPaga")));
        QVERIFY(!v->visible(QStringLiteral("cajaValor")));
        // The starting quantities of 2 and 1 apply: two dishes are 84000 and one is paid, 42000.
        // The saving is given for each group of two.
        QTRY_COMPARE(v->texto(QStringLiteral("lineaDeVistaPrevia")),
                     "Pidiendo 2 Churrasco: " + Money::format(84000) + " → " + Money::format(42000));
        QCOMPARE(v->texto(QStringLiteral("ahorroDeVistaPrevia")),
                 "El cliente ahorra " + Money::format(42000) + " por cada 2");
        elegirSegmento("selectorDeTipo", 0);
        QTRY_COMPARE(v->texto(QStringLiteral("campoValor")), QStringLiteral("20"));
        QCOMPARE(v->texto(QStringLiteral("campoNombre")), QStringLiteral("Churrasco de la casa"));

        // A second dish takes the preview away; a category keeps the dishes for later.
        pulsarEnElFormulario(QStringLiteral("plato:prod-ajiaco"));
        QTRY_VERIFY(!v->visible(QStringLiteral("vistaPrevia")));
        // Changing the target hides the dishes without emptying the choice. Both are still there,
        // in the order of the presses, when the target goes back.
        elegirSegmento("selectorDeObjetivo", 1);
        QTRY_VERIFY(v->visible(QStringLiteral("selectorDeCategoria")));
        QVERIFY(!v->visible(QStringLiteral("platos")));
        elegirSegmento("selectorDeObjetivo", 0);
        QTRY_VERIFY(v->visible(QStringLiteral("platos")));
        QCOMPARE(f->productosElegidos(), (QStringList{"prod-churrasco", "prod-ajiaco"}));
        // Pressing a chosen dish again takes it out. With one dish left there is a price to work
        // from, and the preview returns.
        pulsarEnElFormulario(QStringLiteral("plato:prod-ajiaco"));
        QTRY_VERIFY(v->visible(QStringLiteral("vistaPrevia")));

        QCOMPARE(v->texto(QStringLiteral("textoDeDias")),
                 QStringLiteral("Sin marcar ninguno, vale todos los días."));
        pulsarEnElFormulario(QStringLiteral("dia:5"));
        // The text under the days changes with the first one marked, from "every day" to a weekly
        // repetition.
        QTRY_COMPARE(v->texto(QStringLiteral("textoDeDias")),
                     QStringLiteral("Se repite cada semana esos días, para siempre."));
        QVERIFY(v->enLaPagina(QStringLiteral("dia:5"))->property("checked").toBool());
        todoTieneNombre();

        // Runs only when pictures are asked for. The text scale goes up to 1.3 for the picture and
        // back to 1 after it.
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerEscala(1.3);
            QQuickItem *desplazable = v->enLaPagina(QStringLiteral("desplazable"));
            desplazable->setProperty("contentY", 0);
            // Only for the picture: the page settles at its new size; nothing is asserted on the wait.
            QTest::qWait(100);
            // The preview in sight with the fields above it.
            QQuickItem *previa = v->enLaPagina(QStringLiteral("vistaPrevia"));
            // Measured after the wait, because the larger text moves everything on the page. As in
            // pulsarEnElFormulario(), the position is that within the content.
            const qreal y =
                previa->mapToItem(desplazable->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            // Puts the bottom of the preview 24 pixels above the bottom edge. With the preview at
            // 900, 120 high, in a view of 700, the content scrolls to 344; if all of it fits
            // already, it stays at 0.
            desplazable->setProperty("contentY",
                                     qMax(0.0, y + previa->height() + 24 - desplazable->height()));
            capturar(QStringLiteral("formulario-de-promocion-escala-1-3.png"));
            apariencia.ponerEscala(1.0);
        }
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output for it has to be included
// after the class, on the line that follows.
FOG_QTEST_MAIN(TestPromotionsScreens)
#include "tst_promotions_screens.moc"

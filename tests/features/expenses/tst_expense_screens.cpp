// The new expense form's state over the application's own holders against the fake back end (the
// bodies it sends, its checks, a retry after a time-out, a stored expense whose reload fails, the
// drawer switch and its late replies), and the payables page loaded offscreen as a person uses it:
// the summary and supplier groups of the demo branch, two instalments through the payment dialog and
// the void of one. With FOGONARO_CAPTURAS set to a folder it saves the payables page there.
#include "app/fogonaro_app.h"
#include "core/dias_de_gastos.h"
#include "core/fechas.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/reloj.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_colors.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/expenses/create_expense_state.h"
#include "features/expenses/cuentas_por_pagar_state.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/expenses_state.h"
#include "features/expenses/suppliers_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The forms, reloads and scripted expenses of these cases use this one branch, so the amounts
// expected on the pages are those of its demo data plus what the case itself records.
const QString kCentro = QStringLiteral("branch-centro");

// The host window for a page. abrirPantalla swaps the text "CuentasPorPagarScreen {}" for another
// page, so that text must stay exactly as written here, or the payables page would open in place
// of the one asked for. avisos() finds the snack bar by the objectName given below.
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
        initialItem: CuentasPorPagarScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// The top-level keys of a flat JSON body, in the order they were written.
QStringList clavesEnOrden(const QString &cuerpo) {
    // The order is read from the raw text because QJsonObject sorts its keys and would lose it. A
    // key counts when its opening quote comes straight after "{" or ",", so the body must be
    // compact JSON: {"amount":5,"taxes":1} gives amount, taxes. A quote inside a value is escaped
    // with a backslash and so does not match.
    QStringList out;
    static const QRegularExpression clave(QStringLiteral(R"re([{,]"(\w+)":)re"));
    for (auto it = clave.globalMatch(cuerpo); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Builds a cash session as the fake server would list it. The opening time goes out in UTC, while
// the label checked later is in local time, so the conversion back is exercised too.
QJsonObject sesion(const QString &id, const QString &status, const QDateTime &abierta) {
    return {{"id", id},
            {"openingAmount", 100000},
            {"status", status},
            {"openedAt", abierta.toUTC().toString(Qt::ISODateWithMs)}};
}
} // namespace

// The cases share the application's root, the fake back end b and the window v. alEmpezarCaso logs
// in, loads the catalogues and empties the request log; a case then scripts replies, drives a form
// or a page, and checks both what was sent and what is shown or stored. The private members are
// helpers and hooks; the slots below are the cases, with the _data ones supplying their rows.
class TestExpenseScreens : public PantallaSobreLaApp {
    Q_OBJECT

    ExpensesProvider &gastos() { return *root->get<ExpensesProvider>(); }
    // A form with the catalogues loaded and its category and description ready.
    std::unique_ptr<CreateExpenseState> formulario() {
        // Only the holders and the branch are set here. The category is left for the case to
        // choose, and the description is passed to guardar. The form works on the application's
        // own providers, so what it saves can be read back through gastos().
        auto f = std::make_unique<CreateExpenseState>();
        f->setExpenses(&gastos());
        f->setSuppliers(root->get<SuppliersProvider>());
        f->setCash(root->get<CashSessionProvider>());
        f->setBranchId(kCentro);
        return f;
    }
    // Reads the back end's request log, which alEmpezarCaso empties after its own loads, so a
    // count here covers only what the case caused. The two values are put into the query as they
    // are, so they must be plain text that needs no escaping.
    QJsonArray envios(const QString &metodo, const QString &camino) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(metodo, camino));
    }
    // With nothing sent this gives an empty string instead of calling last() on an empty array, so
    // a case that expected a body fails in its comparison.
    QString ultimoCuerpo() {
        const QJsonArray r = envios("POST", "/expenses");
        return r.isEmpty() ? QString() : r.last().toObject().value("rawBody").toString();
    }
    // Asks the server again instead of trusting the list in memory, so it shows what was really
    // stored. A failed load gives -1, which cannot be mistaken for "none stored". The load
    // replaces the provider's list and adds one more GET to the log, so call it after checking
    // either of them.
    int guardadosCon(const QString &descripcion) {
        const auto r = esperar(gastos().loadExpenses(kCentro));
        if (!r.ok()) return -1;
        return int(std::count_if(gastos().expenses().cbegin(), gastos().expenses().cend(),
                                 [&](const ExpenseModel &e) { return e.description() == descripcion; }));
    }
    // Does nothing unless the variable names a folder. A QVERIFY that fails in a helper leaves
    // only the helper: the case is marked as failed but its next steps still run.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        // An empty image means the window could not be grabbed. The folder must already exist,
        // since saving an image does not create it, and the format follows from the extension in
        // the name.
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // A missing or hidden item gives a marker no label would carry, so "not there" and "there but
    // empty" stay apart. Cases also use it to check that a button is absent. isVisible takes the
    // ancestors into account, so an item inside a hidden parent counts as absent.
    QString textoEn(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible() ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    // A control of a dialog, which lives in the overlay, not on the page.
    static QQuickItem *enDialogo(QObject *dialogo, const QString &nombre) {
        // Two searches, because in Qt Quick object ownership and visual nesting are separate
        // trees. findChild follows the first; if it finds nothing, the visual tree is walked from
        // the parent of the content item, one level up, so that items beside the content are
        // reached as well. A null dialog gives null.
        if (!dialogo) return nullptr;
        if (auto *i = dialogo->findChild<QQuickItem *>(nombre)) return i;
        auto *contenido = dialogo->property("contentItem").value<QQuickItem *>();
        return contenido && contenido->parentItem() ? VentanaQml::buscarItem(contenido->parentItem(), nombre)
                                                    : nullptr;
    }
    // Gives null while the dialog does not exist yet, so callers ask again inside QTRY_VERIFY.
    // They keep the result in a QPointer because a dialog may be destroyed when it closes.
    QObject *dialogoDeLaPagina(const char *nombre) const {
        return v->paginaActual()->findChild<QObject *>(QString::fromLatin1(nombre));
    }
    void abrirPantalla(const char *pantalla, int ancho, int alto) {
        // The new window takes the place of the one held before, so item pointers taken from the
        // earlier window must not be used after this call.
        v = std::make_unique<VentanaQml>();
        QByteArray qml(kVentana);
        // The replacement works on a copy, so the next case finds the template unchanged.
        qml.replace("CuentasPorPagarScreen {}", QByteArray(pantalla) + " {}");
        QVERIFY(v->abrir(qml, QStringLiteral("qrc:/tst_expense_screens/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
    }
    // The day groups top to bottom: "label | summary | ids".
    QStringList diasEnPantalla() const {
        // Walks the visual tree from the window's content, keeping the visible items named "dia:".
        // The search goes on below a group already found.
        QList<QQuickItem *> encontrados;
        std::function<void(QQuickItem *)> recorrer = [&](QQuickItem *item) {
            for (QQuickItem *hijo : item->childItems()) {
                if (hijo->objectName().startsWith(QLatin1String("dia:")) && hijo->isVisible())
                    encontrados << hijo;
                recorrer(hijo);
            }
        };
        recorrer(v->window->contentItem());
        // The order of childItems is not the order on screen, so the groups are sorted by their
        // height in the scene. Without this the "newest first" check would test the order of
        // creation instead of what a person sees.
        std::sort(encontrados.begin(), encontrados.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QStringList out;
        for (QQuickItem *dia : encontrados) {
            QList<QQuickItem *> filas;
            std::function<void(QQuickItem *)> buscarFilas = [&](QQuickItem *item) {
                for (QQuickItem *hijo : item->childItems()) {
                    if (hijo->objectName().startsWith(QLatin1String("gasto:")) && hijo->isVisible())
                        filas << hijo;
                    buscarFilas(hijo);
                }
            };
            // The same walk and sort inside one group, so the ids come out in the order the rows
            // are drawn.
            buscarFilas(dia);
            std::sort(filas.begin(), filas.end(), [](QQuickItem *a, QQuickItem *b) {
                return a->mapToScene({}).y() < b->mapToScene({}).y();
            });
            QStringList ids;
            // Drops the six characters of "gasto:", so "gasto:exp-demo-gas" becomes
            // "exp-demo-gas".
            for (QQuickItem *f : filas)
                ids << f->objectName().mid(6);
            // A group with only the gas bill reads as its label, then "1 gasto · $185.000", then
            // "exp-demo-gas", joined by " | ". Several ids in one group are separated by commas.
            out << VentanaQml::buscarItem(dia, "etiquetaDelDia")->property("text").toString() + " | " +
                       VentanaQml::buscarItem(dia, "resumenDelDia")->property("text").toString() + " | " +
                       ids.join(',');
        }
        return out;
    }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }

    void antesDeArrancar() override {
        // The zone is set before the application starts and tzset makes the C library read it
        // again, so local dates do not depend on the machine. Bogotá is at UTC-5 without daylight
        // saving: midnight there is 05:00 UTC, and adding days never shifts the hour.
        qputenv("TZ", "America/Bogota");
        tzset();
    }
    void alEmpezarCaso() override {
        // The clock and the time limits are set again because cases change them: one fixes the
        // time and another lowers the limit to 2 seconds.
        reloj::fijar({});
        root->api().setTimeLimits(8s, 60s);
        entrar(kGerente);
        // The catalogues are loaded with a wait, so a form built right after this already finds
        // its categories and suppliers.
        QVERIFY(esperar(gastos().loadCategories()).ok());
        QVERIFY(esperar(root->get<SuppliersProvider>()->loadSuppliers()).ok());
        // This comes last, so the requests made by the login and the two loads do not enter the
        // counts of the case.
        b.clearRequests();
    }
    void alTerminarCaso() override {
        // The clock and the number of decimals are shared by the whole process. Left as a case set
        // them, they would change how the next one reads dates and amounts.
        reloj::fijar({});
        Money::restablecer();
    }
    void alTerminar() override { reloj::fijar({}); }

private slots:
    // What the form sends follows the choice made at save time: an owed expense names no method and
    // no drawer, a paid one no due date; the date is the opening moment unless a day was picked.
    void theBodyFollowsTheChoice_data() {
        // "pasos" is a comma-separated script that theBodyFollowsTheChoice plays on the form.
        // "claves" is the exact list of keys in the order sent, so both an extra key and a missing
        // one fail the row.
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<QString>("fecha"); // "abierta" or "medianoche"
        // The widest body of a paid expense. A supplier and the optional texts add their keys, and
        // there is neither aCredito nor venceEl.
        QTest::newRow("paid by card, all optional texts")
            << "metodo=CARD,proveedor,textos"
            << QStringList{"clientRequestId", "branchId",      "categoryId",  "supplierId",
                           "description",     "amount",        "expenseDate", "receiptNumber",
                           "invoiceNumber",   "paymentMethod", "subtotal",    "taxes",
                           "paidFromCash"}
            << "abierta";
        // A method and a session are chosen first and credit afterwards. Neither paymentMethod nor
        // cashSessionId may appear, although both had been set on the form.
        QTest::newRow("owed after choosing a method and a drawer's session")
            << "metodo=CASH,sesion,credito"
            << QStringList{"clientRequestId", "aCredito", "branchId",    "categoryId",
                           "description",     "amount",   "expenseDate", "paidFromCash"}
            << "abierta";
        // With a due date, venceEl comes straight after aCredito; a later case looks for that pair
        // as one piece of text.
        QTest::newRow("owed with a due date and a supplier")
            << "credito,vence,proveedor"
            << QStringList{"clientRequestId", "aCredito",    "venceEl", "branchId",    "categoryId",
                           "supplierId",      "description", "amount",  "expenseDate", "paidFromCash"}
            << "abierta";
        // Going back to paid must leave out both aCredito and the due date chosen in between. No
        // method was chosen, so paymentMethod is missing as well.
        QTest::newRow("a due date, then back to paid")
            << "credito,vence,pagado"
            << QStringList{"clientRequestId", "branchId",    "categoryId",  "description",
                           "amount",          "expenseDate", "paidFromCash"}
            << "abierta";
        // The day picked is the one the form opened on, and still the date sent is its midnight,
        // not 15:42. This tells "picked today" from "picked nothing".
        QTest::newRow("today picked as the expense's day")
            << "hoy" << QStringList{"clientRequestId", "branchId",    "categoryId",  "description",
                                    "amount",          "expenseDate", "paidFromCash"}
            << "medianoche";
    }
    void theBodyFollowsTheChoice() {
        QFETCH(QString, pasos);
        QFETCH(QStringList, claves);
        QFETCH(QString, fecha);
        // An hour with seconds and milliseconds, so a date cut to the day or the minute would not
        // match the expected instant.
        const QDateTime abierta(QDate::currentDate(), QTime(15, 42, 7, 250));
        // The clock is fixed before the form is built, because the form's default date is the
        // moment it opens. Fixed later, the date sent would be the real time.
        reloj::fijar([abierta] { return abierta; });
        auto f = formulario();
        f->setCategoryId(QStringLiteral("expcat-insumos"));
        QString recibo, factura, subtotal, impuestos;
        for (const QString &paso : pasos.split(',')) {
            // The steps run in the order written, which matters in rows such as
            // "credito,vence,pagado". The seven characters of "metodo=" are dropped, so
            // "metodo=CARD" sets CARD.
            if (paso.startsWith("metodo=")) f->setPaymentMethod(paso.mid(7));
            if (paso == "sesion") f->setCashSessionId(QStringLiteral("caja-que-no-sale"));
            if (paso == "credito") f->setACredito(true);
            if (paso == "pagado") f->setACredito(false);
            if (paso == "proveedor") f->setSupplierId(QStringLiteral("sup-carnes"));
            // The due date is given with an hour, 15:42, but the check below expects the start of
            // that day: the form must keep only the date.
            if (paso == "vence") f->elegirVencimiento(abierta.addDays(8));
            if (paso == "hoy") f->elegirFecha(abierta);
            // The receipt number has spaces around it to show that they are trimmed. The parts
            // agree with the total: 84.034 + 15.966 = 100.000.
            if (paso == "textos") {
                recibo = " R-1 ";
                factura = "F-2";
                subtotal = "84.034";
                impuestos = "15.966";
            }
        }
        // The spy is made before saving, so the signal cannot be missed.
        QSignalSpy guardado(f.get(), &CreateExpenseState::guardado);
        f->guardar(QStringLiteral("  Tomates  "), QStringLiteral("100.000"), recibo, factura, subtotal,
                   impuestos);
        // The save only starts here: the form is busy when guardar returns, and the result comes
        // later through the event loop. That is why the next line waits.
        QVERIFY(f->ocupado());
        QTRY_COMPARE(guardado.size(), 1);
        QCOMPARE(f->error(), QString());
        const QString cuerpo = ultimoCuerpo();
        QCOMPARE(clavesEnOrden(cuerpo), claves);
        const QJsonObject o = QJsonDocument::fromJson(cuerpo.toUtf8()).object();
        // The id in the body must be the form's own, since a retry is recognised by it.
        QCOMPARE(o.value("clientRequestId").toString(), f->requestId());
        QCOMPARE(o.value("description").toString(), QStringLiteral("Tomates"));
        QCOMPARE(o.value("amount").toDouble(), 100000.0);
        QCOMPARE(o.value("paidFromCash").toBool(), false);
        // The expected text is built with the same conversion the application uses. Without a
        // picked day it is 15:42:07.250 local time; with one it is 00:00 local, that is 05:00 UTC.
        QCOMPARE(o.value("expenseDate").toString(),
                 instanteParaElServidor(fecha == "abierta" ? abierta : abierta.date().startOfDay()));
        if (o.contains("venceEl"))
            QCOMPARE(o.value("venceEl").toString(),
                     instanteParaElServidor(abierta.addDays(8).date().startOfDay()));
        if (o.contains("receiptNumber")) {
            QCOMPARE(o.value("receiptNumber").toString(), QStringLiteral("R-1"));
            QCOMPARE(o.value("subtotal").toDouble(), 84034.0);
            QCOMPARE(o.value("taxes").toDouble(), 15966.0);
        }
        // Read back from the server, not from the form. The rows all store the same description,
        // so a count of 1 also needs the stored data to start afresh for each row.
        QCOMPARE(guardadosCon(QStringLiteral("Tomates")), 1);
    }

    // The four checks in their order; none sends anything.
    void theChecksStopTheSave_data() {
        // Each row breaks one check and passes the ones before it. Several also break a later one,
        // so the message shows which check runs first.
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("deCaja");
        QTest::addColumn<QString>("mensaje");
        // Nothing is filled in and the drawer has no session, yet only the category is asked for.
        QTest::newRow("no category, nothing else either") << ""
                                                          << ""
                                                          << "" << true << "Elige la categoría.";
        // The total "abc" is wrong too, but the description is checked before it. Spaces alone
        // count as blank.
        QTest::newRow("a blank description") << "expcat-insumos"
                                             << "   "
                                             << "abc" << true << "Escribe la descripción.";
        // Here the drawer is on with no session chosen, and the total is still the one reported.
        QTest::newRow("a total of 0") << "expcat-insumos"
                                      << "Hielo"
                                      << "0" << true << "Escribe el total.";
        QTest::newRow("a total that is no number") << "expcat-insumos"
                                                   << "Hielo"
                                                   << "abc" << false << "Escribe el total.";
        // "3.000" is a valid total, three thousand, so only the drawer check is left to stop the
        // save.
        QTest::newRow("from a drawer, none chosen") << "expcat-insumos"
                                                    << "Hielo"
                                                    << "3.000" << true << "Elige de qué caja salió la plata.";
    }
    void theChecksStopTheSave() {
        QFETCH(QString, categoria);
        QFETCH(QString, descripcion);
        QFETCH(QString, total);
        QFETCH(bool, deCaja);
        QFETCH(QString, mensaje);
        // No drawer is open: switching on chooses none.
        b.script({{"method", "GET"}, {"path", "/cash-sessions"}, {"body", QJsonArray{}}});
        auto f = formulario();
        f->setCategoryId(categoria);
        if (deCaja) {
            // This waits for the request to be logged, not for its reply. That is enough here:
            // with an empty list there is no session to choose, before or after the reply.
            f->togglePaidFromCash(true);
            QTRY_COMPARE(envios("GET", "/cash-sessions").size(), 1);
        }
        QSignalSpy guardado(f.get(), &CreateExpenseState::guardado);
        // Filling in the subtotal does not make up for the total.
        f->guardar(descripcion, total, {}, {}, QStringLiteral("5.000"), {});
        // Read without waiting: the checks run inside guardar, so the message is there when it
        // returns, and the form never becomes busy.
        QCOMPARE(f->error(), mensaje);
        QVERIFY(!f->ocupado());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/expenses/categories"))).ok());
        // Meaningful only after the round trip above: checked right after guardar, a request still
        // on its way would not have been seen.
        QCOMPARE(guardado.size(), 0);
        QCOMPARE(envios("POST", "/expenses").size(), 0);
        // Changing the paid/owed choice clears the message.
        f->setACredito(true);
        QCOMPARE(f->error(), QString());
    }

    // The subtotal and taxes fill the total as typed input; with neither, the total keeps what it has.
    void theTotalFollowsSubtotalAndTaxes_data() {
        // The number of decimals belongs to the row because it decides both how the typed text is
        // read and how the total is written.
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("impuestos");
        QTest::addColumn<QString>("total");
        QTest::newRow("subtotal alone") << 0 << "100.000"
                                        << ""
                                        << "100.000";
        QTest::newRow("with taxes") << 0 << "100.000"
                                    << "19.000"
                                    << "119.000";
        // An empty result means "leave the total alone", so a total typed by hand is not wiped
        // when both parts are cleared.
        QTest::newRow("both cleared keeps the total") << 0 << ""
                                                      << ""
                                                      << "";
        // The point groups thousands and the comma marks decimals: 1.000,25 + 234,25 gives
        // 1.234,50, with the last zero kept.
        QTest::newRow("two decimals") << 2 << "1.000,25"
                                      << "234,25"
                                      << "1.234,50";
        // As binary fractions 0.1 + 0.2 is slightly more than 0.3. The text must still be exactly
        // "0,30".
        QTest::newRow("cents do not drift") << 2 << "0,1"
                                            << "0,2"
                                            << "0,30";
    }
    void theTotalFollowsSubtotalAndTaxes() {
        QFETCH(int, decimales);
        QFETCH(QString, subtotal);
        QFETCH(QString, impuestos);
        QFETCH(QString, total);
        // Changes the setting for the whole process; alTerminarCaso puts it back. The function
        // under test is static, so no form is needed.
        Money::setDecimales(decimales);
        QCOMPARE(CreateExpenseState::totalRecalculado(subtotal, impuestos), total);
    }

    // A time-out, then "Guardar" again: the same request id, one expense on the server.
    void aRetryAfterATimeOutRecordsOnce() {
        // The QTRY macros wait five seconds by default, so the usual limit of 8 seconds would
        // outlast them before the client gave up.
        root->api().setTimeLimits(2s, 60s);
        // The expense is stored at once; its reply waits until the client has given up.
        const QString retenida = b.script({{"method", "POST"},
                                           {"path", "/expenses"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        auto f = formulario();
        f->setCategoryId(QStringLiteral("expcat-mantenimiento"));
        QSignalSpy guardado(f.get(), &CreateExpenseState::guardado);
        f->guardar(QStringLiteral("Plomero"), QStringLiteral("45.000"), {}, {}, {}, {});
        // A held reply shows that the request reached the server. Only then does waiting for the
        // client to give up reproduce "stored but never confirmed".
        QTRY_COMPARE(b.held(retenida), 1);
        QTRY_VERIFY(!f->ocupado());
        QCOMPARE(f->error(), QStringLiteral("Tiempo de espera agotado"));
        // No signal, so the form stays open and the person can press again.
        QCOMPARE(guardado.size(), 0);
        // The late reply is let go before the retry, when nobody is waiting for it any more.
        // release gives the number of replies it let go.
        QCOMPARE(b.release(retenida), 1);
        root->api().setTimeLimits(8s, 60s);
        // It has to be the same form: the request id belongs to it, and a new form would not show
        // that the id is kept.
        f->guardar(QStringLiteral("Plomero"), QStringLiteral("45.000"), {}, {}, {}, {});
        QTRY_COMPARE(guardado.size(), 1);
        const QJsonArray enviados = envios("POST", "/expenses");
        // At least two, not exactly two, because what matters is not how often it was sent but
        // that the set of ids below holds a single one.
        QVERIFY(enviados.size() >= 2);
        QSet<QString> ids;
        for (const QJsonValue &e : enviados)
            ids << QJsonDocument::fromJson(e.toObject().value("rawBody").toString().toUtf8())
                       .object()
                       .value("clientRequestId")
                       .toString();
        QCOMPARE(ids, QSet<QString>{f->requestId()});
        // The server has seen the expense at least twice and keeps one, matched by its request id.
        QCOMPARE(guardadosCon(QStringLiteral("Plomero")), 1);
    }

    // Recorded, but the list could not be read after it: the form closes (a second press would record
    // it again) and the list keeps the reason.
    void aStoredExpenseClosesTheFormEvenWhenTheReloadFails() {
        // Only one GET fails, the reload that follows the save. The later read in guardadosCon
        // therefore gets the server's real list.
        b.script({{"method", "GET"},
                  {"path", "/expenses"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor ocupado"}}}});
        auto f = formulario();
        f->setCategoryId(QStringLiteral("expcat-servicios"));
        QSignalSpy guardado(f.get(), &CreateExpenseState::guardado);
        f->guardar(QStringLiteral("Factura del agua"), QStringLiteral("62.000"), {}, {}, {}, {});
        QTRY_COMPARE(guardado.size(), 1);
        // The failure goes to the provider and not to the form, whose own work succeeded. The
        // provider's reason is read before guardadosCon, which loads the list again through that
        // same provider.
        QCOMPARE(f->error(), QString());
        QVERIFY(!f->ocupado());
        QCOMPARE(gastos().errorDeGastos(), QStringLiteral("Servidor ocupado"));
        QCOMPARE(envios("POST", "/expenses").size(), 1);
        QCOMPARE(guardadosCon(QStringLiteral("Factura del agua")), 1);
    }

    // "Salió de caja": each switch-on asks for the recent sessions and chooses the first open one
    // unless one is chosen; a reply that comes after the switch went off chooses nothing, and an
    // expense not from a drawer names none.
    void theDrawerSwitchChoosesTheOpenSession_data() {
        // "pasos" is played in order, "elegida" is the session chosen at the end, and "pedidos" is
        // how many times the sessions were asked for.
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("on chooses the open one") << "on"
                                                 << "abierta" << 1;
        QTest::newRow("off and on again asks again and chooses it again") << "on,off,on"
                                                                          << "abierta" << 2;
        // The second "on" comes without an "off" between. It asks again, but the reply must not
        // replace cerrada-1 with the open session.
        QTest::newRow("a chosen session stays chosen") << "on,elegir,on"
                                                       << "cerrada-1" << 2;
        QTest::newRow("off before the reply chooses nothing") << "lenta,on,off"
                                                              << "" << 1;
        // The first reply is held until the steps are over, so it arrives after the second one.
        // The choice made from the second must stand.
        QTest::newRow("a slow reply then a quick one: the quick one's choice") << "lenta,on,off,on"
                                                                               << "abierta" << 2;
    }
    void theDrawerSwitchChoosesTheOpenSession() {
        QFETCH(QString, pasos);
        QFETCH(QString, elegida);
        QFETCH(int, pedidos);
        const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
        // The open session sits in the middle, so a form that simply took the first of the list
        // would choose cerrada-1 and fail.
        const QJsonArray lista{sesion("cerrada-1", "CLOSED", ayer.addDays(-1)),
                               sesion("abierta", "OPEN", ayer),
                               sesion("cerrada-2", "CLOSED", ayer.addDays(-2))};
        auto f = formulario();
        QString lenta;
        for (const QString &paso : pasos.split(',')) {
            // Counted before the step, so an "on" waits for its own request and not for an earlier
            // one.
            const int antes = int(envios("GET", "/cash-sessions").size());
            if (paso == "lenta") {
                // The first ask's reply waits until every step is done.
                lenta = b.script({{"method", "GET"},
                                  {"path", "/cash-sessions"},
                                  {"times", 1},
                                  {"hold", true},
                                  {"body", lista}});
                // Answers the asks that come after the held one. Without it the second "on" of the
                // last row would not get this list.
                b.script({{"method", "GET"}, {"path", "/cash-sessions"}, {"body", lista}});
            } else if (paso == "on") {
                if (!pasos.contains("lenta"))
                    b.script({{"method", "GET"}, {"path", "/cash-sessions"}, {"times", 1}, {"body", lista}});
                f->togglePaidFromCash(true);
                QTRY_COMPARE(envios("GET", "/cash-sessions").size(), antes + 1);
                // In the quick rows the choice must have arrived before the next step, or an "off"
                // could overtake the reply and test something else. In the slow rows the reply is
                // held, so waiting here would run out of time.
                if (!pasos.contains("lenta")) QTRY_VERIFY(!f->cashSessionId().isEmpty());
            } else if (paso == "off") {
                f->togglePaidFromCash(false);
                // Checked without waiting: switching off clears the session at once, before any
                // reply.
                QCOMPARE(f->cashSessionId(), QString());
            } else if (paso == "elegir") {
                f->setCashSessionId(QStringLiteral("cerrada-1"));
            }
        }
        if (!lenta.isEmpty()) {
            // Held means that the request has arrived. Releasing earlier could find nothing to let
            // go.
            QTRY_COMPARE(b.held(lenta), 1);
            QCOMPARE(b.release(lenta), 1);
        }
        // A later round trip through the same client comes back after every reply asked before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/expenses/categories"))).ok());
        // When no session is expected this passes at the first look, so it is the round trip above
        // that gives a late reply the chance to do harm before the check.
        QTRY_COMPARE(f->cashSessionId(), elegida);
        QCOMPARE(int(envios("GET", "/cash-sessions").size()), pedidos);
        if (!elegida.isEmpty()) {
            // The sessions keep the server's order, so the open one is at index 1. Its label has
            // the local date and hour, although the server sent UTC.
            QCOMPARE(f->sesiones().size(), 3);
            QCOMPARE(f->sesiones().at(1).value<OpcionDeGasto>().nombre,
                     "Caja abierta · " + ayer.date().toString("yyyy-MM-dd") + " " + ayer.toString("HH:mm"));
        }
        // Saved off the drawer after all: no session is sent.
        f->togglePaidFromCash(false);
        f->setCategoryId(QStringLiteral("expcat-insumos"));
        QSignalSpy guardado(f.get(), &CreateExpenseState::guardado);
        f->guardar(QStringLiteral("Hielo"), QStringLiteral("3.000"), {}, {}, {}, {});
        QTRY_COMPARE(guardado.size(), 1);
        QVERIFY(!ultimoCuerpo().contains("cashSessionId"));
    }

    // The demo branch's payables as the page shows them, then two instalments through the dialog and
    // the void of one, as a person does it.
    void thePayablesPageRegistersAndVoidsPayments() {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_expense_screens/Ventana.qml"),
                         {{QStringLiteral("width"), 720}, {QStringLiteral("height"), 900}}, true));
        // The page asks by itself when it opens. The request is awaited first, since "not loading"
        // is also true before the load begins.
        QTRY_VERIFY(envios("GET", "/cuentas-por-pagar").size() >= 1);
        QTRY_VERIFY(!gastos().cargandoCuentas());
        // The total is 300.000 still owed for the meat plus 250.000 for the fruit and vegetables,
        // one account with each supplier.
        QTRY_COMPARE(v->texto("tituloDelResumen"), QStringLiteral("Debes $550.000"));
        QCOMPARE(v->texto("detalleDelResumen"), QStringLiteral("2 cuentas con 2 proveedores"));
        QCOMPARE(v->texto("vencidoDelResumen"), QStringLiteral("Vencido: $300.000 en 1 cuenta"));
        QQuickItem *carnes = v->enLaPagina("cuenta:exp-demo-carnes");
        QQuickItem *fruver = v->enLaPagina("cuenta:exp-demo-fruver");
        QVERIFY(carnes && fruver);
        QCOMPARE(textoEn(carnes, "estado"), QStringLiteral("Venció hace 5 días"));
        QCOMPARE(textoEn(carnes, "monto"), QStringLiteral("$300.000"));
        // The original amount appears only when part has been paid: 480.000 less 180.000 leaves
        // 300.000. Nothing has been paid on the other account, so it has no such text.
        QCOMPARE(textoEn(carnes, "deMonto"), QStringLiteral("de $480.000"));
        QCOMPARE(textoEn(fruver, "deMonto"), QStringLiteral("<no está>"));
        // The larger debt first.
        QVERIFY(carnes->mapToScene({}).y() < fruver->mapToScene({}).y());
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerEscala(1.3);
            capturar(QStringLiteral("cuentas-por-pagar-vencida-escala-1.3.png"));
            // Back to normal size before going on, so the presses below work on the same layout
            // whether or not pictures are taken.
            apariencia.ponerEscala(1.0);
            // Only after a picture: the text settles back to its size; nothing is asserted on the wait.
            QTest::qWait(200);
        }

        // Two instalments against the fruit and vegetables: 100.000 by transfer, the rest in cash.
        for (const QString &monto : {QStringLiteral("100.000"), QString()}) {
            // The row is looked up again in each round, because the list is reloaded after a
            // payment and a pointer from before may not survive it.
            v->pulsar(VentanaQml::buscarItem(v->enLaPagina("cuenta:exp-demo-fruver"), "botonRegistrarPago"));
            QPointer<QObject> dialogo;
            // The dialog is assigned inside the condition, so each attempt searches again until it
            // exists and has finished opening.
            QTRY_VERIFY((dialogo = dialogoDeLaPagina("dialogoDePago")) &&
                        dialogo->property("opened").toBool());
            QObject *estado = dialogo->property("estado").value<QObject *>();
            QQuickItem *campo = enDialogo(dialogo, "campoMonto");
            QVERIFY(campo);
            if (!monto.isEmpty()) {
                // The field already holds the proposed balance; without emptying it, the typed
                // digits would be added to that text.
                campo->setProperty("text", QString());
                campo->forceActiveFocus();
                v->teclear(monto);
                QCOMPARE(campo->property("text").toString(), monto);
            } else {
                // The balance proposed is the rest, and cash turns the drawer on.
                QCOMPARE(campo->property("text").toString(), QStringLiteral("150.000"));
                estado->setProperty("metodo", QStringLiteral("CASH"));
                QVERIFY(estado->property("deLaCaja").toBool());
                estado->setProperty("deLaCaja", false);
            }
            v->pulsar(enDialogo(dialogo, "botonRegistrar"));
            // The QPointer turns null when the dialog is destroyed, so this waits for it to be
            // gone and not merely hidden.
            QTRY_VERIFY(!dialogo);
            QTRY_COMPARE(avisos()->property("texto").toString(), QStringLiteral("Pago registrado"));
        }
        // 550.000 less the two payments, 100.000 + 150.000, leaves only the meat.
        QTRY_COMPARE(v->texto("tituloDelResumen"), QStringLiteral("Debes $300.000"));
        const QJsonArray abonos = envios("POST", "/expenses/exp-demo-fruver/abonos");
        QCOMPARE(abonos.size(), 2);
        const QJsonObject segundo =
            QJsonDocument::fromJson(abonos.at(1).toObject().value("rawBody").toString().toUtf8()).object();
        QCOMPARE(segundo.value("amount").toDouble(), 150000.0);
        QCOMPARE(segundo.value("paymentMethod").toString(), QStringLiteral("CASH"));
        QCOMPARE(segundo.value("paidFromCash").toBool(), false);
        // Two payments need two ids. With the same one, the second could be taken for a retry of
        // the first.
        QVERIFY(segundo.value("clientRequestId").toString() !=
                QJsonDocument::fromJson(abonos.at(0).toObject().value("rawBody").toString().toUtf8())
                    .object()
                    .value("clientRequestId")
                    .toString());

        // Settled, it leaves the list until settled ones are shown; then it reads "Pagada".
        QTRY_VERIFY(!v->enLaPagina("cuenta:exp-demo-fruver"));
        v->pulsar("chipVerPagadas");
        QTRY_VERIFY(v->enLaPagina("cuenta:exp-demo-fruver"));
        // Fetched again, since the row seen before it was settled has left the list. Once paid,
        // the amount shown is the whole 250.000 and payments can no longer be added.
        fruver = v->enLaPagina("cuenta:exp-demo-fruver");
        QCOMPARE(textoEn(fruver, "estado"), QStringLiteral("Pagada"));
        QCOMPARE(textoEn(fruver, "monto"), QStringLiteral("$250.000"));
        QCOMPARE(textoEn(fruver, "botonRegistrarPago"), QStringLiteral("<no está>"));

        // The first instalment voided: it owes 100.000 again and the line is struck through.
        const auto cuentas = gastos().cuentasPorPagar();
        const auto cuenta = std::find_if(cuentas.cbegin(), cuentas.cend(),
                                         [](const CuentaPorPagar &c) { return c.id() == "exp-demo-fruver"; });
        QVERIFY(cuenta != cuentas.cend() && cuenta->abonos().size() == 2);
        // The id is kept in its own variable because it names the row and its void button, both
        // before and after the void.
        const QString primero = cuenta->abonos().first().id();
        v->pulsar(VentanaQml::buscarItem(VentanaQml::buscarItem(fruver, "abono:" + primero), "botonAnular"));
        QPointer<QObject> confirmar;
        QTRY_VERIFY((confirmar = dialogoDeLaPagina("confirmarAnulacion")) &&
                    confirmar->property("opened").toBool());
        QCOMPARE(confirmar->property("titulo").toString(), QStringLiteral("¿Anular el pago de $100.000?"));
        v->pulsar(enDialogo(confirmar, "aceptar"));
        // This dialog is hidden, not destroyed, so its visibility is checked; the payment dialog
        // above is awaited through its QPointer instead.
        QTRY_VERIFY(!confirmar->property("visible").toBool());
        // Only the 100.000 comes back to the debt: 300.000 + 100.000. The payment of 150.000 still
        // stands.
        QTRY_COMPARE(v->texto("tituloDelResumen"), QStringLiteral("Debes $400.000"));
        fruver = v->enLaPagina("cuenta:exp-demo-fruver");
        QTRY_VERIFY(textoEn(VentanaQml::buscarItem(fruver, "abono:" + primero), "textoDelAbono")
                        .startsWith("Anulado: Pagó $100.000 el "));
        QCOMPARE(textoEn(VentanaQml::buscarItem(fruver, "abono:" + primero), "botonAnular"),
                 QStringLiteral("<no está>"));
        // "cuentas::" still reaches the namespace although a local variable has the same name,
        // because only namespaces and types are considered before "::". The account is the copy
        // taken before the void, and its term must match what the page shows now.
        const QString vence = cuentas::plazo(*cuenta, QDate::currentDate());
        QVERIFY2(vence.startsWith("Vence el ") && vence.endsWith(" (en 10 días)"), qPrintable(vence));
        QCOMPARE(textoEn(fruver, "estado"), vence);
        QVERIFY(esperar(gastos().cargarCuentasPorPagar(kCentro, false)).ok());
    }

    // "Registrar una compra a crédito" opens the form over the payables; a credit purchase with a due
    // date recorded there shows up among them when the form closes.
    void aCreditPurchaseFromThePayablesPage() {
        abrirPantalla("CuentasPorPagarScreen", 720, 900);
        QTRY_COMPARE(v->texto("tituloDelResumen"), QStringLiteral("Debes $550.000"));
        v->pulsar("botonNuevaCompra");
        // Depth 2 means that the form lies over the payables page. The wait for quiet lets the
        // transition end, so that nothing is pressed on a moving page.
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("createExpenseScreen"));
        QObject *estado = v->paginaActual()->property("estado").value<QObject *>();
        QTRY_VERIFY(estado->property("categorias").toList().size() >= 4);
        QTRY_VERIFY(estado->property("proveedores").toList().size() >= 3);
        // It opens on "Sí, ya se pagó": the supplier is optional and the due date hidden.
        QCOMPARE(v->enLaPagina("selectorDeProveedor")->property("displayText").toString(),
                 QStringLiteral("Proveedor (opcional)"));
        QVERIFY(!v->visible("filaVence"));
        // The category and supplier are set on the state directly; the texts are written into
        // their fields, because the total is recalculated from that input.
        estado->setProperty("categoryId", QStringLiteral("expcat-insumos"));
        estado->setProperty("supplierId", QStringLiteral("sup-lacteos"));
        v->escribir("campoDescripcion", QStringLiteral("Leche y yogur"));
        v->escribir("campoSubtotal", QStringLiteral("70.000"));
        v->escribir("campoImpuestos", QStringLiteral("13.300"));
        // 70.000 + 13.300, filled in without touching the total field.
        QCOMPARE(v->texto("campoTotal"), QStringLiteral("83.300"));
        // Filled, the form still says what each value is.
        for (const char *campo : {"campoDescripcion", "campoSubtotal", "campoImpuestos", "campoTotal"}) {
            const QString falta =
                nombres_accesibles::faltaLaEtiqueta(v->enLaPagina(QString::fromLatin1(campo)));
            QVERIFY2(falta.isEmpty(), qPrintable(falta));
        }
        // The second segment is the owed choice. It swaps the fields: the due date appears and the
        // payment method goes away.
        v->pulsar(VentanaQml::buscarItem(v->enLaPagina("eleccionDePago"), "segmento1"));
        QTRY_VERIFY(v->visible("filaVence"));
        QCOMPARE(v->texto("textoVence"), QStringLiteral("Sin fecha"));
        QVERIFY(!v->visible("selectorDeFormaDePago"));
        v->pulsar("filaVence");
        QObject *selector = v->paginaActual()->findChild<QObject *>(QStringLiteral("selectorDeVencimiento"));
        QVERIFY(selector);
        QTRY_VERIFY(selector->property("opened").toBool());
        // Accepted without choosing a day, so the date kept is the one the selector proposes,
        // eight days from today.
        QMetaObject::invokeMethod(selector, "accept");
        QTRY_VERIFY(!selector->property("visible").toBool());
        const QDate vence = QDate::currentDate().addDays(8);
        QCOMPARE(v->texto("textoVence"), vence.toString("yyyy-MM-dd"));
        QVERIFY(v->visible("botonQuitarFecha"));
        capturar(QStringLiteral("nuevo-gasto-a-credito.png"));
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerTema(QStringLiteral("oscuro"));
            capturar(QStringLiteral("nuevo-gasto-a-credito-oscuro.png"));
            apariencia.ponerTema(QStringLiteral("claro"));
        }
        v->pulsar("botonGuardar");
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(v->quieto());
        // The payables reload when the form closes.
        QTRY_COMPARE(v->texto("tituloDelResumen"), QStringLiteral("Debes $633.300"));
        const QString cuerpo = ultimoCuerpo();
        // Compared as text on purpose: it fixes that venceEl follows aCredito directly and that no
        // payment method is sent, which the parsed object would not show in order.
        QVERIFY2(cuerpo.contains("\"aCredito\":true,\"venceEl\":\"") &&
                     cuerpo.contains("\"supplierId\":\"sup-lacteos\"") &&
                     cuerpo.contains("\"amount\":83300,") && !cuerpo.contains("paymentMethod"),
                 qPrintable(cuerpo));
        QQuickItem *grupo = v->enLaPagina(QStringLiteral("grupo:Lácteos San Pedro"));
        QVERIFY(grupo);
        QCOMPARE(textoEn(grupo, "totalDelGrupo"), QStringLiteral("$83.300"));
        QCOMPARE(textoEn(grupo, "estado"), QStringLiteral("Vence el ") +
                                               cuentas::dia(vence.startOfDay(), QDate::currentDate()) +
                                               QStringLiteral(" (en 8 días)"));
    }

    // The demo branch's expenses by day, newest first, then a category filter and "Hoy" as chips; the
    // chips' crosses take the filters off again. Voiding takes an expense out of the list.
    void theExpenseListGoesByDayUnderItsFilters() {
        // One of today, so the first group is "Hoy".
        NuevoGasto hoy;
        // Recorded through the provider, without a form, so the case sets its own request id. The
        // server gives the expense its id, so the check below reads it from the provider.
        hoy.branchId = kCentro;
        hoy.categoryId = QStringLiteral("expcat-insumos");
        hoy.clientRequestId = QStringLiteral("crid-hielo-de-hoy");
        hoy.amount = 12000;
        hoy.description = QStringLiteral("Hielo");
        hoy.expenseDate = QDateTime::currentDateTime().addSecs(-60);
        QVERIFY(esperar(gastos().createExpense(hoy)).ok());
        abrirPantalla("ExpensesScreen", 420, 820);
        QTRY_VERIFY(!gastos().isLoading() && !gastos().expenses().isEmpty());
        const QDateTime ahora = QDateTime::currentDateTime();
        // The expected headings are made with the application's own dayLabel, counting days back
        // from now, so the case holds on any date. The "Hoy · " check below is written out by hand
        // because of that.
        const auto dia = [&](int dias) { return dayLabel(ahora.addDays(-dias), ahora); };
        QTRY_COMPARE(diasEnPantalla(),
                     (QStringList{dia(0) + " | 1 gasto · $12.000 | " + gastos().expenses().first().id(),
                                  dia(2) + " | 1 gasto · $250.000 | exp-demo-fruver",
                                  dia(3) + " | 1 gasto · $185.000 | exp-demo-gas",
                                  dia(9) + " | 1 gasto · $90.000 | exp-demo-lacteos",
                                  dia(20) + " | 1 gasto · $480.000 | exp-demo-carnes"}));
        QVERIFY(diasEnPantalla().first().startsWith("Hoy · "));
        QCOMPARE(v->texto("conteo"), QStringLiteral("5 gastos"));
        // 12.000 + 250.000 + 185.000 + 90.000 + 480.000.
        QCOMPARE(v->texto("total"), QStringLiteral("Total $1.017.000"));
        QCOMPARE(textoEn(v->enLaPagina("gasto:exp-demo-carnes"), "detalle"),
                 QStringLiteral("Compra de insumos · Carnes El Llano · Se deben $300.000"));

        // Category through its dialog: the chip replaces the button and the list narrows.
        QTRY_VERIFY(!gastos().categories().isEmpty());
        v->pulsar("botonCategoria");
        QPointer<QObject> dialogo;
        QTRY_VERIFY((dialogo = dialogoDeLaPagina("dialogoDeCategoria")) &&
                    dialogo->property("opened").toBool());
        v->pulsar(enDialogo(dialogo, "categoria:expcat-servicios"));
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        QTRY_COMPARE(v->texto("chipDeCategoria"), QStringLiteral("Servicios públicos"));
        QVERIFY(!v->visible("botonCategoria"));
        // The chip's dot is drawn in the category's colour (it once failed to be created at all).
        QQuickItem *punto =
            VentanaQml::buscarItem(v->enLaPagina("chipDeCategoria"), QStringLiteral("puntoDelante"));
        QVERIFY(punto && punto->isVisible() && punto->width() > 0);
        QCOMPARE(punto->property("color").value<QColor>(),
                 AppColors::colorDeCategoria(QStringLiteral("expcat-servicios")));
        QTRY_COMPARE(diasEnPantalla(), QStringList{dia(3) + " | 1 gasto · $185.000 | exp-demo-gas"});
        // The filter goes to the server in the address, so the page does not just hide rows it
        // already has.
        QVERIFY(envios("GET", "/expenses")
                    .last()
                    .toObject()
                    .value("url")
                    .toString()
                    .contains("&categoryId=expcat-servicios"));

        // "Hoy" combines with it: nothing of that category today.
        v->pulsar("botonHoy");
        QTRY_COMPARE(v->texto("chipDeFechas"), dia(0));
        QQuickItem *icono =
            VentanaQml::buscarItem(v->enLaPagina("chipDeFechas"), QStringLiteral("iconoDelante"));
        QVERIFY(icono && icono->isVisible());
        QTRY_VERIFY(v->visible("textoVacio"));
        QCOMPARE(v->texto("textoVacio"), QStringLiteral("Ningún gasto coincide con el filtro"));
        QVERIFY(!v->visible("conteo"));

        // Off with the date chip; a capture of the filtered list with both days of insumos.
        QMetaObject::invokeMethod(v->enLaPagina("chipDeFechas"), "quitado");
        QTRY_VERIFY(v->visible("botonHoy"));
        QMetaObject::invokeMethod(v->enLaPagina("chipDeCategoria"), "quitado");
        QTRY_VERIFY(v->visible("botonCategoria"));
        QTRY_COMPARE(diasEnPantalla().size(), 5);
        // Filtered through the provider, not the page. Four of the five expenses are insumos; only
        // the gas bill falls out.
        QVERIFY(esperar(gastos().loadExpenses(kCentro, QStringLiteral("expcat-insumos"))).ok());
        QTRY_COMPARE(diasEnPantalla().size(), 4);
        capturar(QStringLiteral("gastos-por-dia-con-filtro-angosto.png"));
        QVERIFY(esperar(gastos().clearCategoryFilter(kCentro)).ok());

        // A reload that fails keeps the list and says why above it, until a load succeeds.
        QVERIFY(!v->visible("errorDeCarga"));
        // One failure only, so the second press of the button reaches the real list and takes the
        // message away.
        b.script({{"method", "GET"},
                  {"path", "/expenses"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor ocupado"}}}});
        v->pulsar("botonActualizar");
        QTRY_VERIFY(v->visible("errorDeCarga"));
        QCOMPARE(v->texto("errorDeCarga"), QStringLiteral("Servidor ocupado"));
        QCOMPARE(diasEnPantalla().size(), 5);
        v->pulsar("botonActualizar");
        QTRY_VERIFY(!v->visible("errorDeCarga"));

        // Void the gas bill: it leaves the list and the totals.
        v->pulsar(VentanaQml::buscarItem(v->enLaPagina("gasto:exp-demo-gas"), "botonAnular"));
        QPointer<QObject> confirmar;
        QTRY_VERIFY((confirmar = dialogoDeLaPagina("confirmarAnulacion")) &&
                    confirmar->property("opened").toBool());
        QCOMPARE(confirmar->property("titulo").toString(), QStringLiteral("¿Anular \"Factura del gas\"?"));
        QCOMPARE(confirmar->property("texto").toString(),
                 QStringLiteral(
                     "Sale de los gastos y de los reportes ($185.000). Queda registrado como anulado."));
        v->pulsar(enDialogo(confirmar, "aceptar"));
        // Accepts both a row that is gone and one that is kept but hidden.
        QTRY_VERIFY(!v->enLaPagina("gasto:exp-demo-gas") ||
                    !v->enLaPagina("gasto:exp-demo-gas")->isVisible());
        // 1.017.000 less the 185.000 of the gas bill.
        QTRY_COMPARE(v->texto("total"), QStringLiteral("Total $832.000"));
        QCOMPARE(envios("PATCH", "/expenses/exp-demo-gas/void").size(), 1);
    }

    // A new supplier or category: blank names create nothing; a refused creation is said, since the
    // dialog has closed by then.
    void theCataloguesCreateOnlyNamedEntries_data() {
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<QString>("camino");
        QTest::newRow("suppliers") << "SuppliersScreen"
                                   << "/suppliers";
        QTest::newRow("categories") << "ExpenseCategoriesScreen"
                                    << "/expenses/categories";
    }
    void theCataloguesCreateOnlyNamedEntries() {
        QFETCH(QString, pantalla);
        QFETCH(QString, camino);
        const bool proveedores = camino == "/suppliers";
        // The bytes of the temporary live until the call ends, and abrirPantalla copies them into
        // its own text before that.
        abrirPantalla(pantalla.toLatin1().constData(), 600, 700);
        QTRY_VERIFY(envios("GET", camino).size() >= 1);
        QObject *estado = v->paginaActual()->property("estado").value<QObject *>();
        // Calls the state directly, past the dialog, so it is the state's own check on blank names
        // that is tested. The supplier has two more arguments, and the text given in one of them
        // does not make up for the missing name.
        if (proveedores)
            QMetaObject::invokeMethod(estado, "crearProveedor", Q_ARG(QString, "   "), Q_ARG(QString, "300"),
                                      Q_ARG(QString, ""));
        else
            QMetaObject::invokeMethod(estado, "crearCategoria", Q_ARG(QString, "   "));
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/expenses/categories"))).ok());
        QCOMPARE(envios("POST", camino).size(), 0);
        b.script({{"method", "POST"},
                  {"path", camino},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "Ya existe con ese nombre"}}}});
        v->pulsar(proveedores ? "botonNuevoProveedor" : "botonNuevaCategoria");
        QPointer<QObject> dialogo;
        const char *nombre = proveedores ? "dialogoNuevoProveedor" : "dialogoNuevaCategoria";
        QTRY_VERIFY((dialogo = dialogoDeLaPagina(nombre)) && dialogo->property("opened").toBool());
        // The name is typed with spaces around it, and the body must carry it trimmed.
        QQuickItem *campo = enDialogo(dialogo, "campoNombre");
        campo->forceActiveFocus();
        v->teclear(QStringLiteral(" Aseo "));
        v->pulsar(enDialogo(dialogo, "aceptar"));
        QTRY_COMPARE(avisos()->property("texto").toString(), QStringLiteral("Ya existe con ese nombre"));
        QCOMPARE(envios("POST", camino).size(), 1);
        // The whole body is compared, so it also shows that the supplier's fields left empty are
        // not sent at all.
        QCOMPARE(envios("POST", camino).last().toObject().value("rawBody").toString(),
                 QStringLiteral("{\"name\":\"Aseo\"}"));
    }

    // A first load that fails says why and offers "Reintentar", instead of claiming there is nothing;
    // with only voided expenses there is nothing to show.
    void aFailedFirstLoadOffersARetry() {
        // Scripted before the page opens, because the page loads as soon as it is created.
        b.script({{"method", "GET"},
                  {"path", "/expenses"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor ocupado"}}}});
        abrirPantalla("ExpensesScreen", 420, 820);
        QTRY_COMPARE(v->texto("errorDeCarga"), QStringLiteral("Servidor ocupado"));
        QVERIFY(v->visible("botonReintentar"));
        // The reply to the retry must be ready before the button is pressed. Its single expense is
        // voided, so the load succeeds with one record and the page still has nothing to list or
        // count.
        b.script({{"method", "GET"},
                  {"path", "/expenses"},
                  {"times", 1},
                  {"body", QJsonArray{QJsonObject{{"id", "x"},
                                                  {"categoryId", "c"},
                                                  {"description", "Anulado"},
                                                  {"amount", 10},
                                                  {"expenseDate", "2024-05-01T10:00:00.000Z"},
                                                  {"category", QJsonObject{{"name", "C"}}},
                                                  {"voided", true}}}}});
        v->pulsar("botonReintentar");
        // The empty text now stands where the error was, and the retry button goes away with the
        // error.
        QTRY_COMPARE(v->texto("textoVacio"), QStringLiteral("Sin gastos registrados todavía"));
        QVERIFY(!v->visible("botonReintentar"));
        QVERIFY(!v->visible("conteo"));
    }
};

// Provides the program's main for this class. The .moc include below must stay, because a class
// with Q_OBJECT declared in a .cpp file gets its meta-object code from there.
FOG_QTEST_MAIN(TestExpenseScreens)
#include "tst_expense_screens.moc"

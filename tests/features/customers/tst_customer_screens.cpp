// The customer screens' states over a signed-in root and the fake back end: what "Anotar en la
// cuenta" and "Ajustar puntos" post (a table of typed amounts and points, with the currency's
// decimals), what the detail page says of a balance, a failed load or account, the first eight of
// twelve movements, what stays reported as stored when only a reload fails, and the new-customer form.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customer_screens_state.h"
#include "features/customers/customers_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QQuickStyle>

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The window enPantalla() loads. Navegador starts on CustomersScreen, so opening a customer makes
// the page depth 2, and colours and font come from AppTheme as the colour check there expects.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property string customerId
    width: 900
    height: 900
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component {
            CustomersScreen {}
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";
} // namespace

// The tests share one back end and one signed-in root, built once, while init() puts the back
// end's data back before each test or row. A test usually creates a screen state over the root's
// providers, calls it as the page would, waits with QTRY_ checks for the asynchronous replies, and
// then compares the state, its signals and the requests the back end recorded. Failures are
// prepared with b.script() before the call that should meet them.
class TestCustomerScreens : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root so that it is destroyed after it: the platform handed to the app is
    // built on this folder.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    // Usable once initTestCase() has created root; the provider belongs to the root, not to the
    // caller.
    CustomersProvider &customers() { return *root->get<CustomersProvider>(); }
    // Starts the load and returns without waiting for it, so callers wait for hayCliente() or
    // carga() before using the state. A script meant for this first load has to be in place before
    // the call.
    std::unique_ptr<CustomerDetailState> detalle(const QString &id) {
        auto e = std::make_unique<CustomerDetailState>(customers(), root->get<AuthProvider>(),
                                                       root->get<TenantSettingsProvider>(), id);
        e->cargar();
        return e;
    }
    // Lists the POSTs to a path recorded since init() last cleared the log, which is why tests can
    // compare plain counts.
    QJsonArray posts(const QString &path) { return b.requests("method=POST&path=" + path); }
    QJsonObject cuerpo0(const QString &path) {
        return posts(path).first().toObject().value("body").toObject();
    }

private slots:
    // The order matters: test paths, style, fonts and server address are all in place before the
    // app is created, and the login needs both the running back end and its address.
    void initTestCase() {
        // Sends standard locations to Qt's test directories, so a run does not touch the settings
        // or data of the person running it.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style before the first QML that imports it is loaded; a
        // later call would have no effect.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        // The login may come back with no value at all, and value_or(false) turns that into a
        // failure too. If it fails, Qt Test skips the test functions, since they all work over
        // this session.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kCajero, kClaveDemo)).valor.value_or(false));
    }
    // Takes the app down while the back end and the folder still exist, instead of leaving it to
    // member destruction.
    void cleanupTestCase() { root.reset(); }
    // Runs before every row as well as every plain test, so balances, points and request counts
    // start from the same values and rows do not depend on their order.
    void init() {
        b.reset();
        b.clearRequests();
        Money::restablecer();
    }
    void cleanup() { Money::restablecer(); }

    // The sign says who owes: "debe" sends a negative amount, otherwise it is positive. Rows with
    // 0 in the last column are refused by the form itself, for the amount or for the description.
    void anotar_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<bool>("debe");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("deQueEs");
        QTest::addColumn<double>("enviado"); // 0: nothing is sent and the message shows
        QTest::newRow("queda debiendo 20000") << 0 << true << "20000"
                                              << "Almuerzo" << -20000.0;
        // With two decimals the comma starts the fraction, so "5000,50" is sent as 5000.5.
        QTest::newRow("a favor 5000,50 con 2 decimales") << 2 << false << "5000,50"
                                                         << "Abono" << 5000.5;
        // Grouped as people type it here: fifteen thousand, not fifteen.
        QTest::newRow("15.000 sin decimales") << 0 << false << "15.000"
                                              << "Abono" << 15000.0;
        // The symbol, the blanks and the grouping point are dropped, leaving 12500, which the debt
        // turns into -12500. The description is trimmed too.
        QTest::newRow("con blancos y simbolo") << 0 << true << "  $ 12.500 "
                                               << " Cena  " << -12500.0;
        QTest::newRow("cero") << 0 << false << "0"
                              << "Abono" << 0.0;
        QTest::newRow("no es un monto") << 0 << false << "abc"
                                        << "Abono" << 0.0;
        QTest::newRow("vacio") << 0 << false << ""
                               << "Abono" << 0.0;
        // The amount is good here; a description made of blanks is enough to refuse the entry.
        QTest::newRow("sin de que es") << 0 << true << "5000"
                                       << "   " << 0.0;
    }
    void anotar() {
        QFETCH(int, decimales);
        QFETCH(bool, debe);
        QFETCH(QString, monto);
        QFETCH(QString, deQueEs);
        QFETCH(double, enviado);
        Money::setDecimales(decimales);
        auto e = detalle("cust-ana");
        // The customer has to be loaded first, since this test is about the write and compares
        // against the loaded balance.
        QTRY_VERIFY(e->hayCliente());
        QSignalSpy avisos(e.get(), &CustomerDetailState::aviso);
        e->anotar(debe, monto, deQueEs);
        // Refused entries: one notice and no request.
        if (enviado == 0) {
            QCOMPARE(avisos.count(), 1);
            QCOMPARE(avisos.at(0).at(0).toString(), QString("Escribe un monto mayor que cero y de qué es"));
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/customers/cust-ana"))).ok());
            // Counting at once could miss a request still on its way; after the round trip above,
            // a count of zero means something.
            QCOMPARE(posts("/customers/cust-ana/saldo").size(), 0);
            return;
        }
        QTRY_COMPARE(posts("/customers/cust-ana/saldo").size(), 1);
        const QJsonObject body =
            posts("/customers/cust-ana/saldo").first().toObject().value("body").toObject();
        QCOMPARE(body.value("amount").toDouble(), enviado);
        QCOMPARE(body.value("notes").toString(), deQueEs.trimmed());
        // Then the page loads again, account included, with the new balance.
        QTRY_VERIFY(!e->ocupado() && !e->carga()->ocupado());
        // The account starts at 25000 in favour: noting -20000 leaves 5000, and 5000.5 in favour
        // makes 30000.5.
        QTRY_COMPARE(e->balance(), 25000 + enviado);
        QCOMPARE(avisos.count(), 0);
    }

    // Points are signed whole numbers: "-50" takes points away and " 30 " adds them. Zero, an
    // empty field, "1.5" and a blank reason are refused before anything is sent.
    void ajustarPuntos_data() {
        QTest::addColumn<QString>("puntos");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<int>("enviados"); // 0: the message and no request
        QTest::newRow("-50") << "-50"
                             << "Canje" << -50;
        QTest::newRow("+30 con blancos") << " 30 "
                                         << " Cumpleaños " << 30;
        QTest::newRow("cero") << "0"
                              << "Canje" << 0;
        QTest::newRow("sin motivo") << "10"
                                    << "  " << 0;
        QTest::newRow("no es entero") << "1.5"
                                      << "Canje" << 0;
        QTest::newRow("vacio") << ""
                               << "Canje" << 0;
    }
    // Follows the same two paths as anotar(): either one notice and no request, or one request
    // followed by a page showing the new figure.
    void ajustarPuntos() {
        QFETCH(QString, puntos);
        QFETCH(QString, motivo);
        QFETCH(int, enviados);
        auto e = detalle("cust-ana");
        QTRY_VERIFY(e->hayCliente());
        QSignalSpy avisos(e.get(), &CustomerDetailState::aviso);
        e->ajustarPuntos(puntos, motivo);
        const QString path = "/customers/cust-ana/loyalty-adjustment";
        if (enviados == 0) {
            QCOMPARE(avisos.count(), 1);
            QCOMPARE(avisos.at(0).at(0).toString(),
                     QString("Ingresa un número de puntos distinto de cero y un motivo"));
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/customers/cust-ana"))).ok());
            // Meaningful because of the round trip just made: an adjustment sent by mistake would
            // have been recorded by now.
            QCOMPARE(posts(path).size(), 0);
            return;
        }
        QTRY_COMPARE(posts(path).size(), 1);
        const QJsonObject body = posts(path).first().toObject().value("body").toObject();
        QCOMPARE(body.value("points").toInt(), enviados);
        QCOMPARE(body.value("reason").toString(), motivo.trimmed());
        // The customer starts with 120 points, so -50 must end in "70 puntos" and 30 in "150
        // puntos".
        QTRY_COMPARE(e->textoDePuntos(), QString::number(120 + enviados) + " puntos");
    }

    // A refused write says so; a write that was stored and whose reload failed shows the reload's own
    // failure with "Reintentar", never "No se pudo anotar", so nobody books it twice.
    void loGuardadoQuedaGuardado() {
        auto e = detalle("cust-ana");
        QTRY_VERIFY(e->hayCliente());
        QSignalSpy avisos(e.get(), &CustomerDetailState::aviso);
        // Scripted after the first load has finished, so the single 500 is met by the reload that
        // follows the write and not by the page's opening.
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/customers/cust-ana"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Servidor caído"}}},
                             {"times", 1}});
        e->anotar(true, "8000", "Almuerzo");
        // Waiting for idle flags alone could succeed before the reload has begun; the error text
        // proves that it ran and failed.
        QTRY_VERIFY(!e->carga()->ocupado() && !e->ocupado() && !e->carga()->error().isEmpty());
        QCOMPARE(e->carga()->error(), QString("Servidor caído"));
        // The write itself succeeded, so no notice appears; the failure is told through carga()
        // alone.
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(posts("/customers/cust-ana/saldo").size(), 1);
        e->cargar(); // "Reintentar"
        QTRY_VERIFY(e->hayCliente() && e->carga()->error().isEmpty() && !e->carga()->ocupado());
        // 25000 - 8000 = 17000: the debt had been stored before the reload failed. The retry only
        // reads, so the count of posts below stays at 1.
        QTRY_COMPARE(e->textoDelSaldo(), Money::format(17000) + " a favor");
        QCOMPARE(posts("/customers/cust-ana/saldo").size(), 1);

        // Here the server refuses the write itself, and that is the case that does give the "No se
        // pudo anotar" notice with the server's reason.
        b.script(QJsonObject{{"method", "POST"},
                             {"path", "/customers/cust-ana/saldo"},
                             {"status", 400},
                             {"body", QJsonObject{{"message", "Cuenta bloqueada"}}},
                             {"times", 1}});
        e->anotar(false, "1000", "Abono");
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), QString("No se pudo anotar: Cuenta bloqueada"));
    }

    // A debtor's page says "Debe" in the alert colour as soon as it has loaded; a failed account
    // load says so in its card and still never reads "Sin saldo pendiente".
    void saldoYFallos_data() {
        // The second row fails the account request and still expects the same balance, because the
        // balance text does not depend on the account having loaded.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("cuentaFalla");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("tono");
        QTest::newRow("debe") << "cust-luis" << false << "Debe " + Money::format(15000.5) << "alerta";
        QTest::newRow("debe sin cuenta")
            << "cust-luis" << true << "Debe " + Money::format(15000.5) << "alerta";
        QTest::newRow("a favor") << "cust-ana" << false << Money::format(25000) + " a favor"
                                 << "ok";
    }
    void saldoYFallos() {
        QFETCH(QString, id);
        QFETCH(bool, cuentaFalla);
        QFETCH(QString, saldo);
        QFETCH(QString, tono);
        // detalle() starts loading at once, so the failure has to be scripted before it.
        if (cuentaFalla)
            b.script(QJsonObject{{"method", "GET"},
                                 {"path", "/customers/" + id + "/saldo"},
                                 {"status", 503},
                                 {"body", QJsonObject{{"message", "Cuentas en mantenimiento"}}}});
        auto e = detalle(id);
        QTRY_VERIFY(e->hayCliente() && !e->carga()->ocupado());
        QCOMPARE(e->textoDelSaldo(), saldo);
        QCOMPARE(e->tonoDelSaldo(), tono);
        if (cuentaFalla) {
            // The account has its own error, apart from carga(): the page counts as loaded, and
            // only the list of movements is missing.
            QTRY_COMPARE(e->errorDeCuenta(),
                         QString("No se pudo cargar la cuenta: Cuentas en mantenimiento"));
            QVERIFY(e->movimientos().isEmpty());
        } else {
            // Both customers in these rows start with one movement on their account.
            QTRY_COMPARE(e->movimientos().size(), 1);
            QVERIFY(e->errorDeCuenta().isEmpty());
        }
    }

    void cargaFallida() {
        // Only the order history fails, yet the whole load counts as failed: no customer is shown
        // and the title stays at the general "Cliente" until a retry succeeds.
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/customers/cust-ana/orders"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Sin historial"}}},
                             {"times", 1}});
        auto e = detalle("cust-ana");
        QTRY_VERIFY(!e->carga()->ocupado());
        QCOMPARE(e->carga()->error(), QString("Sin historial"));
        QVERIFY(!e->hayCliente());
        QCOMPARE(e->titulo(), QString("Cliente"));
        e->cargar();
        QTRY_VERIFY(e->hayCliente());
        QCOMPARE(e->titulo(), QString("Ana Rojas"));
        // After a good load an empty list means that the customer has no purchases, not that they
        // could not be read.
        QCOMPARE(e->compras(), QList<FilaDeCompra>());
    }

    // Twelve movements show the first eight, as received; an amount of 0 reads "−" in the alert colour.
    void movimientos() {
        QJsonArray movs;
        // Movement 0 is worth 0, odd ones are -1000 x i and even ones 500 x i, so number 1 is
        // -1000 and number 2 is 1000. The dates run backwards from 20 to 9 March, zero-padded to
        // stay valid ISO text.
        for (int i = 0; i < 12; ++i)
            movs.append(QJsonObject{
                {"id", QString("mov-x-%1").arg(i)},
                {"customerId", "cust-luis"},
                {"amount", i == 0 ? 0 : (i % 2 ? -1000 * i : 500 * i)},
                {"reason", "manual"},
                {"notes", QString("Mov %1").arg(i)},
                {"orderId", QJsonValue::Null},
                {"createdBy", "user-cajero"},
                {"createdAt", QString("2025-03-%1T15:00:00.000Z").arg(20 - i, 2, 10, QChar('0'))}});
        b.control("POST", "/__test/seed", QJsonObject{{"balanceMovements", movs}});
        auto e = detalle("cust-luis");
        // The twelve seeded here join the one the customer already had; seeding adds and does not
        // replace.
        QTRY_COMPARE(e->todosLosMovimientos().size(), 13);
        const QList<FilaDeMovimientoDeSaldo> filas = e->movimientos();
        QCOMPARE(filas.size(), 8);
        const FilaDeMovimientoDeSaldo primera = filas.first();
        QCOMPARE(primera.descripcion, QString("Mov 0"));
        // The sign is U+2212, the true minus, not the keyboard hyphen; comparing with "-" would
        // fail.
        QCOMPARE(primera.monto, QString("\u2212") + Money::format(0));
        QCOMPARE(primera.positivo, false);
        // The row shows the local date of a UTC instant, so the expected day is worked out the
        // same way and the test holds in any time zone.
        const QDate dia =
            QDateTime::fromString("2025-03-20T15:00:00.000Z", Qt::ISODateWithMs).toLocalTime().date();
        // The movement carries only the user's id, and the row shows that user's name; day and
        // month have no leading zero.
        QCOMPARE(primera.detalle, QString("%1/%2/%3 · ").arg(dia.day()).arg(dia.month()).arg(dia.year()) +
                                      "Luisa Fernanda Mora");
        // Number 2 is 500 x 2 = 1000, positive, and so gets an explicit plus sign.
        QCOMPARE(filas.at(2).monto, "+" + Money::format(1000));
    }

    // The expected keys are in alphabetical order because QJsonObject::keys() returns them sorted.
    // Optional fields left blank must be absent from the body, not sent as empty text.
    void nuevoCliente_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QStringList>("claves"); // empty: the message and no request
        // An e-mail made of blanks counts as not given, so only the two required fields travel,
        // both trimmed.
        QTest::newRow("solo nombre y telefono") << " Rosa "
                                                << " 300 1 "
                                                << "  "
                                                << "" << QStringList{"name", "phone"};
        QTest::newRow("todo") << "Rosa"
                              << "300"
                              << "r@c.co"
                              << "Mesa 4" << QStringList{"email", "name", "notes", "phone"};
        QTest::newRow("sin telefono") << "Rosa"
                                      << "  "
                                      << ""
                                      << "" << QStringList();
        QTest::newRow("sin nombre") << ""
                                    << "300"
                                    << ""
                                    << "" << QStringList();
    }
    // With an empty key list the form must stop at its own notice; otherwise the body is compared
    // with the row and creado must hand over the new customer.
    void nuevoCliente() {
        QFETCH(QString, nombre);
        QFETCH(QString, telefono);
        QFETCH(QString, correo);
        QFETCH(QString, notas);
        QFETCH(QStringList, claves);
        CreateCustomerState e(customers());
        QSignalSpy avisos(&e, &CreateCustomerState::aviso);
        QSignalSpy creados(&e, &CreateCustomerState::creado);
        e.guardar(nombre, telefono, correo, notas);
        if (claves.isEmpty()) {
            QCOMPARE(avisos.count(), 1);
            QCOMPARE(avisos.at(0).at(0).toString(), QString("Completa nombre y teléfono"));
            QCOMPARE(posts("/customers").size(), 0);
            return;
        }
        QTRY_COMPARE(creados.count(), 1);
        const QJsonObject body = posts("/customers").first().toObject().value("body").toObject();
        // Comparing the whole key list catches an extra field as well as a missing one.
        QCOMPARE(body.keys(), claves);
        QCOMPARE(body.value("name").toString(), nombre.trimmed());
        QCOMPARE(creados.at(0).at(0).value<CustomerModel>().name(), nombre.trimmed());
    }

    // A refused save says why and leaves the form ready for another try.
    void nuevoClienteRechazado() {
        // A 409 is a definite answer, so the form reports a plain failure; the tests below cover
        // the replies that leave the outcome unknown.
        b.script(QJsonObject{{"method", "POST"},
                             {"path", "/customers"},
                             {"status", 409},
                             {"body", QJsonObject{{"message", "Ya existe un cliente con ese teléfono"}}}});
        CreateCustomerState e(customers());
        QSignalSpy avisos(&e, &CreateCustomerState::aviso);
        e.guardar("Rosa", "300", "", "");
        // guardar() raises the busy flag before it returns, without waiting for the event loop.
        QVERIFY(e.ocupado());
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(),
                 QString("No se pudo guardar el cliente: Ya existe un cliente con ese teléfono"));
        QVERIFY(!e.ocupado());
    }

    // A save whose reply is lost is not reported as failed: the form says the outcome is unknown,
    // looks the customer up and hands back the one the server made, or says it is not there and
    // saves again on the next press. Either way the server holds one customer.
    void nuevoClienteSinRespuesta_data() {
        // In the first row the back end stores the customer and the reply is lost; in the other
        // two nothing is stored. A 502 is treated like a dropped connection, since it does not
        // tell whether the save took place.
        QTest::addColumn<bool>("guardadoEnElServidor");
        QTest::addColumn<int>("status"); // 0: the connection drops
        QTest::newRow("guardado, respuesta perdida") << true << 0;
        QTest::newRow("no guardado, conexion caida") << false << 0;
        QTest::newRow("no guardado, el servidor falla") << false << 502;
    }
    void nuevoClienteSinRespuesta() {
        QFETCH(bool, guardadoEnElServidor);
        QFETCH(int, status);
        // Limited to one use, so the second press in the unsaved rows reaches the back end
        // normally.
        QJsonObject post{{"method", "POST"}, {"path", "/customers"}, {"times", 1}};
        // Lets the back end process the request for real, so the customer exists even though the
        // client never hears of it.
        if (guardadoEnElServidor) post.insert("passthrough", true);
        if (status == 0) {
            post.insert("drop", true);
        } else {
            post.insert("status", status);
            post.insert("body", QJsonObject{{"message", "Error interno"}});
        }
        b.script(post);
        // The check's search waits so the form can be seen not knowing.
        const QString busqueda = b.script(
            {{"method", "GET"}, {"path", "/customers"}, {"passthrough", true}, {"hold", true}, {"times", 1}});
        CreateCustomerState e(customers());
        QSignalSpy avisos(&e, &CreateCustomerState::aviso);
        QSignalSpy creados(&e, &CreateCustomerState::creado);
        e.guardar("Rosa Pérez", "300 555 1212", "", "");
        QTRY_VERIFY(e.incierto()->comprobando());
        // The unknown outcome is told through incierto(), not as a notice, because a notice would
        // say that the save failed.
        QVERIFY(e.incierto()->mensaje().startsWith("No se sabe si quedó guardado: "));
        QCOMPARE(avisos.count(), 0);
        // A second press during the check must send nothing; otherwise the row already saved would
        // end with two customers.
        e.guardar("Rosa Pérez", "300 555 1212", "", "");
        QCOMPARE(posts("/customers").size(), 1);
        // Wait until the search has really arrived at the back end, or there would be nothing to
        // release.
        QTRY_COMPARE(b.held(busqueda), 1);
        QVERIFY(e.incierto()->comprobando());
        QCOMPARE(b.release(busqueda), 1);
        // Counts the customers of that name in the back end's own state, so a duplicate is seen
        // even if the form does not show it.
        const auto rosas = [this] {
            int n = 0;
            for (const QJsonValue &c :
                 b.control("GET", "/__test/state").toObject().value("customers").toArray())
                if (c.toObject().value("name").toString() == "Rosa Pérez") ++n;
            return n;
        };
        if (guardadoEnElServidor) {
            // The search found the stored customer, and the form finishes as after a normal save,
            // with the server's id and without a second POST.
            QTRY_COMPARE(creados.count(), 1);
            QCOMPARE(creados.at(0).at(0).value<CustomerModel>().name(), QString("Rosa Pérez"));
            QVERIFY(!creados.at(0).at(0).value<CustomerModel>().id().isEmpty());
        } else {
            // The search came back without the customer, so sending is allowed again and the next
            // press makes the second POST, the one that is stored.
            QTRY_COMPARE(e.incierto()->mensaje(), QString("No quedó guardado. Puede intentarlo de nuevo."));
            QVERIFY(!e.incierto()->bloqueaEnvio());
            QCOMPARE(creados.count(), 0);
            QCOMPARE(rosas(), 0);
            e.guardar("Rosa Pérez", "300 555 1212", "", "");
            QTRY_COMPARE(creados.count(), 1);
            QCOMPARE(posts("/customers").size(), 2);
        }
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(rosas(), 1);
    }

    // The server stores the customer only after the client gave up at its limit. The form does not
    // look before one more limit has passed, says meanwhile that it is checking, then finds the
    // customer and hands it back: one customer on the server, no second press sent.
    void nuevoClienteGuardadoTarde() {
        // One second in place of eight keeps the test short; both the give-up and the wait before
        // the search depend on this limit.
        root->api().setTimeLimits(1000ms, 60s);
        // The client belongs to the shared root, so the limits must be restored even when a failed
        // check returns early; the guard does it on every way out.
        const auto restaurar = qScopeGuard([this] { root->api().setTimeLimits(8s, 60s); });
        // The POST is held and stored only on release, which imitates a server that finishes after
        // the client has stopped waiting. The id returned is what the release needs.
        const QString guion = b.control("POST", "/__test/script",
                                        QJsonObject{{"method", "POST"},
                                                    {"path", "/customers"},
                                                    {"passthrough", true},
                                                    {"hold", true},
                                                    {"times", 1}})
                                  .toObject()
                                  .value("id")
                                  .toString();
        QVERIFY(!guion.isEmpty());
        const auto rosas = [this] {
            int n = 0;
            for (const QJsonValue &c :
                 b.control("GET", "/__test/state").toObject().value("customers").toArray())
                if (c.toObject().value("name").toString() == "Rosa Pérez") ++n;
            return n;
        };
        CreateCustomerState e(customers());
        QSignalSpy avisos(&e, &CreateCustomerState::aviso);
        QSignalSpy creados(&e, &CreateCustomerState::creado);
        e.guardar("Rosa Pérez", "300 555 1212", "", "");
        // The client gives up at its limit; the server has stored nothing yet.
        QTRY_VERIFY(e.incierto()->bloqueaEnvio());
        QCOMPARE(e.incierto()->mensaje(),
                 QStringLiteral("No se sabe si quedó guardado: Tiempo de espera agotado"));
        QCOMPARE(e.incierto()->progreso(), QStringLiteral("Comprobando si quedó guardado…"));
        // No search yet: one made now would find nothing, and the form would invite a second save
        // of a customer about to be stored.
        QCOMPARE(b.requests("method=GET&path=/customers").size(), 0);
        // Now the slow server stores it.
        QCOMPARE(
            b.control("POST", "/__test/scripts/" + guion + "/release").toObject().value("released").toInt(),
            1);
        QCOMPARE(rosas(), 1);
        // The form is still checking, so this press is ignored; the single POST counted below
        // confirms it.
        e.guardar("Rosa Pérez", "300 555 1212", "", "");
        // Comes once the further limit has passed and the search has found the customer.
        QTRY_COMPARE(creados.count(), 1);
        QCOMPARE(creados.at(0).at(0).value<CustomerModel>().name(), QString("Rosa Pérez"));
        QCOMPARE(b.requests("method=GET&path=/customers").size(), 1);
        QCOMPARE(posts("/customers").size(), 1);
        QCOMPARE(rosas(), 1);
        QCOMPARE(avisos.count(), 0);
        // Once the customer is found the doubt is cleared: nothing blocks the form and no message
        // remains.
        QVERIFY(!e.incierto()->bloqueaEnvio());
        QCOMPARE(e.incierto()->mensaje(), QString());
    }

    // The screens themselves, as a cashier uses them: the list, a debtor's page, a debt noted on it.
    void enPantalla() {
        // Drives the real QML with taps and keys, so it also covers the bindings between the pages
        // and the states tested above.
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/prueba/clientes.qml"), {}, false));
        // The list arrives asynchronously; once the second row exists, both customers can be
        // searched.
        QTRY_VERIFY(VentanaQml::buscarItem(v.paginaActual(), "cliente1"));
        QQuickItem *luis = nullptr;
        // Picks the row by the name it shows, so the test does not depend on the order of the
        // list.
        for (const QString n : {"cliente0", "cliente1"}) {
            QQuickItem *f = VentanaQml::buscarItem(v.paginaActual(), n);
            if (VentanaQml::buscarItem(f, "nombre")->property("text").toString() == "Luis Pérez") luis = f;
        }
        QVERIFY(luis);
        QCOMPARE(VentanaQml::buscarItem(luis, "puntos")->property("text").toString(), QString("0 pts"));
        v.pulsar(luis);
        QTRY_COMPARE(v.profundidad(), 2);
        // Waits for the page transition to end, since the taps that follow need items at their
        // final place.
        QTRY_VERIFY(v.quieto());
        QTRY_VERIFY(v.visible("paginaDelCliente"));
        QTRY_COMPARE(v.texto("saldoDelCliente"), "Debe " + Money::format(15000.5));
        QCOMPARE(v.enLaPagina("saldoDelCliente")->property("color").value<QColor>(),
                 AppTheme::light().estados.alerta);
        QTRY_VERIFY(v.visible("movimiento0"));
        // Saves a picture only when this variable names a folder; ordinary runs skip it.
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (!destino.isEmpty()) {
            // Only for the picture (animations settle); nothing is asserted on it.
            QTest::qWait(300);
            QVERIFY(v.window->grabWindow().save(QDir(destino).filePath("detalle-de-cliente-claro.png")));
        }
        v.pulsar("botonAnotar");
        QObject *dialogo = v.paginaActual()->findChild<QObject *>("dialogoDeCuenta");
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->property("opened").toBool());
        // A dialog's items are shown in the window's overlay and not inside the page, so they are
        // searched from the window's root item.
        QQuickItem *monto = VentanaQml::buscarItem(v.window->contentItem(), "campoMonto");
        QVERIFY(monto && monto->isVisible());
        // Keys go to the item with focus, so each field takes it before its text is typed.
        monto->forceActiveFocus();
        v.teclear("7000");
        QQuickItem *deQue = VentanaQml::buscarItem(v.window->contentItem(), "campoDeQueEs");
        deQue->forceActiveFocus();
        v.teclear("Almuerzo");
        QQuickItem *debe = VentanaQml::buscarItem(v.window->contentItem(), "selectorDeTipo");
        // Option 0 is the debt: the amount posted at the end is negative.
        debe->setProperty("seleccion", 0);
        // The button is searched inside the dialog's footer, so that another item named "aceptar"
        // cannot be taken by mistake.
        QQuickItem *pie = VentanaQml::buscarItem(v.window->contentItem(), "pieDeCuenta");
        v.pulsar(VentanaQml::buscarItem(pie, "aceptar"));
        // The debt grows from 15000.5 to 22000.5 after the 7000, which also shows that the page
        // reloaded by itself.
        QTRY_COMPARE(v.texto("saldoDelCliente"), "Debe " + Money::format(22000.5));
        QCOMPARE(cuerpo0("/customers/cust-luis/saldo").value("amount").toDouble(), -7000.0);
    }

    // A failed search is not "Sin clientes": it says why, and "Reintentar" asks again.
    void busquedaFallida() {
        // Works on the list's state without a window. The script answers a single request with an
        // error, so the retry meets the normal back end.
        CustomersState e(customers());
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/customers"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Búsqueda caída"}}},
                             {"times", 1}});
        e.buscar("ana maria");
        QTRY_COMPARE(e.carga()->error(), QString("Búsqueda caída"));
        // A failed search must also lower the provider's loading flag, or the list would seem busy
        // forever.
        QVERIFY(!customers().loading());
        e.reintentar();
        QTRY_VERIFY(!e.carga()->fallida() && !customers().loading());
        const QJsonArray pedidos = b.requests("method=GET&path=/customers");
        // Exactly two requests: the failed search and its retry.
        QCOMPARE(pedidos.size(), 2);
        // reintentar() takes no text, so the state has to remember the last search and send it
        // whole, space included.
        QCOMPARE(pedidos.last().toObject().value("query").toObject().value("search").toString(),
                 QString("ana maria"));
    }
};

FOG_QTEST_MAIN(TestCustomerScreens)
#include "tst_customer_screens.moc"

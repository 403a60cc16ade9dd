// The movement page loaded offscreen in a window like the application's, over the application's own
// holders against the fake back end: the lists by permission and category, the quantity's reading,
// the proposed amount and its reading back, the purchase sent and the expense or payable it files,
// the checks that send nothing, the price notice, and a movement recorded once even when the reload
// after it fails. With FOGONARO_CAPTURAS set to a folder it also saves the page with its purchase
// fields at text scale 1.3.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/inventory/inventory_provider.h"
#include "features/inventory/record_movement_state.h"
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
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <cmath>
#include <functional>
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

    function abrirMovimiento() { navegador.abrir(pagina) }
    Component { id: pagina; RecordMovementScreen {} }

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: PaginaBase { objectName: "inicio"; title: "Stock" }
    }
}
)";

const QJsonArray kGerenteSinGastos{"inventory.manage", "inventory.waste"};
const QJsonArray kSoloMermas{"inventory.waste"};
} // namespace

class TestRecordMovementScreen : public PantallaSobreLaApp {
    Q_OBJECT

    InventoryProvider &inventario() { return *root->get<InventoryProvider>(); }
    // The demo's cashier with these permissions instead of their own.
    void entrarCon(const QJsonArray &permisos) {
        b.control("PATCH", QStringLiteral("/__test/users/user-cajero"),
                  QJsonObject{{"permissions", permisos}});
        entrar(kCajero);
    }
    void abrir() {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_record_movement_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 700}, {QStringLiteral("height"), 1300}}, true));
        QMetaObject::invokeMethod(v->raiz.get(), "abrirMovimiento");
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("recordMovementScreen"));
        // The push slides the page in: a press before it settles lands elsewhere.
        QTRY_VERIFY(!v->navegador()->property("busy").toBool());
        QTRY_VERIFY(!inventario().ingredients().isEmpty());
        QTRY_VERIFY(!inventario().categories().isEmpty());
    }
    RecordMovementState *estado() const {
        return qobject_cast<RecordMovementState *>(v->paginaActual()->property("estado").value<QObject *>());
    }
    bool abierta() const {
        return v->paginaActual() && v->paginaActual()->objectName() == QLatin1String("recordMovementScreen");
    }
    // Types into a field as a person does.
    void teclear(const char *campo, const QString &texto) {
        QQuickItem *c = v->enLaPagina(QString::fromLatin1(campo));
        QVERIFY2(c, campo);
        c->setProperty("text", QString());
        v->pulsar(c);
        QTRY_VERIFY2(c->hasActiveFocus(), campo);
        v->teclear(texto);
    }
    void elegir(const QString &categoria, const QString &insumo) {
        estado()->setCategoria(categoria);
        estado()->setIngredientId(insumo);
    }
    QJsonArray movimientos() { return b.requests(QStringLiteral("method=POST&path=/inventory/movements")); }
    QJsonObject ultimoMovimiento() {
        const QJsonArray m = movimientos();
        return m.isEmpty() ? QJsonObject() : m.last().toObject().value("body").toObject();
    }
    QString error() const { return v->texto(QStringLiteral("textoDeError")); }
    QJsonArray get(const QString &ruta) {
        QNetworkAccessManager red;
        QNetworkRequest pedido(QUrl(b.address() + ruta));
        pedido.setRawHeader("Authorization", "Bearer " + b.token(kGerente).toUtf8());
        QNetworkReply *r = red.get(pedido);
        QSignalSpy fin(r, &QNetworkReply::finished);
        if (!fin.wait(10000)) return {};
        r->deleteLater();
        return QJsonDocument::fromJson(r->readAll()).array();
    }
    // A movement booked by someone else, straight on the server.
    void otroMovimiento(const QJsonObject &cuerpo) {
        QNetworkAccessManager red;
        QNetworkRequest pedido(QUrl(b.address() + QStringLiteral("/inventory/movements")));
        pedido.setRawHeader("Authorization", "Bearer " + b.token(kGerente).toUtf8());
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *r = red.post(pedido, QJsonDocument(cuerpo).toJson(QJsonDocument::Compact));
        QSignalSpy fin(r, &QNetworkReply::finished);
        QVERIFY(fin.wait(10000));
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        r->deleteLater();
    }
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

    void alEmpezarCaso() override { Money::restablecer(); }
    void alTerminarCaso() override { Money::restablecer(); }

private slots:
    // The types, the start type, the lot row and the purchase box follow the permissions; the
    // expense lists load only for someone who books expenses.
    void permissionsShapeThePage_data() {
        QTest::addColumn<QJsonArray>("permisos");
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<bool>("compra");
        QTest::newRow("waste only") << kSoloMermas << QStringList{"MERMA"} << false;
        QTest::newRow("inventory without expenses")
            << kGerenteSinGastos << QStringList{"ENTRADA", "AJUSTE", "MERMA"} << false;
        QTest::newRow("inventory and expenses")
            << QJsonArray{"inventory.manage", "inventory.waste", "expenses.manage"}
            << QStringList{"ENTRADA", "AJUSTE", "MERMA"} << true;
    }
    void permissionsShapeThePage() {
        QFETCH(QJsonArray, permisos);
        QFETCH(QStringList, tipos);
        QFETCH(bool, compra);
        entrarCon(permisos);
        abrir();
        QStringList vistos;
        for (const TipoDeMovimiento &t : estado()->tipos())
            vistos << t.codigo;
        QCOMPARE(vistos, tipos);
        QCOMPARE(estado()->tipo(), tipos.first());
        elegir("icat-carnes", "ing-carne-res");
        QCOMPARE(v->visible(QStringLiteral("filaVencimiento")), tipos.first() == "ENTRADA");
        QCOMPARE(v->visible(QStringLiteral("casillaCompra")), compra);
        if (compra) {
            QTRY_VERIFY(!b.requests("method=GET&path=/expenses/categories").isEmpty());
            QTRY_VERIFY(!b.requests("method=GET&path=/suppliers").isEmpty());
        } else {
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(b.requests("method=GET&path=/expenses/categories").size(), 0);
            QCOMPARE(b.requests("method=GET&path=/suppliers").size(), 0);
        }
    }

    // "Sin categoría" is there only while an ingredient lacks one; a category change clears the
    // chosen ingredient, and "Sin categoría" lists exactly those without one.
    void theCategoriesAndTheirIngredients() {
        entrar(kGerente);
        abrir();
        const auto ultima = [this] { return estado()->categorias().last().id; };
        QCOMPARE(ultima(), RecordMovementState::kSinCategoria);
        elegir(RecordMovementState::kSinCategoria, "ing-huevo");
        QStringList sin;
        for (const OpcionDeMovimiento &i : estado()->insumos())
            sin << i.id;
        QVERIFY2(sin.contains("ing-huevo") && sin.contains("prep-hogao") && !sin.contains("ing-pollo"),
                 qPrintable(sin.join(',')));
        QVERIFY(estado()->insumos().contains(OpcionDeMovimiento{"ing-huevo", "Huevos (und)"}));
        estado()->setCategoria("icat-carnes");
        QCOMPARE(estado()->ingredientId(), QString());
        QVERIFY(!v->visible(QStringLiteral("filaVencimiento")));
        // Every ingredient filed: the choice goes.
        const QString token = b.token(kGerente);
        for (const QString id : {"ing-huevo", "ing-aceite", "prep-hogao"}) {
            QNetworkAccessManager red;
            QNetworkRequest pedido(QUrl(b.address() + "/inventory/ingredients/" + id));
            pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QNetworkReply *r = red.sendCustomRequest(pedido, "PATCH", R"({"categoryId":"icat-carnes"})");
            QSignalSpy fin(r, &QNetworkReply::finished);
            QVERIFY(fin.wait(10000));
            QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            r->deleteLater();
        }
        QVERIFY(esperar(inventario().loadIngredients()).ok());
        QVERIFY(ultima() != RecordMovementState::kSinCategoria);
    }

    // The ingredients of a deleted category keep its id; they are offered under "Sin categoría",
    // not dropped from every list.
    void aDeletedCategorysIngredientsAreStillOffered() {
        entrar(kGerente);
        abrir();
        QVERIFY(esperar(inventario().deleteIngredientCategory("icat-verduras")).ok());
        QStringList categorias;
        for (const OpcionDeMovimiento &c : estado()->categorias())
            categorias << c.id;
        QVERIFY2(!categorias.contains("icat-verduras"), qPrintable(categorias.join(',')));
        estado()->setCategoria(RecordMovementState::kSinCategoria);
        QStringList sin;
        for (const OpcionDeMovimiento &i : estado()->insumos())
            sin << i.id;
        QVERIFY2(sin.contains("ing-tomate") && sin.contains("ing-cebolla") && sin.contains("ing-huevo"),
                 qPrintable(sin.join(',')));
    }

    // The purchase and cash-drawer rows are heard as the check boxes they look like: named by their
    // label, checked as the form is, and a press changes both.
    void thePurchaseRowsAreCheckBoxes() {
        entrar(kGerente);
        abrir();
        elegir("icat-carnes", "ing-carne-res");
        QTRY_VERIFY(v->visible(QStringLiteral("casillaCompra")));
        const auto oido = [this](const char *nombre) {
            QAccessibleInterface *i =
                QAccessible::queryAccessibleInterface(v->enLaPagina(QLatin1String(nombre)));
            return i ? QStringLiteral("%1|%2|%3")
                           .arg(i->role() == QAccessible::CheckBox ? "casilla" : "otro",
                                i->text(QAccessible::Name), i->state().checked ? "marcada" : "sin marcar")
                     : QStringLiteral("<no está>");
        };
        QAccessible::setActive(true);
        QCOMPARE(oido("casillaCompra"), QStringLiteral("casilla|Esta entrada fue una compra|sin marcar"));
        v->pulsar(QStringLiteral("casillaCompra"));
        QTRY_VERIFY(estado()->esCompra());
        QTRY_VERIFY(v->visible(QStringLiteral("casillaCaja")));
        QCOMPARE(oido("casillaCompra"), QStringLiteral("casilla|Esta entrada fue una compra|marcada"));
        QCOMPARE(oido("casillaCaja"), QStringLiteral("casilla|El dinero salió de la caja|sin marcar"));
        v->pulsar(QStringLiteral("casillaCaja"));
        QTRY_VERIFY(estado()->paidFromCash());
        QCOMPARE(oido("casillaCaja"), QStringLiteral("casilla|El dinero salió de la caja|marcada"));
        const nombres_accesibles::Revision r = nombres_accesibles::oir(v->window);
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
        QVERIFY2(r.malOidos.isEmpty(), qPrintable(r.malOidos.join(", ")));
    }

    // The quantity as typed, what the server gets, and the checks that send nothing.
    void theQuantityAndTheChecks_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("insumo");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<bool>("conSucursal");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("enviada"); // NaN: nothing sent
        const double nada = std::nan("");
        QTest::newRow("2,5 reads 2.5") << "ENTRADA"
                                       << "ing-carne-res"
                                       << " 2,5 " << true << "" << 2.5;
        QTest::newRow("negative correction") << "AJUSTE"
                                             << "ing-carne-res"
                                             << "-1.25" << true << "" << -1.25;
        QTest::newRow("negative entry goes, the server says no")
            << "ENTRADA"
            << "ing-carne-res"
            << "-1" << true << "\"quantity\" debe ser mayor que 0" << -1.0;
        QTest::newRow("letters") << "ENTRADA"
                                 << "ing-carne-res"
                                 << "dos" << true << "Escribe la cantidad." << nada;
        QTest::newRow("empty") << "MERMA"
                               << "ing-carne-res"
                               << "" << true << "Escribe la cantidad." << nada;
        QTest::newRow("no ingredient comes first") << "ENTRADA"
                                                   << ""
                                                   << "dos" << true << "Elige el insumo." << nada;
        QTest::newRow("no branch") << "ENTRADA"
                                   << "ing-carne-res"
                                   << "2" << false << "Elige primero la sucursal." << nada;
    }
    void theQuantityAndTheChecks() {
        QFETCH(QString, tipo);
        QFETCH(QString, insumo);
        QFETCH(QString, cantidad);
        QFETCH(bool, conSucursal);
        QFETCH(QString, error);
        QFETCH(double, enviada);
        entrar(kGerente, conSucursal);
        if (!conSucursal) root->get<BranchProvider>()->selectBranch(QString());
        abrir();
        elegir("icat-carnes", insumo);
        estado()->setTipo(tipo);
        teclear("campoCantidad", cantidad);
        v->pulsar(QStringLiteral("botonRegistrar"));
        if (std::isnan(enviada)) {
            QTRY_COMPARE(this->error(), error);
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(movimientos().size(), 0);
            QVERIFY(abierta());
            return;
        }
        QTRY_COMPARE(movimientos().size(), 1);
        QCOMPARE(ultimoMovimiento().value("quantity").toDouble(), enviada);
        QCOMPARE(ultimoMovimiento().value("type").toString(), tipo);
        if (error.isEmpty()) {
            QTRY_VERIFY(!abierta());
        } else {
            QTRY_COMPARE(this->error(), error);
            QVERIFY(abierta());
            QCOMPARE(v->texto(QStringLiteral("campoCantidad")), cantidad);
        }
    }

    // The proposal is quantity × cost written as a pre-filled amount, which reads back as the same
    // amount in minor units; nothing is proposed without a cost, nor after typing by hand.
    void theProposedAmount_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("insumo");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("2900 × 3, no decimals") << 0 << "ing-cebolla"
                                               << "3"
                                               << "8.700";
        QTest::newRow("32000 × 2,5, no decimals") << 0 << "ing-carne-res"
                                                  << "2,5"
                                                  << "80.000";
        QTest::newRow("550 × 0.333, no decimals") << 0 << "ing-huevo"
                                                  << "0.333"
                                                  << "183";
        QTest::newRow("550 × 0.333, two decimals") << 2 << "ing-huevo"
                                                   << "0.333"
                                                   << "183,15";
        QTest::newRow("4200 × 1.2345, two decimals") << 2 << "ing-leche"
                                                     << "1.2345"
                                                     << "5.184,90";
    }
    void theProposedAmount() {
        QFETCH(int, decimales);
        QFETCH(QString, insumo);
        QFETCH(QString, cantidad);
        QFETCH(QString, texto);
        entrar(kGerente);
        Money::setDecimales(decimales);
        abrir();
        for (const Ingredient &i : inventario().ingredients())
            if (i.id() == insumo) elegir(i.categoryId().value_or(RecordMovementState::kSinCategoria), insumo);
        QTRY_VERIFY(v->visible(QStringLiteral("casillaCompra")));
        v->pulsar(QStringLiteral("casillaCompra"));
        QTRY_VERIFY(estado()->esCompra());
        teclear("campoCantidad", cantidad);
        QTRY_COMPARE(v->texto(QStringLiteral("campoMonto")), texto);
        const Ingredient ing = *estado()->insumoElegido();
        const double esperado = QString(cantidad).replace(',', '.').toDouble() * ing.costPerUnit();
        QCOMPARE(Money::aUnidadesMenores(*Money::parse(v->texto(QStringLiteral("campoMonto")))),
                 Money::aUnidadesMenores(esperado));
        QVERIFY(!estado()->montoAMano());
        QVERIFY(v->visible(QStringLiteral("lineaDePrecioPorUnidad")));
        // Typed by hand once: the quantity no longer moves it.
        teclear("campoMonto", "99");
        QVERIFY(estado()->montoAMano());
        teclear("campoCantidad", "7");
        QCOMPARE(v->texto(QStringLiteral("campoMonto")), QStringLiteral("99"));
        // No per-unit line without an amount above 0.
        teclear("campoMonto", "0");
        QTRY_VERIFY(!v->visible(QStringLiteral("lineaDePrecioPorUnidad")));
    }

    void anIngredientWithoutCostProposesNothing() {
        entrar(kGerente);
        b.script({{"method", "GET"},
                  {"path", "/inventory/ingredients"},
                  {"body", QJsonArray{QJsonObject{{"id", "ing-gratis"},
                                                  {"name", "Agua"},
                                                  {"unit", "l"},
                                                  {"costPerUnit", "0.0000"},
                                                  {"categoryId", QJsonValue()},
                                                  {"isPreparation", false},
                                                  {"batchYield", QJsonValue()}}}}});
        abrir();
        elegir(RecordMovementState::kSinCategoria, "ing-gratis");
        estado()->setEsCompra(true);
        teclear("campoCantidad", "3");
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(v->texto(QStringLiteral("campoMonto")), QString());
        v->pulsar(QStringLiteral("botonRegistrar"));
        QTRY_COMPARE(error(), QStringLiteral("Para registrar la compra hace falta el monto pagado."));
        QCOMPARE(movimientos().size(), 0);
    }

    // The purchase object as sent, and the expense or payable it filed on the server.
    void thePurchaseIsFiled_data() {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("recibo");
        QTest::addColumn<bool>("aCredito");
        QTest::addColumn<bool>("conPlazo");
        QTest::addColumn<QString>("compraEsperada"); // "" : nothing sent, the error instead
        QTest::addColumn<QString>("donde");
        QTest::newRow("paid by transfer, blank numbers")
            << "95.000"
            << "  " << false << false
            << R"({"supplierId":"sup-lacteos","amount":95000,"paymentMethod":"TRANSFER","paidFromCash":false})"
            << "/expenses";
        QTest::newRow("owed without a due date")
            << "95000"
            << " R-77 " << true << false
            << R"({"supplierId":"sup-lacteos","amount":95000,"receiptNumber":"R-77","aCredito":true})"
            << "/cuentas-por-pagar";
        QTest::newRow("owed with a due date") << "95000"
                                              << "" << true << true << "venceEl"
                                              << "/cuentas-por-pagar";
        QTest::newRow("amount 0") << "0"
                                  << "" << false << false << ""
                                  << "";
        QTest::newRow("amount empty") << ""
                                      << "" << true << false << ""
                                      << "";
    }
    void thePurchaseIsFiled() {
        QFETCH(QString, monto);
        QFETCH(QString, recibo);
        QFETCH(bool, aCredito);
        QFETCH(bool, conPlazo);
        QFETCH(QString, compraEsperada);
        QFETCH(QString, donde);
        entrar(kGerente);
        abrir();
        elegir("icat-carnes", "ing-carne-res");
        estado()->setEsCompra(true);
        teclear("campoCantidad", "2.5");
        teclear("campoMonto", monto);
        QTRY_VERIFY(!b.requests("method=GET&path=/suppliers").isEmpty());
        QTRY_VERIFY(estado()->proveedores().size() > 1);
        estado()->setSupplierId("sup-lacteos");
        estado()->setPaymentMethod("TRANSFER");
        estado()->setRecibo(recibo);
        estado()->setACredito(aCredito);
        if (conPlazo) estado()->elegirPlazoDePago(QDate(2026, 3, 5).startOfDay());
        v->pulsar(QStringLiteral("botonRegistrar"));
        if (compraEsperada.isEmpty()) {
            QTRY_COMPARE(error(), QStringLiteral("Para registrar la compra hace falta el monto pagado."));
            QCOMPARE(movimientos().size(), 0);
            return;
        }
        QTRY_COMPARE(movimientos().size(), 1);
        const QJsonObject compra = ultimoMovimiento().value("compra").toObject();
        if (conPlazo) {
            QCOMPARE(compra.value("venceEl").toString(),
                     QDate(2026, 3, 5).startOfDay().toUTC().toString(Qt::ISODateWithMs));
            QVERIFY(compra.value("venceEl").toString().endsWith('Z'));
            QCOMPARE(compra.keys().contains("paymentMethod"), false);
        } else {
            // The server's log keeps no key order; the object built keeps it.
            QCOMPARE(compra, QJsonDocument::fromJson(compraEsperada.toUtf8()).object());
            QCOMPARE(QString::fromUtf8(estado()->compra().toJson()), compraEsperada);
        }
        // A price notice follows (the purchase moved the cost); "Entendido" closes it and the page.
        QQuickItem *entendido = nullptr;
        QTRY_VERIFY((entendido = buscarVisible(v->window->contentItem(), "botonEntendido")));
        v->pulsar(entendido);
        QTRY_VERIFY(!abierta());
        const QJsonArray lista = get(donde + "?branchId=branch-centro");
        bool hallado = false;
        for (const QJsonValue &e : lista)
            if (e.toObject().value("amount").toString().toDouble() == 95000 &&
                e.toObject().value("description").toString().contains("Carne de res"))
                hallado = true;
        QVERIFY2(hallado, qPrintable(QJsonDocument(lista).toJson()));
    }

    // The notice as the dialog writes it.
    void theNoticeText_data() {
        QTest::addColumn<double>("variacion");
        QTest::addColumn<bool>("subio");
        QTest::addColumn<int>("platos");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("encabezado");
        QTest::newRow("down 7.26") << -7.26 << false << 0
                                   << "7.3% respecto a lo que venías pagando ($2.000 → $1.855)."
                                   << "";
        QTest::newRow("up 3.13, one dish")
            << 3.13 << true << 1 << "3.1% respecto a lo que venías pagando ($2.000 → $1.855)."
            << "Este plato cambió de costo";
        QTest::newRow("down 12.54, two dishes")
            << -12.54 << false << 2 << "12.5% respecto a lo que venías pagando ($2.000 → $1.855)."
            << "Estos platos cambiaron de costo";
    }
    void theNoticeText() {
        QFETCH(double, variacion);
        QFETCH(bool, subio);
        QFETCH(int, platos);
        QFETCH(QString, linea);
        QFETCH(QString, encabezado);
        AvisoDePrecio a;
        a.subio = subio;
        a.costoAnterior = 2000;
        a.costoNuevo = 1855;
        a.variacion = variacion;
        for (int i = 0; i < platos; ++i) {
            PlatoAfectado p;
            p.name = QStringLiteral("Plato %1").arg(i);
            p.costoAntes = 5350;
            p.costoAhora = 5500;
            a.platos << p;
        }
        const AvisoDeMovimiento m = RecordMovementState::avisoParaMostrar(a);
        QCOMPARE(m.linea, linea);
        QCOMPARE(m.encabezado, encabezado);
        QCOMPARE(m.titulo, subio ? QStringLiteral("Subió de precio") : QStringLiteral("Bajó de precio"));
        QCOMPARE(m.platos.size(), platos);
        if (platos) QCOMPARE(m.platos.first().cambio, QStringLiteral("$5.350 → $5.500"));
    }

    // Once the server took the movement the page closes, even when the reload after it fails: one
    // movement on the server. A refused or unanswered post keeps the page with its message.
    void aMovementIsRecordedOnce_data() {
        QTest::addColumn<QJsonObject>("falla");
        QTest::addColumn<bool>("cierra");
        QTest::addColumn<QString>("error");
        QTest::newRow("stock reload fails") << QJsonObject{{"method", "GET"},
                                                           {"path", "/inventory/stock"},
                                                           {"status", 500},
                                                           {"body", QJsonObject{{"message", "Se cayó"}}}}
                                            << true << "";
        QTest::newRow("post refused")
            << QJsonObject{{"method", "POST"},
                           {"path", "/inventory/movements"},
                           {"status", 409},
                           {"body", QJsonObject{{"message", "El insumo está bloqueado"}}},
                           {"times", 1}}
            << false << "El insumo está bloqueado";
    }
    void aMovementIsRecordedOnce() {
        QFETCH(QJsonObject, falla);
        QFETCH(bool, cierra);
        QFETCH(QString, error);
        entrar(kGerente);
        abrir();
        elegir("icat-verduras", "ing-cebolla");
        teclear("campoCantidad", "4");
        b.script(falla);
        v->pulsar(QStringLiteral("botonRegistrar"));
        if (cierra) {
            QTRY_VERIFY(!abierta());
            QCOMPARE(movimientos().size(), 1);
            QTRY_VERIFY(!inventario().errorDeRecarga().isEmpty());
            return;
        }
        QTRY_COMPARE(this->error(), error);
        QVERIFY(abierta());
        QVERIFY(!estado()->ocupado());
        QCOMPARE(v->texto(QStringLiteral("campoCantidad")), QStringLiteral("4"));
    }

    // A purchase whose reply is lost: the page says the outcome is unknown, looks for it in the
    // branch's stock and never sends it blindly again. Stored and found, it closes as recorded
    // (one movement, one lot, one expense); not stored, it says so and the same press sends it again,
    // under the same clientRequestId; while the check cannot run, only "Comprobar de nuevo" is offered.
    void aLostPurchaseIsBookedOnce_data() {
        QTest::addColumn<bool>("guardadoEnElServidor");
        QTest::addColumn<bool>("comprobacionFalla");
        QTest::newRow("stored, reply dropped") << true << false;
        QTest::newRow("not stored, reply dropped") << false << false;
        QTest::newRow("stored, the check fails once") << true << true;
    }
    void aLostPurchaseIsBookedOnce() {
        QFETCH(bool, guardadoEnElServidor);
        QFETCH(bool, comprobacionFalla);
        entrar(kGerente);
        abrir();
        const auto stockDeCebolla = [this] {
            for (const QJsonValue &r : get("/inventory/stock?branchId=branch-centro&lowStockOnly=false"))
                if (r.toObject().value("ingredientId").toString() == "ing-cebolla")
                    return r.toObject().value("currentStock").toString().toDouble();
            return -1.0;
        };
        const auto estadoDelServidor = [this] {
            return b.control("GET", QStringLiteral("/__test/state")).toObject();
        };
        const auto contar = [](const QJsonArray &lista,
                               const std::function<bool(const QJsonObject &)> &cumple) {
            int n = 0;
            for (const QJsonValue &x : lista)
                if (cumple(x.toObject())) ++n;
            return n;
        };
        const double antes = stockDeCebolla();
        elegir("icat-verduras", "ing-cebolla");
        estado()->setEsCompra(true);
        teclear("campoCantidad", "20");
        teclear("campoMonto", "30.000");
        QJsonObject post{{"method", "POST"}, {"path", "/inventory/movements"}, {"drop", true}, {"times", 1}};
        if (guardadoEnElServidor) post.insert("passthrough", true);
        b.script(post);
        // The first stock load is the one before the post; the next, the check, waits at the server (or
        // fails) so the page can be seen not knowing.
        QString comprobacion;
        b.script({{"method", "GET"}, {"path", "/inventory/stock"}, {"passthrough", true}, {"times", 1}});
        if (comprobacionFalla)
            b.script({{"method", "GET"},
                      {"path", "/inventory/stock"},
                      {"status", 503},
                      {"body", QJsonObject{{"message", "Servicio no disponible"}}},
                      {"times", 1}});
        else
            comprobacion = b.script({{"method", "GET"},
                                     {"path", "/inventory/stock"},
                                     {"passthrough", true},
                                     {"hold", true},
                                     {"times", 1}});
        v->pulsar(QStringLiteral("botonRegistrar"));
        QTRY_VERIFY(v->texto(QStringLiteral("textoDeResultadoIncierto"))
                        .startsWith(QStringLiteral("No se sabe si quedó guardado: ")));
        QVERIFY(abierta());
        QCOMPARE(error(), QString());
        // The page says it is checking, with a spinner, while the slowed check runs.
        if (!comprobacionFalla) {
            QVERIFY(v->visible(QStringLiteral("indicadorDeResultadoIncierto")));
            QCOMPARE(v->texto(QStringLiteral("textoDeProgresoIncierto")),
                     QStringLiteral("Comprobando si quedó guardado…"));
            if (!guardadoEnElServidor) capturar(QStringLiteral("movimiento-comprobando.png"));
        }
        // Neither the button nor a call sends it again while the outcome is unknown.
        QVERIFY(!v->enLaPagina(QStringLiteral("botonRegistrar"))->isEnabled());
        estado()->guardar();
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(movimientos().size(), 1);
        const QString clave = ultimoMovimiento().value("clientRequestId").toString();
        QVERIFY(!QUuid::fromString(clave).isNull());
        if (!comprobacion.isEmpty()) {
            QTRY_COMPARE(b.held(comprobacion), 1);
            QVERIFY(v->visible(QStringLiteral("indicadorDeResultadoIncierto")));
            QCOMPARE(b.release(comprobacion), 1);
        }
        if (comprobacionFalla) {
            QTRY_VERIFY(v->visible(QStringLiteral("botonComprobarDeNuevo")));
            QVERIFY(estado()->incierto()->desconocido());
            QVERIFY(v->texto(QStringLiteral("textoDeResultadoIncierto")).contains("Servicio no disponible"));
            estado()->guardar();
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(movimientos().size(), 1);
            v->pulsar(QStringLiteral("botonComprobarDeNuevo"));
        }
        if (guardadoEnElServidor) {
            // Found: the page closes as recorded.
            QTRY_VERIFY(!abierta());
        } else {
            QTRY_COMPARE(v->texto(QStringLiteral("textoDeResultadoIncierto")),
                         QStringLiteral("No quedó guardado. Puede intentarlo de nuevo."));
            QVERIFY(abierta());
            QTRY_VERIFY(v->enLaPagina(QStringLiteral("botonRegistrar"))->isEnabled());
            QCOMPARE(stockDeCebolla(), antes);
            v->pulsar(QStringLiteral("botonRegistrar"));
            QTRY_COMPARE(movimientos().size(), 2);
            QCOMPARE(ultimoMovimiento().value("clientRequestId").toString(), clave);
            QQuickItem *entendido = nullptr;
            QTRY_VERIFY((entendido = buscarVisible(v->window->contentItem(), "botonEntendido")));
            v->pulsar(entendido);
            QTRY_VERIFY(!abierta());
        }
        // One entry, one lot, one expense, and the stock moved by the purchase once.
        const QJsonObject servidor = estadoDelServidor();
        const QJsonObject inv = servidor.value("inventory").toObject();
        QCOMPARE(contar(inv.value("movements").toArray(),
                        [](const QJsonObject &m) {
                            return m.value("ingredientId") == "ing-cebolla" && m.value("type") == "ENTRADA";
                        }),
                 1);
        QCOMPARE(contar(inv.value("lots").toArray(),
                        [](const QJsonObject &l) {
                            return l.value("ingredientId") == "ing-cebolla" &&
                                   l.value("branchId") == "branch-centro" &&
                                   l.value("cantidadInicial").toDouble() == 20;
                        }),
                 1);
        QCOMPARE(contar(servidor.value("expenses").toArray(),
                        [](const QJsonObject &e) {
                            return e.value("description").toString().contains("Cebolla") &&
                                   e.value("amount").toVariant().toDouble() == 30000;
                        }),
                 1);
        QCOMPARE(stockDeCebolla(), antes + 20);
    }

    // The stock moved by something else while the reply was lost: nobody can tell whether the entry is
    // in it, so the page keeps the outcome unknown and offers only "Comprobar de nuevo"; it never
    // takes the mismatch for "not saved" and invites a second booking.
    void aLostEntryAmidOtherMovementsStaysUnknown() {
        entrar(kGerente);
        abrir();
        elegir("icat-verduras", "ing-cebolla");
        teclear("campoCantidad", "20");
        // Stored at once; the reply waits until another movement is in, and then is dropped.
        const QString perdida = b.script({{"method", "POST"},
                                          {"path", "/inventory/movements"},
                                          {"passthrough", true},
                                          {"drop", true},
                                          {"holdReply", true},
                                          {"times", 1}});
        v->pulsar(QStringLiteral("botonRegistrar"));
        QTRY_COMPARE(b.held(perdida), 1);
        QCOMPARE(movimientos().size(), 1);
        otroMovimiento({{"branchId", "branch-centro"},
                        {"ingredientId", "ing-cebolla"},
                        {"type", "MERMA"},
                        {"quantity", 2}});
        QCOMPARE(b.release(perdida), 1);
        QTRY_VERIFY(v->visible(QStringLiteral("botonComprobarDeNuevo")));
        QVERIFY(estado()->incierto()->desconocido());
        QVERIFY(v->texto(QStringLiteral("textoDeResultadoIncierto"))
                    .contains(QStringLiteral("otros movimientos")));
        QVERIFY(abierta());
        QVERIFY(!v->enLaPagina(QStringLiteral("botonRegistrar"))->isEnabled());
        const qsizetype comprobaciones =
            b.requests(QStringLiteral("method=GET&path=/inventory/stock")).size();
        estado()->guardar();
        v->pulsar(QStringLiteral("botonComprobarDeNuevo"));
        // The check again: its stock read, then its end.
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/inventory/stock")).size(),
                     comprobaciones + 1);
        QTRY_VERIFY(!estado()->incierto()->comprobando());
        QVERIFY(v->visible(QStringLiteral("botonComprobarDeNuevo")));
        QVERIFY(estado()->incierto()->desconocido());
        // Posts: this page's one and the other movement's; the entry went once.
        QCOMPARE(movimientos().size(), 2);
    }

    void capture() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("Sin carpeta de capturas");
        entrar(kGerente);
        root->get<AparienciaProvider>()->ponerEscala(1.3);
        abrir();
        elegir("icat-carnes", "ing-carne-res");
        estado()->setEsCompra(true);
        QTRY_VERIFY(estado()->proveedores().size() > 1);
        teclear("campoCantidad", "2,5");
        teclear("campoMonto", "95.000");
        estado()->setSupplierId("sup-carnes");
        QTRY_VERIFY(v->visible(QStringLiteral("lineaDePrecioPorUnidad")));
        capturar(QStringLiteral("movimiento-compra-escala-1.3.png"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
    }
};

FOG_QTEST_MAIN(TestRecordMovementScreen)
#include "tst_record_movement_screen.moc"

// Invoice requests and the invoicing settings against the fake back end: the readings of a document
// and of the settings, the buyer's value, the bodies as they travel (keys in their order), the choice
// sheet's outcomes, and a request whose answer never came retried with the same id, so the server
// holds one document.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/invoicing/invoice_model.h"
#include "features/invoicing/invoice_provider.h"
#include "features/invoicing/invoice_type_sheet_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Takes the base by value, so the shared constant passed in stays as it was. Undefined takes the
// key out and Null leaves it in with a JSON null, two cases the readings must tell apart:
// con(kFactura, "cufe", Undefined) has no "cufe" at all, while with Null it has "cufe": null.
QJsonObject con(QJsonObject base, const QString &clave, const QJsonValue &valor) {
    if (valor.isUndefined())
        base.remove(clave);
    else
        base.insert(clave, valor);
    return base;
}

// The complete document that the other rows are derived from through con(), one change at a time.
// The three nulls are part of it, so the row "complete" also proves that these keys may be null.
const QJsonObject kFactura{{"id", "inv-1"},
                           {"orderId", "o-1"},
                           {"type", "DIAN"},
                           {"status", "ISSUED"},
                           {"cufe", "abc123"},
                           {"pdfUrl", QJsonValue::Null},
                           {"xmlUrl", QJsonValue::Null},
                           {"errorMessage", QJsonValue::Null},
                           {"issuedAt", "2024-03-01T19:10:00.000Z"}};

// Built from an empty value, so it has no e-mail and its JSON has no "email" key.
const DianCustomerFormValue kConsumidorFinal = DianCustomerFormValue().consumidorFinal();
} // namespace

// One back end and one client serve the whole class, while the provider is new for each test. The
// tests change the limits and the token on `api` after `facturas` is built from it and expect the
// provider's requests to follow, so both must go on sharing the same client.
class TestInvoiceProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // Outlives the single test, so init() has to set its limits and token again each time.
    ApiClient api;
    // Remembers request ids between calls. Building it anew for each test keeps an id left pending
    // by one of them out of the next.
    std::unique_ptr<InvoiceProvider> facturas;

    // Here the path is the real one, with the order's id in it, unlike the pattern with ":id" that
    // responder() scripts.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // The body exactly as it travelled.
    QString ultimoTexto(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        // last() must not be called on an empty array. With no request the answer is an empty
        // text, and the caller's comparison fails with a readable message.
        return lista.isEmpty() ? QString() : lista.last().toObject().value("rawBody").toString();
    }
    // For checks where the order of the keys doesn't matter. A QJsonObject keeps its keys sorted,
    // so the order sent can only be seen in ultimoTexto().
    QJsonObject ultimoCuerpo(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QJsonObject() : lista.last().toObject().value("body").toObject();
    }
    // Counts what the server holds, not what it answered, so a document whose answer was lost
    // counts too.
    int facturasEnElServidor() { return b.state().value("invoices").toArray().size(); }
    // Turns invoicing on through the provider itself, with a client id, a secret and a range. A
    // failed QVERIFY2 leaves only this helper: the test is marked as failed, but its caller goes
    // on.
    void activar() {
        CambioDeFacturacion c;
        c.active = true;
        c.factusClientId = QStringLiteral("cliente");
        c.factusClientSecret = QStringLiteral("secreto");
        c.factusNumberingRangeId = QStringLiteral("8");
        const auto r = esperar(facturas->updateConfig(c));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // Answers the script's id.
    QString responder(const QJsonObject &guion) {
        QJsonObject s = guion;
        s.insert("method", "POST");
        s.insert("path", "/orders/:id/invoice");
        return b.script(s);
    }
    // A round trip through the same client: it comes back after anything the client sent before it.
    void idaYVuelta() { QVERIFY(esperar(api.get(QStringLiteral("/users/me"))).ok()); }
    // The sheet's state for the paid order, issued with `tipo` and `comprador`; its outcome.
    QString emitirEnLaHoja(const QString &tipo, const DianCustomerFormValue &comprador = {}) {
        // A new state on each call, gone on return. Whatever two calls have in common, such as the
        // id of a pending request, can only have been kept by `facturas`.
        InvoiceTypeSheetState hoja(*facturas, QStringLiteral("o-pagado"));
        hoja.setTipo(tipo);
        hoja.setComprador(comprador);
        hoja.emitir();
        // emitir() decides before it returns: either it is busy by now or nothing was sent. The
        // texts in angle brackets match no outcome, so the caller's comparison fails and shows
        // which step went wrong; QVERIFY can't be used in a function that returns a value.
        if (!hoja.ocupado()) return QStringLiteral("<no se envió>");
        // Longer than the 2 s and 8 s limits the tests set, so a request that times out still ends
        // as an outcome and not as "<sin resultado>".
        if (!QTest::qWaitFor([&] { return hoja.hayResultado(); }, 20000))
            return QStringLiteral("<sin resultado>");
        if (hoja.ocupado()) return QStringLiteral("<sigue emitiendo>");
        return *hoja.resultado();
    }

private slots:
    // When this fails Qt Test runs none of the tests, so they can take a running back end for
    // granted.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    void init() {
        b.reset();
        ServerAddress::set(b.address());
        // Set again for each test because two of them lower the limit to 2 s, and a failed check
        // may return before they raise it.
        api.setTimeLimits(8s, 60s);
        // theSettingsFromTheServer() leaves the cashier's token in the client, so the
        // administrator's is put back here.
        api.setAccessToken(b.token(kAdmin));
        facturas = std::make_unique<InvoiceProvider>(api);
        b.control("POST", "/__test/seed", json(R"({"orders": [
            {"id": "o-pagado", "tenantId": "tenant-demo", "branchId": "branch-centro", "orderNumber": 3,
             "channel": "COUNTER", "status": "CLOSED", "createdAt": "2024-03-01T19:00:00.000Z",
             "closedAt": "2024-03-01T19:10:00.000Z"}]})"));
        // Last, so that the log is empty when the test starts: several tests compare the number of
        // requests or take the first or last one.
        b.clearRequests();
    }
    // Runs after a failed test too, so the provider is gone before the next init() resets the
    // server.
    void cleanup() { facturas.reset(); }

    // --- readings ---

    void aDocumentIsReadStrictly_data() {
        // Rows with `lee` false expect a DecodingException. The others must be read as an issued
        // document.
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("lee");
        QTest::newRow("complete") << kFactura << true;
        QTest::newRow("no cufe") << con(kFactura, "cufe", QJsonValue::Undefined) << true;
        // Only the date changes here and the status is still ISSUED, so the row also shows that
        // isIssued() doesn't depend on the date.
        QTest::newRow("not issued yet") << con(kFactura, "issuedAt", QJsonValue::Null) << true;
        QTest::newRow("no status") << con(kFactura, "status", QJsonValue::Undefined) << false;
        QTest::newRow("no order id") << con(kFactura, "orderId", QJsonValue::Undefined) << false;
        // The cufe may be missing, but a value of the wrong type is neither converted to text nor
        // taken as missing.
        QTest::newRow("a number for a cufe") << con(kFactura, "cufe", 7) << false;
        QTest::newRow("an error that is not a text") << con(kFactura, "errorMessage", QJsonObject{}) << false;
        QTest::newRow("a date that does not read") << con(kFactura, "issuedAt", "ayer") << false;
        // The same instant as kFactura's date, in seconds since 1970: it is refused for its type
        // and not for its value.
        QTest::newRow("a number for a date") << con(kFactura, "issuedAt", 1709320200) << false;
    }
    void aDocumentIsReadStrictly() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, lee);
        if (!lee) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, InvoiceModel::fromJson(json));
            return;
        }
        const InvoiceModel m = InvoiceModel::fromJson(json);
        QVERIFY(m.isIssued());
        // contains() is also true for a null, so this comparison holds only while each readable
        // row either has a text for its cufe or lacks the key.
        QCOMPARE(m.cufe().has_value(), json.contains("cufe"));
    }

    void theSettingsReadTheirDefaults_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("lee");
        QTest::addColumn<bool>("sandbox");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("credenciales");
        // The defaults are sandbox on and the rest off or empty. They are the careful choice to
        // check one by one, since a missing "sandbox" reads as true while a missing "active" reads
        // as false.
        QTest::addColumn<QString>("clientId");
        QTest::newRow("only the provider")
            << QJsonObject{{"provider", "FACTUS"}} << true << true << false << false << "";
        // A null reads like a missing key: sandbox is still true and there is no client id.
        QTest::newRow("nulls") << QJsonObject{{"sandbox", QJsonValue::Null},
                                              {"factusClientId", QJsonValue::Null}}
                               << true << true << false << false << "";
        QTest::newRow("all of it") << QJsonObject{{"sandbox", false},
                                                  {"active", true},
                                                  {"hasCredentials", true},
                                                  {"factusClientId", "c-1"},
                                                  {"factusNumberingRangeId", "8"}}
                                   << true << false << true << true << "c-1";
        // The text "true" is not taken for a switch. In the rows that don't read, the remaining
        // columns only fill their places: the test returns before comparing them.
        QTest::newRow("a switch as text")
            << QJsonObject{{"active", "true"}} << false << false << false << false << "";
        QTest::newRow("a provider that is not a text")
            << QJsonObject{{"provider", 1}} << false << false << false << false << "";
    }
    void theSettingsReadTheirDefaults() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, lee);
        QFETCH(bool, sandbox);
        QFETCH(bool, active);
        QFETCH(bool, credenciales);
        QFETCH(QString, clientId);
        // The row's JSON is served as the answer to the GET, so it goes through the client and the
        // provider and not straight to the model.
        b.script(QJsonObject{{"method", "GET"}, {"path", "/tenants/invoicing-config"}, {"body", json}});
        const auto r = esperar(facturas->getConfig());
        if (!lee) {
            // The exception is kept in the awaited result and doesn't leave esperar(), so it is
            // asked for here and not caught.
            QVERIFY(r.lanzo<DecodingException>());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->sandbox(), sandbox);
        QCOMPARE(r.valor->active(), active);
        QCOMPARE(r.valor->hasCredentials(), credenciales);
        // No client id and an empty one look the same here, which is why the rows can write "" for
        // a missing one.
        QCOMPARE(r.valor->factusClientId().value_or(QString()), clientId);
    }

    void theBuyersValueAndItsJson_data() {
        QTest::addColumn<DianCustomerFormValue>("valor");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("Consumidor Final without e-mail")
            << kConsumidorFinal << true
            << QByteArray(R"({"docType":"CC","docNumber":"222222222222","name":"Consumidor Final"})");
        // The spaces go only when the JSON is made. The value itself keeps what was typed, as
        // consumidorFinalKeepsTheEmail() shows.
        QTest::newRow("trimmed, with e-mail")
            << DianCustomerFormValue("NIT", " 900123 ", "  La Brasa SAS ", " compras@brasa.co ") << true
            << QByteArray(
                   R"({"docType":"NIT","docNumber":"900123","name":"La Brasa SAS","email":"compras@brasa.co"})");
        // Three blanks trim to nothing, and an empty e-mail leaves its key out, where an empty
        // number or name is still written as "".
        QTest::newRow("an e-mail of blanks is left out")
            << DianCustomerFormValue("CE", "77", "Ana", "   ") << true
            << QByteArray(R"({"docType":"CE","docNumber":"77","name":"Ana"})");
        // Validity is judged on the trimmed text, so a name of blanks counts as no name. toJson()
        // still works on an invalid value: it is the caller who must ask isValid() first.
        QTest::newRow("a name of blanks") << DianCustomerFormValue("CC", "123", "   ", "") << false
                                          << QByteArray(R"({"docType":"CC","docNumber":"123","name":""})");
        QTest::newRow("no number") << DianCustomerFormValue("PA", "", "Ana", "") << false
                                   << QByteArray(R"({"docType":"PA","docNumber":"","name":"Ana"})");
        QTest::newRow("at start") << DianCustomerFormValue() << false
                                  << QByteArray(R"({"docType":"CC","docNumber":"","name":""})");
    }
    void theBuyersValueAndItsJson() {
        QFETCH(DianCustomerFormValue, valor);
        QFETCH(bool, valido);
        QFETCH(QByteArray, texto);
        QCOMPARE(valor.isValid(), valido);
        // Compared as bytes because the order of the keys is part of what is expected. A
        // QJsonObject would sort them and put docNumber before docType.
        QCOMPARE(valor.toJson().toJson(), texto);
    }

    void consumidorFinalKeepsTheEmail() {
        const DianCustomerFormValue tecleado("NIT", "9", "Otro", " ana@correo.co");
        const DianCustomerFormValue cf = tecleado.consumidorFinal();
        // Type, number and name are replaced and the e-mail is carried over untouched, leading
        // space included.
        QCOMPARE(cf, DianCustomerFormValue("CC", "222222222222", "Consumidor Final", " ana@correo.co"));
    }

    // --- the requests as they travel ---

    void aSimpleReceiptGoesWithoutCustomer() {
        // Invoicing has not been activated here: a simple receipt is issued without it. With no
        // buyer the "customer" key is left out, not sent as null.
        const auto r = esperar(facturas->issueInvoice("o-pagado", "crid-1", std::nullopt, "RECEIPT"));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(r.valor->isIssued());
        QVERIFY(!r.valor->cufe());
        QCOMPARE(ultimoTexto("POST", "/orders/o-pagado/invoice"),
                 R"({"type":"RECEIPT","clientRequestId":"crid-1"})");
    }

    void aDianInvoiceCarriesItsBuyerInOrder() {
        // Needed first: with the settings off the server answers with a document that was not
        // issued, as a row of theSheetsOutcomes_data() shows.
        activar();
        const auto r = esperar(facturas->issueInvoice("o-pagado", "crid-2", kConsumidorFinal, "DIAN"));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(r.valor->isIssued());
        // Checks for a value before looking into it, and an empty code would not do either.
        QVERIFY(r.valor->cufe() && !r.valor->cufe()->isEmpty());
        QCOMPARE(
            ultimoTexto("POST", "/orders/o-pagado/invoice"),
            R"({"type":"DIAN","clientRequestId":"crid-2","customer":{"docType":"CC","docNumber":"222222222222","name":"Consumidor Final"}})");
    }

    void updateConfigSendsItsKeysInOrder_data() {
        QTest::addColumn<std::optional<QString>>("clientId");
        QTest::addColumn<std::optional<QString>>("secreto");
        QTest::addColumn<std::optional<QString>>("rango");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("credenciales");
        // The switches go in every row, "sandbox" first and "active" last. Each of the other three
        // keys travels only when it has something to send.
        QTest::newRow("everything")
            << std::optional<QString>("cliente") << std::optional<QString>("secreto")
            << std::optional<QString>("8")
            << R"({"sandbox":false,"factusClientId":"cliente","factusClientSecret":"secreto","factusNumberingRangeId":"8","active":true})"
            << true;
        // An empty secret is left out instead of being sent as "". The client id alone doesn't
        // make credentials, so hasCredentials is false: init() has reset the server and it holds
        // no earlier secret.
        QTest::newRow("an empty secret is not sent")
            << std::optional<QString>("cliente") << std::optional<QString>("") << std::optional<QString>("8")
            << R"({"sandbox":false,"factusClientId":"cliente","factusNumberingRangeId":"8","active":true})"
            << false;
        QTest::newRow("no client id, no secret")
            << std::optional<QString>() << std::optional<QString>() << std::optional<QString>("8")
            << R"({"sandbox":false,"factusNumberingRangeId":"8","active":true})" << false;
        QTest::newRow("only the switches")
            << std::optional<QString>() << std::optional<QString>() << std::optional<QString>()
            << R"({"sandbox":false,"active":true})" << false;
    }
    void updateConfigSendsItsKeysInOrder() {
        QFETCH(std::optional<QString>, clientId);
        QFETCH(std::optional<QString>, secreto);
        QFETCH(std::optional<QString>, rango);
        QFETCH(QString, texto);
        QFETCH(bool, credenciales);
        CambioDeFacturacion c;
        c.sandbox = false;
        c.active = true;
        c.factusClientId = clientId;
        c.factusClientSecret = secreto;
        c.factusNumberingRangeId = rango;
        const auto r = esperar(facturas->updateConfig(c));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(ultimoTexto("PUT", "/tenants/invoicing-config"), texto);
        // The server's answer is what is read back.
        QVERIFY(!r.valor->sandbox());
        QVERIFY(r.valor->active());
        QCOMPARE(r.valor->hasCredentials(), credenciales);
        // Compares the optionals themselves, so a client id that was not sent must come back as
        // missing. This relies on the reset in init(), which leaves no earlier one stored.
        QCOMPARE(r.valor->factusClientId(), clientId);
    }

    void theSettingsFromTheServer() {
        const auto antes = esperar(facturas->getConfig());
        QVERIFY2(antes.ok(), qPrintable(antes.mensaje()));
        // With nothing saved yet, the server's answer must equal a model built with its defaults,
        // so the two sets of defaults have to agree.
        QCOMPARE(*antes.valor, InvoicingConfigModel());
        activar();
        const auto despues = esperar(facturas->getConfig());
        QVERIFY(despues.valor->hasCredentials());
        QCOMPARE(*despues.valor->factusNumberingRangeId(), QStringLiteral("8"));
        // Changed in the same client, and the provider's next request already goes out as the
        // cashier.
        api.setAccessToken(b.token(kCajero));
        const auto cajero = esperar(facturas->updateConfig({}));
        // An ApiException and not a NetworkException: the server did answer, and refused the
        // change.
        QVERIFY(cajero.lanzo<ApiException>());
    }

    // --- a request whose answer never came ---

    void aRetryAfterATimeOutIssuesOneDocument() {
        // Short, so the held answer makes the client give up soon.
        api.setTimeLimits(2s, 60s);
        // The server issues it and its answer is held past the client's limit.
        const QString retenida =
            responder(QJsonObject{{"passthrough", true}, {"holdReply", true}, {"times", 1}});
        // The provider hands out the id by order and type, and the caller passes it back in
        // issueInvoice().
        const QString primero = facturas->clientRequestIdPara("o-pagado", "RECEIPT");
        const auto sinRespuesta =
            esperar(facturas->issueInvoice("o-pagado", primero, std::nullopt, "RECEIPT"));
        QVERIFY(sinRespuesta.lanzo<NetworkException>());
        QCOMPARE(sinRespuesta.mensaje(), QStringLiteral("Tiempo de espera agotado"));
        // The document exists although the client saw a failure. Without this check the test could
        // pass with a first request that never reached the server, and the retry would prove
        // nothing.
        QCOMPARE(facturasEnElServidor(), 1);

        // The same order and type asks again with the same id; another type or order does not.
        QCOMPARE(facturas->clientRequestIdPara("o-pagado", "RECEIPT"), primero);
        // Asking for other ids in between must not displace the pending one, which the retry below
        // still uses.
        QVERIFY(facturas->clientRequestIdPara("o-pagado", "DIAN") != primero);
        QVERIFY(facturas->clientRequestIdPara("o-otro", "RECEIPT") != primero);

        // Raised before the retry, which is meant to be answered.
        api.setTimeLimits(8s, 60s);
        // The held answer goes out to nobody.
        QCOMPARE(b.release(retenida), 1);
        const auto reintento = esperar(facturas->issueInvoice("o-pagado", primero, std::nullopt, "RECEIPT"));
        QVERIFY2(reintento.ok(), qPrintable(reintento.mensaje()));
        QVERIFY(reintento.valor->isIssued());
        // Two requests arrived, as the log below shows, and there is still one document: the
        // server recognised the repeated id.
        QCOMPARE(facturasEnElServidor(), 1);
        const QJsonArray enviados = pedidos("POST", "/orders/o-pagado/invoice");
        QCOMPARE(enviados.size(), 2);
        QCOMPARE(enviados.at(1).toObject().value("body").toObject().value("clientRequestId").toString(),
                 primero);
        // Answered: the next request is a new one.
        QVERIFY(facturas->clientRequestIdPara("o-pagado", "RECEIPT") != primero);
    }

    // The sheet opened again from the receipt after a time-out asks with the same id.
    void aSecondSheetAfterATimeOutSendsTheSameId() {
        api.setTimeLimits(2s, 60s);
        // The server issues it; its answer waits until the client has given up.
        const QString retenida =
            responder(QJsonObject{{"passthrough", true}, {"holdReply", true}, {"times", 1}});
        // The first sheet is gone when this returns, so only the provider can hand its id to the
        // second.
        const QString primero = emitirEnLaHoja("RECEIPT");
        QCOMPARE(primero, QStringLiteral("Error al emitir: Tiempo de espera agotado"));
        QCOMPARE(b.release(retenida), 1);
        api.setTimeLimits(8s, 60s);
        QCOMPARE(emitirEnLaHoja("RECEIPT"), QStringLiteral("Recibo emitido."));
        const QJsonArray enviados = pedidos("POST", "/orders/o-pagado/invoice");
        QCOMPARE(enviados.size(), 2);
        // The sheet asks for its id by itself, so the two are compared as sent. That the id is a
        // real UUID is checked in theSheetsOutcomes().
        QCOMPARE(enviados.at(1).toObject().value("body").toObject().value("clientRequestId"),
                 enviados.at(0).toObject().value("body").toObject().value("clientRequestId"));
        QCOMPARE(facturasEnElServidor(), 1);
    }

    // The id is kept while nobody can tell whether the server issued the document: no answer, one
    // that can't be read or a server error. A clear answer, be it a refusal or a document, ends
    // the request and the next one gets a new id. Dropping it too soon would issue a second
    // document on a retry.
    void whichFailuresKeepTheId_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<bool>("seGuarda");
        QTest::newRow("dropped connection") << QJsonObject{{"drop", true}} << true;
        // The answer arrives, but {"id": 1} is not a document. The server may well have issued
        // one, so this counts as not knowing.
        QTest::newRow("an unreadable answer") << QJsonObject{{"body", QJsonObject{{"id", 1}}}} << true;
        QTest::newRow("a server error")
            << QJsonObject{{"status", 502}, {"body", QJsonObject{{"message", "Proveedor caído"}}}} << true;
        // A 409 is a decision of the server, unlike the 502 above, so there is nothing pending to
        // ask about again.
        QTest::newRow("a refusal") << QJsonObject{{"status", 409}, {"body", QJsonObject{{"message", "No"}}}}
                                   << false;
        QTest::newRow("an answer") << QJsonObject{{"body", kFactura}} << false;
    }
    void whichFailuresKeepTheId() {
        QFETCH(QJsonObject, guion);
        QFETCH(bool, seGuarda);
        responder(guion);
        const QString id = facturas->clientRequestIdPara("o-pagado", "DIAN");
        (void)esperar(facturas->issueInvoice("o-pagado", id, kConsumidorFinal, "DIAN"));
        // Asking again gives the same id only if it is still pending; otherwise a new one is made,
        // and the two differ.
        QCOMPARE(facturas->clientRequestIdPara("o-pagado", "DIAN") == id, seGuarda);
    }

    // --- the choice sheet's outcomes ---

    void theSheetsOutcomes_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("resultado");
        // An empty object stands for no script: the fake back end answers by its own rules.
        const QJsonObject real;
        QTest::newRow("simple receipt") << "RECEIPT" << false << real << "Recibo emitido.";
        // Here the server answers with a document that was not issued, and its reason goes between
        // the brackets. The rows that start with "Error al emitir" are those where the request
        // itself failed.
        QTest::newRow("DIAN, settings off") << "DIAN" << false << real
                                            << "No se pudo emitir la factura DIAN (La facturación "
                                               "electrónica no está activa). Puede reintentarse "
                                               "luego desde el recibo de la orden.";
        // The scripted answer is issued already, so the settings don't matter. A null cufe is
        // shown as "-".
        QTest::newRow("DIAN issued without cufe")
            << "DIAN" << false << QJsonObject{{"body", con(kFactura, "cufe", QJsonValue::Null)}}
            << "Factura DIAN emitida. CUFE: -";
        // The inner con() sets the status and the outer one removes the reason, so the text falls
        // back to "error desconocido".
        QTest::newRow("not issued without reason")
            << "RECEIPT" << false
            << QJsonObject{{"body",
                            con(con(kFactura, "status", "FAILED"), "errorMessage", QJsonValue::Undefined)}}
            << "No se pudo emitir la factura DIAN (error desconocido). Puede reintentarse luego desde el "
               "recibo de "
               "la orden.";
        QTest::newRow("refused") << "RECEIPT" << false
                                 << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "Caído"}}}}
                                 << "Error al emitir: Caído";
        // The text of a network failure isn't fixed here, so "<red>" marks a row where only the
        // beginning is compared.
        QTest::newRow("no connection")
            << "RECEIPT" << false << QJsonObject{{"drop", true}} << "Error al emitir: <red>";
        QTest::newRow("unreadable")
            << "DIAN" << false << QJsonObject{{"body", QJsonArray{}}}
            << "Error al emitir: Respuesta del servidor ilegible (factura): no es un objeto.";
    }
    void theSheetsOutcomes() {
        QFETCH(QString, tipo);
        QFETCH(bool, activa);
        QFETCH(QJsonObject, guion);
        QFETCH(QString, resultado);
        if (activa) activar();
        if (!guion.isEmpty()) responder(guion);
        // The buyer is given for both types, so that the check on "customer" below proves a
        // receipt leaves it out.
        const QString obtenido = emitirEnLaHoja(tipo, kConsumidorFinal);
        // "Error al emitir: " is 17 characters long, so a size above 17 means that some reason
        // follows it.
        if (resultado.endsWith("<red>"))
            QVERIFY2(obtenido.startsWith("Error al emitir: ") && obtenido.size() > 17, qPrintable(obtenido));
        else
            QCOMPARE(obtenido, resultado);
        const QJsonObject cuerpo = ultimoCuerpo("POST", "/orders/o-pagado/invoice");
        QCOMPARE(cuerpo.value("type").toString(), tipo);
        QCOMPARE(cuerpo.contains("customer"), tipo == "DIAN");
        // fromString() gives a null UUID for a missing or malformed text, so this covers both.
        QVERIFY(!QUuid::fromString(cuerpo.value("clientRequestId").toString()).isNull());
    }

    void anIssuedDianInvoiceShowsItsCode() {
        activar();
        const QString obtenido = emitirEnLaHoja("DIAN", kConsumidorFinal);
        // The expected code comes from the server's state and not from the answer the sheet read.
        // The reset in init() makes the only document the first one.
        const QString cufe =
            b.state().value("invoices").toArray().first().toObject().value("cufe").toString();
        QVERIFY(!cufe.isEmpty());
        QCOMPARE(obtenido, QStringLiteral("Factura DIAN emitida. CUFE: ") + cufe);
    }

    void anIncompleteBuyerSendsNothing_data() {
        QTest::addColumn<DianCustomerFormValue>("comprador");
        QTest::newRow("at start") << DianCustomerFormValue();
        QTest::newRow("a name of blanks") << DianCustomerFormValue("CC", "123", "   ", "a@b.co");
        QTest::newRow("no number") << DianCustomerFormValue("NIT", " ", "La Brasa", "");
    }
    void anIncompleteBuyerSendsNothing() {
        QFETCH(DianCustomerFormValue, comprador);
        InvoiceTypeSheetState hoja(*facturas, QStringLiteral("o-pagado"));
        // Connected before emitir(), because the notice is given during the call and the count is
        // checked right after it.
        QSignalSpy avisos(&hoja, &InvoiceTypeSheetState::aviso);
        hoja.setTipo("DIAN");
        hoja.setComprador(comprador);
        hoja.emitir();
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.first().first().toString(),
                 QStringLiteral("Completa documento y nombre, o usa \"Consumidor Final\""));
        QVERIFY(!hoja.ocupado() && !hoja.hayResultado());
        // Without this wait, a count of zero could just mean that a request had not arrived yet.
        idaYVuelta();
        QCOMPARE(pedidos("POST", "/orders/o-pagado/invoice").size(), 0);
        // The same buyer is fine for a simple receipt, which carries none.
        hoja.setTipo("RECEIPT");
        hoja.emitir();
        // The refusal left the sheet usable: no outcome was set, so the type could still change
        // and the request goes out.
        QVERIFY(hoja.ocupado());
        QTRY_VERIFY(hoja.hayResultado());
    }

    void afterAnOutcomeTheChoiceIsOver() {
        InvoiceTypeSheetState hoja(*facturas, QStringLiteral("o-pagado"));
        // No type is set first: a new sheet starts on the simple receipt.
        hoja.emitir();
        // No second "Emitir" and no change of type while the first runs.
        hoja.emitir();
        hoja.setTipo("DIAN");
        QVERIFY(!hoja.esDian());
        QTRY_VERIFY(hoja.hayResultado());
        // With an outcome on show both calls are ignored, as they were while the request ran.
        hoja.setTipo("DIAN");
        hoja.emitir();
        QVERIFY(!hoja.esDian() && !hoja.ocupado());
        idaYVuelta();
        // One request for three calls to emitir(), counted after the round trip so a late one
        // would show.
        QCOMPARE(pedidos("POST", "/orders/o-pagado/invoice").size(), 1);
    }

    void aSheetClosedWhileIssuingIsLeftAlone() {
        const QString retenida = responder(QJsonObject{{"hold", true}, {"body", kFactura}});
        auto hoja = std::make_unique<InvoiceTypeSheetState>(*facturas, QStringLiteral("o-pagado"));
        hoja->emitir();
        QVERIFY(hoja->ocupado());
        // Waits until the request has reached the server. Closing the sheet earlier could destroy
        // it before anything was sent, and the late answer would not be tested.
        QTRY_COMPARE(b.held(retenida), 1);
        // Destroys the state with its request still running. The answer released next has nobody
        // to go to, and the round trip after it gives time for any use of the destroyed state to
        // show.
        hoja.reset();
        QCOMPARE(b.release(retenida), 1);
        idaYVuelta();
        QCOMPARE(pedidos("POST", "/orders/o-pagado/invoice").size(), 1);
    }
};

FOG_QTEST_GUILESS_MAIN(TestInvoiceProvider)
#include "tst_invoice_provider.moc"

/*
 * Checks ApiClient against a back end whose replies are scripted: what each request carries, how
 * replies and failures come back to the caller, the time limits, and the addresses built from the
 * server's. A test usually scripts a reply, sends through the client and waits with `esperar`,
 * which gathers the value, the exception and the time taken. Failures fall into three kinds that
 * must not mix: NetworkException for no answer, ApiException for a refusal, DecodingException for
 * a success that cannot be read. The server address, token and limits outlive a test, so `init`
 * restores them before the next.
 */
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// A download's bytes read as JSON, so that a table of requests can compare every reply alike.
QCoro::Task<QJsonValue> bytesAsJson(QCoro::Task<QByteArray> download) {
    // The task is taken by value and moved into the wait, so it lives in this coroutine while the
    // download runs. Bytes that are not a JSON object come out as an empty object, and an
    // exception of the download passes through unchanged.
    const QByteArray bytes = co_await std::move(download);
    co_return QJsonDocument::fromJson(bytes).object();
}
} // namespace

class TestApiClient : public QObject {
    Q_OBJECT
    TestBackend backend;
    ApiClient api;

    // With nothing logged this gives an empty object, since `last()` on an empty array is not
    // allowed; the comparisons that follow then fail with a readable message.
    QJsonObject lastRequest() {
        const QJsonArray all = backend.requests();
        return all.isEmpty() ? QJsonObject() : all.last().toObject();
    }

private slots:
    void initTestCase() {
        QVERIFY2(backend.start(), qPrintable(backend.error()));
        ServerAddress::set(backend.address());
    }
    // Qt Test calls this before each test function and before each row of a table. Some tests
    // point the address elsewhere, sign in or shorten the limits, and without these lines the next
    // one would start from that.
    void init() {
        backend.reset();
        ServerAddress::set(backend.address());
        api.setAccessToken(std::nullopt);
        // The first limit is for ordinary requests and for the silence allowed in a download, the
        // second for uploads; the tests below shorten one at a time.
        api.setTimeLimits(8s, 60s);
    }

    void emptyReplyIsNone() {
        // A 204 has no body to parse. It must come back as a success holding JSON null, not as an
        // undecodable reply.
        backend.script({{"method", "DELETE"}, {"path", "/promotions/p1"}, {"status", 204}});
        auto r = esperar(api.del(QStringLiteral("/promotions/p1")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(r.valor->isNull());
    }

    // The rule behind the rows: a `message` with visible text is shown as text, whatever its JSON
    // type, and anything else falls back to `Error de red` with the status in brackets.
    void refusalMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expected");
        const QString json = QStringLiteral("application/json");
        QTest::newRow("text") << 401 << R"({"message":"Credenciales inválidas"})" << json
                              << "Credenciales inválidas";
        QTest::newRow("list") << 400 << R"({"message":["a","b"]})" << json << "[a, b]";
        QTest::newRow("no message") << 503 << R"({"error":"down"})" << json << "Error de red (503)";
        QTest::newRow("null message") << 409 << R"({"message":null})" << json << "Error de red (409)";
        QTest::newRow("empty message") << 400 << R"({"message":""})" << json << "Error de red (400)";
        // The backslashes are doubled for C++, so the server sends the JSON escapes \n and \t. The
        // message is blank only after they have been decoded.
        QTest::newRow("blank message") << 422 << "{\"message\":\" \\n\\t\"}" << json << "Error de red (422)";
        QTest::newRow("empty body") << 500 << "" << json << "Error de red (500)";
        // This row and the next differ only in how the number is written: 5 must stay "5" and 5.0
        // must stay "5.0". Once read into a double the two are the same, so the text has to come
        // from the number as it was sent.
        QTest::newRow("integer") << 422 << R"({"message":5})" << json << "5";
        QTest::newRow("fraction kept") << 422 << R"({"message":5.0})" << json << "5.0";
        // An exponent makes the number a fraction, even when its value is whole: 1e2 is shown as
        // 100.0, not 100.
        QTest::newRow("exponent") << 422 << R"({"message":1e2})" << json << "100.0";
        // The value is past 9223372036854775807, the largest signed 64-bit integer, and a double
        // would turn it into 12345678901234567168.
        QTest::newRow("integer beyond 64 bits keeps its digits")
            << 422 << R"({"message":12345678901234567890})" << json << "12345678901234567890";
        QTest::newRow("minus zero as written") << 422 << R"({"message":-0})" << json << "-0";
        QTest::newRow("decimal") << 422 << R"({"message":2.5})" << json << "2.5";
        QTest::newRow("boolean") << 422 << R"({"message":true})" << json << "true";
        // Objects and lists are written without quotes around keys or texts, and the nested row
        // below shows that the number rule holds inside them too.
        QTest::newRow("object") << 400 << R"({"message":{"campo":"nombre"}})" << json << "{campo: nombre}";
        QTest::newRow("nested list") << 400 << R"({"message":[1,[2.0,"x"]]})" << json << "[1, [2.0, x]]";
        QTest::newRow("escapes") << 400 << "{\"message\":\"Pi\\u00f1a \\\"x\\\"\"}" << json << "Piña \"x\"";
        // A repeated key is legal to send; the later value replaces the earlier one.
        QTest::newRow("last message wins") << 400 << R"({"message":"a","message":"b"})" << json << "b";
        // The body is valid JSON but not an object, so it has no `message` to look up.
        QTest::newRow("list body") << 400 << R"(["a"])" << json << "Error de red (400)";
        // A proxy in between can answer with its own page. The HTML must not reach the user, just
        // the status.
        QTest::newRow("proxy html") << 502 << "<html><body>Bad gateway</body></html>"
                                    << "text/html"
                                    << "Error de red (502)";
        // A redirect status is treated as a refusal and its message is read, just like those of
        // the 4xx and 5xx rows.
        QTest::newRow("301 too") << 301 << R"({"message":"movido"})" << json << "movido";
    }
    void refusalMessages() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, contentType);
        QFETCH(QString, expected);
        // `rawBody` sends the text exactly as the row has it. Building the body from a QJsonObject
        // would drop the repeated key and the difference between 5 and 5.0 before the client saw
        // them.
        backend.script({{"method", "GET"},
                        {"path", "/x"},
                        {"status", status},
                        {"rawBody", body},
                        {"contentType", contentType}});
        auto r = esperar(api.get(QStringLiteral("/x")));
        QVERIFY(r.lanzo<ApiException>());
        QCOMPARE(r.mensaje(), expected);
    }

    // The letter ñ tells the charsets apart: it is the two bytes C3 B1 in UTF-8 and the single
    // byte F1 in Latin-1.
    void charsets_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expected");
        // The literal is split after the escape because `a` is a hexadecimal digit: written
        // together, \xb1a would be read as one escape.
        QTest::newRow("json without charset is utf-8") << QByteArray("{\"n\":\"Pi\xc3\xb1"
                                                                     "a\"}")
                                                       << "application/json" << QStringLiteral("Piña");
        QTest::newRow("named latin-1") << QByteArray("{\"n\":\"Pi\xf1"
                                                     "a\"}")
                                       << "application/json; charset=ISO-8859-1" << QStringLiteral("Piña");
        QTest::newRow("quoted utf-8") << QByteArray("{\"n\":\"Pi\xc3\xb1"
                                                    "a\"}")
                                      << "application/json; charset=\"utf-8\"" << QStringLiteral("Piña");
        // A charset name that is not recognised does not make the reply fail; the bytes are read
        // as Latin-1.
        QTest::newRow("unknown charset is latin-1")
            << QByteArray("{\"n\":\"Pi\xf1"
                          "a\"}")
            << "application/json; charset=x-nada" << QStringLiteral("Piña");
        // The default depends on the media type. The same bytes that JSON reads as ñ are read here
        // one by one, C3 as Ã and B1 as ±, and the body is still parsed as JSON.
        QTest::newRow("text without charset is latin-1") << QByteArray("{\"n\":\"Pi\xc3\xb1"
                                                                       "a\"}")
                                                         << "text/plain" << QStringLiteral("PiÃ±a");
    }
    void charsets() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, contentType);
        QFETCH(QString, expected);
        // The script itself travels as JSON text, which cannot carry a lone F1 byte, so the body
        // goes in Base64.
        backend.script({{"method", "GET"},
                        {"path", "/menu/products"},
                        {"status", 200},
                        {"rawBodyBase64", QString::fromLatin1(bytes.toBase64())},
                        {"contentType", contentType}});
        auto r = esperar(api.get(QStringLiteral("/menu/products")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->toObject().value("n").toString(), expected);
    }

    void noContentTypeIsLatin1() {
        // Decoded on our side: the wire reply has no Content-Type at all.
        ApiClient::RawReply reply;
        // The content type stays unset, which is the case under test. The body is a bare JSON
        // string with F1 for the ñ.
        reply.status = 200;
        reply.body = QByteArray("\"Pi\xf1"
                                "a\"");
        QCOMPARE(ApiClient::decodificar(reply).toString(), QStringLiteral("Piña"));
    }

    void undecodableSuccessIsNeitherOfflineNorRefusal_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("<html>hola</html>");
        // FF and FE never occur in UTF-8, so the JSON around them is well formed but the text is
        // not.
        QTest::newRow("bad utf-8") << QByteArray("{\"n\":\"\xff\xfe\"}");
    }
    void undecodableSuccessIsNeitherOfflineNorRefusal() {
        QFETCH(QByteArray, bytes);
        backend.script({{"method", "GET"},
                        {"path", "/tables"},
                        {"status", 200},
                        {"rawBodyBase64", QString::fromLatin1(bytes.toBase64())},
                        {"contentType", "application/json"}});
        auto r = esperar(api.get(QStringLiteral("/tables")));
        // The three checks go together: the server did answer, so this is not being offline, and
        // it did not refuse, so there is no message of its own to show.
        QVERIFY(r.lanzo<DecodingException>());
        QVERIFY(!r.lanzo<NetworkException>());
        QVERIFY(!r.lanzo<ApiException>());
    }

    // A character cut short at the very end of the body leaves the body unreadable, whatever the
    // charset: it is neither dropped nor read as the text before it.
    void bodyCutShortIsNotText_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // The leading mark U+FEFF tells a UTF-16 reader the byte order, which matters because
        // `utf16()` gives the units in the order of the machine running the test.
        const QString texto = QStringLiteral("\uFEFF{\"message\":\"Piña\"}");
        // The length is in bytes, two for each UTF-16 unit; the bytes are copied, so the row does
        // not depend on `texto`.
        const QByteArray utf16(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
        // E4 B8 starts a three-byte character whose last byte is missing. The JSON before it is
        // complete, so a reader that dropped the tail would accept the body.
        QTest::newRow("json is utf-8") << QByteArray("application/json")
                                       << QByteArray("{\"message\":\"Pi\xc3\xb1"
                                                     "a\"}\xe4\xb8");
        QTest::newRow("named utf-8") << QByteArray("application/json; charset=utf-8")
                                     << QByteArray("{\"message\":\"Pi\xc3\xb1"
                                                   "a\"}\xc3");
        // One extra byte leaves half a UTF-16 unit at the end.
        QTest::newRow("utf-16, odd byte") << QByteArray("application/json; charset=UTF-16") << utf16 + 'x';
    }
    void bodyCutShortIsNotText() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        ApiClient::RawReply reply{200, body, contentType, true};
        QVERIFY_THROWS_EXCEPTION(DecodingException, (void)ApiClient::decodificar(reply));

        // The same body under an error status stays a refusal. The message inside looks readable,
        // but the text as a whole is not, so the fallback with the status is expected and not
        // "Piña".
        reply.status = 400;
        // It stays empty if nothing is thrown, and the comparison below then fails.
        QString mensaje;
        try {
            (void)ApiClient::decodificar(reply);
        } catch (const ApiException &e) {
            mensaje = e.message();
        }
        QCOMPARE(mensaje, QStringLiteral("Error de red (400)"));
    }

    void scalarReplies() {
        // The reply is a bare number, neither object nor array, and must still arrive as a value.
        backend.script({{"method", "GET"},
                        {"path", "/n"},
                        {"status", 200},
                        {"rawBody", "42"},
                        {"contentType", "application/json"}});
        auto r = esperar(api.get(QStringLiteral("/n")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->toInt(), 42);
    }

    void headersAndBody() {
        // Nothing is scripted for this request and its result is not checked; what counts is what
        // the back end logged.
        auto r = esperar(api.post(QStringLiteral("/orders?x=1"), QJsonObject{{"a", 1}, {"b", "ñ"}}));
        const QJsonObject signedOut = lastRequest();
        const QJsonObject h = signedOut.value("headers").toObject();
        QCOMPARE(h.value("content-type").toString(), QStringLiteral("application/json"));
        // Signed out, the header is missing altogether, not sent with an empty token.
        QVERIFY(!h.contains("authorization"));
        // The client asks for the connection to be closed after the reply, so it is not kept for
        // another request.
        QCOMPARE(h.value("connection").toString(), QStringLiteral("close"));
        QCOMPARE(signedOut.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(signedOut.value("body").toObject(), (QJsonObject{{"a", 1}, {"b", "ñ"}}));
        // Without a space in the raw text, the body was written in compact form.
        QVERIFY(!signedOut.value("rawBody").toString().contains(' '));

        api.setAccessToken(QStringLiteral("tok-123"));
        backend.script({{"method", "GET"}, {"path", "/users/me"}, {"status", 200}, {"body", QJsonObject{}}});
        r = esperar(api.get(QStringLiteral("/users/me")));
        const QJsonObject signedIn = lastRequest().value("headers").toObject();
        QCOMPARE(signedIn.value("authorization").toString(), QStringLiteral("Bearer tok-123"));
        // The content type is sent with a GET too, although it has no body.
        QCOMPARE(signedIn.value("content-type").toString(), QStringLiteral("application/json"));
    }

    // POST is absent from the table because the headers test above already sends one.
    void everyVerb_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("PATCH") << QByteArray("PATCH");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }
    void everyVerb() {
        QFETCH(QByteArray, verb);
        const QString path = QStringLiteral("/verbo");
        backend.script({{"method", QString::fromLatin1(verb)},
                        {"path", path},
                        {"status", 200},
                        {"body", QJsonObject{{"ok", true}}}});
        const QJsonObject body{{"active", false}};
        Resultado<QJsonValue> r;
        if (verb == "GET")
            r = esperar(api.get(path));
        else if (verb == "PUT")
            r = esperar(api.put(path, body));
        else if (verb == "PATCH")
            r = esperar(api.patch(path, body));
        else
            r = esperar(api.del(path));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->toObject().value("ok").toBool(), true);
        const QJsonObject sent = lastRequest();
        QCOMPARE(sent.value("method").toString(), QString::fromLatin1(verb));
        // GET and DELETE take no body, so there is nothing to compare for them.
        if (verb == "PUT" || verb == "PATCH") QCOMPARE(sent.value("body").toObject(), body);
    }

    void unreachableHost() {
        // Nothing is expected to listen on port 1 of this machine, so the connection is refused at
        // once and no time limit is involved. The wording comes from the layers below, hence the
        // loose comparison.
        ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));
        auto r = esperar(api.get(QStringLiteral("/branches")));
        QVERIFY(r.lanzo<NetworkException>());
        QVERIFY2(r.mensaje().contains(QStringLiteral("refused"), Qt::CaseInsensitive),
                 qPrintable(r.mensaje()));
    }

    void droppedConnectionIsOffline() {
        // Here the back end closes the connection without a reply. The test asks for some message
        // to show, not for a particular one.
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"drop", true}});
        auto r = esperar(api.post(QStringLiteral("/orders"), {}));
        QVERIFY(r.lanzo<NetworkException>());
        QVERIFY(!r.mensaje().isEmpty());
    }

    // The server handled the request and then lost the connection before replying. Sending it again
    // would book it twice (an expense, a stock movement), so the caller hears "no answer" instead.
    void sentOnceWhenTheConnectionDropsAfterHandling_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::newRow("POST") << QByteArray("POST") << "/branches";
        QTest::newRow("PUT") << QByteArray("PUT") << "/tenants/settings";
        QTest::newRow("PATCH") << QByteArray("PATCH") << "/tables/table-centro-1";
        QTest::newRow("DELETE") << QByteArray("DELETE") << "/promotions/p1";
        QTest::newRow("GET") << QByteArray("GET") << "/users/me";
        QTest::newRow("download") << QByteArray("GET") << "/tenants/export";
        QTest::newRow("upload") << QByteArray("POST") << "/tenants/logo";
    }
    void sentOnceWhenTheConnectionDropsAfterHandling() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        // The tag picks the call, because the verb alone cannot: "GET" and "download" are both
        // GET, "POST" and "upload" both POST.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // A client of its own: Qt's budget of silent re-sends belongs to its connection to the host, and a
        // new one has the whole budget, as after every start of the program.
        ApiClient client;
        // The first request is passed through to the back end's own handling, so it needs a real
        // session and not an invented token.
        client.setAccessToken(backend.token(QStringLiteral("admin@demo.fogonaro.co")));
        const QString method = QString::fromLatin1(verb);
        // Two replies are queued for the same request. The first lets it be handled and then drops
        // the connection; the second answers whatever comes next with `segunda`. A silent re-send
        // would pick up that second reply, so the first call would succeed and the log would hold
        // two requests where one is expected.
        backend.script(
            {{"method", method}, {"path", path}, {"passthrough", true}, {"drop", true}, {"times", 1}});
        backend.script({{"method", method},
                        {"path", path},
                        {"status", 200},
                        {"body", QJsonObject{{"segunda", true}}},
                        {"times", 1}});
        // The lambda has no co_await of its own: it hands back the client's task, and each call
        // makes a new request of the same kind.
        auto send = [&]() -> QCoro::Task<QJsonValue> {
            const QJsonObject body{{"name", "Sur"}, {"businessName", "Otro nombre"}, {"active", false}};
            if (tag == QLatin1String("upload"))
                return client.postArchivo(path, QByteArray("\x89PNG data"), QStringLiteral("logo"),
                                          QStringLiteral("logo.png"));
            if (tag == QLatin1String("download")) return bytesAsJson(client.getBytes(path));
            if (verb == "GET") return client.get(path);
            if (verb == "DELETE") return client.del(path);
            if (verb == "PUT") return client.put(path, body);
            if (verb == "PATCH") return client.patch(path, body);
            return client.post(path, body);
        };
        // The log is narrowed to this path and method, so other requests cannot change the counts.
        const QString query = QStringLiteral("path=%1&method=%2").arg(path, method);

        auto dropped = esperar(send());
        QVERIFY2(dropped.lanzo<NetworkException>(), qPrintable(dropped.mensaje()));
        QCOMPARE(dropped.mensaje(), QStringLiteral("El servidor cerró la conexión antes de responder"));
        // One logged request proves that nothing was sent again between the drop and the error.
        QCOMPARE(backend.requests(query).size(), 1);

        // The same client's next request goes out once and gets its reply.
        auto next = esperar(send());
        QVERIFY2(next.ok(), qPrintable(next.mensaje()));
        QCOMPARE(next.valor->toObject().value("segunda").toBool(), true);
        // The total is two, one for each call made by this test.
        QCOMPARE(backend.requests(query).size(), 2);
    }

    void hangTimesOutAfterEightSeconds() {
        backend.script({{"method", "GET"}, {"path", "/orders"}, {"hang", true}});
        // The wait itself gets 20 seconds, so that the client's limit of 8 is what ends it.
        auto r = esperar(api.get(QStringLiteral("/orders")), 20s);
        QVERIFY(r.lanzo<NetworkException>());
        QCOMPARE(r.mensaje(), QStringLiteral("Tiempo de espera agotado"));
        // The window allows for a timer that fires up to 100 ms early and for a slow machine up to
        // 3 seconds late.
        QVERIFY2(r.ms >= 7900 && r.ms < 11000, qPrintable(QString::number(r.ms)));
    }

    void slowBodyCountsAgainstTheTotalLimit() {
        api.setTimeLimits(600ms, 60s);
        // Held past the limit, then let go: the late answer finds the request already given up.
        const QString lento =
            backend.script({{"method", "GET"}, {"path", "/lento"}, {"hold", true}, {"body", QJsonObject{}}});
        auto r = esperar(api.get(QStringLiteral("/lento")));
        QCOMPARE(r.mensaje(), QStringLiteral("Tiempo de espera agotado"));
        // One reply is still being held, which shows that the client gave up by itself and not
        // because an answer came.
        QCOMPARE(backend.held(lento), 1);
        QCOMPARE(backend.release(lento), 1);
    }

    void getBytes() {
        // The length is given because the data has a zero byte in the middle, where a plain C
        // string would end: 14 bytes in all.
        const QByteArray zip("PK\x03\x04\x00\xff binario", 14);
        backend.script({{"method", "GET"},
                        {"path", "/tenants/export"},
                        {"status", 200},
                        {"rawBodyBase64", QString::fromLatin1(zip.toBase64())},
                        {"contentType", "application/zip"}});
        auto ok = esperar(api.getBytes(QStringLiteral("/tenants/export")));
        QVERIFY2(ok.ok(), qPrintable(ok.mensaje()));
        // The bytes must arrive untouched, without any charset applied to them.
        QCOMPARE(*ok.valor, zip);

        // A refused download must not hand over the error page as if it were the file. It goes
        // through the same rules for messages as the other requests: HTML gives the status, and
        // the JSON further down gives its own text.
        backend.script({{"method", "GET"},
                        {"path", "/reports/sales/export"},
                        {"status", 404},
                        {"rawBody", "<!doctype html><h1>Not found</h1>"},
                        {"contentType", "text/html"}});
        auto html = esperar(api.getBytes(QStringLiteral("/reports/sales/export")));
        QVERIFY(html.lanzo<ApiException>());
        QCOMPARE(html.mensaje(), QStringLiteral("Error de red (404)"));

        backend.script({{"method", "GET"},
                        {"path", "/platform/backups/b1"},
                        {"status", 403},
                        {"body", QJsonObject{{"message", "Sin permiso"}}}});
        auto refused = esperar(api.getBytes(QStringLiteral("/platform/backups/b1")));
        QCOMPARE(refused.mensaje(), QStringLiteral("Sin permiso"));
    }

    // A download longer than the limit is fine while bytes keep coming; silence is not.
    void getBytesLimitsSilenceNotLength() {
        // A plain socket server is used because the test has to decide when each single byte
        // leaves.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        bool stall = false;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s, &stall] {
                s->readAll();
                // Ten bytes are announced up front, so the client knows the body is unfinished
                // while fewer have arrived.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 10\r\n"
                         "Connection: close\r\n\r\n");
                // The timer is a child of the socket and goes away with it.
                auto *timer = new QTimer(s);
                // The count is shared because the timer's lambda keeps running after this handler
                // has returned, and each request starts its own.
                auto sent = std::make_shared<int>(0);
                // `stall` is copied here, when the request arrives, so each reply keeps the
                // behaviour that was set for it.
                connect(timer, &QTimer::timeout, s, [s, timer, sent, stall] {
                    if (stall && *sent == 2) return; // goes silent after two bytes
                    s->write("x");
                    if (++*sent == 10) {
                        timer->stop();
                        s->disconnectFromHost();
                    }
                });
                // Ten bytes at 120 ms each take about 1200 ms, more than twice the 500 ms limit
                // set below, yet no gap between two bytes comes near it.
                timer->start(120);
            });
        });
        api.setTimeLimits(500ms, 60s);
        ServerAddress::set(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        auto trickle = esperar(api.getBytes(QStringLiteral("/backup")));
        QVERIFY2(trickle.ok(), qPrintable(trickle.mensaje()));
        QCOMPARE(*trickle.valor, QByteArray(10, 'x'));
        // More than a second has passed, so the download really did outlast the limit and was not
        // just quick.
        QVERIFY(trickle.ms > 1000);

        // Now two bytes arrive in the first 240 ms and then nothing, and the limit runs out during
        // the silence.
        stall = true;
        auto silent = esperar(api.getBytes(QStringLiteral("/backup")));
        QCOMPARE(silent.mensaje(), QStringLiteral("Tiempo de espera agotado"));
    }

    // The media type follows from the file name alone. Each row uploads the same bytes, which
    // begin like a PNG, and still the capital JPG is declared as image/jpeg and the name without
    // an extension as a plain byte stream.
    void uploads_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mediaType");
        QTest::newRow("JPG in capitals") << "PLATO.JPG"
                                         << "image/jpeg";
        QTest::newRow("no extension") << "logo"
                                      << "application/octet-stream";
        QTest::newRow("png") << "portada.png"
                             << "image/png";
    }
    void uploads() {
        QFETCH(QString, fileName);
        QFETCH(QString, mediaType);
        api.setAccessToken(QStringLiteral("tok"));
        backend.script({{"method", "POST"},
                        {"path", "/tenants/logo"},
                        {"status", 201},
                        {"body", QJsonObject{{"logoUrl", "/uploads/logo.png"}}}});
        auto r = esperar(api.postArchivo(QStringLiteral("/tenants/logo"), QByteArray("\x89PNG data"),
                                         QStringLiteral("logo"), fileName));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->toObject().value("logoUrl").toString(), QStringLiteral("/uploads/logo.png"));
        const QJsonObject sent = lastRequest();
        const QJsonObject h = sent.value("headers").toObject();
        // Only the beginning is compared because the boundary after it is generated.
        QVERIFY(
            h.value("content-type").toString().startsWith(QStringLiteral("multipart/form-data; boundary=")));
        QCOMPARE(h.value("authorization").toString(), QStringLiteral("Bearer tok"));
        const QString raw = sent.value("rawBody").toString();
        // The form field's name comes from the third argument of `postArchivo` and the file name
        // from the fourth, with its capitals kept.
        QVERIFY2(raw.contains(QStringLiteral("name=\"logo\"; filename=\"%1\"").arg(fileName)),
                 qPrintable(raw));
        QVERIFY2(raw.contains(QStringLiteral("Content-Type: ") + mediaType), qPrintable(raw));
    }

    // Capitals in the extension do not matter, and heif is declared as image/heic.
    void mediaTypes_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mediaType");
        QTest::newRow("jpeg") << "a.jpeg"
                              << "image/jpeg";
        QTest::newRow("webp") << "a.WebP"
                              << "image/webp";
        QTest::newRow("gif") << "a.gif"
                             << "image/gif";
        QTest::newRow("bmp") << "a.bmp"
                             << "image/bmp";
        QTest::newRow("heic") << "a.heic"
                              << "image/heic";
        QTest::newRow("heif") << "a.HEIF"
                              << "image/heic";
        // The extension is what follows the last dot, so `a.png.txt` counts as txt, which is not a
        // known picture type.
        QTest::newRow("last dot decides") << "a.png.txt"
                                          << "application/octet-stream";
        // Nothing follows the dot, so the extension is empty and the general type applies.
        QTest::newRow("trailing dot") << "a."
                                      << "application/octet-stream";
    }
    void mediaTypes() {
        QFETCH(QString, fileName);
        QFETCH(QString, mediaType);
        QCOMPARE(ApiClient::mediaTypeFor(fileName), mediaType);
    }

    void uploadTimeLimit() {
        // Only the upload limit is shortened. An upload that ran under the ordinary one would take
        // 8 seconds and end with the other message.
        api.setTimeLimits(8s, 700ms);
        backend.script({{"method", "POST"}, {"path", "/menu/products/p1/foto"}, {"hang", true}});
        auto r = esperar(api.postArchivo(QStringLiteral("/menu/products/p1/foto"), "x", "foto", "a.jpg"));
        QVERIFY(r.lanzo<NetworkException>());
        QCOMPARE(r.mensaje(), QStringLiteral("La subida tardó demasiado"));
    }

    void siteRootAndFileAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("file");
        QTest::newRow("api path") << "https://api.example.co/api"
                                  << "/uploads/a.jpg"
                                  << "https://api.example.co"
                                  << "https://api.example.co/uploads/a.jpg";
        QTest::newRow("port kept") << "http://127.0.0.1:3210/api/"
                                   << "/f.png"
                                   << "http://127.0.0.1:3210"
                                   << "http://127.0.0.1:3210/f.png";
        // A file that already has a full address is left alone, even on another host.
        QTest::newRow("absolute unchanged") << "https://x.co/api"
                                            << "https://cdn.co/f.png"
                                            << "https://x.co"
                                            << "https://cdn.co/f.png";
        // Without a scheme the address cannot be split into host and path, so it is used whole as
        // the site.
        QTest::newRow("no scheme") << "servidor-local"
                                   << "/f.png"
                                   << "servidor-local"
                                   << "servidor-local/f.png";
    }
    void siteRootAndFileAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, input);
        QFETCH(QString, site);
        QFETCH(QString, file);
        ServerAddress::set(address);
        QCOMPARE(kSitioBaseUrl(), site);
        QCOMPARE(urlDeArchivo(input), file);
    }

    void concurrentRequestsFailIndependently() {
        backend.script(
            {{"method", "GET"}, {"path", "/a"}, {"status", 500}, {"body", QJsonObject{{"message", "A"}}}});
        backend.script({{"method", "GET"}, {"path", "/b"}, {"status", 200}, {"body", QJsonObject{{"v", 2}}}});
        // The request starts when the call is made, not when it is awaited, so both are under way
        // together.
        auto a = api.get(QStringLiteral("/a"));
        // Waiting for the second lets the first finish meanwhile. Its failure stays inside its own
        // task until that task is awaited on the next line, and must not show up in this result.
        auto b = esperar(api.get(QStringLiteral("/b")));
        auto ra = esperar(std::move(a));
        QCOMPARE(ra.mensaje(), QStringLiteral("A"));
        QCOMPARE(b.valor->toObject().value("v").toInt(), 2);
    }
};

// These tests need an event loop for the network but no window, so they run without the graphical
// part of Qt.
FOG_QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"

// What the server's answers other than success do to the outbox: a refused change fails alone, a
// refused session stops the drain, server errors hold a change only so long, and the changes of a
// refused order wait for it.
#include "support/await_task.h"
#include "support/cola_contra_el_servidor.h"
#include "support/grupo_de_pruebas.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// A test fills the outbox with entries under short ids such as A, U and P, scripts the backend's
// replies where the real ones won't do, and calls drenar(). It then compares what the server
// received, what the engine signalled and what is left in the outbox. The engine, api, db and
// backend come from the base class and are shared by these steps. Counts such as todas().size()
// cover the whole outbox, so a test relies on starting with an empty one. Scripts and spies must
// be in place before the drain they are meant for.
class TestSyncEngineRefusals : public ColaContraElServidor {
    Q_OBJECT

private slots:
    // Qt Test pairs a _data slot with its test by name and runs the test once per row, so the two
    // must be renamed together. The rows differ in where the error text comes from: the body's
    // "message", the status when there is no "message", or the engine's side when the body can't
    // be parsed.
    void aRefusedEntryFailsAndTheNextIsStillSent_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << QJsonObject{{"status", 400},
                                                {"body", QJsonObject{{"message", "Producto agotado"}}}}
                                 << "Producto agotado";
        QTest::newRow("refused without a message")
            << QJsonObject{{"status", 409}, {"body", QJsonObject{{"error", "x"}}}} << "Error de red (409)";
        // A success status is not enough: a 201 whose body is not JSON still fails the entry.
        QTest::newRow("reply not JSON") << QJsonObject{{"status", 201},
                                                       {"rawBody", "<html>ok</html>"},
                                                       {"contentType", "application/json"}}
                                        << "La respuesta del servidor no es JSON válido.";
    }

    void aRefusedEntryFailsAndTheNextIsStillSent() {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, error);
        encolarTres();
        QJsonObject script = reply;
        script.insert("method", "POST");
        script.insert("path", "/orders/:id/lines");
        script.insert("times", 1);
        backend.script(script);
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();

        // Three entries give two results: A and P go through, and U between them signals nothing.
        // P belongs to the same order as U, so failed lines do not hold back a later payment; only
        // a failed createOrder does that.
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).at(0).value<SyncResult>().kind(), MutationKind::createOrder);
        QCOMPARE(results.at(1).at(0).value<SyncResult>().kind(), MutationKind::addPayment);
        const QVector<OutboxEntry> left = todas();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id(), QStringLiteral("U"));
        QCOMPARE(left[0].status(), QStringLiteral("failed"));
        QCOMPARE(left[0].lastError(), std::optional<QString>(error));
        // The engine's own error is about a drain that had to stop. This one reached the end of
        // the queue, so it is empty even though U keeps its error in its entry.
        QCOMPARE(engine->lastError(), QString());

        // A failed entry is never sent again.
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QCOMPARE(todas(), left);
    }

    // The later changes need the server's id to build their path, so a 201 without "id" counts as
    // a failure of A, and no result is signalled for it.
    void anOrderReplyWithoutIdFailsItsEntry() {
        encolarTres();
        backend.script({{"method", "POST"},
                        {"path", "/orders"},
                        {"status", 201},
                        {"body", QJsonObject{{"ok", true}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 0);
        QCOMPARE(entrada("A")->lastError(), std::optional<QString>(QStringLiteral(
                                                "La respuesta del servidor al pedido no trae su \"id\".")));
        // Its changes are not sent to a provisional id the server does not know: they wait behind it.
        QCOMPARE(enviados(backend), (QStringList{"POST /orders"}));
        QCOMPARE(pendientes(), (QStringList{"U", "P"}));
    }

    // These entries can't be turned into a request: the kind is unknown, the payload is JSON but
    // not an object, or it is not JSON at all.
    void anUnreadableEntryFailsInsteadOfBlockingTheQueue_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown kind")
            << "renameOrder"
            << "{}"
            << "No se pudo leer el cambio guardado: tipo desconocido «renameOrder».";
        QTest::newRow("payload is a list")
            << "createOrder"
            << "[1,2]"
            << "No se pudo leer el cambio guardado: su contenido no es un objeto JSON.";
        QTest::newRow("payload is not JSON")
            << "addPayment"
            << "{roto"
            << "No se pudo leer el cambio guardado: su contenido no es JSON válido";
    }

    void anUnreadableEntryFailsInsteadOfBlockingTheQueue() {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QString, error);
        // Goes straight to the database because encolar() takes a MutationKind, which can't
        // express a kind such as "renameOrder". X is queued before A, so A is sent only if the
        // drain gets past X.
        QVERIFY(esperar(db->enqueue("X", kind, payload, QStringLiteral("order-1"), kMesero)).ok());
        encolar("A", MutationKind::createOrder, pedido("A"));
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(enviados(backend), QStringList{"POST /orders"});
        QCOMPARE(results.size(), 1);
        const std::optional<OutboxEntry> x = entrada("X");
        QVERIFY(x);
        QCOMPARE(x->status(), QStringLiteral("failed"));
        // Only the beginning is compared, so the stored message may go on with further detail. The
        // "payload is not JSON" row relies on this: its text ends without a full stop.
        QVERIFY2(x->lastError().value_or(QString()).startsWith(error),
                 qPrintable(x->lastError().value_or("-")));
        QCOMPARE(todas().size(), 1);
    }

    // The target id is percent-encoded before it goes into the path: "/" becomes %2F and "?"
    // becomes %3F. Left as they are, the slashes and dots of U's target would lead to another
    // route and the "?" would start a query. V has no target, so it fails without a request, which
    // is why just one is expected.
    void aTargetIsOneSegmentOfThePath() {
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("x/../../orders?y"));
        encolar("V", MutationKind::addLines, lineas("V-l1"), QString());
        drenar();
        QCOMPARE(enviados(backend), QStringList{"POST /orders/x%2F..%2F..%2Forders%3Fy/lines"});
        QCOMPARE(entrada("U")->lastError(), std::optional<QString>(QStringLiteral("Pedido no encontrado")));
        QCOMPARE(entrada("V")->lastError(), std::optional<QString>(QStringLiteral(
                                                "El cambio guardado no dice a qué pedido pertenece.")));
    }

    // A route that refuses this token while the session itself is good: that is the route's answer
    // about this change, not the end of the session.
    void aRefusalOfOneRouteFailsOnlyItsEntry() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        encolar("B", MutationKind::createOrder, pedido("B"));
        encolar("Q", MutationKind::addPayment, pago("Q"), QStringLiteral("local-B"));
        // With one use, this 401 goes to P, the first payment in the queue, and Q meets the real
        // route.
        backend.script({{"method", "POST"},
                        {"path", "/orders/:id/payments"},
                        {"status", 401},
                        {"body", QJsonObject{{"message", "No tienes permiso para cobrar"}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QSignalSpy vencida(engine.get(), &SyncEngine::sesionVencida);
        drenar();
        QCOMPARE(vencida.size(), 0);
        // The results are those of A, B and Q.
        QCOMPARE(results.size(), 3);
        const QVector<OutboxEntry> left = todas();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id(), QStringLiteral("P"));
        QCOMPARE(left[0].status(), QStringLiteral("failed"));
        QCOMPARE(left[0].lastError(),
                 std::optional<QString>(QStringLiteral("No tienes permiso para cobrar")));
        const QString a = ordenDelServidor(backend.state(), "A");
        const QString b = ordenDelServidor(backend.state(), "B");
        // After the 401 the engine asks GET /users/me whether the session still holds. It does, so
        // P fails alone and the drain goes on with B. The ids in these paths are read from the
        // server's state because each "local-" target is replaced by the real id before sending.
        QCOMPARE(enviados(backend),
                 (QStringList{"POST /orders", "POST /orders/" + a + "/payments", "GET /users/me",
                              "POST /orders", "POST /orders/" + b + "/payments"}));
        QCOMPARE(engine->lastError(), QString());
        QCOMPARE(porCrid(backend.state(), "payments"), (QMap<QString, int>{{"Q", 1}}));
    }

    // The rows change only the answer to the session check that follows the 401. The session
    // counts as expired when the check is refused too; silence or a 503 proves nothing about it,
    // so no signal is sent, but the drain stops all the same.
    void aRefusedSessionStopsTheDrain_data() {
        QTest::addColumn<QJsonObject>("comprobacion"); // the reply to GET /users/me; empty: the real one
        QTest::addColumn<bool>("vencida");
        QTest::newRow("the session is refused too") << QJsonObject{} << true;
        QTest::newRow("the check gets no answer") << QJsonObject{{"hang", true}} << false;
        QTest::newRow("the check meets a server error")
            << QJsonObject{{"status", 503}, {"body", QJsonObject{{"message", "En mantenimiento"}}}} << false;
    }

    void aRefusedSessionStopsTheDrain() {
        QFETCH(QJsonObject, comprobacion);
        QFETCH(bool, vencida);
        encolarTres();
        // A token the server no longer knows: every route refuses it.
        api->setAccessToken(QStringLiteral("vencido-hace-rato"));
        // The "hang" row ends only when the request times out, so the limits are cut to 400 ms to
        // keep the test short.
        if (comprobacion.contains("hang")) api->setTimeLimits(400ms, 400ms);
        if (!comprobacion.isEmpty()) {
            comprobacion.insert("method", "GET");
            comprobacion.insert("path", "/users/me");
            // This script has no "times", so it must be deleted before the queue is resumed
            // further down.
            backend.script(comprobacion);
        }
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QSignalSpy senal(engine.get(), &SyncEngine::sesionVencida);
        drenar();
        QCOMPARE(senal.size(), vencida ? 1 : 0);
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
        QCOMPARE(todas().size(), 3); // none failed
        // A's request and the check are the whole traffic: U and P are not tried once the session
        // is in doubt.
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "GET /users/me"}));
        if (vencida)
            QCOMPARE(engine->lastError(), SyncEngine::mensajeSesionVencida());
        else
            QVERIFY(!engine->lastError().isEmpty());

        // A new sign-in resumes the queue where it stopped.
        backend.control("DELETE", "/__test/scripts");
        entrar(backend.token(kEmail), kMesero);
        drenar();
        // The spy has been listening since before the first drain, which gave no results, so these
        // three all come from the drain after the new sign-in.
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }

    // A deploy: for a few seconds the server answers 500 to whatever comes. Nothing is refused for
    // it, nothing is sent to a provisional id, and the drains after it leave every change once.
    void aBurstOfServerErrorsFailsNothingAndDoublesNothing() {
        // Expected number of times each change reaches the server, by its id. A change applied
        // twice would show up as 2.
        QMap<QString, int> orders, lines, payments;
        QStringList resumen;
        for (int i = 0; i < 6; ++i) {
            const QString o = QStringLiteral("O%1").arg(i);
            encolar(o, MutationKind::createOrder, pedido(o));
            encolar(o + "-b", MutationKind::addLines, lineas(o + "-b-l"), "local-" + o);
            encolar(o + "-p", MutationKind::addPayment, pago(o + "-p"), "local-" + o);
            orders[o] = 1;
            lines[o + "-l0"] = 1;
            lines[o + "-b-l"] = 1;
            payments[o + "-p"] = 1;
            // arg() replaces every %1, so O0 gives "O0 lines=O0-b-l,O0-l0 payments=O0-p". The line
            // O0-l0 comes with the order itself and O0-b-l with the addLines entry.
            resumen << QStringLiteral("%1 lines=%1-b-l,%1-l0 payments=%1-p").arg(o);
        }
        // The first requests go through; then every route fails a few times.
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"times", 2}});
        backend.script(
            {{"method", "POST"}, {"path", "/orders/:id/lines"}, {"passthrough", true}, {"times", 3}});
        const QJsonObject caido{{"status", 500},
                                {"body", QJsonObject{{"message", "Servidor reiniciándose"}}}};
        for (const char *ruta : {"/orders", "/orders/:id/lines", "/orders/:id/payments"}) {
            QJsonObject script = caido;
            script.insert("method", "POST");
            script.insert("path", ruta);
            // Two failures per route stay below the three in a row that would make an entry fail.
            // With more, the check that nothing failed would no longer hold.
            script.insert("times", 2);
            backend.script(script);
        }

        drenar();
        QVERIFY2(engine->lastError().contains(QStringLiteral("Servidor reiniciándose")),
                 qPrintable(engine->lastError()));
        int drenajes = 1;
        // The limit of 20 keeps the test from looping forever if an entry never leaves the pending
        // state.
        while (!pendientes().isEmpty() && drenajes < 20) {
            drenar();
            ++drenajes;
        }
        QCOMPARE(todas(), QVector<OutboxEntry>()); // nothing failed, nothing left
        // Drains 1 and 2 stop at O0-p, 3 and 4 at O2, 5 and 6 at O3-b, each meeting one 500. The
        // seventh sends O3-b and the rest of the queue.
        QCOMPARE(drenajes, 7);                     // each of the six 500s stopped a drain
        QCOMPARE(engine->lastError(), QString());
        for (const QJsonValue &r : backend.requests())
            QVERIFY2(!r["path"].toString().contains(QStringLiteral("local-")),
                     qPrintable(r["path"].toString()));
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), orders);
        QCOMPARE(porCrid(state, "lines"), lines);
        QCOMPARE(porCrid(state, "payments"), payments);
        QStringList tiene;
        for (int i = 0; i < 6; ++i)
            tiene << resumenDelPedido(state, QStringLiteral("O%1").arg(i));
        QCOMPARE(tiene, resumen);
    }

    void anEntryThatKeepsMeetingServerErrorsFailsOnTheThirdDrain_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("500 with a message")
            << 500 << QJsonValue(QJsonObject{{"message", "Falla interna"}}) << "Falla interna";
        // A null body means that the script gets none, so the error text has to come from the
        // status.
        QTest::newRow("502 from a proxy") << 502 << QJsonValue() << "Error de red (502)";
        QTest::newRow("503 without a message")
            << 503 << QJsonValue(QJsonObject{{"error", "x"}}) << "Error de red (503)";
    }

    void anEntryThatKeepsMeetingServerErrorsFailsOnTheThirdDrain() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, error);
        encolarTres();
        encolar("B", MutationKind::createOrder, pedido("B"));
        // Without "times" the route keeps failing, drain after drain, so U never gets through.
        QJsonObject script{{"method", "POST"}, {"path", "/orders/:id/lines"}, {"status", status}};
        if (!body.isNull()) script.insert("body", body);
        backend.script(script);

        // The first drain sends A and stops at U; the second stops at U at once. P and B stay
        // queued behind it meanwhile, and U's count goes from 1 to 2.
        for (int drenaje = 1; drenaje < SyncEngine::kErroresDelServidorParaFallar; ++drenaje) {
            drenar();
            QCOMPARE(pendientes(), (QStringList{"U", "P", "B"}));
            QCOMPARE(entrada("U")->serverErrors(), drenaje);
            QVERIFY2(engine->lastError().contains(error), qPrintable(engine->lastError()));
        }
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        // The third one: the entry gives way, and the queue behind it goes on.
        const std::optional<OutboxEntry> u = entrada("U");
        QCOMPARE(u->status(), QStringLiteral("failed"));
        QCOMPARE(u->lastError(), std::optional<QString>(error));
        // The spy was created after A had been sent, so these two results are P and B.
        QCOMPARE(results.size(), 2);
        QCOMPARE(todas().size(), 1);
        QCOMPARE(engine->lastError(), QString());
        QCOMPARE(porCrid(backend.state(), "payments"), (QMap<QString, int>{{"P", 1}}));
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}, {"B", 1}}));
    }

    // Only server errors in a row count: another answer in between starts the count again.
    void anAnswerBetweenServerErrorsStartsTheCountAgain() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"status", 500}, {"times", 2}});
        drenar();
        drenar();
        QCOMPARE(entrada("A")->serverErrors(), 2);
        // The session is refused (an answer, not a server error): the count starts again.
        const QString bueno = *api->accessToken();
        api->setAccessToken(QStringLiteral("vencido"));
        drenar();
        QCOMPARE(entrada("A")->serverErrors(), 0);
        api->setAccessToken(bueno);
        // Four server errors in total, but never three in a row: the count goes 2, 0, 2, and the
        // entry is still pending. The next drain finds the script used up and sends A.
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"status", 500}, {"times", 2}});
        drenar();
        drenar();
        QCOMPARE(pendientes(), QStringList{"A"});
        QCOMPARE(entrada("A")->serverErrors(), 2);
        drenar();
        QVERIFY(todas().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }

    // The changes of an order the server refused wait behind it: retrying the order lets them go,
    // discarding it fails them with the reason.
    void theChangesOfARefusedOrderWaitForIt_data() {
        QTest::addColumn<bool>("reintentar");
        QTest::newRow("the order is retried") << true;
        QTest::newRow("the order is discarded") << false;
    }

    void theChangesOfARefusedOrderWaitForIt() {
        QFETCH(bool, reintentar);
        encolarTres();
        encolar("B", MutationKind::createOrder, pedido("B"));
        encolar("BP", MutationKind::addPayment, pago("BP"), QStringLiteral("local-B"));
        // The single 400 is spent on A, the first order in the queue, so B and its payment BP go
        // through in the same drain.
        backend.script({{"method", "POST"},
                        {"path", "/orders"},
                        {"status", 400},
                        {"body", QJsonObject{{"message", "Mesa no encontrada en esta sucursal"}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        const QString b = ordenDelServidor(backend.state(), "B");
        QCOMPARE(enviados(backend),
                 (QStringList{"POST /orders", "POST /orders", "POST /orders/" + b + "/payments"}));
        QCOMPARE(entrada("A")->status(), QStringLiteral("failed"));
        QCOMPARE(pendientes(), (QStringList{"U", "P"}));
        // Waiting is not failing: U stays pending with no error of its own.
        QCOMPARE(entrada("U")->lastError(), std::nullopt);
        // They keep waiting, drain after drain.
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());

        if (reintentar) {
            QVERIFY(esperar(db->retryEntry("A")).ok());
            drenar();
            const QString a = ordenDelServidor(backend.state(), "A");
            QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/" + a + "/lines",
                                                     "POST /orders/" + a + "/payments"}));
            // B and BP from the first drain, then A, U and P after the retry.
            QCOMPARE(results.size(), 5);
            QVERIFY(todas().isEmpty());
            QCOMPARE(resumenDelPedido(backend.state(), "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));
        } else {
            // Discarding removes A and fails U and P in the database at once, with no drain in
            // between.
            QVERIFY(esperar(db->discardEntry("A")).ok());
            for (const char *id : {"U", "P"}) {
                QCOMPARE(entrada(id)->status(), QStringLiteral("failed"));
                QCOMPARE(entrada(id)->lastError(),
                         std::optional<QString>(AppDatabase::mensajePedidoDescartado()));
            }
            // The loop above compares against the same function and would pass with whatever text
            // it returned, so the wording itself is pinned here.
            QCOMPARE(AppDatabase::mensajePedidoDescartado(),
                     QStringLiteral("Se descartó el pedido al que pertenecía"));
            drenar();
            QCOMPARE(enviados(backend), QStringList());
            QCOMPARE(todas().size(), 2);
        }
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the class's meta-object code would be missing at link time.
FOG_QTEST_GUILESS_MAIN(TestSyncEngineRefusals)
#include "tst_sync_engine_refusals.moc"

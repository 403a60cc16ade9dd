// The state classes of the sync badge and the sync issues page, without a window, over the root's
// real outbox file and the fake back end: what they show, what their retry and discard do, and a
// page closed while its work is still under way.
#include "core/net/server_address.h"
#include "features/sync/sync_issues_state.h"
#include "features/sync/sync_status_badge_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantallas_de_sincronizacion.h"

#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <memory>

class TestSyncScreenStates : public PantallasDeSincronizacion {
    Q_OBJECT

private slots:
    // --- SyncStatusBadgeState ---

    void theBadgeShowsTheQueue_data() {
        QTest::addColumn<int>("entradas");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("empty") << 0 << "cloud_done"
                               << "Todo sincronizado";
        QTest::newRow("one") << 1 << "cloud_off"
                             << "1 operación(es) sin sincronizar";
        QTest::newRow("three") << 3 << "cloud_off"
                               << "3 operación(es) sin sincronizar";
    }

    void theBadgeShowsTheQueue() {
        QFETCH(int, entradas);
        QFETCH(QString, icono);
        QFETCH(QString, ayuda);
        for (int i = 0; i < entradas; ++i)
            encolar(QStringLiteral("B-%1").arg(i));
        SyncStatusBadgeState estado(db());
        // Until its own count arrives the badge says 0.
        QCOMPARE(estado.cuenta(), 0);
        QCOMPARE(estado.icono(), QStringLiteral("cloud_done"));
        QSignalSpy cambios(&estado, &SyncStatusBadgeState::changed);
        QTRY_COMPARE(estado.cuenta(), entradas);
        QCOMPARE(estado.mostrarCuenta(), entradas > 0);
        QCOMPARE(estado.icono(), icono);
        QCOMPARE(estado.textoDeAyuda(), ayuda);
        QCOMPARE(cambios.count(), entradas > 0 ? 1 : 0);
    }

    void theBadgeFollowsEveryWrite() {
        SyncStatusBadgeState estado(db());
        QTRY_COMPARE(estado.cuenta(), 0);
        encolarRechazado(QStringLiteral("F-1"), kRechazo);
        // Refused changes are counted too, until they are discarded.
        QTRY_COMPARE(estado.cuenta(), 1);
        encolar(QStringLiteral("F-2"));
        QTRY_COMPARE(estado.cuenta(), 2);
        QCOMPARE(estados(), (QStringList{"F-1=failed", "F-2=pending"}));
        QVERIFY(esperar(db().discardEntry(QStringLiteral("F-1"))).ok());
        QTRY_COMPARE(estado.cuenta(), 1);
        QCOMPARE(estado.textoDeAyuda(), QStringLiteral("1 operación(es) sin sincronizar"));
        QVERIFY(esperar(db().discardEntry(QStringLiteral("F-2"))).ok());
        QTRY_COMPARE(estado.cuenta(), 0);
        QCOMPARE(estado.textoDeAyuda(), QStringLiteral("Todo sincronizado"));
        QVERIFY(!estado.mostrarCuenta());
    }

    // --- SyncIssuesState ---

    void rowsTellPendingFromRefused_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("lastError"); // null: NULL in the file
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("icono");
        QTest::newRow("pending") << "pending" << QVariant() << "Pendiente de conexión"
                                 << "hourglass_empty";
        QTest::newRow("pending, stray error text")
            << "pending" << QVariant(QStringLiteral("viejo")) << "Pendiente de conexión"
            << "hourglass_empty";
        QTest::newRow("failed with message") << "failed" << QVariant(kRechazo) << kRechazo << "error";
        QTest::newRow("failed, no message") << "failed" << QVariant() << "Falló"
                                            << "error";
        QTest::newRow("failed, empty message") << "failed" << QVariant(QStringLiteral("")) << "Falló"
                                               << "error";
    }

    void rowsTellPendingFromRefused() {
        QFETCH(QString, status);
        QFETCH(QVariant, lastError);
        QFETCH(QString, subtitulo);
        QFETCH(QString, icono);
        encolar(QStringLiteral("R-1"));
        QVERIFY(esperar(db().enqueue(QStringLiteral("R-2"), QStringLiteral("addPayment"),
                                     QStringLiteral("{}"), QStringLiteral("local-R-1"), kDelCajero))
                    .ok());
        {
            SQLite::Database otra(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement q(otra,
                                "UPDATE outbox_entries SET status = ?, last_error = ? WHERE id = 'R-2'");
            q.bind(1, status.toStdString());
            if (!lastError.isValid())
                q.bind(2);
            else
                q.bind(2, lastError.toString().toStdString());
            q.exec();
        }
        SyncIssuesState estado(db(), sync());
        QVERIFY(estado.vacia()); // the list starts empty
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QCOMPARE(estado.entradas().size(), 2);
        const auto primera = estado.entradas().at(0);
        QCOMPARE(primera.id(), QStringLiteral("R-1"));
        QCOMPARE(primera.kind(), QStringLiteral("createOrder"));
        QCOMPARE(primera.subtitulo(), QStringLiteral("Pendiente de conexión"));
        QVERIFY(!primera.fallida());
        const auto segunda = estado.entradas().at(1);
        QCOMPARE(segunda.kind(), QStringLiteral("addPayment"));
        QCOMPARE(segunda.subtitulo(), subtitulo);
        QCOMPARE(segunda.icono(), icono);
        QCOMPARE(segunda.fallida(), status == QLatin1String("failed"));
        QVERIFY(!estado.vacia());
    }

    // Each pending row says what it waits for, the way the engine decides to skip it.
    void rowsSayWhatAChangeWaitsFor_data() {
        QTest::addColumn<bool>("conSesion");
        QTest::addColumn<QStringList>("subtitulos");
        QTest::newRow("the cashier is signed in")
            << true << QStringList{kRechazo, kEsperaSuRestaurante, kEsperaSuPedido, "Pendiente de conexión"};
        // Nobody of any restaurant: everything waits for a sign-in and the connection alike.
        QTest::newRow("nobody signed in")
            << false
            << QStringList{kRechazo, "Pendiente de conexión", kEsperaSuPedido, "Pendiente de conexión"};
    }

    void rowsSayWhatAChangeWaitsFor() {
        QFETCH(bool, conSesion);
        QFETCH(QStringList, subtitulos);
        encolarDosRestaurantes();
        if (conSesion) this->conSesion();
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QStringList vistos;
        QList<bool> fallidas;
        for (const SyncIssueRow &fila : estado.entradas().valores()) {
            vistos << fila.subtitulo();
            fallidas << fila.fallida();
        }
        QCOMPARE(vistos, subtitulos);
        QCOMPARE(fallidas, (QList<bool>{true, false, false, false}));
        QCOMPARE(estado.entradas().at(1).icono(), QStringLiteral("hourglass_empty"));
    }

    void retryingARefusedOrderLetsItsChangesGo() {
        encolarDosRestaurantes();
        conSesion();
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        // A pending change has nothing to retry.
        estado.entradas().at(2).reintentar();
        estado.reintentarEntrada(QStringLiteral("B"));
        QCOMPARE(cargas.count(), 1);
        QCOMPARE(pedidosEnviados(), 1); // the refused attempt only

        // A reload those two had started would have ended before the real retry's: one more load,
        // and one only, is all there is once the retry is done.
        estado.entradas().at(0).reintentar();
        QVERIFY(estado.ocupado());
        QTRY_VERIFY(cargas.count() >= 2 && !estado.ocupado());
        QCOMPARE(cargas.count(), 2);
        // The order, its lines and the cashier's other order went; the other restaurant's waits.
        QCOMPARE(estados(), QStringList{"O=pending"});
        QCOMPARE(estado.entradas().size(), 1);
        QCOMPARE(estado.entradas().at(0).subtitulo(), kEsperaSuRestaurante);
        const QJsonArray lineasEnviadas = b.requests(QStringLiteral("method=POST&path=/orders/") +
                                                     root->sync().resolveOrderId("local-A") + "/lines");
        QCOMPARE(lineasEnviadas.size(), 1);
        QCOMPARE(pedidosEnviados(), 3);
    }

    void discardingARefusedOrderFailsItsChanges() {
        encolarDosRestaurantes();
        conSesion();
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        estado.entradas().at(0).descartar();
        QTRY_COMPARE(cargas.count(), 2);
        QCOMPARE(estados(), (QStringList{"O=pending", "AL=failed", "B=pending"}));
        const SyncIssueRow lineas = estado.entradas().at(1);
        QVERIFY(lineas.fallida());
        QCOMPARE(lineas.subtitulo(), QStringLiteral("Se descartó el pedido al que pertenecía"));
        QCOMPARE(pedidosEnviados(), 1);
    }

    void onlyRefusedChangesAreDiscarded() {
        encolarRechazado(QStringLiteral("D-1"), kRechazo);
        encolar(QStringLiteral("D-2"));
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        QSignalSpy fallos(&estado, &SyncIssuesState::aviso);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        // A pending change is on its way to the server: nothing discards it from here.
        estado.entradas().at(1).descartar();
        estado.descartar(QStringLiteral("D-2"));
        estado.descartar(QStringLiteral("no-existe"));
        QCOMPARE(cargas.count(), 1);
        // The file's statements run in order: a read now comes after any removal those asked for.
        QCOMPARE(estados(), (QStringList{"D-1=failed", "D-2=pending"}));
        QCOMPARE(cargas.count(), 1);

        estado.entradas().at(0).descartar();
        QTRY_COMPARE(cargas.count(), 2);
        QCOMPARE(estado.entries().size(), 1);
        QCOMPARE(estado.entries()[0].id(), QStringLiteral("D-2"));
        QCOMPARE(estados(), QStringList{"D-2=pending"});
        QCOMPARE(fallos.count(), 0);
    }

    void aRetryReloadsWhateverTheServerDid_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QStringList>("quedan");
        QTest::addColumn<int>("enviados");
        QTest::newRow("unreachable") << "caido" << QStringList{"T-1=pending", "T-2=pending"} << 0;
        QTest::newRow("refuses the first") << "rechaza" << QStringList{"T-1=failed"} << 2;
        QTest::newRow("takes both") << "arriba" << QStringList{} << 2;
    }

    void aRetryReloadsWhateverTheServerDid() {
        QFETCH(QString, servidor);
        QFETCH(QStringList, quedan);
        QFETCH(int, enviados);
        encolar(QStringLiteral("T-1"));
        encolar(QStringLiteral("T-2"));
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);

        conSesion();
        if (servidor == QLatin1String("caido")) ServerAddress::set(servidorCaido());
        if (servidor == QLatin1String("rechaza"))
            b.script({{"method", "POST"},
                      {"path", "/orders"},
                      {"status", 400},
                      {"times", 1},
                      {"body", QJsonObject{{"message", kRechazo}}}});
        estado.reintentar();
        QVERIFY(estado.ocupado());
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(!estado.ocupado());
        QStringList vistas;
        for (const OutboxEntry &e : estado.entries())
            vistas << e.id() + QLatin1Char('=') + e.status();
        QCOMPARE(vistas, quedan);
        QCOMPARE(estados(), quedan);
        QCOMPARE(pedidosEnviados(), enviados);
        if (servidor == QLatin1String("rechaza")) QCOMPARE(estado.entradas().at(0).subtitulo(), kRechazo);
    }

    void aRetryDuringADrainWaitsForIt() {
        encolar(QStringLiteral("W-1"));
        conSesion();
        const QString envio = b.script({{"method", "POST"},
                                        {"path", "/orders"},
                                        {"passthrough", true},
                                        {"holdReply", true},
                                        {"times", 1}});
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QCOMPARE(estado.entries().size(), 1);

        sync().drain(); // another trigger got there first
        QVERIFY(sync().running());
        estado.reintentar();
        QTRY_COMPARE(b.held(envio), 1);
        // A reload begun by the retry would have been read by now: the file's statements run in order.
        QCOMPARE(estados(), QStringList{"W-1=pending"});
        QVERIFY(sync().running());
        QCOMPARE(cargas.count(), 1); // still sending: the list would only repeat itself
        QCOMPARE(b.release(envio), 1);
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(!sync().running());
        QVERIFY(estado.vacia());
        QCOMPARE(pedidosEnviados(), 1);
    }

    void aFailingFileKeepsTheList() {
        encolarRechazado(QStringLiteral("X-1"), kRechazo);
        encolar(QStringLiteral("X-2"));
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        QSignalSpy fallos(&estado, &SyncIssuesState::aviso);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        const QList<SyncIssueRow> antes = estado.entradas().valores();

        apartarLaCola(true);
        estado.cargar();
        QTRY_COMPARE(fallos.count(), 1);
        QVERIFY2(fallos[0][0].toString().startsWith(QStringLiteral("No se pudo leer la cola de cambios")),
                 qPrintable(fallos[0][0].toString()));
        estado.descartar(QStringLiteral("X-1"));
        QTRY_COMPARE(fallos.count(), 2);
        QVERIFY2(
            fallos[1][0].toString().startsWith(QStringLiteral("No se pudo actualizar la cola de cambios")),
            qPrintable(fallos[1][0].toString()));
        conSesion();
        estado.reintentar();
        QTRY_COMPARE(fallos.count(), 3); // the drain stops on the file, the reload fails the same way
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(cargas.count(), 1);
        QCOMPARE(estado.entries().size(), 2);
        QCOMPARE(estado.entradas().size(), antes.size());

        apartarLaCola(false);
        estado.descartar(QStringLiteral("X-1"));
        QTRY_COMPARE(cargas.count(), 2);
        QCOMPARE(estado.entries().size(), 1);
        QCOMPARE(fallos.count(), 3);
    }

    void aPageClosedMidwayIsLeftAlone_data() {
        QTest::addColumn<QString>("operacion");
        QTest::newRow("load") << "cargar";
        QTest::newRow("retry") << "reintentar";
        QTest::newRow("discard") << "descartar";
    }

    void aPageClosedMidwayIsLeftAlone() {
        QFETCH(QString, operacion);
        encolarRechazado(QStringLiteral("C-1"), kRechazo);
        encolar(QStringLiteral("C-2"));
        auto estado = std::make_unique<SyncIssuesState>(db(), sync());
        QSignalSpy cargas(estado.get(), &SyncIssuesState::cargada);
        estado->cargar();
        QTRY_COMPARE(cargas.count(), 1);
        conSesion();
        // The retry's drain is on its way when the page goes: its answer waits for the test.
        const QString envio = b.script({{"method", "POST"},
                                        {"path", "/orders"},
                                        {"passthrough", true},
                                        {"holdReply", true},
                                        {"times", 1}});
        // Another program holds the file's write lock and a write of ours waits for it on the database
        // thread, so the page's read, queued behind that write, is still waiting when the page goes.
        // (With the write-ahead log a lock no longer holds readers back; the queue of statements does.)
        std::unique_ptr<SQLite::Database> otra;
        std::optional<QCoro::Task<void>> escrituraEnEspera;
        if (operacion == QLatin1String("cargar")) {
            otra = std::make_unique<SQLite::Database>(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            otra->exec("BEGIN IMMEDIATE");
            // Queued on the database thread as it is asked for: the page's read goes behind it.
            escrituraEnEspera.emplace(db().putCache(QStringLiteral("prueba"), QStringLiteral("{}")));
        }
        if (operacion == QLatin1String("cargar")) estado->cargar();
        if (operacion == QLatin1String("reintentar")) estado->reintentar();
        if (operacion == QLatin1String("descartar")) estado->descartar(QStringLiteral("C-1"));
        estado.reset();
        // The work goes on without the page.
        if (operacion == QLatin1String("reintentar")) {
            QTRY_COMPARE(b.held(envio), 1);
            QCOMPARE(b.release(envio), 1);
            QTRY_VERIFY(!sync().running());
            QTRY_COMPARE(estados(), QStringList{"C-1=failed"});
        } else if (operacion == QLatin1String("descartar")) {
            QTRY_COMPARE(estados(), QStringList{"C-2=pending"});
        } else {
            // A page opened now waits behind the closed page's read: statements run in order.
            SyncIssuesState siguiente(db(), sync());
            QSignalSpy cargasDeLaSiguiente(&siguiente, &SyncIssuesState::cargada);
            siguiente.cargar();
            // Nothing can come while the other program holds the lock, so no later event marks the
            // moment: a short look is the only way to say it waits. Load cannot fail it, only hide a fault.
            QTest::qWait(200);
            QCOMPARE(cargasDeLaSiguiente.count(), 0);
            // The other program drops the refused change and lets go of the file. The closed page's
            // answer arrives first, to a page that is gone; the open page shows the rows as they are.
            otra->exec("DELETE FROM outbox_entries WHERE id = 'C-1'");
            otra->exec("COMMIT");
            QTRY_COMPARE(cargasDeLaSiguiente.count(), 1);
            QVERIFY(esperar(std::move(*escrituraEnEspera)).ok());
            QStringList vistas;
            for (const OutboxEntry &e : siguiente.entries())
                vistas << e.id() + QLatin1Char('=') + e.status();
            QCOMPARE(vistas, QStringList{"C-2=pending"});
            QCOMPARE(siguiente.entradas().size(), 1);
        }
        // Lets anything still due to the gone page arrive while the sanitizer watches; no check
        // depends on it.
        QTest::qWait(100);
    }
};

FOG_QTEST_MAIN(TestSyncScreenStates)
#include "tst_sync_screen_states.moc"

// The charge sheet's state against the fake back end: what it shows when it opens, a refusal on the
// second payment and on the only one, closing as a courtesy, cash with change, charging offline, the
// receipt printed on a loopback network printer (relabelled), a dead printer that never holds the
// charge and its "Reimprimir", no receipt printer, paying with the customer's balance, dismissing it
// while it sends, and a registration that fails in another way.
#include "cobro_de_prueba.h"

#include "core/printing/network_printer_transport.h"
#include "core/printing/printer_service.h"
#include "support/grupo_de_pruebas.h"
#include "support/impresoras_de_red.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// A receipt printer on a loopback port: keeps every byte of every connection.
class ImpresoraDePrueba : public QObject {
public:
    // Port 0 lets the system choose a free port; tests read it back with serverPort() and pass it
    // to impresoraEn().
    QTcpServer servidor;
    // Grows across connections, so a test that prints twice clears it in between.
    QByteArray recibido;
    int conexiones = 0;

    ImpresoraDePrueba() {
        servidor.listen(QHostAddress::LocalHost, 0);
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                ++conexiones;
                // A ticket can arrive in several pieces; they are joined here, and tests search
                // the whole.
                connect(s, &QTcpSocket::readyRead, this, [this, s] { recibido += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

// Keeps the order of the rows, so a comparison checks the sequence as well as which ids are there.
QStringList ids(const QList<FilaDePago *> &filas) {
    QStringList out;
    for (const FilaDePago *f : filas)
        out << f->id();
    return out;
}
// The ids the server was sent, to set beside those of the rows: each payment carries the id of its
// row as clientRequestId.
QStringList idsEnviados(const QList<QJsonObject> &cuerpos) {
    QStringList out;
    for (const QJsonObject &c : cuerpos)
        out << c.value(QStringLiteral("clientRequestId")).toString();
    return out;
}
} // namespace

// Drives the sheet through its C++ methods and, where QML reads something else, through its
// properties. The back end lives for the whole suite, but init() resets it, so orders, customers
// and scripts do not pass from one test to the next.
class TestPaymentSheet : public QObject {
    Q_OBJECT
    CobroDePrueba c;

    // Scripts the next payment POSTs of the order: the first `aceptados` reach the real route, the
    // next one is refused with `mensaje`.
    void rechazarDespuesDe(const QString &orderId, int aceptados, const QString &mensaje) {
        const QString path = QStringLiteral("/orders/") + orderId + QStringLiteral("/payments");
        // The scripts are used up in the order they were added. With `aceptados` = 1 the first
        // payment is really booked, the second gets the refusal, and a later retry finds no script
        // left and reaches the real route. With 0 the refusal comes first.
        if (aceptados > 0)
            c.b.script({{"method", "POST"}, {"path", path}, {"passthrough", true}, {"times", aceptados}});
        c.b.script({{"method", "POST"},
                    {"path", path},
                    {"status", 409},
                    {"body", QJsonObject{{"message", mensaje}}},
                    {"times", 1}});
    }

private slots:
    void initTestCase() { QVERIFY(c.arrancar()); }
    void init() { QVERIFY(c.entrar(kAdmin)); }
    void cleanup() { c.terminar(); }

    // The sheet is given what is pending and what was paid: 50.000 + 20.000 makes the 70.000 of
    // the second line, which is empty when nothing was paid.
    void opening_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("yaPagado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("linea");
        QTest::newRow("20,000 already paid") << 50000.0 << 20000.0 << "Cobrar $50.000"
                                             << "Ya se pagaron $20.000 de $70.000.";
        QTest::newRow("nothing paid") << 50000.0 << 0.0 << "Cobrar $50.000"
                                      << "";
    }
    void opening() {
        QFETCH(double, total);
        QFETCH(double, yaPagado);
        QFETCH(QString, titulo);
        QFETCH(QString, linea);
        // The order itself is one drink of 4.500. The texts below come from the figures passed to
        // hoja(), not from the order's own price.
        auto h = c.hoja(c.pedido(1).id(), total, yaPagado);
        QCOMPARE(h->titulo(), titulo);
        QCOMPARE(h->lineaYaPagado(), linea);
        QCOMPARE(h->property("textoDelCliente").toString(), QStringLiteral("Cliente: ninguno"));
        QCOMPARE(h->filas().size(), 1);
        QCOMPARE(h->filas()[0]->metodo(), QStringLiteral("CASH"));
        // With no amount typed, the single row takes all that is pending.
        QCOMPARE(h->reparto().montos(), QList<double>{total});
        QCOMPARE(h->textoDelBoton(), QStringLiteral("Confirmar pago"));
        QVERIFY(!h->hecho());
        QVERIFY(!h->ocupado());
    }

    // Cash and card share a bill of 56.000. The card is typed as 20.000, so the cash row takes the
    // remaining 36.000; the server books the cash and refuses the card.
    void refusalOfTheSecondPayment() {
        const OrderModel o = c.pedido(0, 2); // 56,000
        QCOMPARE(o.total(), 56000.0);
        auto h = c.hoja(o.id(), o.total());
        h->agregarFila();
        FilaDePago *tarjeta = h->filas()[1];
        h->cambiarMetodo(tarjeta, QStringLiteral("CARD"));
        tarjeta->setMontoTexto(QStringLiteral("20.000"));
        // The ids are noted before paying, because the accepted row leaves the sheet.
        const QString idEfectivo = h->filas()[0]->id();
        const QString idTarjeta = tarjeta->id();
        rechazarDespuesDe(o.id(), 1, QStringLiteral("La tarjeta fue rechazada"));

        // The task is kept without waiting for it, so the lines below can look at the sheet while
        // it sends. It is already busy when pagar() returns.
        auto tarea = h->pagar();
        QVERIFY(h->ocupado());
        QVERIFY(!h->filas()[0]->habilitada());
        QVERIFY(!tarjeta->habilitada());
        // ok() says only that the task ran to its end. A refusal is not a failed task; it shows in
        // error().
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!h->ocupado());
        QVERIFY(!h->hecho());
        QCOMPARE(h->error(), std::optional<QString>(QStringLiteral("La tarjeta fue rechazada")));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(h->aceptados(), (QList<PaymentSheetState::Aceptado>{{QStringLiteral("CASH"), 36000}}));
        // The property gives QML ready-made texts, while the C++ getter gives method and amount.
        QCOMPARE(h->property("aceptados").toStringList(), QStringList{"Efectivo: $36.000"});
        QCOMPARE(ids(h->filas()), QStringList{idTarjeta});
        // 56.000 less the 36.000 booked. From here the sheet charges only the rest, and the amount
        // accepted moves to the line of what was paid.
        QCOMPARE(h->pendiente(), 20000.0);
        QCOMPARE(h->titulo(), QStringLiteral("Cobrar $20.000"));
        QCOMPARE(h->lineaYaPagado(), QStringLiteral("Ya se pagaron $36.000 de $56.000."));
        QVERIFY(tarjeta->habilitada());
        QCOMPARE(c.pedidoEnElServidor(o.id())[QStringLiteral("status")].toString(), QStringLiteral("OPEN"));

        // Empties the log so that it holds only the retry: one payment, the card's, under the id
        // it had before. Sending the cash again would show here as a second id.
        c.b.clearRequests();
        QVERIFY(esperar(h->pagar()).ok());
        const QList<QJsonObject> enviados = c.pagosEnviados();
        QCOMPARE(idsEnviados(enviados), QStringList{idTarjeta});
        QCOMPARE(enviados[0]["method"].toString(), QStringLiteral("CARD"));
        QCOMPARE(enviados[0]["amount"].toDouble(), 20000.0);
        QVERIFY(h->hecho());
        QCOMPARE(h->mensajeFinal(), std::optional<QString>(QStringLiteral("Pago registrado.")));
        QVERIFY(h->ofrecerFactura());
        QVERIFY(!idEfectivo.isEmpty());
        QCOMPARE(c.pedidoEnElServidor(o.id())[QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
    }

    // With nothing accepted the sheet must look as it did before: same row, same id, the whole
    // 28.000 pending and no line of earlier payments.
    void refusalOfTheOnlyPayment() {
        const OrderModel o = c.pedido(0, 1);
        auto h = c.hoja(o.id(), o.total());
        const QString id = h->filas()[0]->id();
        rechazarDespuesDe(o.id(), 0, QStringLiteral("Caja cerrada"));
        QVERIFY(esperar(h->pagar()).ok());
        QCOMPARE(h->error(), std::optional<QString>(QStringLiteral("Caja cerrada")));
        QCOMPARE(ids(h->filas()), QStringList{id});
        QVERIFY(h->aceptados().isEmpty());
        QCOMPARE(h->titulo(), QStringLiteral("Cobrar $28.000"));
        QCOMPARE(h->lineaYaPagado(), QString());
        QVERIFY(!h->hecho());

        c.b.clearRequests();
        QVERIFY(esperar(h->pagar()).ok());
        // The refused row goes out again under its first id; a new one would make it a different
        // payment for the server.
        QCOMPARE(idsEnviados(c.pagosEnviados()), QStringList{id});
        QVERIFY(h->hecho());
    }

    // One walk-out row is enough to change the button and the message: a mix with a courtesy
    // closes as unpaid.
    void closingWithoutMoney_data() {
        QTest::addColumn<QStringList>("metodos");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("all courtesies") << QStringList{"CORTESIA", "CORTESIA"} << "Cerrar como cortesía"
                                        << "Cuenta cerrada como cortesía de la casa.";
        QTest::newRow("a walk-out") << QStringList{"NO_PAGO"} << "Cerrar sin pago"
                                    << "Cuenta cerrada sin pago.";
        QTest::newRow("both") << QStringList{"CORTESIA", "NO_PAGO"} << "Cerrar sin pago"
                              << "Cuenta cerrada sin pago.";
    }
    void closingWithoutMoney() {
        QFETCH(QStringList, metodos);
        QFETCH(QString, boton);
        QFETCH(QString, mensaje);
        ImpresoraDePrueba impresora;
        // A working printer is configured on purpose, so that no connection means the sheet chose
        // not to print, not that it had nowhere to do so.
        c.impresoraEn(impresora.servidor.serverPort());
        const OrderModel o = c.pedido(0, 2);
        auto h = c.hoja(o.id(), o.total());
        for (qsizetype i = 1; i < metodos.size(); ++i)
            h->agregarFila();
        // The methods are set once all the rows exist, and by position: the first row takes the
        // first method of the data.
        for (qsizetype i = 0; i < metodos.size(); ++i)
            h->cambiarMetodo(h->filas()[i], metodos[i]);
        // With two rows the second is 6.000 and the first takes the other 50.000; a single row
        // takes the whole 56.000.
        if (metodos.size() > 1) h->filas()[1]->setMontoTexto(QStringLiteral("6.000"));
        // The spaces around the note are there to be trimmed: the body sent is checked without
        // them.
        h->filas()[0]->setNotaTexto(QStringLiteral("  invitado del dueño "));
        QCOMPARE(h->textoDelBoton(), boton);

        QVERIFY(esperar(h->pagar()).ok());
        QCOMPARE(h->mensajeFinal(), std::optional<QString>(mensaje));
        QVERIFY(!h->ofrecerFactura());
        QVERIFY(!h->hayRecibo());
        QCOMPARE(c.recibosPedidos(), 0);
        QCOMPARE(h->textoDelBoton(), QStringLiteral("Continuar"));
        const QList<QJsonObject> enviados = c.pagosEnviados();
        QCOMPARE(enviados.size(), metodos.size());
        QCOMPARE(enviados[0]["nota"].toString(), QStringLiteral("invitado del dueño"));
        // pagar() ends after any printing it began: a connection it made waits at the printer now.
        impresora.servidor.waitForNewConnection(0);
        QCOMPARE(impresora.conexiones, 0);

        // Once done, the main button closes the sheet instead of charging. The signal's argument
        // is false here, where no invoice is offered, and true in cashWithChange, where one is.
        QSignalSpy cerrar(h.get(), &PaymentSheetState::cerrar);
        h->principal();
        QCOMPARE(cerrar.count(), 1);
        QCOMPARE(cerrar[0][0].toBool(), false);
    }

    // The cash received is 50.000 for a bill of 28.000, so the change is 22.000. The row, the
    // final message and the server's receipt must all agree on it.
    void cashWithChange() {
        const OrderModel o = c.pedido(0, 1); // 28,000
        auto h = c.hoja(o.id(), o.total());
        h->filas()[0]->setRecibidoTexto(QStringLiteral("50.000"));
        QCOMPARE(h->filas()[0]->lineaDeVuelto(), QStringLiteral("Vuelto: $22.000"));
        QVERIFY(esperar(h->pagar()).ok());
        QCOMPARE(h->mensajeFinal(),
                 std::optional<QString>(QStringLiteral("Pago registrado. Vuelto: $22.000")));
        QVERIFY(h->ofrecerFactura());
        QVERIFY(h->hayRecibo());
        QCOMPARE(h->recibo()->value(QStringLiteral("changeDue")).toDouble(), 22000.0);
        const QList<QJsonObject> enviados = c.pagosEnviados();
        QCOMPARE(enviados.size(), 1);
        // The two figures travel apart: the amount stays at what was owed and the cash handed over
        // goes beside it. Sending 50.000 as the amount would pay more than the bill.
        QCOMPARE(enviados[0]["tenderedAmount"].toDouble(), 50000.0);
        QCOMPARE(enviados[0]["amount"].toDouble(), 28000.0);
        // Done is final: nothing can be edited any more.
        QVERIFY(!h->filas()[0]->habilitada());
        h->agregarFila();
        QCOMPARE(h->filas().size(), 1);
        QSignalSpy cerrar(h.get(), &PaymentSheetState::cerrar);
        h->principal();
        QCOMPARE(cerrar.count(), 1);
        QCOMPARE(cerrar[0][0].toBool(), true);
    }

    // The order is made while the server still answers; only the charge happens offline. The
    // second row is 8.000, the first takes 20.000, and with 25.000 received the change is 5.000,
    // worked out without the server.
    void offline() {
        const OrderModel o = c.pedido(0, 1);
        auto h = c.hoja(o.id(), o.total());
        h->agregarFila();
        h->filas()[1]->setMontoTexto(QStringLiteral("8.000"));
        h->filas()[0]->setRecibidoTexto(QStringLiteral("25.000"));
        // Listens from before the charge, to show that saving to the outbox is not announced as a
        // problem.
        QSignalSpy avisos(h.get(), &PaymentSheetState::aviso);
        c.b.stop();
        QVERIFY(esperar(h->pagar()).ok());
        QCOMPARE(h->mensajeFinal(),
                 std::optional<QString>(QStringLiteral("Pago registrado. Vuelto: $5.000")));
        // Receipt and invoice both need the server's answer, so neither is offered for a payment
        // that is only queued.
        QVERIFY(!h->ofrecerFactura());
        QVERIFY(!h->hayRecibo());
        QCOMPARE(avisos.count(), 0);
        auto cola = esperar(c.db->allEntries());
        QVERIFY(cola.ok());
        QStringList enCola;
        // The outbox may hold other kinds of change, so only payments count. Each entry must carry
        // the id of its row, so that the payment sent later is the same one.
        for (const OutboxEntry &e : *cola.valor)
            if (e.kind() == QLatin1String("addPayment")) enCola << e.id();
        // Both lists are sorted because only the set of ids matters here, not the order in which
        // the outbox returns them.
        enCola.sort();
        QStringList filas = ids(h->filas());
        filas.sort();
        QCOMPARE(enCola, filas);
        // Either outcome will do: the order has left the local list or is no longer open in it.
        // What must not happen is that it can still be charged.
        QVERIFY(!c.orders->buscar(o.id()) || c.orders->buscar(o.id())->status() != QLatin1String("OPEN"));
        // The tests that follow share this back end, so it is started again and its address set
        // anew.
        QVERIFY(c.b.start());
        c.conServidor();
    }

    // The receipt goes to this computer's printer once the order closes, with its table line
    // relabelled, and again from "Imprimir recibo".
    void theReceiptPrintsWhenTheOrderCloses() {
        ImpresoraDePrueba impresora;
        c.impresoraEn(impresora.servidor.serverPort());
        const OrderModel o = c.pedido(1, 1);
        auto h = c.hoja(o.id(), o.total());
        QSignalSpy avisos(h.get(), &PaymentSheetState::aviso);
        QVERIFY(esperar(h->pagar()).ok());
        QVERIFY(h->hayRecibo());
        // The receipt carries the bare table name, "1"; the word "Mesa" seen on the paper below
        // comes from the relabelling.
        QCOMPARE(h->recibo()->value(QStringLiteral("tableName")).toString(), QStringLiteral("1"));
        // pagar() may end before the bytes have crossed the loopback socket, so this waits for
        // them with the event loop running.
        QTRY_VERIFY(impresora.recibido.contains("Mesa: 1"));
        QVERIFY(impresora.recibido.contains("Ajiaco"));
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(impresora.conexiones, 1);

        // Without this the first ticket would satisfy the next search.
        impresora.recibido.clear();
        QVERIFY(esperar(h->imprimir(false)).ok());
        QTRY_VERIFY(impresora.recibido.contains("Mesa: 1"));
        // Each print opens its own connection, so two in total also shows that the receipt was not
        // printed twice by itself.
        QCOMPARE(impresora.conexiones, 2);
        QCOMPARE(avisos.count(), 0);
    }

    // entrar() left the preferences empty, so there is no printer. The charge must complete all
    // the same, with the receipt there to print later.
    void noReceiptPrinter() {
        const OrderModel o = c.pedido(0, 1);
        auto h = c.hoja(o.id(), o.total());
        QSignalSpy avisos(h.get(), &PaymentSheetState::aviso);
        QVERIFY(esperar(h->pagar()).ok());
        QVERIFY(h->hecho());
        QVERIFY(h->hayRecibo());
        QCOMPARE(avisos.count(), 0); // silent when printing by itself
        // With false the print counts as one the user asked for, so the same lack of a printer is
        // now told.
        QVERIFY(esperar(h->imprimir(false)).ok());
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos[0][0].toString(),
                 QStringLiteral("No se pudo imprimir: No hay impresora de recibos configurada"));
    }

    // A printer that fails does not hold the charge: the sheet is done as soon as the server has the
    // payment, the failure is told afterwards (also once the sheet has closed and gone), and
    // "Reimprimir" sends the same receipt again.
    void aDeadPrinterDoesNotHoldTheCharge_data() {
        QTest::addColumn<bool>("apagada");
        QTest::addColumn<bool>("cerrarAntes");
        QTest::newRow("refuses the connection") << false << false;
        QTest::newRow("never answers the connection") << true << false;
        QTest::newRow("never answers, the sheet closed meanwhile") << true << true;
    }
    // The first row uses a port with no server, which refuses at once. The other two use a printer
    // that leaves the connection unanswered, so the failure comes only at the connection limit,
    // and in the last row the sheet no longer exists by then.
    void aDeadPrinterDoesNotHoldTheCharge() {
        QFETCH(bool, apagada);
        QFETCH(bool, cerrarAntes);
        std::unique_ptr<ImpresoraQueNoContesta> muerta;
        if (apagada) muerta = std::make_unique<ImpresoraQueNoContesta>();
        const quint16 puerto = muerta ? muerta->puerto() : puertoSinServidor();
        c.impresoraEn(puerto);
        const OrderModel o = c.pedido(1, 1);
        auto h = c.hoja(o.id(), o.total());
        // Listens to the printer object and not to the sheet, because it outlives the sheet and is
        // the one that reports the failure.
        QSignalSpy sinImprimir(c.impresora.get(), &ImpresoraDeRecibos::reciboSinImprimir);
        QSignalSpy avisos(h.get(), &PaymentSheetState::aviso);
        // What the sheet showed when the failure came.
        std::optional<bool> hechaAlFallar;
        // `h` is captured by reference and read when the signal comes: after h.reset() it is null,
        // which counts as done.
        connect(c.impresora.get(), &ImpresoraDeRecibos::reciboSinImprimir, this,
                [&] { hechaAlFallar = !h || (h->hecho() && !h->ocupado()); });

        // Uses the main button, which starts the charge without a task to wait for, so what
        // follows has to poll the sheet's state.
        h->principal();
        // Done on the server's answer, well before the printer's limit.
        QTRY_VERIFY_WITH_TIMEOUT(h->hecho() && !h->ocupado(), 3000);
        QCOMPARE(h->mensajeFinal(), std::optional<QString>(QStringLiteral("Pago registrado.")));
        QCOMPARE(h->textoDelBoton(), QStringLiteral("Continuar"));
        QVERIFY(h->ofrecerFactura());
        if (cerrarAntes) {
            QSignalSpy cerrar(h.get(), &PaymentSheetState::cerrar);
            h->principal();
            QCOMPARE(cerrar.count(), 1);
            // The order is that of a real closing: the signal asks for it, cerrada() tells the
            // sheet it has happened, and only then is the object destroyed.
            h->cerrada();
            h.reset();
        }

        // The wait follows the transport's own limit plus two seconds, so it still fits if that
        // limit changes.
        QTRY_COMPARE_WITH_TIMEOUT(sinImprimir.count(), 1,
                                  int(NetworkPrinterTransport::kLimiteDeConexion.count()) + 2000);
        // The optional tells three cases apart: no value if the failure never came, false if it
        // came while the sheet was still charging, true if the sheet was done.
        QCOMPARE(hechaAlFallar, std::optional<bool>(true));
        const QString prefijo =
            QStringLiteral("No se pudo imprimir el recibo: No se pudo conectar a la impresora de red "
                           "127.0.0.1:%1 — ")
                .arg(puerto);
        // Only the start is compared, since the reason after the dash depends on how the
        // connection failed.
        QVERIFY2(sinImprimir[0][0].toString().startsWith(prefijo), qPrintable(sinImprimir[0][0].toString()));
        // Told once, by the window's notice, not by the sheet as well.
        QCOMPARE(avisos.count(), 0);

        // "Reimprimir", once the printer works: the same receipt, relabelled.
        ImpresoraQueRecibe buena;
        c.impresoraEn(buena.puerto());
        // The signal's second argument is the receipt itself, so reprinting needs neither the
        // sheet nor another request to the server.
        c.impresora->reimprimir(sinImprimir[0][1].value<QJsonObject>());
        QTRY_COMPARE(buena.tickets.size(), 1);
        QVERIFY(buena.tickets[0].contains("Mesa: 1"));
        QVERIFY(buena.tickets[0].contains("Ajiaco"));
        // Still 1: a reprint that works reports nothing.
        QCOMPARE(sinImprimir.count(), 1);
        // A reprint that fails again says so again, with the receipt to try once more.
        c.impresoraEn(puertoSinServidor());
        c.impresora->reimprimir(sinImprimir[0][1].value<QJsonObject>());
        QTRY_COMPARE(sinImprimir.count(), 2);
        QCOMPARE(sinImprimir[1][1].value<QJsonObject>(), sinImprimir[0][1].value<QJsonObject>());
    }

    // The customer has 30.000 for a bill of 56.000, so the balance cannot cover it and the sheet
    // has to split the charge.
    void payingWithTheBalance() {
        // Both switches matter below: the first lets the balance be used as a payment method, the
        // second goes with the points shown beside the name.
        QVERIFY(c.ajustes(true, true));
        const OrderModel o = c.pedido(0, 2); // 56,000
        auto h = c.hoja(o.id(), o.total());
        const QString marta = c.cliente(QStringLiteral("Marta Gómez"), QStringLiteral("311 555"), 30000, 40);
        QVERIFY(c.vincular(*h, marta));
        QCOMPARE(h->property("textoDelCliente").toString(), QStringLiteral("Cliente: Marta Gómez (40 pts)"));
        // Choosing SALDO limits that row to the 30.000 available, and the sheet adds a second row
        // by itself for the missing 26.000.
        h->cambiarMetodo(h->filas()[0], QStringLiteral("SALDO"));
        QCOMPARE(h->filas().size(), 2);
        QCOMPARE(h->filas()[1]->montoTexto(), QStringLiteral("26.000"));
        QVERIFY(esperar(h->pagar()).ok());
        QCOMPARE(h->mensajeFinal(), std::optional<QString>(QStringLiteral("Pago registrado.")));
        const QList<QJsonObject> enviados = c.pagosEnviados();
        QCOMPARE(enviados.size(), 2);
        QCOMPARE(enviados[0]["method"].toString(), QStringLiteral("SALDO"));
        QCOMPARE(enviados[0]["amount"].toDouble(), 30000.0);
        // 30.000 put in and 30.000 spent leave 0, checked on the server and not in the sheet's
        // copy.
        const QJsonObject enElServidor = c.clienteEnElServidor(marta);
        QCOMPARE(enElServidor["balance"].toDouble(), 0.0);
        // The customer has two movements, the first deposit and this payment; the reason picks the
        // payment, which is stored as a negative amount.
        QJsonObject pago;
        for (const QJsonValue &m : c.b.state()[QStringLiteral("balanceMovements")].toArray())
            if (m["customerId"].toString() == marta && m["reason"].toString() == QLatin1String("pago"))
                pago = m.toObject();
        QCOMPARE(pago["amount"].toDouble(), -30000.0);
        QCOMPARE(pago["orderId"].toString(), o.id());
        // The account as the customer screens read it names the order paid.
        auto historial = esperar(c.customers->historialDeSaldo(marta));
        QVERIFY2(historial.ok(), qPrintable(historial.mensaje()));
        bool nombrado = false;
        for (const MovimientoDeSaldo &m : historial.valor->movimientos)
            nombrado |=
                m.descripcion() == QStringLiteral("Pagó el pedido #") + QString::number(o.orderNumber());
        QVERIFY(nombrado);
    }

    // Two separate reasons for the balance not to be offered: there is none, or the restaurant
    // does not use it. In the second case the customer does have 30.000.
    void aBalanceOfZeroOrTheSettingOff_data() {
        QTest::addColumn<bool>("usarSaldo");
        QTest::addColumn<double>("saldo");
        QTest::newRow("balance 0") << true << 0.0;
        QTest::newRow("setting off") << false << 30000.0;
    }
    void aBalanceOfZeroOrTheSettingOff() {
        QFETCH(bool, usarSaldo);
        QFETCH(double, saldo);
        QVERIFY(c.ajustes(usarSaldo, false));
        const OrderModel o = c.pedido(0, 1);
        auto h = c.hoja(o.id(), o.total());
        QVERIFY(c.vincular(*h, c.cliente(QStringLiteral("Pedro"), QStringLiteral("312"), saldo)));
        QCOMPARE(h->property("textoDelCliente").toString(), QStringLiteral("Cliente: Pedro"));
        QVERIFY(!h->codigosOfrecidos().contains(QStringLiteral("SALDO")));
        // Asks for the method even though it is not offered: the sheet must ignore it and leave
        // the row in cash.
        h->cambiarMetodo(h->filas()[0], QStringLiteral("SALDO"));
        QCOMPARE(h->filas()[0]->metodo(), QStringLiteral("CASH"));
    }

    void aFailedLinkOrSearch_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("path");
        QTest::newRow("the search") << "GET"
                                    << "/customers";
        QTest::newRow("the link") << "PATCH"
                                  << "/orders/:id/customer";
    }
    // The search fails before the dialog opens and the link fails after a customer is picked. Both
    // end in a notice with the same text, and neither stops the sheet from being used.
    void aFailedLinkOrSearch() {
        QFETCH(QString, metodo);
        QFETCH(QString, path);
        const OrderModel o = c.pedido(0, 1);
        const QString pedro = c.cliente(QStringLiteral("Pedro"), QStringLiteral("312"), 5000);
        auto h = c.hoja(o.id(), o.total());
        QSignalSpy avisos(h.get(), &PaymentSheetState::aviso);
        QSignalSpy dialogo(h.get(), &PaymentSheetState::abrirDialogoDeClientes);
        c.b.script({{"method", metodo},
                    {"path", path},
                    {"status", 503},
                    {"body", QJsonObject{{"message", "Servicio no disponible"}}},
                    {"times", 1}});
        QVERIFY(esperar(h->abrirVinculo()).ok());
        // A failed search leaves the dialog closed. The script answered only once, so the second
        // attempt opens it, and the count below is 1 in both cases.
        if (metodo == "GET") {
            QCOMPARE(dialogo.count(), 0);
            QVERIFY(esperar(h->abrirVinculo()).ok()); // the script is spent
        }
        QCOMPARE(dialogo.count(), 1);
        QVERIFY(esperar(h->vincularCon(pedro)).ok());
        // After a refused link the sheet must show no customer and no balance, although this one
        // has 5.000 on the server.
        if (metodo == "PATCH") {
            QCOMPARE(avisos.count(), 1);
            QVERIFY(!h->textoDelCliente());
            QCOMPARE(h->saldoDisponible(), 0.0);
        }
        QCOMPARE(avisos[0][0].toString(), QStringLiteral("No se pudo vincular: Servicio no disponible"));
    }

    // The registration still completes, but the closed sheet shows, prints and offers nothing.
    void dismissedWhileSending_data() {
        QTest::addColumn<bool>("destruida");
        QTest::newRow("closed") << false;
        QTest::newRow("closed and gone") << true;
    }
    // The server books the payment but its reply is held back, which gives time to close the
    // sheet, or destroy it as well, while it is still sending.
    void dismissedWhileSending() {
        QFETCH(bool, destruida);
        ImpresoraDePrueba impresora;
        c.impresoraEn(impresora.servidor.serverPort());
        const OrderModel o = c.pedido(0, 1);
        auto h = c.hoja(o.id(), o.total());
        // Booked at once; its answer waits until the sheet was closed.
        const QString registro = c.b.script({{"method", "POST"},
                                             {"path", "/orders/:id/payments"},
                                             {"passthrough", true},
                                             {"holdReply", true},
                                             {"times", 1}});
        QSignalSpy avisos(h.get(), &PaymentSheetState::aviso);
        h->principal();
        QVERIFY(h->ocupado());
        // Waits until the server holds the reply. Closing sooner could come before the payment had
        // even arrived.
        QTRY_COMPARE(c.b.held(registro), 1);
        h->cerrada();
        if (destruida) h.reset();
        // The order is already closed on the server although the client has had no answer.
        QCOMPARE(c.pedidoEnElServidor(o.id())[QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
        QCOMPARE(c.b.release(registro), 1);
        // The answer reached the orders (the bill left the open ones); what the sheet would have done
        // with it would have begun then, and a round trip through the same client comes after.
        QTRY_VERIFY(!c.orders->buscar(o.id()));
        QVERIFY(esperar(c.api.get(QStringLiteral("/orders/") + o.id())).ok());
        impresora.servidor.waitForNewConnection(0);
        // In the second data row the sheet has been destroyed, so its state is read only if it
        // still exists; the server and printer checks below cover both cases.
        if (h) {
            QVERIFY(!h->hecho());
            QVERIFY(!h->hayRecibo());
            QCOMPARE(avisos.count(), 0);
        }
        QCOMPARE(c.recibosPedidos(), 0);
        QCOMPARE(impresora.conexiones, 0);
    }

    // A registration that fails without a refusal keeps every row and its id: confirming again sends
    // the same ids, and the server books each payment once.
    void aRegistrationThatFailsOtherwise() {
        // Two rows, 50.000 and 6.000. An unreadable answer leaves it unknown whether the payment
        // was booked, so the sheet must neither count it as accepted nor drop its row.
        const OrderModel o = c.pedido(0, 2); // 56,000
        auto h = c.hoja(o.id(), o.total());
        h->agregarFila();
        h->filas()[1]->setMontoTexto(QStringLiteral("6.000"));
        const QStringList filas = ids(h->filas());
        // The first payment is booked, but its reply cannot be read.
        c.b.script({{"method", "POST"},
                    {"path", "/orders/:id/payments"},
                    {"status", 201},
                    {"body", QJsonArray{}},
                    {"times", 1}});
        QVERIFY(esperar(h->pagar()).ok());
        QVERIFY(!h->hecho());
        QVERIFY(!h->ocupado());
        // The body scripted is a JSON array, hence this message, and the error stays on the sheet
        // for the next attempt.
        QCOMPARE(h->error(), std::optional<QString>(
                                 QStringLiteral("La respuesta del servidor al pago no es un objeto.")));
        QCOMPARE(ids(h->filas()), filas);
        QVERIFY(h->aceptados().isEmpty());
        QVERIFY(h->filas()[0]->habilitada());

        c.b.clearRequests();
        QVERIFY(esperar(h->pagar()).ok());
        // Both rows go again, in the same order and with the same ids.
        QCOMPARE(idsEnviados(c.pagosEnviados()), filas);
        QVERIFY(h->hecho());
        QCOMPARE(h->mensajeFinal(), std::optional<QString>(QStringLiteral("Pago registrado.")));
        // Counted in the server's own state: two rows must give exactly two payments, however many
        // times they were sent.
        int enElServidor = 0;
        for (const QJsonValue &p : c.b.state()[QStringLiteral("payments")].toArray())
            if (p["orderId"].toString() == o.id()) ++enElServidor;
        QCOMPARE(enElServidor, 2);
    }

    // Offline with an outbox that cannot be written: the payment is reported as not saved and the rows
    // stay, instead of a sheet that says nothing with the cash already in hand.
    void anOutboxThatCannotBeWritten() {
        const OrderModel o = c.pedido(0, 1);
        const QString bloqueo = c.dir->filePath(QStringLiteral("no-soy-carpeta"));
        // An ordinary file is put where the database path expects a folder, so nothing can be
        // created beneath it.
        QFile f(bloqueo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        AppDatabase rota(QDir(bloqueo).filePath(QStringLiteral("fogonaro_db.sqlite")));
        // A provider of its own over the broken database, sharing the client, queue and session of
        // the fixture. It is declared before the sheet, so the sheet that points to it is
        // destroyed first.
        OrdersProvider orders(c.api, rota, *c.sync, *c.auth);
        auto h = c.hoja(o.id(), o.total());
        h->setOrders(&orders);
        const QStringList filas = ids(h->filas());
        // With no server the charge turns to the outbox, and that write is the one that fails.
        c.sinServidor();
        QVERIFY(esperar(h->pagar()).ok());
        // Restored before the checks, because a failed QVERIFY leaves the function at once.
        c.conServidor();
        QVERIFY(!h->hecho());
        QVERIFY(!h->ocupado());
        QVERIFY(h->error());
        // Only the start is compared; what follows is the detail of why the change could not be
        // saved.
        QVERIFY2(h->error()->startsWith(
                     QStringLiteral("Sin conexión con el servidor. No se pudo guardar el cambio")),
                 qPrintable(*h->error()));
        QCOMPARE(ids(h->filas()), filas);
        QVERIFY(h->aceptados().isEmpty());
    }
};

// The .moc include below is needed because the class with Q_OBJECT is declared in a .cpp.
FOG_QTEST_GUILESS_MAIN(TestPaymentSheet)
#include "support/sin_servidor.h"
#include "tst_payment_sheet.moc"

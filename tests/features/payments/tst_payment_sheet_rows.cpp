// The charge sheet's payment rows as a person edits them: the method each added row takes, the two
// "SALDO" fill-ins, removing a row, the methods offered (the balance only with the setting, a linked
// customer and a balance above 0; the no-charge ones only with the permission), and every label, hint
// and line a row shows with one row and with several. The sheet's state runs over the real orders,
// settings and customers state against the fake back end.
#include "cobro_de_prueba.h"
#include "support/grupo_de_pruebas.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Flattens the rows to their method codes in row order, so a single comparison checks the number
// of rows, their order and their methods together.
QStringList metodos(const PaymentSheetState &h) {
    QStringList out;
    for (const FilaDePago *f : h.filas())
        out << f->metodo();
    return out;
}
// Reads the labels through the Qt property instead of a C++ getter. A misspelled or missing
// property gives an empty list, which fails the comparison because each expected list has entries.
QStringList etiquetas(const PaymentSheetState &h) {
    QStringList out;
    for (const QVariant &m : h.property("metodos").toList())
        out << m.value<MetodoDeCobro>().etiqueta;
    return out;
}
} // namespace

// One test environment serves the whole run, while the login and the order are renewed before each
// data row. Tests build their own sheet, and the amounts they expect come from splitting its
// total.
class TestPaymentSheetRows : public QObject {
    Q_OBJECT
    CobroDePrueba c;
    OrderModel m_pedido;

    // Uses the order held at the moment of the call, so m_pedido must be set first. The default
    // total of 50,000 is the figure behind the sums in the tests below. The caller owns the sheet,
    // which is gone before cleanup() runs.
    std::unique_ptr<PaymentSheetState> hoja(double total = 50000) { return c.hoja(m_pedido.id(), total); }

private slots:
    void initTestCase() { QVERIFY(c.arrancar()); }
    // Runs before each data row, not just once per test function. A failed check here makes Qt
    // Test skip that test. The admin login is what lets the courtesy and walk-out methods be
    // chosen in tests that do not log in again.
    void init() {
        QVERIFY(c.entrar(kAdmin));
        m_pedido = c.pedido(2);
        QVERIFY(!m_pedido.id().isEmpty());
    }
    void cleanup() { c.terminar(); }

    void addedRowsTakeTheFirstUnusedMethod_data() {
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QStringList>("agregadas");
        // Cash is already taken, so the added rows get TRANSFER, CARD and OTHER. With the four
        // used up, the next row falls back to CARD, which then appears twice.
        QTest::newRow("from cash") << "CASH" << QStringList{"TRANSFER", "CARD", "OTHER", "CARD"};
        QTest::newRow("from card") << "CARD" << QStringList{"CASH", "TRANSFER", "OTHER", "CARD"};
        // CARD comes up twice for different reasons: first as the last unused method, then as the
        // fallback once nothing is unused.
        QTest::newRow("from other") << "OTHER" << QStringList{"CASH", "TRANSFER", "CARD", "CARD"};
        // A courtesy uses none of the four ordinary methods, so four rows can be added before the
        // fallback is needed.
        QTest::newRow("from a courtesy") << "CORTESIA" << QStringList{"CASH", "TRANSFER", "CARD", "OTHER"};
    }
    // The order tried is CASH, TRANSFER, CARD, OTHER, skipping what other rows already hold, then
    // CARD again. This is not the order in which the methods are listed to the user, where card
    // comes before transfer.
    void addedRowsTakeTheFirstUnusedMethod() {
        QFETCH(QString, primera);
        QFETCH(QStringList, agregadas);
        auto h = hoja();
        QCOMPARE(metodos(*h), QStringList{"CASH"});
        QVERIFY(!h->filas()[0]->focoPendiente());
        h->cambiarMetodo(h->filas()[0], primera);
        QStringList esperadas{primera};
        for (const QString &m : agregadas) {
            h->agregarFila();
            esperadas << m;
            QCOMPARE(metodos(*h), esperadas);
            QVERIFY(!h->error());
            // The new row's amount field takes the focus once drawn; no other row asks for it.
            QVERIFY(h->filas().last()->focoPendiente());
            for (qsizetype i = 0; i + 1 < h->filas().size(); ++i)
                QVERIFY(!h->filas()[i]->focoPendiente());
            // The request for focus stays up until it is acknowledged. Without this call the next
            // pass would find an earlier row still asking for it.
            h->filas().last()->focoAtendido();
            QVERIFY(!h->filas().last()->focoPendiente());
        }
        QCOMPARE(h->filas().size(), 5);
        // Five rows, each with its own id.
        QSet<QString> ids;
        for (const FilaDePago *f : h->filas())
            ids.insert(f->id());
        // A repeated id would collapse in the set and leave fewer than 5. The method cannot
        // identify a row, since two rows may share one.
        QCOMPARE(ids.size(), 5);
    }

    void saldoOnTheOnlyRow_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QStringList>("metodosDespues");
        QTest::addColumn<QString>("textoDeEfectivo");
        QTest::addColumn<QList<double>>("montos");
        QTest::newRow("balance below")
            << 0 << "$" << 30000.0 << QStringList{"SALDO", "CASH"} << "20.000" << QList<double>{30000, 20000};
        // 50,000 - 30,000.50 leaves 19,999.50 for cash, written with a dot for thousands and a
        // comma for decimals. Halves are exact in a double, so the amounts can be compared for
        // equality.
        QTest::newRow("balance below, 2 decimals") << 2 << "US$" << 30000.5 << QStringList{"SALDO", "CASH"}
                                                   << "19.999,50" << QList<double>{30000.5, 19999.5};
        // The row pays 50,000, the total, and not the 60,000 available. Nothing is left over, so
        // no cash row is added.
        QTest::newRow("balance above")
            << 0 << "$" << 60000.0 << QStringList{"SALDO"} << "" << QList<double>{50000};
        QTest::newRow("balance equal")
            << 0 << "$" << 50000.0 << QStringList{"SALDO"} << "" << QList<double>{50000};
    }
    // Choosing the balance on the only row may add a second one: when the balance falls short, a
    // cash row appears with the difference already written, as in 50,000 - 30,000 = 20,000. When
    // it covers the total, the single row stays.
    void saldoOnTheOnlyRow() {
        QFETCH(int, decimales);
        QFETCH(QString, simbolo);
        QFETCH(double, saldo);
        QFETCH(QStringList, metodosDespues);
        QFETCH(QString, textoDeEfectivo);
        QFETCH(QList<double>, montos);
        QVERIFY(c.ajustes(true, false));
        // Money keeps its format in static state, not per sheet. Each data row sets both values,
        // so none inherits the decimals or the symbol of the one before.
        Money::setDecimales(decimales);
        Money::setSimbolo(simbolo);
        auto h = hoja();
        // The setting, the linked customer and a balance above 0 must be in place before the
        // method changes, because a row refuses SALDO while it is not offered.
        QVERIFY(c.vincular(*h, c.cliente(QStringLiteral("Marta"), QStringLiteral("311"), saldo)));
        QCOMPARE(h->saldoDisponible(), saldo);
        QVERIFY(h->codigosOfrecidos().contains("SALDO"));

        h->cambiarMetodo(h->filas()[0], QStringLiteral("SALDO"));
        QCOMPARE(metodos(*h), metodosDespues);
        // An empty text stands for no second row, and then index 1 would be out of range.
        if (!textoDeEfectivo.isEmpty()) QCOMPARE(h->filas()[1]->montoTexto(), textoDeEfectivo);
        const RepartoDePago r = h->reparto();
        QCOMPARE(r.montos(), montos);
        QCOMPARE(r.error(), std::nullopt);
    }

    void saldoOnALaterRow_data() {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("texto");
        QTest::newRow("blank, balance below") << 30000.0 << ""
                                              << "30.000";
        QTest::newRow("blank, balance above") << 60000.0 << ""
                                              << "50.000";
        // Spaces count as blank, so the fill-in still happens.
        QTest::newRow("only spaces") << 30000.0 << "   "
                                     << "30.000";
        QTest::newRow("typed stays") << 30000.0 << "5.000"
                                     << "5.000";
    }
    // On a later row the balance writes into that row's own amount and adds no row. A blank amount
    // gets the lower of the balance and the 50,000 charge: 30,000 gives 30.000 and 60,000 gives
    // 50.000. An amount already typed is kept.
    void saldoOnALaterRow() {
        QFETCH(double, saldo);
        QFETCH(QString, escrito);
        QFETCH(QString, texto);
        QVERIFY(c.ajustes(true, false));
        auto h = hoja();
        QVERIFY(c.vincular(*h, c.cliente(QStringLiteral("Marta"), QStringLiteral("311"), saldo)));
        h->agregarFila();
        FilaDePago *segunda = h->filas()[1];
        // Must come before the change to SALDO, since the fill-in looks at the text at that
        // moment.
        segunda->setMontoTexto(escrito);
        h->cambiarMetodo(segunda, QStringLiteral("SALDO"));
        QCOMPARE(metodos(*h), (QStringList{"CASH", "SALDO"}));
        QCOMPARE(segunda->montoTexto(), texto);
    }

    // The row that becomes first takes the rest, whatever was typed in it.
    void removingTheFirstOfTwo() {
        auto h = hoja();
        FilaDePago *primera = h->filas()[0];
        primera->setRecibidoTexto(QStringLiteral("10"));
        h->agregarFila();
        FilaDePago *segunda = h->filas()[1];
        segunda->setMontoTexto(QStringLiteral("20.000"));
        QCOMPARE(h->reparto().montos(), (QList<double>{30000, 20000}));
        // The call ends ok even when the sheet refuses to charge; the refusal shows in error().
        // Here the first row owes 50,000 - 20,000 = 30,000 and only 10 was received.
        QVERIFY(esperar(h->pagar()).ok()); // 10 received for 30,000: rule 7
        QVERIFY(h->error());

        // Created after the row was added, so the count covers the removal alone.
        QSignalSpy filas(h.get(), &PaymentSheetState::filasCambiaron);
        // The sheet deletes a removed row later, through the event loop, so the raw pointer must
        // not be used after the removal. QPointer turns null when the object is destroyed, which
        // is what the wait below looks for.
        QPointer<FilaDePago> quitada(primera);
        h->quitarFila(primera);
        QCOMPARE(filas.count(), 1);
        QVERIFY(!h->error());
        QCOMPARE(h->filas().size(), 1);
        QCOMPARE(h->filas()[0], segunda);
        // The 20.000 typed in this row no longer counts: as the first row it takes the whole
        // 50,000. The 10 received went away with the removed row, so no error remains.
        QCOMPARE(h->reparto().montos(), QList<double>{50000});
        QCOMPARE(h->reparto().error(), std::nullopt);
        QCOMPARE(segunda->etiquetaDelMetodo(), QStringLiteral("Método de pago"));
        QVERIFY(!segunda->quitable());
        // Released once the list is redrawn.
        QTRY_VERIFY(!quitada);

        // The last row cannot go: the sheet always has a way to pay.
        h->quitarFila(segunda);
        QCOMPARE(h->filas().size(), 1);
    }

    void saldoTurnsToCashWhileNotOffered_data() {
        QTest::addColumn<bool>("ajusteAlFinal");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("ofrecido");
        QTest::newRow("setting on, balance") << true << 30000.0 << true;
        QTest::newRow("setting turned off") << false << 30000.0 << false;
    }
    // The setting changes while the sheet is open with a balance row in it. The first case saves
    // the same setting again and the row keeps SALDO; the second withdraws it and the row reads as
    // CASH.
    void saldoTurnsToCashWhileNotOffered() {
        QFETCH(bool, ajusteAlFinal);
        QFETCH(double, saldo);
        QFETCH(bool, ofrecido);
        QVERIFY(c.ajustes(true, false));
        auto h = hoja();
        QVERIFY(c.vincular(*h, c.cliente(QStringLiteral("Marta"), QStringLiteral("311"), saldo)));
        h->agregarFila();
        h->cambiarMetodo(h->filas()[1], QStringLiteral("SALDO"));
        QCOMPARE(metodos(*h), (QStringList{"CASH", "SALDO"}));

        QVERIFY(c.ajustes(ajusteAlFinal, false));
        QCOMPARE(h->codigosOfrecidos().contains("SALDO"), ofrecido);
        QCOMPARE(metodos(*h), (QStringList{"CASH", ofrecido ? "SALDO" : "CASH"}));
        // The index must follow the current list and the method now in force. A stale index would
        // make the selector show a different entry from the one being charged.
        QCOMPARE(h->filas()[1]->indiceDelMetodo(),
                 int(h->codigosOfrecidos().indexOf(h->filas()[1]->metodo())));
        // Nor can a row be given it.
        if (!ofrecido) {
            h->cambiarMetodo(h->filas()[0], QStringLiteral("SALDO"));
            QCOMPARE(h->filas()[0]->metodo(), QStringLiteral("CASH"));
        }
    }

    void methodsOffered_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("usarSaldo");
        QTest::addColumn<double>("saldo"); // NAN: no customer linked
        QTest::addColumn<QStringList>("esperadas");
        // The order matters in the comparison: ordinary methods first, then the balance, then the
        // no-charge ones.
        const QStringList base{"Efectivo", "Tarjeta", "Transferencia", "Otro"};
        const QStringList sinCobro{"Cortesía (la casa invita)", "No pagó (se fue sin pagar)"};
        QTest::newRow("with the permission") << kAdmin << false << qQNaN() << base + sinCobro;
        QTest::newRow("without the permission") << kCajero << false << qQNaN() << base;
        QTest::newRow("balance offered")
            << kCajero << true << 30000.0 << base + QStringList{"Saldo a favor ($30.000)"};
        // The label shows the customer's full balance, even when it is far above the 50,000 being
        // charged.
        QTest::newRow("balance and permission")
            << kAdmin << true << 1234567.0 << base + QStringList{"Saldo a favor ($1.234.567)"} + sinCobro;
        // Written 0.0 because Qt Test checks each value against its column's type, and a plain 0
        // would be an int. It also shows why "no customer" needs its own marker: zero is a case in
        // itself.
        QTest::newRow("balance 0") << kAdmin << true << 0.0 << base + sinCobro;
        QTest::newRow("customer in debt") << kAdmin << true << -15000.0 << base + sinCobro;
        QTest::newRow("setting off") << kAdmin << false << 30000.0 << base + sinCobro;
        QTest::newRow("no customer") << kCajero << true << qQNaN() << base;
    }
    void methodsOffered() {
        QFETCH(QString, usuario);
        QFETCH(bool, usarSaldo);
        QFETCH(double, saldo);
        QFETCH(QStringList, esperadas);
        QVERIFY(c.entrar(usuario));
        // Taken again after the login, so the sheet opens on an order obtained under the user
        // being tested and not under the admin from init().
        m_pedido = c.pedido(2);
        QVERIFY(c.ajustes(usarSaldo, false));
        auto h = hoja();
        // NaN is unequal even to itself, so only qIsNaN can recognise the marker.
        if (!qIsNaN(saldo))
            QVERIFY(c.vincular(*h, c.cliente(QStringLiteral("Marta"), QStringLiteral("311"), saldo)));
        QCOMPARE(etiquetas(*h), esperadas);
    }

    // A single row covers the whole total, so it shows neither a rest nor an amount field and
    // cannot be removed. Cash still asks for what was received, to work out the change.
    void oneRowShows() {
        auto h = hoja();
        FilaDePago *f = h->filas()[0];
        QCOMPARE(f->etiquetaDelMetodo(), QStringLiteral("Método de pago"));
        QVERIFY(!f->conResto());
        QVERIFY(!f->conMonto());
        QVERIFY(!f->quitable());
        QVERIFY(f->conRecibido());
        QCOMPARE(f->etiquetaDelRecibido(), QStringLiteral("Monto recibido"));
        QCOMPARE(f->lineaDeVuelto(), QString());
        QVERIFY(!f->conMotivo());
        f->setRecibidoTexto(QStringLiteral("50.000"));
        QCOMPARE(f->lineaDeVuelto(), QString()); // exactly the amount: no change
        // The symbol and the space are accepted in typed amounts: 60,000 - 50,000 gives 10,000 of
        // change.
        f->setRecibidoTexto(QStringLiteral("$ 60.000"));
        QCOMPARE(f->lineaDeVuelto(), QStringLiteral("Vuelto: $10.000"));
        QCOMPARE(h->textoDelBoton(), QStringLiteral("Confirmar pago"));

        h->cambiarMetodo(f, QStringLiteral("CARD"));
        QVERIFY(!f->conRecibido());
        QCOMPARE(f->lineaDeVuelto(), QString()); // what was received counts for cash only
    }

    // With several rows the first one shows the rest and has no amount field, while the second has
    // its own amount. Each edit of the second therefore alters what the first displays.
    void severalRowsShow() {
        auto h = hoja();
        h->agregarFila();
        FilaDePago *primera = h->filas()[0];
        FilaDePago *segunda = h->filas()[1];
        for (FilaDePago *f : {primera, segunda}) {
            QCOMPARE(f->etiquetaDelMetodo(), QStringLiteral("Forma de pago"));
            QVERIFY(f->quitable());
        }
        QVERIFY(primera->conResto());
        QVERIFY(!primera->conMonto());
        QVERIFY(!segunda->conResto());
        QVERIFY(segunda->conMonto());
        QCOMPARE(primera->etiquetaDelRecibido(), QStringLiteral("Recibido en efectivo (opcional)"));
        QCOMPARE(primera->textoDelResto(), QStringLiteral("$50.000"));
        segunda->setMontoTexto(QStringLiteral("20.000"));
        QCOMPARE(primera->textoDelResto(), QStringLiteral("$30.000"));
        segunda->setMontoTexto(QStringLiteral("50.000"));
        // A rest of exactly 0 shows a dash, and so does the negative rest of the 70.000 typed
        // next.
        QCOMPARE(primera->textoDelResto(), QStringLiteral("—"));
        segunda->setMontoTexto(QStringLiteral("70.000"));
        QCOMPARE(primera->textoDelResto(), QStringLiteral("—"));
        segunda->setMontoTexto(QStringLiteral("12.000"));
        primera->setRecibidoTexto(QStringLiteral("40.000"));
        // The first row owes 50,000 - 12,000 = 38,000, so the 40,000 received gives 2,000 of
        // change. It is measured against the row's share, not the total.
        QCOMPARE(primera->lineaDeVuelto(), QStringLiteral("Vuelto: $2.000"));

        // A cash row after the first: its own amount against what it received.
        h->cambiarMetodo(primera, QStringLiteral("CARD"));
        h->cambiarMetodo(segunda, QStringLiteral("CASH"));
        QVERIFY(segunda->conRecibido());
        segunda->setRecibidoTexto(QStringLiteral("15.000"));
        // 15,000 received against this row's own 12,000 gives 3,000.
        QCOMPARE(segunda->lineaDeVuelto(), QStringLiteral("Vuelto: $3.000"));
    }

    void noChargeRowsShow_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("pista");
        QTest::addColumn<QString>("boton");
        QTest::newRow("courtesy") << "CORTESIA"
                                  << "Ej.: invitado del dueño"
                                  << "Cerrar como cortesía";
        QTest::newRow("walk-out") << "NO_PAGO"
                                  << "Ej.: mesa 4 se fue sin pagar"
                                  << "Cerrar sin pago";
    }
    void noChargeRowsShow() {
        QFETCH(QString, metodo);
        QFETCH(QString, pista);
        QFETCH(QString, boton);
        auto h = hoja();
        FilaDePago *f = h->filas()[0];
        h->cambiarMetodo(f, metodo);
        QVERIFY(f->conMotivo());
        QVERIFY(!f->conRecibido());
        QCOMPARE(f->pistaDelMotivo(), pista);
        QCOMPARE(FilaDePago::largoDelMotivo(), 200);
        QCOMPARE(h->textoDelBoton(), boton);
        // Text over the limit is cut, not rejected: 250 characters go in and 200 remain.
        f->setNotaTexto(QString(250, QLatin1Char('x')));
        QCOMPARE(f->notaTexto().size(), 200);

        // Mixing the two closes without payment; adding money makes it a charge.
        h->agregarFila();
        // Picks the other no-charge method, so the two data rows cover both orders of mixing.
        // Either way the button reads as a close without payment; the courtesy wording does not
        // survive the mix.
        h->cambiarMetodo(h->filas()[1], metodo == "CORTESIA" ? "NO_PAGO" : "CORTESIA");
        QCOMPARE(h->textoDelBoton(), QStringLiteral("Cerrar sin pago"));
        h->cambiarMetodo(h->filas()[1], QStringLiteral("CASH"));
        QCOMPARE(h->textoDelBoton(), QStringLiteral("Confirmar pago"));
    }

    // Amounts redraw at once and clear the error; a note does neither.
    void editsClearTheErrorAndRedraw() {
        auto h = hoja();
        h->agregarFila();
        FilaDePago *segunda = h->filas()[1];
        // The added row took TRANSFER and has no amount, so the charge is refused with a message
        // naming that method.
        QVERIFY(esperar(h->pagar()).ok());
        QCOMPARE(h->error(),
                 std::optional<QString>(QStringLiteral("Escribe cuánto se paga con transferencia.")));

        // From here on this name hides the hoja() helper, so the sheet has to be built before it.
        // Both spies start after the refusal and see only the edits that follow.
        QSignalSpy hoja(h.get(), &PaymentSheetState::changed);
        QSignalSpy primera(h->filas()[0], &FilaDePago::changed);
        segunda->setMontoTexto(QStringLiteral("20.000"));
        QVERIFY(!h->error());
        QVERIFY(hoja.count() >= 1);
        // The edit was in the second row, but the first one must redraw too because its rest
        // depends on it. At least one signal is asked for, since one edit may send several.
        QVERIFY(primera.count() >= 1);
        QCOMPARE(h->filas()[0]->textoDelResto(), QStringLiteral("$30.000"));

        // The first row received too little.
        h->filas()[0]->setRecibidoTexto(QStringLiteral("1"));
        QVERIFY(esperar(h->pagar()).ok());
        QVERIFY(h->error());
        h->filas()[0]->setRecibidoTexto(QStringLiteral("30.000"));
        QVERIFY(!h->error());

        h->cambiarMetodo(segunda, QStringLiteral("CORTESIA"));
        segunda->setMontoTexto(QString());
        // A fresh refusal is needed here: the previous error is already gone, and the note must be
        // seen to leave one standing.
        QVERIFY(esperar(h->pagar()).ok());
        QVERIFY(h->error());
        // The method and amount edits above also send signals, so the counts restart before the
        // note is typed.
        hoja.clear();
        primera.clear();
        segunda->setNotaTexto(QStringLiteral("invitado"));
        QCOMPARE(segunda->notaTexto(), QStringLiteral("invitado"));
        QCOMPARE(hoja.count(), 0);
        QCOMPARE(primera.count(), 0);
        QVERIFY(h->error());

        h->cambiarMetodo(segunda, QStringLiteral("CARD"));
        QVERIFY(!h->error());
        // Brings the error back, this time with a card row without an amount, so that removing the
        // row can be seen to clear it.
        QVERIFY(esperar(h->pagar()).ok());
        QVERIFY(h->error());
        h->quitarFila(segunda);
        QVERIFY(!h->error());
        // The remaining row now owes the full 50,000 while its received text is still the 30.000
        // typed earlier, which was enough when it owed 30,000.
        QVERIFY(esperar(h->pagar()).ok());
        // 30,000 received of 50,000: refused before anything is sent.
        QCOMPARE(h->error(), std::optional<QString>(
                                 QStringLiteral("Lo recibido en efectivo ($30.000) es menos que $50.000.")));
        h->agregarFila();
        QVERIFY(!h->error());
        // Covers all five attempts to pay in this test: each was refused by the sheet itself and
        // none reached the back end.
        QVERIFY(c.pagosEnviados().isEmpty());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class it refers to.
FOG_QTEST_GUILESS_MAIN(TestPaymentSheetRows)
#include "tst_payment_sheet_rows.moc"

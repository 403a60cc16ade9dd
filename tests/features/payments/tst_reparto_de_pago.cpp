// The split of a bill over payment rows, read from rows typed the way a person types them: grouping
// points, a decimal comma, the currency symbol, amounts left blank or unreadable.
#include "core/money.h"
#include "features/payments/reparto_de_pago.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>

namespace {

// A row as typed: "METHOD|amount|received|note" (missing fields are blank).
ParteDelPago fila(int n, const QString &escrita) {
    // "CASH||40.000" gives the method CASH, a blank amount, 40.000 received and no note.
    const QStringList c = escrita.split(QLatin1Char('|'));
    const auto campo = [&](int i) { return i < c.size() ? c[i] : QString(); };
    // The number becomes the row's identifier, "fila-0" for the first one, and pagos() later sends
    // it as clientRequestId.
    return ParteDelPago::deTextos(QStringLiteral("fila-%1").arg(n), campo(0), campo(1), campo(2), campo(3));
}

// Builds the split from typed rows, numbered from 0 in list order. The order matters: the first
// part receives what the others leave. saldo is the customer's balance, and 0 means there is none
// to spend.
RepartoDePago reparto(double pendiente, const QStringList &filas, double saldo = 0) {
    QList<ParteDelPago> partes;
    for (qsizetype i = 0; i < filas.size(); ++i)
        partes << fila(int(i), filas[i]);
    return RepartoDePago(pendiente, partes, saldo);
}

using Montos = QList<double>;

} // namespace

// Each test has a table and a function that builds the split from one line of it, apart from the
// last two tests, which hold their own data. The number of decimals is shared state in Money, so a
// test whose result depends on it sets it before building the split.
class TestRepartoDePago : public QObject {
    Q_OBJECT

private slots:
    // Runs before each line of a table, not just once per test. The expected messages contain the
    // symbol, so it is fixed here, and cleanup() undoes both it and the decimals.
    void init() { Money::setSimbolo(QStringLiteral("$")); }
    void cleanup() { Money::restablecer(); }

    // The number that opens a name is the rule it tries out. The rules are checked in that order
    // and the first one broken gives the message, so the "wins over" lines break two and expect
    // the lower number.
    void reglas_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("pendiente");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QString>("error"); // "" when the split can be charged

        const QStringList unaEnEfectivo{"CASH"};
        // 1: nothing left to charge, whatever the rows hold.
        QTest::newRow("1 nothing pending")
            << 0 << 0.0 << 0.0 << unaEnEfectivo << "Esta cuenta no tiene nada pendiente por cobrar.";
        QTest::newRow("1 wins over 2")
            << 0 << 0.0 << 0.0 << QStringList{} << "Esta cuenta no tiene nada pendiente por cobrar.";
        // The card has no amount, which rule 3 would report, but with -100 pending that is never
        // reached.
        QTest::newRow("1 wins over 3") << 0 << -100.0 << 0.0 << QStringList{"CASH", "CARD"}
                                       << "Esta cuenta no tiene nada pendiente por cobrar.";
        // Amounts are whole cents: below half a cent nothing is pending, from half a cent one is.
        QTest::newRow("1 below half a cent")
            << 2 << 0.004 << 0.0 << unaEnEfectivo << "Esta cuenta no tiene nada pendiente por cobrar.";
        // In binary 3 * 0.1 - 0.3 is a tiny positive number and not zero. Rounded to cents it is
        // 0, so the bill counts as paid.
        QTest::newRow("1 a binary rest of a paid bill") << 2 << 3 * 0.1 - 0.3 << 0.0 << unaEnEfectivo
                                                        << "Esta cuenta no tiene nada pendiente por cobrar.";
        QTest::newRow("1 half a cent is a cent") << 2 << 0.005 << 0.0 << unaEnEfectivo << "";
        QTest::newRow("1 passes at 0.006") << 2 << 0.006 << 0.0 << unaEnEfectivo << "";
        // 2
        QTest::newRow("2 no rows") << 0 << 50000.0 << 0.0 << QStringList{} << "Elige una forma de pago.";
        // 3: a later part without an amount.
        QTest::newRow("3 blank card")
            << 0 << 50000.0 << 0.0 << QStringList{"CASH", "CARD"} << "Escribe cuánto se paga con tarjeta.";
        // A typed 0 is treated like a blank: a later part has to carry an amount of its own.
        QTest::newRow("3 typed 0") << 0 << 50000.0 << 0.0 << QStringList{"CASH", "TRANSFER|0"}
                                   << "Escribe cuánto se paga con transferencia.";
        // Text that cannot be read as a number counts as no amount, so the person gets the same
        // message as for a blank.
        QTest::newRow("3 unreadable") << 2 << 50000.0 << 0.0 << QStringList{"CASH", "OTHER|1,2,3"}
                                      << "Escribe cuánto se paga con otro.";
        // 0,004 rounds to 0 cents and so equals no amount, while 0,005 in the next line is already
        // one cent.
        QTest::newRow("3 a later 0.004") << 2 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|0,004"}
                                         << "Escribe cuánto se paga con tarjeta.";
        QTest::newRow("3 half a cent is a cent")
            << 2 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|0,005"} << "";
        QTest::newRow("3 passes at 0.01") << 2 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|0,01"} << "";
        QTest::newRow("3 negative") << 2 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|-5"}
                                    << "Escribe cuánto se paga con tarjeta.";
        // The first part may stay blank because its amount is computed, and the second has one, so
        // the message names the third.
        QTest::newRow("3 the third, the second typed")
            << 0 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|10.000", "SALDO"}
            << "Escribe cuánto se paga con saldo a favor.";
        // The card's 90.000 alone exceeds the bill, yet the missing amount is reported first:
        // until it is typed the sum is not complete.
        QTest::newRow("3 wins over 4")
            << 0 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|90.000", "CORTESIA"}
            << "Escribe cuánto se paga con cortesía.";
        // The blank card takes 50,000 - 10,000 = 40,000. The symbol and the space in "$ 10.000" do
        // not get in the way of reading the amount.
        QTest::newRow("3 not for the first")
            << 0 << 50000.0 << 0.0 << QStringList{"CARD", "CASH|$ 10.000"} << "";
        // 4: the later parts add up to more than the bill.
        QTest::newRow("4 over") << 0 << 50000.0 << 0.0 << QStringList{"CASH", "TRANSFER|60.000"}
                                << "Los montos suman $60.000 y la cuenta es de $50.000.";
        // The sum in the message is that of the later parts, 30,000 + 25,000. The first part adds
        // nothing to it, being what would be left over.
        QTest::newRow("4 two parts over")
            << 0 << 50000.0 << 0.0 << QStringList{"CARD", "CASH|30.000", "TRANSFER|25.000"}
            << "Los montos suman $55.000 y la cuenta es de $50.000.";
        // One cent too much is enough. The message shows two decimals because the amounts are
        // written with the decimals set in Money.
        QTest::newRow("4 over by a cent") << 2 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|50.000,01"}
                                          << "Los montos suman $50.000,01 y la cuenta es de $50.000,00.";
        QTest::newRow("4 wins over 5 and 6") << 0 << 50000.0 << 0.0 << QStringList{"SALDO", "CARD|50.001"}
                                             << "Los montos suman $50.001 y la cuenta es de $50.000.";
        // 5: nothing left for the first part; within the tolerance rule 4 does not apply.
        QTest::newRow("5 exactly the bill")
            << 0 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|50.000"}
            << "No queda nada para efectivo: quítala o baja los montos de las otras.";
        QTest::newRow("5 over by 0.005")
            << 2 << 50000.0 << 0.0 << QStringList{"CASH", "CARD|50.000,005"}
            << "No queda nada para efectivo: quítala o baja los montos de las otras.";
        // The rest for the balance part is 0, and a balance of 0 would cover that; what is
        // reported is that the part has nothing to pay.
        QTest::newRow("5 wins over 6")
            << 0 << 50000.0 << 0.0 << QStringList{"SALDO", "CASH|50.000"}
            << "No queda nada para saldo a favor: quítala o baja los montos de las "
               "otras.";
        // A lone part takes the whole bill, here one cent, so it is not left without an amount.
        QTest::newRow("5 not for one part") << 2 << 0.01 << 0.0 << unaEnEfectivo << "";
        // 6: the balance, the first part counted with its computed amount.
        QTest::newRow("6 only row beyond") << 0 << 50000.0 << 30000.0 << QStringList{"SALDO"}
                                           << "El saldo a favor del cliente es de $30.000.";
        // The first part is 50,000 - 20,000 = 30,000, exactly the balance, and that is allowed.
        QTest::newRow("6 rest within")
            << 0 << 50000.0 << 30000.0 << QStringList{"SALDO", "CASH|20.000"} << "";
        // The balance is compared with the sum of its parts: 20,000 and 15,000 would each fit in
        // 30,000, but together they make 35,000.
        QTest::newRow("6 two saldo parts")
            << 0 << 50000.0 << 30000.0 << QStringList{"CASH", "SALDO|20.000", "SALDO|15.000"}
            << "El saldo a favor del cliente es de $30.000.";
        QTest::newRow("6 a later part beyond") << 0 << 50000.0 << 0.0 << QStringList{"CASH", "SALDO|10.000"}
                                               << "El saldo a favor del cliente es de $0.";
        QTest::newRow("6 within half a cent") << 2 << 30000.004 << 30000.0 << QStringList{"SALDO"} << "";
        QTest::newRow("6 a cent beyond") << 2 << 30000.01 << 30000.0 << QStringList{"SALDO"}
                                         << "El saldo a favor del cliente es de $30.000,00.";
        // 30000.006 rounds to 30,000.01, one cent more than the balance.
        QTest::newRow("6 beyond the tolerance") << 2 << 30000.006 << 30000.0 << QStringList{"SALDO"}
                                                << "El saldo a favor del cliente es de $30.000,00.";
        // The first part is 50,000 - 1,000 = 49,000 and just 100 was handed over, which breaks
        // rule 7 as well; the balance is reported first.
        QTest::newRow("6 wins over 7") << 0 << 50000.0 << 0.0 << QStringList{"CASH|0|100", "SALDO|1.000"}
                                       << "El saldo a favor del cliente es de $0.";
        // 7: cash handed over below its part.
        QTest::newRow("7 below") << 0 << 50000.0 << 0.0 << QStringList{"CASH||40.000"}
                                 << "Lo recibido en efectivo ($40.000) es menos que $50.000.";
        // A blank received amount means that nobody typed it, not that nothing was handed over, so
        // there is no shortage to report.
        QTest::newRow("7 blank received") << 0 << 50000.0 << 0.0 << QStringList{"CASH||"} << "";
        QTest::newRow("7 missed by exactly 0.005") << 2 << 100.0 << 0.0 << QStringList{"CASH||99,995"} << "";
        // A pending amount worked out as a difference may carry a binary remainder; 0,31 handed
        // over must still be enough for it.
        QTest::newRow("7 exactly the part") << 2 << 0.41 - 0.1 << 0.0 << QStringList{"CASH||0,31"} << "";
        QTest::newRow("7 missed by more") << 2 << 100.0 << 0.0 << QStringList{"CASH||99,99"}
                                          << "Lo recibido en efectivo ($99,99) es menos que $100,00.";
        // A later cash part is measured against its own typed 30.000, not against the bill.
        QTest::newRow("7 a later cash part")
            << 0 << 50000.0 << 0.0 << QStringList{"CARD", "CASH|30.000|25.000"}
            << "Lo recibido en efectivo ($25.000) es menos que $30.000.";
        // Both cash parts fall short. The first in order is reported, with its computed 50,000 -
        // 30,000 = 20,000.
        QTest::newRow("7 first broken cash part")
            << 0 << 50000.0 << 0.0 << QStringList{"CASH||1.000", "CASH|30.000|2.000"}
            << "Lo recibido en efectivo ($1.000) es menos que $20.000.";
        // The received amount has a meaning for cash alone; on a card the 1 is neither compared
        // nor reported.
        QTest::newRow("7 received on a card is ignored")
            << 0 << 50000.0 << 0.0 << QStringList{"CARD||1"} << "";
    }
    void reglas() {
        QFETCH(int, decimales);
        QFETCH(double, pendiente);
        QFETCH(double, saldo);
        QFETCH(QStringList, filas);
        QFETCH(QString, error);
        // Set before the split is built, because the decimals affect how the typed amounts are
        // read as well as how the messages are written.
        Money::setDecimales(decimales);
        const RepartoDePago r = reparto(pendiente, filas, saldo);
        // A split without an error gives an empty text here, which matches the "" of the table.
        QCOMPARE(r.error().value_or(QString()), error);
        // Both answers are checked on each line so that they cannot drift apart: a split can be
        // charged exactly when it has no error.
        QCOMPARE(r.sePuedeCobrar(), error.isEmpty());
    }

    void montos_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("pendiente");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<Montos>("montos");

        QTest::newRow("no rows") << 0 << 50000.0 << QStringList{} << Montos{};
        QTest::newRow("one row takes it all") << 0 << 50000.0 << QStringList{"CASH"} << Montos{50000};
        // The typed 1.000 has no effect: with one row there is nobody to share with, and it takes
        // the 50,000.
        QTest::newRow("one row typed") << 0 << 50000.0 << QStringList{"CASH|1.000"} << Montos{50000};
        QTest::newRow("first ignores its text")
            << 0 << 50000.0 << QStringList{"CASH|999", "CARD|20.000"} << Montos{30000, 20000};
        // The blank card counts as 0, so the first part is 50,000 - 0 - 5,000 = 45,000. The
        // amounts are available even though rule 3 refuses this split.
        QTest::newRow("blank later counts 0")
            << 0 << 50000.0 << QStringList{"CASH", "CARD", "TRANSFER|$ 5.000"} << Montos{45000, 0, 5000};
        // The card exceeds the bill and the first part comes out negative, 100 - 1234.56 =
        // -1134.56. montos() does not correct it; refusing it is left to error().
        QTest::newRow("decimal comma")
            << 2 << 100.0 << QStringList{"CASH", "CARD|1.234,56"} << Montos{100 - 1234.56, 1234.56};
        // The point in "12.5" is taken as a decimal one, unlike the grouping point in "20.000",
        // and the first part is 100 - 12.5 = 87.5.
        QTest::newRow("a lone point as decimals")
            << 2 << 100.0 << QStringList{"CASH", "CARD|12.5"} << Montos{87.5, 12.5};
        // With no decimals configured the comma is skipped, so "12,5" reads as 125 and leaves
        // 1,000 - 125 = 875.
        QTest::newRow("0 decimals drops the comma")
            << 0 << 1000.0 << QStringList{"CASH", "CARD|12,5"} << Montos{875, 125};
        // 1000 / 3 becomes 333.33, and 333.33 - 100 = 233.33. The cents are kept although Money is
        // set to show none.
        QTest::newRow("pesos in hundredths")
            << 0 << 1000.0 / 3 << QStringList{"CASH", "CARD|100"} << Montos{233.33, 100};
    }
    void montos() {
        QFETCH(int, decimales);
        QFETCH(double, pendiente);
        QFETCH(QStringList, filas);
        QFETCH(Montos, montos);
        Money::setDecimales(decimales);
        QCOMPARE(reparto(pendiente, filas).montos(), montos);
    }

    void vuelto_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("pendiente");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<double>("vuelto");

        QTest::newRow("one over-paid cash part") << 0 << 12000.0 << QStringList{"CASH||20.000"} << 8000.0;
        // The first part is 50,000 - 20,000 = 30,000 and 40,000 was handed over for it, which
        // gives 10,000. The second gives 50,000 - 20,000 = 30,000.
        QTest::newRow("two add up") << 0 << 50000.0 << QStringList{"CASH||40.000", "CASH|20.000|50.000"}
                                    << 10000.0 + 30000.0;
        QTest::newRow("cash without a received amount")
            << 0 << 50000.0 << QStringList{"CASH", "CASH|10.000"} << 0.0;
        QTest::newRow("exact, no change") << 0 << 50000.0 << QStringList{"CASH||50.000"} << 0.0;
        // A shortage of 10,000 counts as no change; it does not turn into a negative amount.
        QTest::newRow("below gives none") << 0 << 50000.0 << QStringList{"CASH||40.000"} << 0.0;
        QTest::newRow("a cent of change") << 2 << 100.0 << QStringList{"CASH||100,01"} << 0.01;
        // 100,001 is first rounded to 100.00, so nothing is left to give back.
        QTest::newRow("a tenth of a cent is no change") << 2 << 100.0 << QStringList{"CASH||100,001"} << 0.0;
        // The cash part is 0.41 - 0.10 = 0.31, and 1 - 0.31 has to come out as 0.69 with no binary
        // remainder.
        QTest::newRow("the change of a binary rest")
            << 2 << 0.41 << QStringList{"CASH||1", "CARD|0,10"} << 0.69;
        QTest::newRow("received on a card gives none") << 0 << 50000.0 << QStringList{"CARD||90.000"} << 0.0;
    }
    void vuelto() {
        QFETCH(int, decimales);
        QFETCH(double, pendiente);
        QFETCH(QStringList, filas);
        QFETCH(double, vuelto);
        Money::setDecimales(decimales);
        QCOMPARE(reparto(pendiente, filas).vuelto(), vuelto);
    }

    void todoSinCobro_data() {
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<bool>("sinCobro");
        // With no rows the answer is false: an empty split is not a bill closed without charging.
        QTest::newRow("no rows") << QStringList{} << false;
        QTest::newRow("courtesies") << QStringList{"CORTESIA", "CORTESIA|1.000"} << true;
        QTest::newRow("walk-outs") << QStringList{"NO_PAGO"} << true;
        QTest::newRow("both") << QStringList{"NO_PAGO", "CORTESIA|1.000"} << true;
        // One part that brings in money is enough for a false, whichever place it has in the list.
        QTest::newRow("courtesy with cash") << QStringList{"CORTESIA", "CASH|1.000"} << false;
        QTest::newRow("walk-out with cash") << QStringList{"CASH", "NO_PAGO|1.000"} << false;
        QTest::newRow("only cash") << QStringList{"CASH"} << false;
    }
    void todoSinCobro() {
        QFETCH(QStringList, filas);
        QFETCH(bool, sinCobro);
        QCOMPARE(reparto(50000, filas).todoSinCobro(), sinCobro);
    }

    // Settles what each method sends along: the received amount goes with cash, and the note with
    // courtesies and walk-outs. The other methods drop what was typed in those fields.
    void pagos_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("escrita"); // the second row; the first is "CARD"
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QVariant>("recibido"); // null when none
        QTest::addColumn<QVariant>("nota");     // null when none

        QTest::newRow("cash with received") << 2 << "CASH|1.000,25|2.000,5"
                                            << "CASH" << 1000.25 << QVariant(2000.5) << QVariant();
        // A received amount made of one space counts as blank, so none is sent.
        QTest::newRow("cash without received") << 0 << "CASH|1.000| "
                                               << "CASH" << 1000.0 << QVariant() << QVariant();
        QTest::newRow("card keeps no received") << 0 << "CARD|1.000|5.000|nota"
                                                << "CARD" << 1000.0 << QVariant() << QVariant();
        QTest::newRow("saldo") << 0 << "SALDO|300"
                               << "SALDO" << 300.0 << QVariant() << QVariant();
        // Spaces and tabs around the note are removed, and those between its words stay.
        QTest::newRow("courtesy note trimmed")
            << 0 << "CORTESIA|500||  invitado del dueño \t"
            << "CORTESIA" << 500.0 << QVariant() << QVariant("invitado del dueño");
        // For a walk-out a note of spaces is sent as an empty text and not left out, hence a
        // QVariant that holds "" and not a null one.
        QTest::newRow("walk-out empty note") << 0 << "NO_PAGO|500||   "
                                             << "NO_PAGO" << 500.0 << QVariant() << QVariant(QString(""));
        QTest::newRow("transfer drops the note") << 0 << "TRANSFER|500||ref 12"
                                                 << "TRANSFER" << 500.0 << QVariant() << QVariant();
    }
    void pagos() {
        QFETCH(int, decimales);
        QFETCH(QString, escrita);
        QFETCH(QString, metodo);
        QFETCH(double, monto);
        QFETCH(QVariant, recibido);
        QFETCH(QVariant, nota);
        Money::setDecimales(decimales);
        const double pendiente = 10000.0 / 3; // the rest is sent in whole cents: 3333.33 - monto
        // The 7 typed in the first row has to be ignored: that row is sent with the rest of the
        // bill.
        const QList<PagoAEnviar> pagos = reparto(pendiente, {"CARD|7", escrita}).pagos();
        QCOMPARE(pagos.size(), 2);

        QCOMPARE(pagos[0].clientRequestId, QStringLiteral("fila-0"));
        QCOMPARE(pagos[0].method, QStringLiteral("CARD"));
        QCOMPARE(pagos[0].amount, 3333.33 - monto);
        QVERIFY(!pagos[0].tenderedAmount);
        QVERIFY(!pagos[0].nota);

        const PagoAEnviar &p = pagos[1];
        QCOMPARE(p.clientRequestId, QStringLiteral("fila-1"));
        QCOMPARE(p.method, metodo);
        QCOMPARE(p.amount, monto);
        // A null QVariant in the table stands for a field that must be absent. A variant holding
        // an empty text is not null, so the walk-out's note is expected to be present.
        QCOMPARE(p.tenderedAmount.has_value(), !recibido.isNull());
        if (p.tenderedAmount) QCOMPARE(*p.tenderedAmount, recibido.toDouble());
        QCOMPARE(p.nota.has_value(), !nota.isNull());
        if (p.nota) QCOMPARE(*p.nota, nota.toString());
    }

    // Each part is a whole number of cents (hundredths also for pesos, the precision prices have) and
    // the parts add up to the pending amount exactly: the bodies carry these texts.
    void enCentavos_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("pendiente");
        QTest::addColumn<QStringList>("filas");
        // Compared as text because JSON writes a double with as many digits as it needs, so a
        // binary remainder would show up here as a long tail of decimals.
        QTest::addColumn<QString>("montos");   // the amounts as the body writes them
        QTest::addColumn<QString>("recibido"); // the first part's cash handed over, "" when none

        QTest::newRow("0,41 = 0,31 + 0,10") << 2 << 0.41 << QStringList{"CASH", "CARD|0,10"} << "[0.31,0.1]"
                                            << "";
        QTest::newRow("a pending worked out in binary")
            << 2 << 0.41 - 0.1 << QStringList{"CASH||0,50"} << "[0.31]"
            << "0.5";
        QTest::newRow("1,00 = 0,20 + 0,50 + 0,30")
            << 2 << 1.0 << QStringList{"CASH", "CARD|0,50", "TRANSFER|0,30"} << "[0.2,0.5,0.3]"
            << "";
        QTest::newRow("1,00 = 0,45 + 0,30 + 0,25")
            << 2 << 1.0 << QStringList{"CARD", "TRANSFER|0,30", "OTHER|0,25"} << "[0.45,0.3,0.25]"
            << "";
        QTest::newRow("1,07 = 0,47 + 0,30 + 0,30")
            << 2 << 1.07 << QStringList{"CASH||1", "CARD|0,30", "TRANSFER|0,30"} << "[0.47,0.3,0.3]"
            << "1";
        // 4,444 is rounded before the rest is worked out, so the first part is 10 - 4.44 = 5.56
        // and both still add up to 10.
        QTest::newRow("typed finer than cents rounds")
            << 2 << 10.0 << QStringList{"CASH", "CARD|4,444"} << "[5.56,4.44]"
            << "";
        QTest::newRow("cash handed over finer than cents rounds")
            << 2 << 10.0 << QStringList{"CASH||10,004"} << "[10]"
            << "10";
        QTest::newRow("COP 45.500 = 25.500 + 20.000")
            << 0 << 45500.0 << QStringList{"CASH", "CARD|20.000"} << "[25500,20000]"
            << "";
        // 11,110.5 - 5,000 - 1,000 = 5,110.5. Money is set to show no decimals, but that does not
        // round what is sent.
        QTest::newRow("COP half a peso of a promotion stays")
            << 0 << 11110.5 << QStringList{"CASH", "CARD|5.000", "TRANSFER|1.000"} << "[5110.5,5000,1000]"
            << "";
    }
    void enCentavos() {
        QFETCH(int, decimales);
        QFETCH(double, pendiente);
        QFETCH(QStringList, filas);
        QFETCH(QString, montos);
        QFETCH(QString, recibido);
        Money::setDecimales(decimales);
        const RepartoDePago r = reparto(pendiente, filas);
        // The bodies mean something only for a split that can be charged, so this is settled
        // first.
        QCOMPARE(r.error(), std::optional<QString>());
        QJsonArray enviados;
        for (const PagoAEnviar &p : r.pagos())
            enviados << p.cuerpo().value(QStringLiteral("amount"));
        QCOMPARE(QString::fromLatin1(QJsonDocument(enviados).toJson(QJsonDocument::Compact)), montos);
        const QJsonValue entregado = r.pagos().first().cuerpo().value(QStringLiteral("tenderedAmount"));
        // QJsonDocument holds an array or an object, not a single number, so the value is wrapped
        // and the expected text gets the same brackets. A missing field is told by being
        // undefined, which becomes an empty text.
        QCOMPARE(
            entregado.isUndefined()
                ? QString()
                : QString::fromLatin1(QJsonDocument(QJsonArray{entregado}).toJson(QJsonDocument::Compact)),
            recibido.isEmpty() ? QString() : QStringLiteral("[") + recibido + QStringLiteral("]"));
    }

    // Every bill from 0,01 to 200,00 split in two and in three: each amount leaves as whole cents,
    // and the cents add up to the bill.
    void barridoEnCentavos() {
        Money::setDecimales(2);
        // The typed parts are fixed, and the first part changes with the bill, so the sweep tries
        // the computed rest at many values.
        const QList<QStringList> repartos{{"CASH", "CARD|0,10"},
                                          {"CASH", "CARD|1,23"},
                                          {"CARD", "TRANSFER|0,30", "OTHER|0,25"},
                                          {"CASH", "CARD|0,50", "TRANSFER|0,30"},
                                          {"CASH", "CARD|0,07", "TRANSFER|0,70"}};
        // Failures are counted instead of stopping at the first, and one example is kept, so a
        // single message tells how widespread the problem is.
        int malos = 0;
        QString primero;
        for (int centavos = 1; centavos <= 20000; ++centavos) {
            for (const QStringList &filas : repartos) {
                const RepartoDePago r = reparto(centavos / 100.0, filas);
                // Bills too small for the typed parts are skipped. With a card of 0,10, the bills
                // up to 0,10 are refused, by rule 4 or rule 5, and 0,11 is the first one checked.
                if (r.error()) continue;
                qint64 suma = 0;
                bool enteros = true;
                for (const PagoAEnviar &p : r.pagos()) {
                    const QByteArray texto =
                        QJsonDocument(QJsonArray{p.cuerpo().value(QStringLiteral("amount"))})
                            .toJson(QJsonDocument::Compact);
                    const qsizetype punto = texto.indexOf('.');
                    // Counts the decimals in the text: "[0.31]" has 6 characters and its point is
                    // at 2, so 6 - 2 - 2 = 2, the last 2 being the point itself and the closing
                    // bracket. Without a point the amount is whole. An exponent would hide
                    // decimals from this count, so it is refused.
                    enteros = enteros && !texto.contains('e') && (punto < 0 || texto.size() - punto - 2 <= 2);
                    // Rounded, because an amount times 100 may land slightly beside the whole
                    // number of cents, and cutting it off would lose one.
                    suma += std::llround(p.amount * 100);
                }
                if (!enteros || suma != centavos) {
                    // The counter is still 0 the first time, so the example kept is that of the
                    // smallest bill that fails.
                    if (!malos++)
                        primero = QString::number(centavos) + QStringLiteral(" centavos, ") + filas.join(' ');
                }
            }
        }
        QVERIFY2(malos == 0,
                 qPrintable(QString::number(malos) + QStringLiteral(" repartos; el primero: ") + primero));
    }

    // A first cash part takes its received amount and its computed rest.
    void pagosDeLaPrimeraFila() {
        // The 1 typed as the amount is ignored and the part is 50,000 - 20,000 = 30,000. The
        // 60.000 received belongs to the same row and is kept, although it is more than the part.
        const QList<PagoAEnviar> pagos = reparto(50000, {"CASH|1|60.000", "TRANSFER|20.000"}).pagos();
        QCOMPARE(pagos.size(), 2);
        QCOMPARE(pagos[0].method, QStringLiteral("CASH"));
        QCOMPARE(pagos[0].amount, 30000.0);
        QCOMPARE(pagos[0].tenderedAmount, std::optional<double>(60000));
        QCOMPARE(pagos[1].amount, 20000.0);
    }
};

FOG_QTEST_GUILESS_MAIN(TestRepartoDePago)
#include "tst_reparto_de_pago.moc"

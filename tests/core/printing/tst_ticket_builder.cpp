// Kitchen tickets and receipts byte for byte against fixtures written by hand from the encoding
// rules, and the receipt documents that must not print at all.
#include "core/app_exceptions.h"
#include "core/money.h"
#include "core/printing/ticket_builder.h"
#include "support/grupo_de_pruebas.h"
#include "tickets_de_muestra.h"

#include <QJsonArray>
#include <QTest>

using Papel = TicketBuilder::Papel;

class TstTicketBuilder : public QObject {
    Q_OBJECT

private slots:
    // The money format is shared by the whole process, so a test that changes it would otherwise
    // alter the amounts in the next one.
    void init() { Money::restablecer(); }

    // The tickets are built while the table is filled, which Qt Test does before init() runs for
    // the first row. They are therefore printed in the money format in force at that moment.
    void golden_data() {
        QTest::addColumn<QByteArray>("obtenido");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("comanda 80 mm")
            << TicketBuilder(Papel::mm80)
                   .buildKitchenTicket(muestras::lineasDeCocina(), 57, QStringLiteral("Mesa: 4"))
            << "comanda_80mm.hex";
        // No lines and order number 0: a ticket without items must still come out complete.
        QTest::newRow("comanda de prueba 58 mm")
            << TicketBuilder(Papel::mm58).buildKitchenTicket({}, 0, QStringLiteral("PRUEBA"))
            << "comanda_prueba_58mm.hex";
        QTest::newRow("recibo 80 mm")
            << TicketBuilder(Papel::mm80).buildReceiptTicket(muestras::recibo80()) << "recibo_80mm.hex";
        QTest::newRow("recibo 58 mm")
            << TicketBuilder(Papel::mm58).buildReceiptTicket(muestras::recibo58()) << "recibo_58mm.hex";
    }
    void golden() {
        QFETCH(QByteArray, obtenido);
        QFETCH(QString, fixture);
        const QByteArray esperado = muestras::fixture(fixture);
        QVERIFY2(obtenido == esperado, muestras::diferencia(obtenido, esperado).constData());
    }

    // Each build starts from the initial style: a second ticket from the same builder sends the
    // whole header style again and is identical to the first.
    void cadaTicketEmpiezaDeCero() {
        const TicketBuilder builder(Papel::mm80);
        const QByteArray recibo = builder.buildReceiptTicket(muestras::recibo80());
        const QByteArray comanda =
            builder.buildKitchenTicket(muestras::lineasDeCocina(), 57, QStringLiteral("Mesa: 4"));
        // The kitchen ticket was built in between and ends in another style, so a style remembered
        // from one build to the next would change these bytes.
        QCOMPARE(builder.buildReceiptTicket(muestras::recibo80()), recibo);
        QVERIFY(comanda.startsWith(QByteArray::fromHex("1b2400001b61311b45011d21111c2e")));
        QCOMPARE(comanda, muestras::fixture(QStringLiteral("comanda_80mm.hex")));
    }

    void notaDeCocina_data() {
        QTest::addColumn<std::optional<QString>>("nota");
        QTest::addColumn<QByteArray>("lineaDeNota");
        QTest::newRow("sin nota") << std::optional<QString>() << QByteArray();
        // A note that is present but empty counts as no note, so it prints no label either.
        QTest::newRow("vacía") << std::optional<QString>(QString()) << QByteArray();
        // Blanks are not trimmed: one space after the colon plus the two of the note make the
        // three expected here.
        QTest::newRow("solo blancos")
            << std::optional<QString>(QStringLiteral("  ")) << QByteArray("  Nota:   \n");
        // The carriage return and the newline are removed without a space in their place, so "sal"
        // and "y" join as "saly". The í goes out as the single Latin-1 byte ED.
        QTest::newRow("con salto de línea") << std::optional<QString>(QStringLiteral("sin sal\r\ny sin ají"))
                                            << QByteArray("  Nota: sin saly sin aj\xED\n");
    }
    void notaDeCocina() {
        QFETCH(std::optional<QString>, nota);
        QFETCH(QByteArray, lineaDeNota);
        const QByteArray bytes =
            TicketBuilder(Papel::mm58)
                .buildKitchenTicket({muestras::linea(1, QStringLiteral("Sopa"), {}, nota)}, 3,
                                    QStringLiteral("Mesa: 1"));
        // The item line, then either the note (emphasised, normal size) or straight the feed.
        const QByteArray item = "1x Sopa\n";
        const qsizetype despues = bytes.indexOf(item) + item.size();
        // If the item is missing, indexOf gives -1 and despues is 7, below the 8 bytes of the
        // item, so the check fails. A match at the very start gives 8 and fails too, since a
        // header must come first.
        QVERIFY(despues > item.size());
        if (lineaDeNota.isEmpty()) {
            QCOMPARE(bytes.mid(despues, 3), QByteArray::fromHex("1b6401"));
            QVERIFY(!bytes.contains("Nota"));
        } else {
            // Compares everything up to the end of the ticket, so nothing may slip in between the
            // note and the closing bytes.
            QCOMPARE(bytes.mid(despues), QByteArray::fromHex("1b2400001d21001c2e") + lineaDeNota +
                                             QByteArray::fromHex("1b64011b64020a0a0a0a0a1d5630"));
        }
    }

    void lineaDePromocion_data() {
        QTest::addColumn<QJsonValue>("descuento");
        QTest::addColumn<QByteArray>("linea");
        // This row and the next four print no line: a discount that is zero, null, unreadable or
        // below zero is left out, and the receipt still prints.
        QTest::newRow("0") << QJsonValue(0) << QByteArray();
        QTest::newRow("\"0.00\"") << QJsonValue(QStringLiteral("0.00")) << QByteArray();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QByteArray();
        QTest::newRow("ilegible") << QJsonValue(QStringLiteral("mucho")) << QByteArray();
        QTest::newRow("negativo") << QJsonValue(-200) << QByteArray();
        QTest::newRow("1500") << QJsonValue(1500) << QByteArray("  Promocion -$1.500\n");
        // An amount may arrive as text with blanks around it. It is read as 1500 and printed
        // exactly like the number in the row above.
        QTest::newRow("\" 1500.00 \"")
            << QJsonValue(QStringLiteral(" 1500.00 ")) << QByteArray("  Promocion -$1.500\n");
    }
    void lineaDePromocion() {
        QFETCH(QJsonValue, descuento);
        QFETCH(QByteArray, linea);
        QJsonObject recibo = muestras::objeto(R"({"orderNumber": 1, "tableName": "Mesa: 1", "waiterName": "A",
            "lines": [{"quantity": 1, "productName": "Arepa", "unitPrice": 4000, "lineTotal": 4000}], "total": 4000})");
        // Qt's JSON arrays and objects are values, so these are copies. The changed line has to go
        // back into the array and the array into the receipt, or the discount would not reach the
        // builder.
        QJsonArray lineas = recibo.value(QLatin1String("lines")).toArray();
        QJsonObject l = lineas.at(0).toObject();
        l.insert(QLatin1String("lineDiscount"), descuento);
        lineas.replace(0, l);
        recibo.insert(QLatin1String("lines"), lineas);
        const QByteArray bytes = TicketBuilder(Papel::mm80).buildReceiptTicket(recibo);
        if (linea.isEmpty())
            QVERIFY(!bytes.contains("Promocion"));
        else // after the right-aligned total of the row above: back to the left
            QVERIFY2(bytes.contains(QByteArray::fromHex("1b2400001b61301c2e") + linea),
                     bytes.toHex(' ').constData());
        // Quantity 1: never a unit price line.
        QVERIFY(!bytes.contains("c/u"));
    }

    // The money format in force is the one printed (the tenant's symbol and decimals).
    void montosConElFormatoDelNegocio() {
        // The builder receives no format of its own and takes it from Money when it builds, so
        // both settings must be made before the call. init() undoes them for the next test.
        Money::setSimbolo(QStringLiteral("€"));
        Money::setDecimales(2);
        const QByteArray bytes =
            TicketBuilder(Papel::mm80)
                .buildReceiptTicket(muestras::objeto(
                    R"({"orderNumber": 1, "tableName": "Mesa: 1", "waiterName": "A", "lines": [], "total": "1234.5"})"));
        // The euro sign is not Latin-1: it prints as "?" instead of failing the receipt. Nine
        // characters end at dot 570: they start at 570 - 108 = 462.
        const QByteArray total = QByteArray::fromHex("1b2400001b45011c2e") + "TOTAL" +
                                 QByteArray::fromHex("1b24ce011b61321c2e") + "?1.234,50\n";
        // The start 462 is 01CE in hexadecimal and is sent low byte first, hence ce01. The text
        // "?1.234,50" has nine characters because the symbol shrinks to one byte, and "1234.5"
        // gains its second decimal.
        QVERIFY2(bytes.contains(total), bytes.toHex(' ').constData());
    }

    void documentosQueNoSeImprimen_data() {
        QTest::addColumn<QByteArray>("json");
        // An object with a numeric key must not pass for a list. Each row here breaks the type of
        // a single field, so the error can only come from that one.
        QTest::newRow("lines no es lista") << QByteArray(R"({"lines": {"0": {}}})");
        QTest::newRow("una línea no es objeto") << QByteArray(R"({"lines": ["Arepa"]})");
        QTest::newRow("modifiers no es lista")
            << QByteArray(R"({"lines": [{"quantity": 1, "productName": "A", "modifiers": "queso"}]})");
        QTest::newRow("una opción no es objeto")
            << QByteArray(R"({"lines": [{"quantity": 1, "productName": "A", "modifiers": ["queso"]}]})");
        QTest::newRow("business no es objeto") << QByteArray(R"({"business": "La Fogata", "lines": []})");
        QTest::newRow("payments no es lista")
            << QByteArray(R"({"lines": [], "payments": {"method": "CASH"}})");
        QTest::newRow("un pago no es objeto") << QByteArray(R"({"lines": [], "payments": ["CASH"]})");
    }
    void documentosQueNoSeImprimen() {
        QFETCH(QByteArray, json);
        // Text that does not parse gives an empty object, which prints without an error. A typing
        // slip in a row would therefore fail the test and not pass unnoticed.
        const QJsonObject recibo = QJsonDocument::fromJson(json).object();
        // Stays false when the build returns normally, so a malformed document that prints anyway
        // fails at the last check.
        bool decodificacion = false;
        try {
            (void)TicketBuilder(Papel::mm58).buildReceiptTicket(recibo);
        } catch (const PrinterException &) {
            QFAIL("un documento mal formado no es una falla de la impresora");
        } catch (const DecodingException &e) {
            // The exception must also carry a message; an empty one counts as a failure.
            decodificacion = !e.message().isEmpty();
        }
        QVERIFY(decodificacion);
    }

    // Missing and null are the same as an empty list or object; nothing else is required to print.
    void documentoMinimo() {
        // With no lines the two rules of 32 dashes, the full width of 58 mm paper, follow each
        // other directly. A default name heads the ticket because business is null.
        const QByteArray bytes = TicketBuilder(Papel::mm58)
                                     .buildReceiptTicket(muestras::objeto(
                                         R"({"business": null, "lines": null, "payments": null})"));
        const QByteArray esperado = QByteArray::fromHex("1b2400001b61311b45011d21111c2e") + "Fogonaro\n" +
                                    QByteArray::fromHex("1b2400001b61301b45001d21001c2e") + "\n" +
                                    QByteArray::fromHex("1b2400001c2e") + QByteArray(32, '-') + "\n" +
                                    QByteArray::fromHex("1b2400001c2e") + QByteArray(32, '-') + "\n" +
                                    QByteArray::fromHex("1b2400001b45011c2e") + "TOTAL" +
                                    QByteArray::fromHex("1b247a011b61321c2e0a") +
                                    QByteArray::fromHex("1b64020a0a0a0a0a1d5630");
        // The document has no total, so the row keeps its label and an empty amount. Its position
        // 7a01 is 378, low byte first: a text with no characters starts where it ends.
        QVERIFY2(bytes == esperado, muestras::diferencia(bytes, esperado).constData());
    }
};

FOG_QTEST_GUILESS_MAIN(TstTicketBuilder)
#include "tst_ticket_builder.moc"

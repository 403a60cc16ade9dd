// The receipt as it goes to paper: its table line relabelled by channel, everything else as it came.
#include "features/orders/recibo_para_imprimir.h"
#include "support/grupo_de_pruebas.h"
#include "support/usuarios_demo.h"

#include <QTest>

class TestReciboParaImprimir : public QObject {
    Q_OBJECT

private slots:
    // Each row holds just the keys that decide the label; the test adds the others.
    void theTableLineFollowsTheChannel_data() {
        QTest::addColumn<QJsonObject>("receipt");
        QTest::addColumn<QString>("tableName");
        QTest::newRow("dine-in") << json(R"({"channel": "DINE_IN", "tableName": "Terraza 2"})").toObject()
                                 << "Mesa: Terraza 2";
        QTest::newRow("no channel") << json(R"({"tableName": "4"})").toObject() << "Mesa: 4";
        // The label stays even with nothing to follow it, so the text ends in a blank.
        QTest::newRow("dine-in without table")
            << json(R"({"channel": "DINE_IN", "tableName": null})").toObject() << "Mesa: ";
        QTest::newRow("takeout")
            << json(R"({"channel": "TAKEOUT", "customerName": "Ana", "tableName": null})").toObject()
            << "Para llevar: Ana";
        QTest::newRow("delivery") << json(R"({"channel": "DELIVERY", "customerName": "Luis"})").toObject()
                                  << "Domicilio: Luis";
        // A platform's name stands alone, without a label, and "Plataforma" takes its place when
        // there is none.
        QTest::newRow("platform") << json(R"({"channel": "PLATFORM", "platformName": "Rappi"})").toObject()
                                  << "Rappi";
        QTest::newRow("platform without name")
            << json(R"({"channel": "PLATFORM"})").toObject() << "Plataforma";
        QTest::newRow("counter") << json(R"({"channel": "COUNTER"})").toObject() << "Para llevar: ";
        // The number 5 is not turned into text: it reads as empty, the same as a null table.
        QTest::newRow("a table that is not a text")
            << json(R"({"channel": "DINE_IN", "tableName": 5})").toObject() << "Mesa: ";
    }
    void theTableLineFollowsTheChannel() {
        QFETCH(QJsonObject, receipt);
        QFETCH(QString, tableName);
        // Gives the document keys the function has no reason to touch, so a dropped or altered one
        // shows up in the comparison below.
        receipt.insert("orderNumber", 31);
        receipt.insert("lines", json(R"([{"productName": "Ajiaco"}])"));
        // QJsonObject copies are independent in value, so this keeps the input as it was before
        // the call.
        const QJsonObject antes = receipt;
        const QJsonObject impreso = reciboParaImprimir(receipt);
        QCOMPARE(impreso.value("tableName").toString(), tableName);
        // Only the table line changes, and only in the copy.
        QJsonObject resto = impreso;
        resto.remove("tableName");
        QJsonObject esperado = antes;
        esperado.remove("tableName");
        QCOMPARE(resto, esperado);
        QCOMPARE(receipt, antes);
    }
};

// Runs without an application object, which is enough for a function from one JSON object to
// another.
FOG_QTEST_APPLESS_MAIN(TestReciboParaImprimir)
#include "tst_recibo_para_imprimir.moc"

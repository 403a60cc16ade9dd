/*
 * Checks how server lines are matched against printed tickets and failure records, one table row
 * per night. Each row gives digits that become server lines, the request ids that reached paper
 * and the log records. The check turns these into the types the counter takes, passes the records
 * through comandas::lineasAvisadas and hands everything to comandas::contar. It then compares the
 * two counts and the list of lines nobody heard about.
 */
#include "soak/comandas.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// Paper is matched by clientRequestId and notices by id, so the two carry different prefixes and a
// mix-up between them shows. The digit also sets the hour, so n must be a single digit for the
// timestamp to stay valid: "2" gives 02:00.
QJsonObject lineaDelServidor(const QString &n) {
    return {{"id", "line-" + n},
            {"clientRequestId", "crid-" + n},
            {"notes", "sin sal [mes1-" + n + "]"},
            {"createdAt", "2026-12-17T0" + n + ":00:00.000Z"}};
}

// Must repeat the createdAt and notes built by lineaDelServidor exactly, joined by one space,
// because the lists are compared as whole strings.
QString faltante(const QString &n) {
    return "2026-12-17T0" + n + ":00:00.000Z sin sal [mes1-" + n + "]";
}

} // namespace

// The busy night's count of kitchen paper: a ticket that failed and was reported to the staff is
// counted apart and does not fail the night; a line with no ticket and no notice does.
class TestCuentaDeComandas : public QObject {
    Q_OBJECT

private slots:
    void cuenta_data() {
        QTest::addColumn<QStringList>("enElServidor");
        QTest::addColumn<QStringList>("impresas");
        QTest::addColumn<QJsonArray>("diario");
        QTest::addColumn<int>("enPapel");
        QTest::addColumn<int>("avisadas");
        QTest::addColumn<QStringList>("sinAviso");

        const QString falloDeConexion = QStringLiteral(
            "No se pudo imprimir: No se pudo conectar a la impresora de red 127.0.0.1:9100 — No respondió "
            "a tiempo (¿está encendida y en la red?)");
        QTest::newRow("every line on paper") << QStringList{"1", "2"} << QStringList{"crid-1", "crid-2"}
                                             << QJsonArray{} << 2 << 0 << QStringList{};
        QTest::newRow("a failed ticket the staff was told about")
            << QStringList{"1", "2", "3"} << QStringList{"crid-1"}
            << QJsonArray{comandas::registroDeFallo(falloDeConexion, {"line-2", "line-3"})} << 1 << 2
            << QStringList{};
        QTest::newRow("a missing ticket nobody was told about")
            << QStringList{"1", "2"} << QStringList{"crid-1"} << QJsonArray{} << 1 << 0
            << QStringList{faltante("2")};
        QTest::newRow("a notice covers only its own lines")
            << QStringList{"1", "2", "3"} << QStringList{"crid-1"}
            << QJsonArray{comandas::registroDeFallo(falloDeConexion, {"line-3"})} << 1 << 1
            << QStringList{faltante("2")};
        // The record is built the same way as a real notice and names line-2, yet it must not
        // count: only its message text differs.
        QTest::newRow("a record that is not the staff's notice")
            << QStringList{"1", "2"} << QStringList{"crid-1"}
            << QJsonArray{comandas::registroDeFallo(QStringLiteral("Sin conexión"), {"line-2"})} << 1 << 0
            << QStringList{faltante("2")};
        // No printer, or a setting that cannot be read: the display shows nothing.
        QTest::newRow("a ticket not printed and not shown")
            << QStringList{"1", "2"} << QStringList{"crid-1"}
            << QJsonArray{QJsonObject{{"k", "comanda"}, {"impresa", false}}} << 1 << 0
            << QStringList{faltante("2")};
        // Paper wins over an earlier notice: line-2 was reported but crid-2 was printed, so it
        // counts once, as printed, giving 2 and 0.
        QTest::newRow("reported, then printed by Reimprimir")
            << QStringList{"1", "2"} << QStringList{"crid-1", "crid-2"}
            << QJsonArray{comandas::registroDeFallo(falloDeConexion, {"line-2"})} << 2 << 0 << QStringList{};
        // The server order is 3, 1, 2 on purpose, so a result that merely kept the input order
        // would give 3, 1 and fail.
        QTest::newRow("two lost lines, listed by creation")
            << QStringList{"3", "1", "2"} << QStringList{"crid-2"} << QJsonArray{} << 1 << 0
            << QStringList{faltante("1"), faltante("3")};
    }
    void cuenta() {
        QFETCH(QStringList, enElServidor);
        QFETCH(QStringList, impresas);
        QFETCH(QJsonArray, diario);
        QFETCH(int, enPapel);
        QFETCH(int, avisadas);
        QFETCH(QStringList, sinAviso);
        QJsonArray lineas;
        for (const QString &n : enElServidor)
            lineas << lineaDelServidor(n);
        QList<QJsonObject> registros;
        for (const QJsonValue &r : diario)
            registros << r.toObject();
        const comandas::Cuenta c = comandas::contar(lineas, QSet<QString>(impresas.begin(), impresas.end()),
                                                    comandas::lineasAvisadas(registros));
        QCOMPARE(c.impresas, enPapel);
        QCOMPARE(c.avisadas, avisadas);
        QCOMPARE(c.sinAviso, sinAviso);
    }
};

FOG_QTEST_APPLESS_MAIN(TestCuentaDeComandas)
#include "tst_cuenta_de_comandas.moc"

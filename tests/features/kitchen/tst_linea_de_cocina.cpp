// The kitchen board's lines without a server: which column each line of each order lands in, the texts
// of its card, and how the columns follow a change of the orders row by row.
#include "features/kitchen/linea_de_cocina.h"
#include "features/kitchen/panel_de_cocina_state.h"
#include "support/grupo_de_pruebas.h"
#include "support/usuarios_demo.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The id doubles as the product name in upper case, so a line "l" with the fixed quantity 2 gives
// the title "2x L". Left out, the notes are a JSON null and the options an empty array.
QJsonObject linea(const char *id, const char *status, const QJsonValue &notas = QJsonValue(),
                  const QJsonArray &opciones = {}) {
    return {{"id", id},
            {"productId", "p"},
            {"productName", QString::fromLatin1(id).toUpper()},
            {"station", "KITCHEN"},
            {"quantity", 2},
            {"unitPrice", 1000},
            {"status", status},
            {"notes", notas},
            {"modifiers", opciones}};
}
// Takes the order's fields by value and sets id, status and lines over whatever the caller passed,
// so a test states just the place fields it cares about. The model is built through fromJson, the
// way a reply would be read.
OrderModel pedido(const char *id, QJsonObject datos, const QJsonArray &lineas) {
    datos.insert("id", id);
    datos.insert("status", "OPEN");
    datos.insert("lines", lineas);
    return OrderModel::fromJson(datos);
}
// Keys such as "a/a1" let one comparison check membership and order together, across orders and
// within them.
QStringList claves(const QList<LineaDeCocina> &lineas) {
    QStringList out;
    for (const LineaDeCocina &l : lineas)
        out << l.orderId() + "/" + l.lineId();
    return out;
}
} // namespace

class TestLineaDeCocina : public QObject {
    Q_OBJECT

private slots:
    // Every line of every order in the column of its status, orders first and then lines in their
    // order; delivered, cancelled and unknown states are in no column.
    void lineasEnCadaColumna() {
        // Order a has a ready and a delivered line between its two pending ones, so the filter has
        // to skip over them and still keep a1 before a4. Lines a3, b1 and b4 must turn up in none
        // of the three lists.
        const QList<OrderModel> pedidos{
            pedido("a", {{"tableName", "1"}},
                   {linea("a1", "PENDING"), linea("a2", "READY"), linea("a3", "DELIVERED"),
                    linea("a4", "PENDING")}),
            pedido("b", {{"channel", "TAKEOUT"}},
                   {linea("b1", "CANCELLED"), linea("b2", "PREPARING"), linea("b3", "PENDING"),
                    linea("b4", "ON_HOLD")}),
        };
        QCOMPARE(claves(lineasEn(pedidos, "PENDING")), (QStringList{"a/a1", "a/a4", "b/b3"}));
        QCOMPARE(claves(lineasEn(pedidos, "PREPARING")), QStringList{"b/b2"});
        QCOMPARE(claves(lineasEn(pedidos, "READY")), QStringList{"a/a2"});
        QStringList columnas;
        // Flattens a column to "title:state>next state". The last column has no state to advance
        // to, so its empty optional prints as "-".
        for (const EstadoDeCocina &e : EstadoDeCocina::columnas())
            columnas << e.titulo() + ":" + e.estado() + ">" + e.avanzaA().value_or("-");
        QCOMPARE(columnas,
                 (QStringList{"Pendiente:PENDING>PREPARING", "Preparando:PREPARING>READY", "Listo:READY>-"}));
    }

    // A card's title and subtitle: the place, the options joined by ", ", the notes, joined by " · "
    // with the empty parts left out.
    void textosDeLaTarjeta_data() {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<QJsonValue>("notas");
        QTest::addColumn<QJsonArray>("opciones");
        QTest::addColumn<QString>("subtitulo");
        // The two options use different field names, and the second carries its price as text.
        // Both names must reach the subtitle, and neither price shows there.
        const QJsonArray dos{QJsonObject{{"name", "Término medio"}, {"priceDelta", 0}},
                             QJsonObject{{"nameSnapshot", "Huevo frito"}, {"priceDeltaSnapshot", "2000"}}};
        QTest::newRow("takeout with a customer, two options and notes")
            << QJsonObject{{"channel", "TAKEOUT"}, {"customerName", "Ana"}} << QJsonValue("sin sal") << dos
            << QStringLiteral("Para llevar: Ana · Término medio, Huevo frito · sin sal");
        QTest::newRow("table without options or notes")
            << QJsonObject{{"table", QJsonObject{{"name", "7"}}}} << QJsonValue() << QJsonArray() << "Mesa 7";
        // Empty notes add no part, so no separator trails after "Mesa".
        QTest::newRow("table without a name, empty notes")
            << QJsonObject{{"channel", "DINE_IN"}} << QJsonValue("") << QJsonArray() << "Mesa";
        // Notes are tested for emptiness without trimming. The place ends in a space, then comes "
        // · ", then the two blanks of the notes, which is why three spaces follow the dot.
        QTest::newRow("blank notes are notes") << QJsonObject{{"channel", "COUNTER"}} << QJsonValue("  ")
                                               << QJsonArray() << "Para llevar:  ·   ";
        QTest::newRow("platform") << QJsonObject{{"channel", "PLATFORM"}, {"platformName", "Sur"}}
                                  << QJsonValue("rápido") << QJsonArray() << QStringLiteral("Sur · rápido");
        // With no customer the prefix stays whole, including its trailing space.
        QTest::newRow("delivery without a name")
            << QJsonObject{{"channel", "DELIVERY"}} << QJsonValue() << QJsonArray() << "Domicilio: ";
    }
    void textosDeLaTarjeta() {
        QFETCH(QJsonObject, datos);
        QFETCH(QJsonValue, notas);
        QFETCH(QJsonArray, opciones);
        QFETCH(QString, subtitulo);
        const OrderModel o = pedido("o", datos, {linea("l", "PENDING", notas, opciones)});
        // A card is built from the order and one of its lines, since the place comes from the
        // former and the options and notes from the latter.
        const LineaDeCocina l(o, o.lines().first());
        QCOMPARE(l.titulo(), QStringLiteral("2x L"));
        QCOMPARE(l.subtitulo(), subtitulo);
    }

    void estadosEnPalabras_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("palabras");
        QTest::newRow("PENDING") << "PENDING" << QStringLiteral("Quedó pendiente");
        QTest::newRow("PREPARING") << "PREPARING" << QStringLiteral("Quedó en preparación");
        QTest::newRow("READY") << "READY" << QStringLiteral("Quedó listo");
        QTest::newRow("DELIVERED") << "DELIVERED"
                                   << "Entregado";
        QTest::newRow("CANCELLED") << "CANCELLED"
                                   << "Anulado";
        // A state without a phrase of its own comes back unchanged, so the text is not blank for a
        // status the client doesn't know.
        QTest::newRow("unknown") << "ON_HOLD"
                                 << "ON_HOLD";
    }
    void estadosEnPalabras() {
        QFETCH(QString, estado);
        QFETCH(QString, palabras);
        QCOMPARE(estadoEnPalabras(estado), palabras);
    }

    // A line that changes state leaves one column and joins the next; the other cards stay in place
    // (no column is rebuilt), and the headers follow the counts.
    void lasColumnasSiguenFilaPorFila() {
        PanelDeCocinaState panel;
        QList<OrderModel> pedidos{pedido("a", {}, {linea("a1", "PENDING"), linea("a2", "PENDING")}),
                                  pedido("b", {}, {linea("b1", "PENDING")})};
        panel.mostrar(pedidos);
        QCOMPARE(panel.encabezados(), (QStringList{"Pendiente (3)", "Preparando (0)", "Listo (0)"}));
        // The spies are attached after the first fill, so they count just what the second
        // mostrar() does.
        QSignalSpy reinicios(panel.lineas(0), &QAbstractItemModel::modelReset);
        QSignalSpy quitadas(panel.lineas(0), &QAbstractItemModel::rowsRemoved);
        QSignalSpy puestas(panel.lineas(1), &QAbstractItemModel::rowsInserted);
        QSignalSpy cambios(&panel, &PanelDeCocinaState::changed);
        // Replaces order a with a copy in which a2 has moved on; order b is untouched, so b1 must
        // keep its card.
        pedidos[0] = pedidos[0].withLineStatus("a2", "PREPARING");
        panel.mostrar(pedidos);
        QCOMPARE(reinicios.size(), 0);
        QCOMPARE(quitadas.size(), 1);
        QCOMPARE(puestas.size(), 1);
        // Two columns change, yet the panel announces the whole update with one signal.
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(panel.encabezados(), (QStringList{"Pendiente (2)", "Preparando (1)", "Listo (0)"}));
        // With a2 gone from the middle, b1 moves up from row 2 to row 1 behind a1.
        QCOMPARE(panel.lineasDe(0).at(0).lineId(), QStringLiteral("a1"));
        QCOMPARE(panel.lineasDe(0).at(1).lineId(), QStringLiteral("b1"));
        QCOMPARE(panel.tituloDe("READY"), QStringLiteral("Listo"));
        // A state that is not a column has an empty title, and an index past the last column, 2,
        // gives a null model instead of failing.
        QCOMPARE(panel.tituloDe("DELIVERED"), QString());
        QVERIFY(!panel.lineas(3));
        // The same orders again change nothing.
        panel.mostrar(pedidos);
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(quitadas.size(), 1);
    }
};

// Q_OBJECT is used inside a .cpp file, so moc's output has to be included here, after the class it
// refers to is defined.
FOG_QTEST_MAIN(TestLineaDeCocina)
#include "tst_linea_de_cocina.moc"

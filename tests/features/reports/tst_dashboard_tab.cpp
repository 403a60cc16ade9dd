// The dashboard's rules without a window: the columns for a width, the slices of both pies and their
// colours, the percentages and which slices carry them, the sales line's scale and axis texts, the
// bars' shares, and which tiles and panels a set of reports shows. Records are read from JSON as the
// reports holder reads the server's replies.
#include "core/formas_de_pago.h"
#include "core/money.h"
#include "core/ui/app_theme.h"
#include "features/reports/dashboard_tab.h"
#include "features/reports/report_models.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <cmath>

namespace {
// Revenue is taken as a QJsonValue and not as a double, so a case can also send it as text:
// product B below carries "300" in quotes.
QJsonObject producto(const QString &nombre, const QJsonValue &ingreso, int cantidad = 1) {
    return {
        {"productId", "p-" + nombre}, {"productName", nombre}, {"quantity", cantidad}, {"revenue", ingreso}};
}
// Keeps the order of the rows, which the slice tests rely on when they compare labels and colours
// by position.
QList<ProductSales> productos(const QJsonArray &filas) {
    QList<ProductSales> out;
    for (const QJsonValue &v : filas)
        out.append(ProductSales::fromJson(v.toObject()));
    return out;
}
// Amounts rise by 1000 per row (1000, 2000, 3000...), so no two rows match and a slice that took
// its value from a neighbouring row would fail the comparison.
QList<PaymentMethodAmount> metodos(const QStringList &codigos) {
    QList<PaymentMethodAmount> out;
    double monto = 1000;
    for (const QString &c : codigos) {
        out.append(PaymentMethodAmount::fromJson(QJsonObject{{"method", c}, {"amount", monto}}));
        monto += 1000;
    }
    return out;
}
// Gives consecutive dates from 2025-03-01, one per amount, so index i is i days after the first of
// March: the third amount falls on 2025-03-03. An empty list gives no days.
QList<DayAmount> dias(const QList<double> &montos) {
    QList<DayAmount> out;
    for (qsizetype i = 0; i < montos.size(); ++i)
        out.append(DayAmount::fromJson(QJsonObject{
            {"day", QDate(2025, 3, 1).addDays(i).toString(Qt::ISODate)}, {"amount", montos.at(i)}}));
    return out;
}
QJsonObject sinCobro(double monto, int pedidos) {
    return {{"monto", monto}, {"pedidos", pedidos}};
}

// Builds a sales summary with one day, one payment method and nothing uncollected, so by default
// the day and payment panels have data and only the three base tiles appear. A case names just the
// keys it needs to differ.
QJsonObject ventasJson(const QJsonObject &cambios = {}) {
    QJsonObject o{{"totalSales", 2400000},
                  {"orderCount", 96},
                  {"averageTicket", 25000},
                  {"byPaymentMethod", QJsonArray{QJsonObject{{"method", "CASH"}, {"amount", 2400000}}}},
                  {"byDay", QJsonArray{QJsonObject{{"day", "2025-03-01"}, {"amount", 2400000}}}},
                  {"byBranch", QJsonArray{}},
                  {"cortesias", sinCobro(0, 0)},
                  {"noPagado", sinCobro(0, 0)}};
    // Replacement is by whole top-level key, not a deep merge: a case that changes "cortesias"
    // must give both its amount and its order count. A misspelt key would be added beside the
    // default and change nothing under test.
    for (auto it = cambios.begin(); it != cambios.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}
// Expenses are worked out from the profit so the row adds up: with sales of 100, a profit of
// -100000 gives expenses of 100100.
QJsonObject sucursalPyG(const QString &nombre, double utilidad) {
    return {{"branchId", "b-" + nombre},
            {"branchName", nombre},
            {"sales", 100},
            {"expenses", 100 - utilidad},
            {"netProfit", utilidad}};
}
// "vencido" is an amount of money and "vencidas" a number of accounts. They are separate arguments
// so a case can set one without the other, as the tile colour test does with 0 and 1.
QJsonObject porPagar(double total, double vencido, int vencidas, const QJsonArray &proveedores = {}) {
    return {{"total", total},
            {"vencido", vencido},
            {"cuentas", 3},
            {"vencidas", vencidas},
            {"porProveedor", proveedores}};
}
// The default figures agree with each other (2,400,000 less 900,000 is 1,500,000), but a replaced
// "netProfit" does not recalculate sales or expenses. Debts are zero by default, so neither the
// payables tile nor the suppliers panel appears unless a case asks for it.
QJsonObject balanceJson(const QJsonObject &cambios = {}) {
    QJsonObject o{{"sales", 2400000},
                  {"expenses", 900000},
                  {"netProfit", 1500000},
                  {"byBranch", QJsonArray{sucursalPyG("Centro", 1500000)}},
                  {"cortesias", sinCobro(0, 0)},
                  {"noPagado", sinCobro(0, 0)},
                  {"porPagar", porPagar(0, 0, 0)}};
    for (auto it = cambios.begin(); it != cambios.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}
QJsonObject sucursal(const QString &nombre, double monto) {
    return {{"branchId", "b-" + nombre}, {"branchName", nombre}, {"amount", monto}};
}
// The total stays at 750,000 whatever branches are passed, so the valuation tile can be tested
// with an empty branch list.
QJsonObject inventarioJson(const QJsonArray &porSucursal) {
    return {{"total", 750000}, {"byBranch", porSucursal}, {"items", QJsonArray{}}};
}
// The total is fixed and does not follow the categories; the tests that use this look only at the
// panels, whose bars come from "byCategory".
QJsonObject gastosJson(const QJsonArray &categorias) {
    return {{"total", 900000}, {"byCategory", categorias}, {"byBranch", QJsonArray{}}, {"porPagar", 0}};
}

// Reducing the tiles to an ordered list of labels lets one comparison check which tiles are there,
// which are not, and their order.
QStringList etiquetas(const QList<tablero::Tile> &tiles) {
    QStringList out;
    for (const auto &t : tiles)
        out << t.label;
    return out;
}
QStringList titulos(const QList<tablero::Panel> &paneles) {
    QStringList out;
    for (const auto &p : paneles)
        out << p.titulo;
    return out;
}
// Returns a pointer into the caller's list, so that list must outlive it and stay unchanged;
// calling this on a temporary would leave it dangling. It gives nullptr when no title matches,
// which is why callers use QVERIFY before reading through it.
const tablero::Panel *panel(const QList<tablero::Panel> &paneles, const QString &titulo) {
    for (const auto &p : paneles)
        if (p.titulo == titulo) return &p;
    return nullptr;
}
// Colours are compared as plain ARGB numbers because QColor equality also looks at how the colour
// is stored, so two objects showing the same colour can differ. Alpha is part of the comparison.
QRgb rgb(const QColor &c) {
    return c.rgba();
}
} // namespace

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once per row. QFETCH
// finds a column by its name and type, so renaming or retyping a column must be done in both
// slots.
class TestDashboardTab : public QObject {
    Q_OBJECT

private slots:
    // Money is set through static calls, so a change such as the two decimals in the Otros test
    // reaches the whole process. Qt Test calls this before each test function and each of its data
    // rows.
    void init() { Money::restablecer(); }
    // The reset afterwards is needed as well as the one before: Qt Test runs a "_data" slot before
    // init, and some of those slots already call Money::format to build their expected texts.
    void cleanup() { Money::restablecer(); }

    // The rows sit on both sides of each change: tiles go from 2 to 3 at 620 and to 4 at 1180,
    // panels from 1 to 2 at 760 and to 3 at 1180. Each boundary width itself belongs to the larger
    // layout.
    void theColumnsFollowTheWidth_data() {
        QTest::addColumn<double>("ancho");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("paneles");
        QTest::newRow("1280") << 1280.0 << 4 << 3;
        QTest::newRow("1180") << 1180.0 << 4 << 3;
        QTest::newRow("1179") << 1179.0 << 3 << 2;
        QTest::newRow("760") << 760.0 << 3 << 2;
        QTest::newRow("759") << 759.0 << 3 << 1;
        QTest::newRow("620") << 620.0 << 3 << 1;
        QTest::newRow("619") << 619.0 << 2 << 1;
        QTest::newRow("360") << 360.0 << 2 << 1;
    }
    void theColumnsFollowTheWidth() {
        QFETCH(double, ancho);
        QFETCH(int, tiles);
        QFETCH(int, paneles);
        const tablero::Columnas c = tablero::columnas(ancho);
        QCOMPARE(c.tiles, tiles);
        QCOMPARE(c.paneles, paneles);
        // A full line of items and the gaps between them fills the width inside the 12-unit padding.
        QCOMPARE(c.anchoDeTile * tiles + (tiles - 1) * 12 + 24, ancho);
        // At 1180 the three panels share 1180 - 24 - 24 = 1132, or 377.33 each, which has no exact
        // binary form. QCOMPARE allows a tiny relative difference between doubles, so multiplying
        // back still passes.
        QCOMPARE(c.anchoDePanel * paneles + (paneles - 1) * 12 + 24, ancho);
    }

    // With a width of 0, two tiles would have to share 0 - 24 - 12 = -36, which is -18 each. The
    // size must stop at zero while the column count stays at its minimum.
    void aWidthTooSmallForThePaddingGivesNoNegativeItems() {
        const tablero::Columnas c = tablero::columnas(0);
        QCOMPARE(c.tiles, 2);
        QCOMPARE(c.anchoDeTile, 0.0);
        QCOMPARE(c.anchoDePanel, 0.0);
    }

    // CASH, CARD, TRANSFER and OTHER keep palette entries 0 to 3 wherever they stand in the list,
    // so a method does not change colour when the order does. A code outside those four takes the
    // colour of its position, which can therefore match that of a common method.
    void paymentSlicesKeepTheCommonMethodsColours_data() {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QList<int>>("indices");
        QTest::newRow("the four in order")
            << QStringList{"CASH", "CARD", "TRANSFER", "OTHER"} << QList<int>{0, 1, 2, 3};
        QTest::newRow("reordered") << QStringList{"TRANSFER", "OTHER", "CASH", "CARD"}
                                   << QList<int>{2, 3, 0, 1};
        QTest::newRow("SALDO third takes TRANSFER's colour")
            << QStringList{"CASH", "CARD", "SALDO"} << QList<int>{0, 1, 2};
        QTest::newRow("OTHER alone") << QStringList{"OTHER"} << QList<int>{3};
        // Positions 8 and 9 go back to entries 0 and 1, so from the ninth unknown method on,
        // colours repeat.
        QTest::newRow("unknown codes wrap past eight")
            << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}
            << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
    }
    void paymentSlicesKeepTheCommonMethodsColours() {
        QFETCH(QStringList, codigos);
        QFETCH(QList<int>, indices);
        const QList<PaymentMethodAmount> filas = metodos(codigos);
        const QList<tablero::Porcion> p = tablero::porcionesDePago(filas);
        // This check has to come before the loop: a failed QCOMPARE leaves the test, so the
        // indexed reads below cannot run past the shorter list.
        QCOMPARE(p.size(), codigos.size());
        for (qsizetype i = 0; i < p.size(); ++i) {
            // The expected label comes from the shared naming function, so a change of wording
            // there needs no change here, and unknown codes are covered too.
            QCOMPARE(p.at(i).label, nombreDeFormaDePago(codigos.at(i)));
            QCOMPARE(p.at(i).value, filas.at(i).amount());
            QCOMPARE(rgb(p.at(i).color), rgb(tablero::colorDePaleta(indices.at(i))));
        }
    }

    // The palette order is part of the contract, since payment methods hold fixed entries in it.
    // The loop runs to 16 to check the wrap as well: index 8 must give entry 0 again.
    void thePaletteIsTheHousesEight() {
        const QList<QRgb> esperados{0xFF3F7A5A, 0xFF2E6B8A, 0xFFD98E2B, 0xFF7A4E8C,
                                    0xFF8C2F22, 0xFF4A6B2A, 0xFFB5642B, 0xFF3A5C7A};
        for (int i = 0; i < 16; ++i)
            QCOMPARE(rgb(tablero::colorDePaleta(i)), esperados.at(i % 8));
    }

    // In the dark theme the light track would be as bright as the bars over it.
    void theTrackFollowsTheTheme() {
        // The light theme uses the fixed track colour and ignores the outline it is given.
        QCOMPARE(tablero::colorDePista(false, AppTheme::light().outline).rgba(), tablero::kColorDePista);
        QCOMPARE(tablero::colorDePista(true, AppTheme::dark().outline), AppTheme::dark().outline);
        // Guards the theme itself: if the dark outline ever became the text colour, the track
        // would be as strong as the writing.
        QVERIFY(tablero::colorDePista(true, AppTheme::dark().outline) != AppTheme::dark().text);
        // An invalid QColor, meaning no outline is available, falls back to the fixed colour even
        // in the dark theme.
        QCOMPARE(tablero::colorDePista(true, QColor()).rgba(), tablero::kColorDePista);
    }

    // Products without positive revenue are dropped first, then the first six keep their own slice
    // and the remainder is gathered in one whose label carries their number. In the last column,
    // -1 means no gathered slice is expected.
    void productSlicesGatherTheRestAsOtros_data() {
        QTest::addColumn<QJsonArray>("filas");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::addColumn<double>("otros");

        // Revenue falls from 10,000 for P1 to 1,000 for P10, so P7 to P10 are left over with 4000
        // + 3000 + 2000 + 1000 = 10,000.
        QJsonArray diez;
        for (int i = 1; i <= 10; ++i)
            diez.append(producto(QStringLiteral("P%1").arg(i), 1000 * (11 - i)));
        QTest::newRow("ten with revenue")
            << diez << QStringList{"P1", "P2", "P3", "P4", "P5", "P6", "Otros (4)"}
            << 4000.0 + 3000 + 2000 + 1000;

        // Seven rows come in but only six have revenue. Counting before dropping the zero would
        // produce an "Otros (1)" slice worth nothing.
        QJsonArray siete;
        for (int i = 1; i <= 6; ++i)
            siete.append(producto(QStringLiteral("P%1").arg(i), 1000));
        siete.append(producto("Cero", 0));
        QTest::newRow("a seventh without revenue")
            << siete << QStringList{"P1", "P2", "P3", "P4", "P5", "P6"} << -1.0;

        // The zero row stands between two good ones, so B must move up and take the second palette
        // colour. B's revenue is text and must still count as 300.
        QJsonArray conCeroEnMedio{producto("A", 500), producto("Cero", 0), producto("B", "300"),
                                  producto("Nada", -20)};
        QTest::newRow("zero and negative products dropped before slicing")
            << conCeroEnMedio << QStringList{"A", "B"} << -1.0;

        QTest::newRow("none") << QJsonArray{} << QStringList{} << -1.0;
    }
    void productSlicesGatherTheRestAsOtros() {
        QFETCH(QJsonArray, filas);
        QFETCH(QStringList, etiquetas);
        QFETCH(double, otros);
        const QList<tablero::Porcion> p = tablero::porcionesDeProductos(productos(filas));
        QStringList leidas;
        for (const auto &x : p)
            leidas << x.label;
        QCOMPARE(leidas, etiquetas);
        // Stops at six because the gathered slice has its own fixed colour and not the seventh of
        // the palette; that one is checked below.
        for (qsizetype i = 0; i < p.size() && i < 6; ++i)
            QCOMPARE(rgb(p.at(i).color), rgb(tablero::colorDePaleta(i)));
        // Reading the last slice is sound here because the label comparison above has already
        // passed, and each row with a figure for this column also expects an "Otros" label.
        if (otros >= 0) {
            QCOMPARE(p.last().value, otros);
            QCOMPARE(p.last().color.rgba(), tablero::kColorDeOtros);
        }
    }

    // A thousand products of one cent each are ten exactly, not a few units of rounding below.
    void theOtrosSliceIsSummedInMinorUnits() {
        // Two decimals make the cent the smallest unit: each 0.01 is one unit, a thousand of them
        // are 1000 units, and those are 10.00.
        Money::setDecimales(2);
        QJsonArray filas;
        // These six fill all the named slices, so every one-cent product ends up in the gathered
        // one. The whole pie is then 6 x 100 + 10 = 610.
        for (int i = 0; i < 6; ++i)
            filas.append(producto(QStringLiteral("P%1").arg(i), 100));
        for (int i = 0; i < 1000; ++i)
            filas.append(producto(QStringLiteral("C%1").arg(i), 0.01));
        const QList<tablero::Porcion> p = tablero::porcionesDeProductos(productos(filas));
        QCOMPARE(p.size(), 7);
        QCOMPARE(p.last().label, QStringLiteral("Otros (1000)"));
        QCOMPARE(p.last().value, 10.0);
        QCOMPARE(tablero::totalDe(p), 610.0);
    }

    // Shares below 10 show one decimal and the others none, and the choice is made before
    // rounding: 9.96 stays in the first group and reads "10.0%". The title needs a real share of
    // 12 or more, so 11.9 reads "12%" but carries no title.
    void thePercentageTextAndThePiesTitle_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conTitulo");
        QTest::newRow("11.9 %") << 119.0 << 1000.0 << "12%" << false;
        QTest::newRow("12 %") << 120.0 << 1000.0 << "12%" << true;
        QTest::newRow("12 % of an odd total") << 3.0 << 25.0 << "12%" << true;
        QTest::newRow("9.96 %") << 996.0 << 10000.0 << "10.0%" << false;
        QTest::newRow("7.5 %") << 75.0 << 1000.0 << "7.5%" << false;
        // An exact half goes up. Formatting that rounds halves to the even digit would give "12%"
        // here.
        QTest::newRow("12.5 % rounds up") << 125.0 << 1000.0 << "13%" << true;
        QTest::newRow("all of it") << 50.0 << 50.0 << "100%" << true;
        QTest::newRow("nothing") << 0.0 << 50.0 << "0.0%" << false;
    }
    void thePercentageTextAndThePiesTitle() {
        QFETCH(double, valor);
        QFETCH(double, total);
        QFETCH(QString, texto);
        QFETCH(bool, conTitulo);
        QCOMPARE(tablero::textoDePorcentaje(valor, total), texto);
        QCOMPARE(tablero::muestraTitulo(valor, total), conTitulo);
    }

    // What the pie panel receives: each slice's share against the sum of all of them.
    void aPiesSlicesCarryTheirTextsAgainstTheirSum() {
        // The figures add up to 1000, so the shares are 88.1 and 11.9. Both texts round to whole
        // numbers, and the second slice shows again that the title follows the unrounded share.
        // The total is not passed in: aVariantes has to add it up itself.
        const QList<tablero::Porcion> p{{"Efectivo", 881, Qt::black}, {"Tarjeta", 119, Qt::black}};
        const QVariantList v = tablero::aVariantes(p);
        QCOMPARE(v.size(), 2);
        QCOMPARE(v.at(0).value<PorcionDelTablero>().porcentaje, QStringLiteral("88%"));
        QCOMPARE(v.at(0).value<PorcionDelTablero>().conTitulo, true);
        QCOMPARE(v.at(1).value<PorcionDelTablero>().porcentaje, QStringLiteral("12%"));
        QCOMPARE(v.at(1).value<PorcionDelTablero>().conTitulo, false);
        QCOMPARE(v.at(1).value<PorcionDelTablero>().valueText, Money::format(119));
    }

    // The top of the scale is the largest amount plus a fifth: 2,400,000 x 1.2 = 2,880,000,
    // labelled "2.9M". When no day is above zero the top is 1, so the axis keeps a height and
    // nothing is divided by zero.
    void theLinesVerticalScaleAndItsLabels_data() {
        QTest::addColumn<QList<double>>("montos");
        QTest::addColumn<double>("tope");
        QTest::addColumn<QString>("etiquetaDelTope");
        QTest::newRow("2,400,000 at best") << QList<double>{1000000, 2400000, 300000} << 2880000.0 << "2.9M";
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << 1.0 << "0k";
        QTest::newRow("no days") << QList<double>{} << 1.0 << "0k";
        QTest::newRow("only refunds") << QList<double>{-5000, -200} << 1.0 << "0k";
        QTest::newRow("a small day") << QList<double>{100000} << 120000.0 << "120k";
    }
    void theLinesVerticalScaleAndItsLabels() {
        QFETCH(QList<double>, montos);
        QFETCH(double, tope);
        QFETCH(QString, etiquetaDelTope);
        const double leido = tablero::topeVertical(dias(montos));
        // A factor of 1.2 has no exact binary form, so the result is compared within a margin. The
        // message prints the value read, which QVERIFY2 would not show by itself.
        QVERIFY2(std::abs(leido - tope) < 1e-6, qPrintable(QString::number(leido, 'f', 6)));
        // The marks must start at zero and end exactly on the top, so the highest label names the
        // real edge of the chart.
        const QList<double> marcas = tablero::marcasIzquierdas(leido);
        QCOMPARE(marcas.first(), 0.0);
        QCOMPARE(marcas.last(), leido);
        QCOMPARE(tablero::etiquetaIzquierda(marcas.last()), etiquetaDelTope);
        QCOMPARE(tablero::etiquetaIzquierda(marcas.first()), QStringLiteral("0k"));
        // With a top of 1 every mark lies between 0 and 1, far below half a thousand, so an empty
        // chart must read "0k" all the way up.
        if (tope == 1.0)
            for (const double m : marcas)
                QCOMPARE(tablero::etiquetaIzquierda(m), QStringLiteral("0k"));
    }

    // The unit is chosen from the raw value, before rounding: 999,600 is under a million, so it
    // becomes 999.6 thousand and reads "1000k", not "1.0M". Thousands have no decimals and
    // millions have one.
    void theLeftLabelText_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("999,600") << 999600.0 << "1000k";
        QTest::newRow("999,499") << 999499.0 << "999k";
        QTest::newRow("a million") << 1000000.0 << "1.0M";
        QTest::newRow("1.5M") << 1500000.0 << "1.5M";
        QTest::newRow("250k") << 250000.0 << "250k";
        QTest::newRow("half a thousand rounds up") << 500.0 << "1k";
        QTest::newRow("origin") << 0.0 << "0k";
        QTest::newRow("12.34M") << 12340000.0 << "12.3M";
    }
    void theLeftLabelText() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(tablero::etiquetaIzquierda(valor), texto);
    }

    // The step is the number of days divided by six, rounded up and never below 1: 14 / 6 gives 3
    // and 31 / 6 gives 6. This keeps the axis to six labels at most; the month gets exactly six,
    // from 0 to 30.
    void theBottomLabelsStep_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("paso");
        QTest::addColumn<QList<int>>("posiciones");
        QTest::newRow("fourteen days") << 14 << 3 << QList<int>{0, 3, 6, 9, 12};
        QTest::newRow("six days") << 6 << 1 << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("seven days") << 7 << 2 << QList<int>{0, 2, 4, 6};
        QTest::newRow("twelve days") << 12 << 2 << QList<int>{0, 2, 4, 6, 8, 10};
        QTest::newRow("thirteen days") << 13 << 3 << QList<int>{0, 3, 6, 9, 12};
        QTest::newRow("a month") << 31 << 6 << QList<int>{0, 6, 12, 18, 24, 30};
        QTest::newRow("one day") << 1 << 1 << QList<int>{0};
        QTest::newRow("none") << 0 << 1 << QList<int>{};
    }
    void theBottomLabelsStep() {
        QFETCH(int, dias);
        QFETCH(int, paso);
        QFETCH(QList<int>, posiciones);
        QCOMPARE(tablero::pasoInferior(dias), paso);
        // The leading :: is needed because the fetched number hides the helper of the same name.
        // The round brackets build a list of that many equal amounts; braces would be read as a
        // list of values.
        const QList<DayAmount> lista = ::dias(QList<double>(dias, 1000.0));
        const QVariantList marcas = tablero::linea(lista).marcasInferiores;
        QList<int> leidas;
        for (const QVariant &m : marcas) {
            const int pos = int(m.value<MarcaInferior>().posicion);
            leidas << pos;
            // Cutting five characters removes the year and its dash, so "2025-03-07" becomes
            // "03-07". The expected text is read from the day at the mark's own position, which
            // ties label and place together.
            QCOMPARE(m.value<MarcaInferior>().texto, lista.at(pos).day().mid(5));
        }
        QCOMPARE(leidas, posiciones);
    }

    // Only a text of full date length, ten characters, is shortened; a shorter one is shown as it
    // came. A position outside the list gives an empty text instead of reading past its end.
    void theBottomLabelText_data() {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("texto");
        QTest::newRow("a full date") << "2025-03-07" << 0 << "03-07";
        QTest::newRow("a short text stays") << "03-07" << 0 << "03-07";
        QTest::newRow("nine characters stay") << "2025-3-07" << 0 << "2025-3-07";
        QTest::newRow("before the list") << "2025-03-07" << -1 << "";
        QTest::newRow("past the list") << "2025-03-07" << 1 << "";
    }
    void theBottomLabelText() {
        QFETCH(QString, dia);
        QFETCH(int, posicion);
        QFETCH(QString, texto);
        // With a single day in the list, 0 is the one valid position, so -1 and 1 test just
        // outside each end.
        const QList<DayAmount> lista{DayAmount::fromJson(QJsonObject{{"day", dia}, {"amount", 1}})};
        QCOMPARE(tablero::etiquetaInferior(lista, posicion), texto);
    }

    void theLinesPointsAndTheirTooltips() {
        // The day without sales stays as a point, so x remains the index of the day and the line
        // has no gap. The largest amount, 2500, puts the top at 2500 x 1.2 = 3000.
        const LineaDeVentas l = tablero::linea(dias({1000, 0, 2500}));
        const QVariantList puntos = l.puntos;
        QCOMPARE(puntos.size(), 3);
        QCOMPARE(puntos.at(2).value<PuntoDeVentas>().x, 2.0);
        QCOMPARE(puntos.at(2).value<PuntoDeVentas>().y, 2500.0);
        QCOMPARE(puntos.at(2).value<PuntoDeVentas>().dia, QStringLiteral("2025-03-03"));
        QCOMPARE(puntos.at(2).value<PuntoDeVentas>().etiqueta, QStringLiteral("03-03"));
        QCOMPARE(puntos.at(2).value<PuntoDeVentas>().monto, Money::format(2500));
        QCOMPARE(l.ultimo, 2);
        QCOMPARE(l.tope, 3000.0);
    }

    // Each bar is its value divided by the largest: 50 / 200 = 0.25. Negative values get no
    // length, and when no value is positive all bars are zero; dividing -300 by a largest of -100
    // would otherwise give a bar three times the full width.
    void aBarsShareOfTheLargest_data() {
        QTest::addColumn<QList<double>>("valores");
        QTest::addColumn<QList<double>>("fracciones");
        QTest::newRow("largest fills") << QList<double>{200, 50, 100} << QList<double>{1, 0.25, 0.5};
        QTest::newRow("a loss draws nothing") << QList<double>{-300, 100} << QList<double>{0, 1};
        QTest::newRow("all losses") << QList<double>{-300, -100} << QList<double>{0, 0};
        QTest::newRow("all zero") << QList<double>{0, 0} << QList<double>{0, 0};
    }
    void aBarsShareOfTheLargest() {
        QFETCH(QList<double>, valores);
        QFETCH(QList<double>, fracciones);
        QList<tablero::BarRow> filas;
        for (const double v : valores)
            filas.append({QStringLiteral("x"), v, {}});
        const QVariantList v = tablero::aVariantes(filas);
        QCOMPARE(v.size(), fracciones.size());
        for (qsizetype i = 0; i < v.size(); ++i) {
            QCOMPARE(v.at(i).value<BarraDelTablero>().fraccion, fracciones.at(i));
            // A negative value still shows its amount.
            QCOMPARE(v.at(i).value<BarraDelTablero>().valueText, Money::format(valores.at(i)));
        }
        // A value above the given maximum is held at the full width.
        QCOMPARE(tablero::fraccionDeBarra(150, 100), 1.0);
        // NaN compares false with every number, so an ordinary range check would let it through to
        // the drawing; it must come out as zero.
        QCOMPARE(tablero::fraccionDeBarra(std::nan(""), 100), 0.0);
    }

    // A null QJsonValue in a row means the report did not arrive. The expected lists also fix the
    // order: sales tiles, then expenses and profit, then the payables or the inventory value.
    void theTilesShown_data() {
        QTest::addColumn<QJsonObject>("ventas");
        QTest::addColumn<QJsonValue>("balance");
        QTest::addColumn<QJsonValue>("inventario");
        QTest::addColumn<QStringList>("etiquetas");

        const QStringList base{"Ventas", "Pedidos", "Ticket promedio"};
        QTest::newRow("only the sales summary") << ventasJson() << QJsonValue() << QJsonValue() << base;
        QTest::newRow("balance and valuation")
            << ventasJson() << QJsonValue(balanceJson()) << QJsonValue(inventarioJson({}))
            << base + QStringList{"Gastos", "Utilidad", "Valor de inventario"};
        // The number in these labels is the count of orders; the money goes in the tile's value.
        QTest::newRow("courtesies and unpaid")
            << ventasJson({{"cortesias", sinCobro(45000, 3)}, {"noPagado", sinCobro(12000, 1)}})
            << QJsonValue() << QJsonValue() << base + QStringList{"Cortesías (3)", "No pagaron (1)"};
        // Two courtesies worth nothing give no tile: the amount decides and not the count.
        QTest::newRow("courtesies counted but worth nothing")
            << ventasJson({{"cortesias", sinCobro(0, 2)}}) << QJsonValue() << QJsonValue() << base;
        // The three payables rows cover the plural, the singular and the wording used when no
        // account is overdue.
        QTest::newRow("payables, two overdue")
            << ventasJson() << QJsonValue(balanceJson({{"porPagar", porPagar(800000, 300000, 2)}}))
            << QJsonValue() << base + QStringList{"Gastos", "Utilidad", "Por pagar · 2 vencidas"};
        QTest::newRow("payables, one overdue")
            << ventasJson() << QJsonValue(balanceJson({{"porPagar", porPagar(800000, 300000, 1)}}))
            << QJsonValue() << base + QStringList{"Gastos", "Utilidad", "Por pagar · 1 vencida"};
        QTest::newRow("payables, none overdue")
            << ventasJson() << QJsonValue(balanceJson({{"porPagar", porPagar(800000, 0, 0)}})) << QJsonValue()
            << base + QStringList{"Gastos", "Utilidad", "Por pagar a proveedores"};
        QTest::newRow("nothing owed") << ventasJson() << QJsonValue(balanceJson()) << QJsonValue()
                                      << base + QStringList{"Gastos", "Utilidad"};
    }
    void theTilesShown() {
        QFETCH(QJsonObject, ventas);
        QFETCH(QJsonValue, balance);
        QFETCH(QJsonValue, inventario);
        QFETCH(QStringList, etiquetas);
        // The optional stays empty unless the row holds an object, so a missing report reaches
        // tiles() as absent and not as a report full of zeros.
        std::optional<ProfitAndLoss> b;
        if (balance.isObject()) b = ProfitAndLoss::fromJson(balance.toObject());
        std::optional<InventoryValuation> i;
        if (inventario.isObject()) i = InventoryValuation::fromJson(inventario.toObject());
        // The :: reaches the helper function, which the fetched list of the same name hides.
        QCOMPARE(::etiquetas(tablero::tiles(SalesSummary::fromJson(ventas), b, i)), etiquetas);
    }

    // A profit of exactly zero counts as "ok"; only a loss turns to "alerta". An empty colour
    // means the tile has no highlight.
    void theTilesValuesAndColours_data() {
        QTest::addColumn<QJsonObject>("balance");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("color");
        QTest::newRow("a profit") << balanceJson() << "utilidad" << Money::format(1500000) << "ok";
        QTest::newRow("breaking even")
            << balanceJson({{"netProfit", 0}}) << "utilidad" << Money::format(0) << "ok";
        QTest::newRow("a loss") << balanceJson({{"netProfit", -25000}}) << "utilidad" << Money::format(-25000)
                                << "alerta";
        QTest::newRow("expenses") << balanceJson() << "gastos" << Money::format(900000) << "";
        QTest::newRow("payables overdue") << balanceJson({{"porPagar", porPagar(800000, 300000, 2)}})
                                          << "porPagar" << Money::format(800000) << "alerta";
        // One account is marked overdue but its overdue amount is zero, and the tile stays plain:
        // its colour depends on the money.
        QTest::newRow("payables, overdue accounts but nothing overdue in money")
            << balanceJson({{"porPagar", porPagar(800000, 0, 1)}}) << "porPagar" << Money::format(800000)
            << "";
        // The 96 comes from the default sales summary and is written as a bare number, without
        // passing through Money::format.
        QTest::newRow("orders in plain digits") << balanceJson() << "pedidos"
                                                << "96"
                                                << "";
        QTest::newRow("unpaid") << balanceJson() << "noPagado" << Money::format(12000) << "alerta";
    }
    void theTilesValuesAndColours() {
        QFETCH(QJsonObject, balance);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, color);
        // An unpaid order is present in each row so that the "unpaid" case has its tile. The extra
        // tile does not disturb the other cases, because tiles are looked up by key and not by
        // position.
        const SalesSummary ventas = SalesSummary::fromJson(ventasJson({{"noPagado", sinCobro(12000, 1)}}));
        const QList<tablero::Tile> t = tablero::tiles(ventas, ProfitAndLoss::fromJson(balance), std::nullopt);
        const auto it =
            std::find_if(t.begin(), t.end(), [&](const tablero::Tile &x) { return x.clave == clave; });
        // Must come before the iterator is read, since the end iterator points at no tile. The
        // message names the key that was not found.
        QVERIFY2(it != t.end(), qPrintable(clave));
        QCOMPARE(it->value, valor);
        QCOMPARE(it->color, color);
    }

    void thePanelsShown_data() {
        QTest::addColumn<QJsonValue>("balance");
        QTest::addColumn<QJsonValue>("inventario");
        QTest::addColumn<QStringList>("titulos");
        // These five panels are expected in each row, even with no balance or valuation, and in
        // this order; the optional ones are added after them.
        const QStringList siempre{"Ventas por día", "Ventas por método de pago",
                                  "Peso de cada producto en la venta", "Top 5 productos por ingreso",
                                  "Gastos por categoría"};
        QTest::newRow("one branch") << QJsonValue(balanceJson())
                                    << QJsonValue(inventarioJson({sucursal("Centro", 750000)})) << siempre;
        // The two branch panels appear once there is more than one branch to compare; the case
        // above, with a single branch in both reports, shows neither.
        QTest::newRow("two branches")
            << QJsonValue(balanceJson(
                   {{"byBranch", QJsonArray{sucursalPyG("Centro", 900000), sucursalPyG("Norte", -100000)}}}))
            << QJsonValue(inventarioJson({sucursal("Centro", 500000), sucursal("Norte", 250000)}))
            << siempre + QStringList{"Inventario por sucursal", "Utilidad por sucursal"};
        QTest::newRow("debts to suppliers")
            << QJsonValue(balanceJson(
                   {{"porPagar",
                     porPagar(50000, 0, 0,
                              {QJsonObject{{"nombre", "Lácteos"}, {"saldo", 50000}, {"vencido", 0}}})}}))
            << QJsonValue() << siempre + QStringList{"Lo que se debe a proveedores"};
        QTest::newRow("nothing but the sales") << QJsonValue() << QJsonValue() << siempre;
    }
    void thePanelsShown() {
        QFETCH(QJsonValue, balance);
        QFETCH(QJsonValue, inventario);
        QFETCH(QStringList, titulos);
        std::optional<ProfitAndLoss> b;
        if (balance.isObject()) b = ProfitAndLoss::fromJson(balance.toObject());
        std::optional<InventoryValuation> i;
        if (inventario.isObject()) i = InventoryValuation::fromJson(inventario.toObject());
        const auto p =
            tablero::paneles(SalesSummary::fromJson(ventasJson()), productos({producto("Bandeja", 1000)}),
                             ExpensesSummary::fromJson(gastosJson({})), b, i);
        QCOMPARE(::titulos(p), titulos);
    }

    // Each list is longer than its panel allows or holds a row that must be dropped, so this one
    // call checks limits, filters and secondary texts together.
    void whatEachPanelHolds() {
        QJsonArray siete;
        for (int n = 1; n <= 7; ++n)
            siete.append(QJsonObject{{"categoryId", QString::number(n)},
                                     {"categoryName", QStringLiteral("Cat %1").arg(n)},
                                     {"amount", 1000 * n}});
        QJsonArray proveedores;
        // Only the second supplier has something overdue, so the first bar must have no secondary
        // text and the second must show its 5,000. The balances add up to 10,000 x 36 = 360,000,
        // the total passed below.
        for (int n = 1; n <= 8; ++n)
            proveedores.append(QJsonObject{{"supplierId", QString::number(n)},
                                           {"nombre", QStringLiteral("Prov %1").arg(n)},
                                           {"cuentas", 1},
                                           {"saldo", 10000 * n},
                                           {"vencido", n == 2 ? 5000 : 0}});
        // "Gratis" has the most units but no revenue, and it stands in the middle: once dropped,
        // "Jugo" must become the second bar, and the pie must have two slices.
        QJsonArray vendidos{producto("Bandeja", 90000, 3), producto("Gratis", 0, 9),
                            producto("Jugo", 12000, 4)};
        // The list is kept in a variable because the pointers returned by panel() below point into
        // it.
        const auto p = tablero::paneles(
            SalesSummary::fromJson(ventasJson()), productos(vendidos),
            ExpensesSummary::fromJson(gastosJson(siete)),
            ProfitAndLoss::fromJson(balanceJson({{"porPagar", porPagar(360000, 5000, 1, proveedores)}})),
            std::nullopt);

        const tablero::Panel *top = panel(p, "Top 5 productos por ingreso");
        QVERIFY(top);
        QCOMPARE(top->color, QStringLiteral("serie"));
        QCOMPARE(top->barras.size(), 2);
        QCOMPARE(top->barras.at(1).label, QStringLiteral("Jugo"));
        QCOMPARE(top->barras.at(1).secondary, QStringLiteral("4 und"));

        const tablero::Panel *categorias = panel(p, "Gastos por categoría");
        QVERIFY(categorias);
        QCOMPARE(categorias->color, QStringLiteral("egresos"));
        QCOMPARE(categorias->barras.size(), 6);
        // The seventh category has the largest amount and is still the one left out, so the panel
        // takes the first six in the order received and does not sort them.
        QCOMPARE(categorias->barras.last().label, QStringLiteral("Cat 6"));

        const tablero::Panel *deudas = panel(p, "Lo que se debe a proveedores");
        QVERIFY(deudas);
        QCOMPARE(deudas->color, QStringLiteral("egresos"));
        QCOMPARE(deudas->barras.size(), 6);
        QCOMPARE(deudas->barras.at(0).secondary, QString());
        QCOMPARE(deudas->barras.at(1).secondary, QStringLiteral("vencido ") + Money::format(5000));
        QCOMPARE(deudas->barras.at(1).value, 20000.0);

        const tablero::Panel *peso = panel(p, "Peso de cada producto en la venta");
        QVERIFY(peso);
        QCOMPARE(peso->porciones.size(), 2);
        QCOMPARE(peso->vacio, false);
    }

    // An empty panel keeps its place and only raises its flag. The last column lists the titles of
    // those panels in display order.
    void emptyPanels_data() {
        QTest::addColumn<QJsonObject>("ventas");
        QTest::addColumn<QJsonArray>("productos");
        QTest::addColumn<bool>("conGastos");
        QTest::addColumn<QStringList>("vacios");
        QTest::newRow("everything there")
            << ventasJson() << QJsonArray{producto("Bandeja", 1000)} << true << QStringList{};
        QTest::newRow("no days, no methods")
            << ventasJson({{"byDay", QJsonArray{}}, {"byPaymentMethod", QJsonArray{}}})
            << QJsonArray{producto("Bandeja", 1000)} << true
            << QStringList{"Ventas por día", "Ventas por método de pago"};
        // There is a product in the list, yet both product panels are empty, because the flag is
        // judged after rows without revenue are dropped.
        QTest::newRow("products without revenue")
            << ventasJson() << QJsonArray{producto("Gratis", 0)} << true
            << QStringList{"Peso de cada producto en la venta", "Top 5 productos por ingreso"};
        // Without the expenses report its panel is still shown, marked empty, unlike the branch
        // and supplier panels, which then do not appear.
        QTest::newRow("no expenses summary") << ventasJson() << QJsonArray{producto("Bandeja", 1000)} << false
                                             << QStringList{"Gastos por categoría"};
    }
    void emptyPanels() {
        QFETCH(QJsonObject, ventas);
        QFETCH(QJsonArray, productos);
        QFETCH(bool, conGastos);
        QFETCH(QStringList, vacios);
        std::optional<ExpensesSummary> g;
        if (conGastos)
            g = ExpensesSummary::fromJson(gastosJson(
                {QJsonObject{{"categoryId", "1"}, {"categoryName", "Insumos"}, {"amount", 5000}}}));
        // The :: is needed because the fetched array hides the helper that turns it into records.
        // Balance and valuation are left out so only the five fixed panels take part.
        const auto p = tablero::paneles(SalesSummary::fromJson(ventas), ::productos(productos), g,
                                        std::nullopt, std::nullopt);
        QStringList leidos;
        for (const auto &x : p)
            if (x.vacio) leidos << x.titulo;
        // Comparing the full list also proves that no other panel was marked empty.
        QCOMPARE(leidos, vacios);
    }

    // A pie whose figures add up to nothing has rows but no share to draw: the tab says so.
    void aPieSummingToZeroHasNoTotal() {
        // One zero is a number and the other is text, and both must be read as zero. Unlike
        // products, payment rows worth nothing are kept, so the panel has two slices and is not
        // flagged empty; only the total of 0 shows there is nothing to draw.
        const SalesSummary ventas = SalesSummary::fromJson(
            ventasJson({{"byPaymentMethod", QJsonArray{QJsonObject{{"method", "CASH"}, {"amount", 0}},
                                                       QJsonObject{{"method", "CARD"}, {"amount", "0"}}}}}));
        const auto p = tablero::paneles(ventas, {}, std::nullopt, std::nullopt, std::nullopt);
        const tablero::Panel *pago = panel(p, "Ventas por método de pago");
        QVERIFY(pago);
        QCOMPARE(pago->vacio, false);
        QCOMPARE(pago->porciones.size(), 2);
        QCOMPARE(tablero::totalDe(pago->porciones), 0.0);
    }
};

// The .moc file included after this holds the meta-object code for the class. It is needed because
// a class with Q_OBJECT is declared in a .cpp and not in a header; without it the program would
// not link.
FOG_QTEST_MAIN(TestDashboardTab)
#include "tst_dashboard_tab.moc"

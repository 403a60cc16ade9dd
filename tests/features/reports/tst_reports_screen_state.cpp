// The reports page's texts, colours and sums, without a window: the period, the drawer differences,
// the orders without income, the payables card, the expense ledger's cells and its totals row over a
// year of rows, and the movements by day with their "+" and "−" sums and row signs.
#include "core/json_numeros.h"
#include "core/money.h"
#include "features/reports/report_models.h"
#include "features/reports/reports_screen_state.h"
#include "support/grupo_de_pruebas.h"

#include <QSignalSpy>
#include <QTest>
#include <ctime>

namespace {
// The true minus sign U+2212, not the ASCII hyphen. QCOMPARE on strings is exact, so an expected
// text typed with "-" would fail against it.
const QString kMenos = QStringLiteral("\u2212");

// The result is in the process's local zone, so what instant it means depends on the zone set in
// initTestCase. The hour defaults to noon, away from either midnight.
QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Fills only the fields the caller left empty, so a test states just what it is about. The default
// creation date is one day after the expense date, which makes the first two ledger columns differ
// and a swap between them visible. An empty category, description or author cannot be tested
// through here, because it would be replaced.
ExpenseLedgerEntry gasto(ExpenseLedgerEntry::Campos c) {
    if (!c.expenseDate.isValid()) c.expenseDate = local(2025, 3, 7, 9);
    if (!c.createdAt.isValid()) c.createdAt = local(2025, 3, 8, 10);
    if (c.categoryName.isEmpty()) c.categoryName = QStringLiteral("Insumos");
    if (c.description.isEmpty()) c.description = QStringLiteral("Compra");
    if (c.createdByName.isEmpty()) c.createdByName = QStringLiteral("Gerente");
    return ExpenseLedgerEntry(std::move(c));
}

// The ingredient and the unit are fixed, and the expected texts with "Queso" and "kg" rely on
// them. Category and reason are optional: leaving them out gives nullopt, which is not the same
// input as a present but empty string.
InventoryMovementEntry movimiento(const QDateTime &cuando, const QString &tipo, double cantidad, double valor,
                                  std::optional<QString> categoria = std::nullopt,
                                  std::optional<QString> motivo = std::nullopt) {
    InventoryMovementEntry::Campos c;
    c.createdAt = cuando;
    c.ingredientName = QStringLiteral("Queso");
    c.categoryName = std::move(categoria);
    c.type = tipo;
    c.quantity = cantidad;
    c.unit = QStringLiteral("kg");
    c.value = valor;
    c.reason = std::move(motivo);
    return InventoryMovementEntry(std::move(c));
}
} // namespace

// QTest runs the private slots in order of declaration. A slot X with a sibling X_data runs once
// per row of that table, and QFETCH takes each column by name, so the column's name and type must
// match the variable's exactly. Expected values are written as the literal text the page shows, so
// a change of wording, separator or rounding in the reports code shows up here. Money's formatting
// settings are shared by the whole process, which is why every test starts and ends by resetting
// them.
class TestReportsScreenState : public QObject {
    Q_OBJECT

private slots:
    // Runs before any data table is built, so every local date in them falls in the same zone
    // wherever the tests run. Bogotá is UTC−5 with no daylight saving. tzset makes the C library
    // read the variable again; setting TZ alone may leave an already loaded zone in place.
    void initTestCase() {
        qputenv("TZ", "America/Bogota");
        tzset();
    }
    // Some tests switch to two decimals. Without the reset, expectations such as "$18.000" would
    // depend on which test ran before. QTest calls this pair around each data row, and cleanup
    // runs also after a failed check.
    void init() { Money::restablecer(); }
    void cleanup() { Money::restablecer(); }

    void periodo_data() {
        QTest::addColumn<QDateTime>("desde");
        QTest::addColumn<QDateTime>("hasta");
        QTest::addColumn<QString>("texto");
        // The hours, here 00:00 and 21:45, leave no trace in the text.
        QTest::newRow("dos semanas") << local(2025, 3, 1, 0) << local(2025, 3, 14, 21, 45)
                                     << "2025-03-01 a 2025-03-14";
        // Both ends are written even when they are the same day; the text does not shrink to one
        // date.
        QTest::newRow("un día") << local(2025, 11, 9, 0) << local(2025, 11, 9, 0)
                                << "2025-11-09 a 2025-11-09";
        // The year is written as it is, never padded.
        QTest::newRow("año corto") << local(987, 1, 5) << local(987, 12, 31) << "987-01-05 a 987-12-31";
        // The local calendar day, not the UTC one: 23:30 in Bogotá is already the next day in UTC.
        QTest::newRow("noche") << local(2025, 3, 1, 23, 30)
                               << QDateTime(QDate(2025, 3, 3), QTime(4, 0), Qt::UTC)
                               << "2025-03-01 a 2025-03-02";
    }
    // In the last row the end comes in UTC: 04:00 on 3 March is 23:00 on 2 March in Bogotá, hence
    // "2025-03-02". Its start, 23:30 on 1 March, would be 2 March if read in UTC.
    void periodo() {
        QFETCH(QDateTime, desde);
        QFETCH(QDateTime, hasta);
        QFETCH(QString, texto);
        QCOMPARE(reportes::periodo(desde, hasta), texto);
    }

    // The tone looks at the size of the difference, not its sign: a shortage and a surplus both
    // alert.
    void diferenciaDeCaja_data() {
        QTest::addColumn<double>("diferencia");
        QTest::addColumn<QString>("tono");
        QTest::newRow("cuadra") << 0.0 << "ok";
        QTest::newRow("-0.004") << -0.004 << "ok";
        // Anything under one hundredth counts as balanced, which absorbs the residue of adding
        // doubles.
        QTest::newRow("0.0099") << 0.0099 << "ok";
        // The limit itself already alerts, on both sides of zero.
        QTest::newRow("0.01") << 0.01 << "alerta";
        QTest::newRow("-0.01") << -0.01 << "alerta";
        QTest::newRow("faltan 5.000") << -5000.0 << "alerta";
        QTest::newRow("sobran 200") << 200.0 << "alerta";
    }
    void diferenciaDeCaja() {
        QFETCH(double, diferencia);
        QFETCH(QString, tono);
        QCOMPARE(reportes::tonoDeDiferencia(diferencia), tono);
    }

    void sinCobro_data() {
        QTest::addColumn<double>("montoCortesia");
        QTest::addColumn<int>("pedidosCortesia");
        QTest::addColumn<double>("montoNoPagado");
        QTest::addColumn<int>("pedidosNoPagado");
        // "" where the row is absent; else "subtitle | amount".
        QTest::addColumn<QString>("cortesia");
        QTest::addColumn<QString>("noPagado");
        QTest::newRow("nada") << 0.0 << 0 << 0.0 << 0 << ""
                              << "";
        // The amount decides whether a row exists, not the number of orders: −100 with 2 orders
        // gives no row.
        QTest::newRow("negativos no cuentan") << -100.0 << 2 << -1.0 << 1 << ""
                                              << "";
        // One order takes the singular "pedido"; the rows with 2 and 4 take "pedidos".
        QTest::newRow("una cortesía") << 18000.0 << 1 << 0.0 << 0 << "1 pedido | $18.000"
                                      << "";
        // Three courtesy orders worth 0 leave the courtesy row out, while the unpaid one appears
        // by itself: the two parts are decided separately.
        QTest::newRow("solo no pagaron") << 0.0 << 3 << 42000.0 << 2 << ""
                                         << "2 pedidos | $42.000";
        QTest::newRow("ambas") << 5000.0 << 4 << 7000.0 << 1 << "4 pedidos | $5.000"
                               << "1 pedido | $7.000";
    }
    void sinCobro() {
        QFETCH(double, montoCortesia);
        QFETCH(int, pedidosCortesia);
        QFETCH(double, montoNoPagado);
        QFETCH(int, pedidosNoPagado);
        QFETCH(QString, cortesia);
        QFETCH(QString, noPagado);
        // Both arguments have the same type, so the compiler would not notice a swap: courtesies
        // go first, unpaid orders second.
        const TarjetaSinCobro m = reportes::sinCobro(SinCobro(montoCortesia, pedidosCortesia),
                                                     SinCobro(montoNoPagado, pedidosNoPagado));
        // Folds a part into one string to compare it in one step. When hay is false the other
        // texts are not looked at, so an absent row may carry anything in them.
        const auto fila = [](const ParteSinCobro &f) {
            if (!f.hay) return QString();
            return f.subtitulo + " | " + f.monto;
        };
        QCOMPARE(fila(m.cortesia), cortesia);
        QCOMPARE(fila(m.noPagado), noPagado);
        // No row means no card at all.
        QCOMPARE(m.vacia(), cortesia.isEmpty() && noPagado.isEmpty());
    }

    void porPagar_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("vencido");
        QTest::addColumn<int>("cuentas");
        QTest::addColumn<int>("proveedores");
        QTest::addColumn<QString>("tono");
        QTest::addColumn<QString>("textoTotal");
        QTest::addColumn<QString>("textoCuentas");
        QTest::addColumn<bool>("enAlerta");
        // With nothing owed the total reads "Nada" instead of "$0", and the line of accounts is
        // empty.
        QTest::newRow("nada") << 0.0 << 0.0 << 0 << 0 << "ok"
                              << "Nada"
                              << "" << false;
        // The suppliers show whenever they come, also with nothing owed in total.
        QTest::newRow("nada con proveedores") << 0.0 << 0.0 << 0 << 2 << "ok"
                                              << "Nada"
                                              << "" << false;
        // Money owed but not yet due is a warning; it becomes an alert only when part of it is
        // overdue, as in the next row.
        QTest::newRow("una cuenta") << 150000.0 << 0.0 << 1 << 1 << "aviso"
                                    << "$150.000"
                                    << "1 cuenta" << false;
        // The overdue amount joins the accounts line and turns on its alert flag. The 8 suppliers
        // here also exercise the cut to six.
        QTest::newRow("vencido") << 400000.0 << 90000.0 << 3 << 8 << "alerta"
                                 << "$400.000"
                                 << "3 cuentas · vencido $90.000" << true;
    }
    void porPagar() {
        QFETCH(double, total);
        QFETCH(double, vencido);
        QFETCH(int, cuentas);
        QFETCH(int, proveedores);
        QFETCH(QString, tono);
        QFETCH(QString, textoTotal);
        QFETCH(QString, textoCuentas);
        QFETCH(bool, enAlerta);
        // The values follow the order of the struct's members, so reordering them there would
        // change what these mean. The fourth is 1 just when something is overdue, and the supplier
        // list starts empty for the loop to fill.
        ResumenPorPagar::Campos c{total, vencido, cuentas, vencido > 0 ? 1 : 0, {}};
        // Supplier i is owed 1000 × (i + 1), and only the first has something overdue. With 8
        // suppliers that adds up to 36.000, while the card must show $400.000: its total comes
        // from the summary and is not added up from this list.
        for (int i = 0; i < proveedores; ++i)
            c.porProveedor << DeudaConProveedor(QStringLiteral("Proveedor %1").arg(i), 1000.0 * (i + 1),
                                                i == 0 ? 500.0 : 0.0);
        const TarjetaPorPagar m = reportes::porPagar(ResumenPorPagar(c));
        QCOMPARE(m.tono, tono);
        QCOMPARE(m.total, textoTotal);
        QCOMPARE(m.cuentas, textoCuentas);
        QCOMPARE(m.cuentasEnAlerta, enAlerta);
        const QList<ProveedorPorPagar> &filas = m.proveedores;
        // At most six suppliers are listed: 8 give 6, and 2 give 2.
        QCOMPARE(filas.size(), std::min(proveedores, 6));
        // first() must not be called on an empty list, which is what the row without suppliers
        // gives.
        if (!filas.isEmpty()) {
            const ProveedorPorPagar &primero = filas.first();
            QCOMPARE(primero.nombre, QStringLiteral("Proveedor 0"));
            QCOMPARE(primero.vencido, QStringLiteral("vencido $500"));
            QCOMPARE(primero.saldo, QStringLiteral("$1.000"));
        }
        // A supplier with nothing overdue gets an empty text, not "vencido $0".
        if (filas.size() > 1) QCOMPARE(filas.at(1).vencido, QString());
    }

    // Stock quantities keep at least one decimal and lose none of those they have: 3 gives "3.0"
    // and 1250.75 stays whole.
    void existencias_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << 3.0 << "3.0";
        QTest::newRow("cero") << 0.0 << "0.0";
        QTest::newRow("medio") << 2.5 << "2.5";
        QTest::newRow("décimo") << 0.1 << "0.1";
        QTest::newRow("negativo") << -4.0 << "-4.0";
        // The decimal mark is a point and thousands are not separated, unlike the money texts,
        // where the point separates thousands.
        QTest::newRow("gramos") << 1250.75 << "1250.75";
    }
    void existencias() {
        QFETCH(double, cantidad);
        QFETCH(QString, texto);
        QCOMPARE(decimalCorto(cantidad), texto);
    }

    // Each expected list holds the 15 cells in column order. The dates, "Insumos", "Compra" and
    // "Gerente" come from the defaults in gasto() where the entry does not set them.
    void celdasDelLibro_data() {
        QTest::addColumn<ExpenseLedgerEntry>("entrada");
        QTest::addColumn<QStringList>("celdas");
        ExpenseLedgerEntry::Campos credito;
        credito.receiptNumber = QStringLiteral("R-17");
        credito.supplierName = QStringLiteral("Lácteos del Valle");
        credito.invoiceNumber = QStringLiteral("FV-2201");
        credito.paymentMethod = QStringLiteral("TRANSFER");
        credito.description = QStringLiteral("Queso campesino");
        credito.subtotal = 100000;
        credito.taxes = 19000;
        credito.total = 119000;
        // Credit wins over the payment method: the entry says TRANSFER, yet its cell reads "A
        // crédito". With a balance of exactly 0 the last cell is blank.
        credito.aCredito = true;
        credito.saldo = 0;
        credito.cashSessionLabel = QStringLiteral("Caja 3");
        QTest::newRow("a crédito, ya pagado")
            << gasto(credito)
            << QStringList{
                   "2025-03-07", "2025-03-08",      "R-17",     "Insumos", "Lácteos del Valle", "FV-2201",
                   "A crédito",  "Queso campesino", "$100.000", "$19.000", "$119.000",          "Gerente",
                   "No",         "Caja 3",          ""};
        // Subtotal and taxes are not set, and their cells are blank rather than "$0": an unknown
        // amount is kept apart from a zero one.
        ExpenseLedgerEntry::Campos contado;
        contado.paymentMethod = QStringLiteral("CASH");
        contado.total = 32000;
        contado.paidFromCash = true;
        contado.saldo = 0.4; // under the peso it shows as 0 but is still owed
        QTest::newRow("de caja, sin subtotal")
            << gasto(contado)
            << QStringList{"2025-03-07", "2025-03-08", "",        "Insumos", "",   "", "Efectivo", "Compra",
                           "",           "",           "$32.000", "Gerente", "Sí", "", "$0"};
        // A credit purchase needs no payment method to get its "A crédito" text, and its whole
        // balance shows in the last cell.
        ExpenseLedgerEntry::Campos sinForma;
        sinForma.total = 5000;
        sinForma.aCredito = true;
        sinForma.saldo = 5000;
        QTest::newRow("a crédito, se debe")
            << gasto(sinForma)
            << QStringList{"2025-03-07", "2025-03-08", "",       "Insumos", "",   "", "A crédito", "Compra",
                           "",           "",           "$5.000", "Gerente", "No", "", "$5.000"};
        // An unrecognised payment method reads "Otro"; the raw code does not reach the page.
        ExpenseLedgerEntry::Campos otra;
        otra.total = 1;
        otra.paymentMethod = QStringLiteral("BITCOIN");
        QTest::newRow("forma desconocida")
            << gasto(otra)
            << QStringList{"2025-03-07", "2025-03-08", "",   "Insumos", "",   "", "Otro", "Compra",
                           "",           "",           "$1", "Gerente", "No", "", ""};
    }
    void celdasDelLibro() {
        QFETCH(ExpenseLedgerEntry, entrada);
        QFETCH(QStringList, celdas);
        QStringList hechas;
        // The loop runs to the code's own column count, so a column added or removed there fails
        // against the 15 expected cells.
        for (int c = 0; c < reportes::kColumnasDelLibro; ++c)
            hechas << reportes::celdaDelLibro(entrada, c);
        QCOMPARE(hechas, celdas);
    }

    void encabezadosDelLibro() {
        QStringList hechos;
        QList<int> numericas;
        for (int c = 0; c < reportes::kColumnasDelLibro; ++c) {
            hechos << reportes::encabezadoDelLibro(c);
            // Numeric columns are not contiguous: three amounts at 8 to 10 and the balance at 14.
            // The totals tests below use these same indexes.
            if (reportes::columnaNumerica(c)) numericas << c;
        }
        QCOMPARE(hechos,
                 (QStringList{"Fecha Gasto", "Fecha Creación", "N° Recibo", "Tipo de gasto", "Proveedor",
                              "N° Factura", "Forma de Pago", "Concepto del gasto", "Subtotal", "Impuestos",
                              "Total", "Responsable", "Sale de caja", "Caja", "Se debe"}));
        QCOMPARE(numericas, (QList<int>{8, 9, 10, 14}));
    }

    // A year of rows whose amounts each round up at the cent: the totals row is the sum of what the
    // rows show, not of the amounts as they came (which would be 365 half cents short of it).
    void totalesDeUnAnoSinDeriva() {
        // Must come before any sum or format, since the number of decimals decides how each amount
        // is rounded and what the minor unit is.
        Money::setDecimales(2);
        QList<ExpenseLedgerEntry> gastos;
        // The expected sum is kept in whole cents, so the test itself cannot drift.
        qint64 centavos = 0;
        for (int d = 0; d < 365; ++d) {
            ExpenseLedgerEntry::Campos c;
            c.expenseDate = local(2025, 1, 1).addDays(d);
            // Eighths are exact in binary, so the half cent is a real tie and not an
            // approximation: 1000.125 goes up to 1000,13.
            c.total = 1000.125 + d; // exactly representable: each row shows ...,13
            // Odd days only: 182 of the 365 rows have a subtotal, the rest have none.
            c.subtotal = d % 2 ? std::optional<double>(840.125) : std::nullopt;
            c.taxes = 0.005; // shows 0,01 on every row (half up on the stored value)
            // Days 0, 5, … 360 owe 10.125, which makes 73 rows.
            c.saldo = d % 5 ? 0.0 : 10.125;
            gastos << gasto(c);
            // What the row shows, in cents: day 0 adds 100013 and day 364 adds 136413.
            centavos += (1000 + d) * 100 + 13;
        }
        const reportes::TotalesDelLibro t = reportes::totalesDelLibro(gastos);
        // Compared as an integer, before any formatting can hide a difference of a cent.
        QCOMPARE(t.total, centavos);
        QCOMPARE(reportes::celdaDeTotales(t, 10), Money::format(centavos / 100.0));
        QCOMPARE(reportes::celdaDeTotales(t, 8),
                 QStringLiteral("$152.903,66")); // 182 × 840,13; absent ones count 0
        QCOMPARE(reportes::celdaDeTotales(t, 14), QStringLiteral("$739,49")); // 73 × 10,13
        // The first column carries the label; the other text columns checked below stay blank.
        QCOMPARE(reportes::celdaDeTotales(t, 0), QStringLiteral("Total"));
        for (int c : {1, 2, 6, 7, 11, 12, 13})
            QCOMPARE(reportes::celdaDeTotales(t, c), QString());

        // The table model ends with that row, in bold, after the 365 rows.
        LibroDeGastos libro;
        libro.poner(gastos);
        // 365 entries plus the totals row, which therefore sits at index 365.
        QCOMPARE(libro.rowCount(), 366);
        QCOMPARE(libro.columnCount(), 15);
        QCOMPARE(libro.texto(365, 10), reportes::celdaDeTotales(t, 10));
        // The last entry keeps its place just before the totals: 1000.125 + 364 = 1364.125, shown
        // as 1.364,13.
        QCOMPARE(libro.texto(364, 10), QStringLiteral("$1.364,13"));
        // Roles are looked up by the names the view uses, so their numbers may change freely. A
        // name that is not in the table makes key() return 0, which is Qt::DisplayRole, and the
        // checks would then read another value.
        const QHash<int, QByteArray> roles = libro.roleNames();
        QCOMPARE(libro.data(libro.index(365, 0), roles.key("negrita")).toBool(), true);
        QCOMPARE(libro.data(libro.index(0, 0), roles.key("negrita")).toBool(), false);
        QCOMPARE(libro.data(libro.index(0, 9), roles.key("numerica")).toBool(), true);
    }

    // The sums are written also when they are zero; an empty ledger has no totals row at all.
    void totalesEnCero() {
        // Only the total is given, and it is 0. In its own row the absent subtotal would be blank,
        // but in the totals row absent amounts count as zero and are written.
        ExpenseLedgerEntry::Campos c;
        c.total = 0;
        const reportes::TotalesDelLibro t = reportes::totalesDelLibro({gasto(c)});
        for (int col : {8, 9, 10, 14})
            QCOMPARE(reportes::celdaDeTotales(t, col), QStringLiteral("$0"));
        LibroDeGastos libro;
        libro.poner({});
        QCOMPARE(libro.rowCount(), 0);
    }

    // The type alone sets the tone: ENTRADA is ok, SALIDA alerts and the others warn. The sign is
    // printed apart from the number, which is shown without its own sign and with two decimals:
    // −0.25 becomes "−0.25 kg" with the true minus.
    void filaDeMovimiento_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("tono");
        QTest::addColumn<QString>("textoCantidad");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("entrada") << "ENTRADA" << 12.5 << "ok"
                                 << "+12.50 kg"
                                 << "Entrada";
        QTest::newRow("salida") << "SALIDA" << -0.25 << "alerta" << kMenos + "0.25 kg"
                                << "Salida por venta";
        QTest::newRow("merma") << "MERMA" << -1.0 << "aviso" << kMenos + "1.00 kg"
                               << "Merma";
        // AJUSTE is the type whose printed sign follows the quantity: −2 gives "−2.00" and 3 gives
        // "+3.00".
        QTest::newRow("ajuste negativo") << "AJUSTE" << -2.0 << "aviso" << kMenos + "2.00 kg"
                                         << "Ajuste";
        QTest::newRow("ajuste positivo") << "AJUSTE" << 3.0 << "aviso"
                                         << "+3.00 kg"
                                         << "Ajuste";
        // Zero falls on the positive side.
        QTest::newRow("ajuste cero") << "AJUSTE" << 0.0 << "aviso"
                                     << "+0.00 kg"
                                     << "Ajuste";
        // Production adds nothing here whatever its sign.
        QTest::newRow("producción") << "PRODUCCION" << 4.0 << "aviso" << kMenos + "4.00 kg"
                                    << "Producción";
        // An unknown type shows its own code as the label and takes the minus sign, even with a
        // positive quantity.
        QTest::newRow("desconocido") << "TRASLADO" << 1.0 << "aviso" << kMenos + "1.00 kg"
                                     << "TRASLADO";
    }
    void filaDeMovimiento() {
        QFETCH(QString, tipo);
        QFETCH(double, cantidad);
        QFETCH(QString, tono);
        QFETCH(QString, textoCantidad);
        QFETCH(QString, etiqueta);
        // 9:05 checks that the hour is padded to two digits. Category and reason are both present
        // here, so the subtitle has its four parts.
        const RenglonDeReporte f =
            reportes::filaDeMovimiento(movimiento(local(2025, 3, 7, 9, 5), tipo, cantidad, 4500,
                                                  QStringLiteral("Lácteos"), QStringLiteral("Conteo")));
        QCOMPARE(f.tono, tono);
        QCOMPARE(f.cantidad, textoCantidad);
        QCOMPARE(f.titulo, QStringLiteral("Queso"));
        QCOMPARE(f.subtitulo, "09:05 · " + etiqueta + " · Lácteos · Conteo");
        QCOMPARE(f.valor, QStringLiteral("$4.500"));
    }

    // Absent parts take their " · " with them, so no separator is left hanging.
    void subtituloSinCategoriaNiMotivo() {
        QCOMPARE(reportes::filaDeMovimiento(movimiento(local(2025, 3, 7, 23, 59), "ENTRADA", 1, 1)).subtitulo,
                 QStringLiteral("23:59 · Entrada"));
        // Here the category is nullopt and the reason is present but a null string; both are left
        // out of the subtitle.
        QCOMPARE(
            reportes::filaDeMovimiento(movimiento(local(2025, 3, 7, 0, 1), "ENTRADA", 1, 1, {}, QString()))
                .subtitulo,
            QStringLiteral("00:01 · Entrada"));
    }

    // Latest day first, the server's order within a day, each movement in the sum its sign says, the
    // sums in minor units (a thousand movements of 0,10 make exactly 100,00).
    void movimientosPorDia() {
        // With two decimals the minor unit is the cent, so a value of 1200 adds 120000 to its day.
        Money::setDecimales(2);
        QList<InventoryMovementEntry> lista;
        // The numbers at the ends of the lines are positions in this list, which the indices below
        // refer to. The days are mixed on purpose, so grouping cannot rely on neighbours.
        lista << movimiento(local(2025, 3, 6, 10), "ENTRADA", 5, 10000)   // 0
              << movimiento(local(2025, 3, 7, 8), "MERMA", -1, 1500)      // 1
              << movimiento(local(2025, 3, 6, 23, 30), "AJUSTE", -2, 800) // 2
              << movimiento(local(2025, 3, 7, 9), "AJUSTE", 3, 1200)      // 3
              << movimiento(local(2025, 3, 7, 7), "PRODUCCION", 4, 2000); // 4
        // 0.1 has no exact binary form, and adding it a thousand times as a double misses 100.
        // Turned into 10 cents first, each one adds exactly, up to 10000.
        for (int i = 0; i < 1000; ++i)
            lista << movimiento(local(2025, 3, 5, 11), "SALIDA", -0.1, 0.1); // 5..1004
        // The second argument is the present moment. It is passed in so that "Hoy" and "Ayer" do
        // not depend on the machine's clock.
        const QList<reportes::DiaDeMovimientos> dias =
            reportes::movimientosPorDia(lista, local(2025, 3, 7, 20));
        QCOMPARE(dias.size(), 3);
        QCOMPARE(dias.at(0).clave, QStringLiteral("2025-03-07"));
        QCOMPARE(dias.at(0).etiqueta, QStringLiteral("Hoy · 7 mar 2025"));
        // Their hours are 8, 9 and 7: the list's order stands and the day is not sorted by time.
        QCOMPARE(dias.at(0).indices, (QList<qsizetype>{1, 3, 4}));
        // Just the positive adjustment, 1200.
        QCOMPARE(dias.at(0).entradas, 120000);
        // The waste and the production, 1500 + 2000 = 3500. The sum is kept positive; the minus is
        // added when the heading is written.
        QCOMPARE(dias.at(0).salidas, 350000);
        QCOMPARE(dias.at(1).clave, QStringLiteral("2025-03-06"));
        QCOMPARE(dias.at(1).etiqueta, QStringLiteral("Ayer · 6 mar 2025"));
        // The entry goes to one sum and the negative adjustment to the other, yet both stay in the
        // same day's rows.
        QCOMPARE(dias.at(1).indices, (QList<qsizetype>{0, 2}));
        QCOMPARE(dias.at(2).indices.size(), 1000);
        QCOMPARE(dias.at(2).salidas, 10000);
        QCOMPARE(dias.at(2).entradas, 0);

        const RenglonDeReporte hoy = reportes::encabezadoDeDia(dias.at(0));
        QCOMPARE(hoy.entradas, QStringLiteral("+$1.200,00"));
        QCOMPARE(hoy.salidas, kMenos + QStringLiteral("$3.500,00"));
        QCOMPARE(reportes::encabezadoDeDia(dias.at(2)).salidas, kMenos + QStringLiteral("$100,00"));
        // A day with no entries still writes its sum, with the plus sign.
        QCOMPARE(reportes::encabezadoDeDia(dias.at(2)).entradas, QStringLiteral("+$0,00"));
    }

    // The rows of a long run are made when asked for, and a second list over the same data leaves the
    // model (and the view's scroll) alone.
    void filasPerezosas() {
        FilasDeReporte filas;
        // Connected before the first poner, so that the initial reset is counted too.
        QSignalSpy reinicios(&filas, &QAbstractItemModel::modelReset);
        int hechas = 0;
        const QList<int> datos(20000, 7);
        // Each call builds an equal heading, the same size and pointer, and a new lambda.
        // Functions cannot be compared, so the model has to recognise the run by its data pointer
        // and size. The maker holds a reference to hechas, which must therefore live as long as
        // the model may ask for rows.
        const auto poner = [&] {
            RenglonDeReporte cabeza;
            cabeza.tipo = QStringLiteral("titulo");
            filas.poner({FilasDeReporte::fijas({cabeza}),
                         FilasDeReporte::largo(datos.size(), datos.constData(), [&hechas](qsizetype i) {
                             ++hechas;
                             RenglonDeReporte r;
                             r.tipo = QStringLiteral("fila");
                             r.titulo = QString::number(i);
                             return r;
                         })});
        };
        poner();
        QCOMPARE(filas.rowCount(), 20001);
        // Counting the rows makes none of them.
        QCOMPARE(hechas, 0);
        QCOMPARE(filas.fila(0).tipo, QStringLiteral("titulo"));
        // The heading takes row 0, so model row 20000 is item 19999 of the run.
        QCOMPARE(filas.fila(20000).titulo, QStringLiteral("19999"));
        // Only the row asked for was made, not the 19999 before it.
        QCOMPARE(hechas, 1);
        // A row past the end gives a default one instead of reading outside the run.
        QCOMPARE(filas.fila(20001), RenglonDeReporte());
        poner();
        // Still the first reset: the second, equal poner caused none.
        QCOMPARE(reinicios.count(), 1);
        // Same size and values but at another address, as datos is still alive; the heading goes
        // away as well. The model must reset.
        const QList<int> otros(20000, 7);
        filas.poner({FilasDeReporte::largo(otros.size(), otros.constData(),
                                           [](qsizetype) { return RenglonDeReporte{}; })});
        QCOMPARE(reinicios.count(), 2);
        QCOMPARE(filas.rowCount(), 20000);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so moc's output has to be included here, after
// the class it refers to.
FOG_QTEST_GUILESS_MAIN(TestReportsScreenState)
#include "tst_reports_screen_state.moc"

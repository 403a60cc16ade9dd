// Splits charged through the sheet against the fake back end, which sums payments in minor units and
// books only the whole cents an amount holds: each bill of the table closes on the server, the sheet
// says so, and every amount and cash handed over leaves with at most the currency's decimals.
#include "cobro_de_prueba.h"

#include "support/grupo_de_pruebas.h"

#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace {

// One dish of the bill: its price on the menu and how many.
struct PlatoAlCentavo {
    double precio = 0;
    int cantidad = 1;
};
using PlatosAlCentavo = QList<PlatoAlCentavo>;

// The amounts written in the bodies of the payments the server was sent, as their JSON text.
QStringList montosEscritos(const QJsonArray &peticiones) {
    static const QRegularExpression monto(QStringLiteral("\"(amount|tenderedAmount)\"\\s*:\\s*([^,}\\s]+)"));
    QStringList out;
    for (const QJsonValue &r : peticiones) {
        if (!r[QStringLiteral("path")].toString().endsWith(QLatin1String("/payments"))) continue;
        auto it = monto.globalMatch(r[QStringLiteral("rawBody")].toString());
        while (it.hasNext())
            out << it.next().captured(2);
    }
    return out;
}

int decimalesEscritos(const QString &numero) {
    const qsizetype punto = numero.indexOf(QLatin1Char('.'));
    if (numero.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return 99;
    return punto < 0 ? 0 : int(numero.size() - punto - 1);
}

} // namespace

Q_DECLARE_METATYPE(PlatosAlCentavo)

class TestCobroAlCentavo : public QObject {
    Q_OBJECT
    CobroDePrueba c;

    // The restaurant's currency, as its administrator saves it; the settings applied here after.
    bool moneda(const QString &codigo) {
        ApiClient admin;
        admin.setAccessToken(c.b.token(kAdmin));
        if (!esperar(admin.put(QStringLiteral("/tenants/settings"), QJsonObject{{"currencyCode", codigo}}))
                 .ok())
            return false;
        return esperar(c.settings->load()).ok();
    }

    // An order at the centre's first table of dishes made for it; the server prices it.
    QString pedidoDe(const PlatosAlCentavo &platos) {
        ApiClient admin;
        admin.setAccessToken(c.b.token(kAdmin));
        QList<CartLineDraft> lineas;
        int n = 0;
        for (const PlatoAlCentavo &p : platos) {
            const QString nombre = QStringLiteral("Plato %1").arg(++n);
            auto creado =
                esperar(admin.post(QStringLiteral("/menu/products"),
                                   QJsonObject{{"name", nombre}, {"price", p.precio}, {"station", "BAR"}}));
            if (!creado.ok()) return {};
            const QString id = creado.valor->toObject().value(QStringLiteral("id")).toString();
            lineas << CartLineDraft({id, nombre, QStringLiteral("BAR"), p.precio}, p.cantidad, {}, {}, 0);
        }
        DatosDelPedido datos;
        datos.tableId = QStringLiteral("table-centro-1");
        auto r = esperar(
            c.orders->createOrder(QStringLiteral("branch-centro"), lineas, QStringLiteral("DINE_IN"), datos));
        return r.ok() ? r.valor->id() : QString();
    }

    // A part paid by card before the sheet opens, as another till would.
    bool pagadoAntes(const QString &orderId, double monto) {
        ApiClient admin;
        admin.setAccessToken(c.b.token(kAdmin));
        const QJsonObject cuerpo{{"method", "CARD"},
                                 {"amount", monto},
                                 {"clientRequestId", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        return esperar(admin.post(QStringLiteral("/orders/") + orderId + QStringLiteral("/payments"), cuerpo))
            .ok();
    }

private slots:
    void initTestCase() { QVERIFY(c.arrancar()); }
    void init() { QVERIFY(c.entrar(kAdmin)); }
    void cleanup() { c.terminar(); }

    void cadaCuentaCierra_data() {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<PlatosAlCentavo>("platos");
        QTest::addColumn<double>("antes");      // paid before the sheet opens
        QTest::addColumn<QStringList>("filas"); // "METHOD|amount|received"; the first takes the rest
        QTest::addColumn<QString>("mensaje");

        QTest::newRow("US$0,41 = 0,31 + 0,10") << "USD" << PlatosAlCentavo{{0.41, 1}} << 0.0
                                               << QStringList{"CASH", "CARD|0,10"} << "Pago registrado.";
        QTest::newRow("3 x US$0,10 + 0,11 = 0,31 + 0,10")
            << "USD" << PlatosAlCentavo{{0.10, 3}, {0.11, 1}} << 0.0 << QStringList{"CASH", "CARD|0,10"}
            << "Pago registrado.";
        QTest::newRow("US$0,41 with 0,10 paid before: one row takes 0,31")
            << "USD" << PlatosAlCentavo{{0.41, 1}} << 0.10 << QStringList{"CASH"} << "Pago registrado.";
        QTest::newRow("US$1,00 = 0,20 + 0,50 + 0,30")
            << "USD" << PlatosAlCentavo{{1.00, 1}} << 0.0 << QStringList{"CASH", "CARD|0,50", "TRANSFER|0,30"}
            << "Pago registrado.";
        QTest::newRow("US$1,00 = 0,45 + 0,30 + 0,25")
            << "USD" << PlatosAlCentavo{{1.00, 1}} << 0.0
            << QStringList{"CARD", "TRANSFER|0,30", "OTHER|0,25"} << "Pago registrado.";
        QTest::newRow("US$1,07 in three, cash handed over above its part")
            << "USD" << PlatosAlCentavo{{0.25, 2}, {0.57, 1}} << 0.0
            << QStringList{"CASH||1,00", "CARD|0,30", "TRANSFER|0,30"} << "Pago registrado. Vuelto: US$0,53";
        QTest::newRow("US$12,34 with 0,20 paid before, in three")
            << "USD" << PlatosAlCentavo{{4.1, 2}, {4.14, 1}} << 0.20
            << QStringList{"CASH", "CARD|0,70", "TRANSFER|1,10"} << "Pago registrado.";
        QTest::newRow("COP 45.500 = 25.500 + 20.000")
            << "COP" << PlatosAlCentavo{{28000, 1}, {17500, 1}} << 0.0 << QStringList{"CASH", "CARD|20.000"}
            << "Pago registrado.";
        QTest::newRow("COP 41.500 with 10.000 paid before, in three")
            << "COP" << PlatosAlCentavo{{4500, 3}, {28000, 1}} << 10000.0
            << QStringList{"CASH||20.000", "CARD|11.500", "TRANSFER|5.000"}
            << "Pago registrado. Vuelto: $5.000";
    }
    void cadaCuentaCierra() {
        QFETCH(QString, moneda);
        QFETCH(PlatosAlCentavo, platos);
        QFETCH(double, antes);
        QFETCH(QStringList, filas);
        QFETCH(QString, mensaje);
        QVERIFY(this->moneda(moneda));
        const int decimales = Money::decimales();
        QCOMPARE(decimales, moneda == QLatin1String("COP") ? 0 : 2);

        const QString id = pedidoDe(platos);
        QVERIFY(!id.isEmpty());
        if (antes > 0) QVERIFY(pagadoAntes(id, antes));
        // The waiter's screen opens the sheet with what the open orders say is pending and paid.
        QVERIFY(esperar(c.orders->loadOpenOrders(QStringLiteral("branch-centro"))).ok());
        const std::optional<OrderModel> o = c.orders->buscar(id);
        QVERIFY(o);
        c.b.clearRequests();
        auto h = c.hoja(id, o->pendiente(), o->pagado());

        for (qsizetype i = 0; i < filas.size(); ++i) {
            const QStringList campos = filas[i].split(QLatin1Char('|'));
            if (i > 0) h->agregarFila();
            FilaDePago *fila = h->filas().last();
            h->cambiarMetodo(fila, campos[0]);
            if (campos.size() > 1) fila->setMontoTexto(campos[1]);
            if (campos.size() > 2) fila->setRecibidoTexto(campos[2]);
        }
        QCOMPARE(h->reparto().error(), std::optional<QString>());
        QVERIFY(esperar(h->pagar()).ok());

        QCOMPARE(h->error(), std::optional<QString>());
        QCOMPARE(h->mensajeFinal(), std::optional<QString>(mensaje));
        QCOMPARE(c.pedidoEnElServidor(id)[QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
        QVERIFY(!c.orders->buscar(id));

        const QStringList montos = montosEscritos(c.b.requests(QStringLiteral("method=POST")));
        QVERIFY(montos.size() >= filas.size());
        for (const QString &m : montos)
            QVERIFY2(decimalesEscritos(m) <= decimales, qPrintable(QStringLiteral("monto enviado: ") + m));
    }
};

FOG_QTEST_GUILESS_MAIN(TestCobroAlCentavo)
#include "tst_cobro_al_centavo.moc"

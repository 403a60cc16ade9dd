// The kitchen display's logic over a whole root against the fake back end: the working day it loads
// (on a clock of the test's own), the open orders of earlier days, the read-only view of a past day,
// and the kitchen tickets it prints from the realtime events, on a loopback network printer, through
// printer failures, unreadable settings and a realtime channel that goes down and comes back.
#include "core/fechas.h"
#include "data/sync/connectivity_provider.h"
#include "features/kitchen/kitchen_display_state.h"
#include "features/kitchen/linea_de_cocina.h"
#include "features/kitchen/panel_de_cocina_state.h"

#include "cocina_de_prueba.h"
#include "core/printing/network_printer_transport.h"
#include "soak/comandas.h"
#include "support/grupo_de_pruebas.h"
#include "support/impresoras_de_red.h"

#include <QCoro/QCoroQml>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QDateTime local(int anio, int mes, int dia, int hora, int minuto = 0) {
    return QDateTime(QDate(anio, mes, dia), QTime(hora, minuto));
}
QString alServidor(const QDateTime &instante) {
    return instanteParaElServidor(instante);
}
// The last microsecond before `inicio`, as the earlier days' read asks for it.
QString antesDe(const QDateTime &inicio) {
    return alServidor(inicio.addMSecs(-1)).chopped(1) + QStringLiteral("999Z");
}
} // namespace

class TestKitchenDisplay : public QObject {
    Q_OBJECT
    TestBackend b;
    std::unique_ptr<CocinaDePrueba> cocina;
    ImpresoraDePrueba impresora;
    std::unique_ptr<KitchenDisplayState> estado;

    KitchenDisplayState &abrir(std::optional<QDateTime> ahora = std::nullopt) {
        FogonaroApp &app = *cocina->app;
        estado = std::make_unique<KitchenDisplayState>(
            cocina->orders(), *app.get<BranchProvider>(), *app.get<TenantSettingsProvider>(),
            *app.get<ConnectivityProvider>(), app.socket(), app.preferencias());
        if (ahora) estado->ponerReloj([t = *ahora] { return t; });
        return *estado;
    }
    // Loads the day and waits for it to end.
    void cargar() {
        QSignalSpy fin(estado.get(), &KitchenDisplayState::diaCargado);
        estado->cargarDia();
        QVERIFY(fin.wait(20000));
    }
    QJsonArray pedidosA(const QString &query) {
        return b.requests(QStringLiteral("method=GET&path=/orders"));
    }
    // The ticket's text lines from its title down to the rule.
    static QStringList cabecera(const QByteArray &ticket) { return lineasDelTicket(ticket).mid(0, 3); }
    static QStringList platos(const QByteArray &ticket) {
        QStringList out;
        for (const QString &l : lineasDelTicket(ticket))
            if (!l.startsWith(QLatin1String("  ")) &&
                QRegularExpression(QStringLiteral("^\\d+x ")).match(l).hasMatch())
                out << l;
        return out;
    }
    // Whatever was going to be printed has been, so a count that must stay the same is read late.
    // Each ticket is a connection of its own and nothing orders them, so no later event can say that
    // every earlier one has arrived: a short look is all there is. Load cannot fail a check behind
    // it (nothing is due), only let a fault slip by.
    static void dejarPasar() { QTest::qWait(400); }

    // The realtime channel cut and kept from coming back, then let back in.
    void cortarElCanal() {
        b.control("POST", QStringLiteral("/__test/realtime"),
                  QJsonObject{{"endAfterConnect", true}, {"close", true}});
        b.control("POST", QStringLiteral("/__test/disconnect-sockets"), QJsonObject{});
        QTRY_VERIFY(!cocina->enLaSala());
    }
    void devolverElCanal() {
        b.control("POST", QStringLiteral("/__test/realtime"), QJsonObject{{"endAfterConnect", false}});
        QTRY_VERIFY_WITH_TIMEOUT(cocina->enLaSala(), 20000);
    }
    // Once the reconnection's own load is over, loading the day again prints nothing more.
    void otraCargaNoImprime(QSignalSpy &cargas, qsizetype tickets) {
        QTRY_VERIFY_WITH_TIMEOUT(!cargas.isEmpty(), 20000);
        cargas.clear();
        estado->cargarDia();
        QVERIFY(cargas.wait(20000));
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), tickets);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        QVERIFY(impresora.escuchar());
    }
    void init() {
        b.reset();
        impresora.tickets.clear();
        cocina = std::make_unique<CocinaDePrueba>(b);
        QVERIFY(cocina->arrancar());
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(impresora.puerto()));
        b.clearRequests();
    }
    void cleanup() {
        estado.reset();
        if (cocina) cocina->parar();
        cocina.reset();
    }

    // The board's day starts at the restaurant's hour, of the day before while it is earlier; the
    // warning counts the open orders from before that start.
    void losLimitesDelDia_data() {
        QTest::addColumn<int>("hora");
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QDateTime>("desde");
        QTest::addColumn<QDateTime>("hasta");
        QTest::newRow("03:00 with the day from 05:00")
            << 5 << local(2026, 3, 14, 3) << local(2026, 3, 13, 5) << local(2026, 3, 14, 5).addMSecs(-1);
        QTest::newRow("05:00 sharp") << 5 << local(2026, 3, 14, 5) << local(2026, 3, 14, 5)
                                     << local(2026, 3, 15, 5).addMSecs(-1);
        QTest::newRow("04:59") << 5 << local(2026, 3, 14, 4, 59) << local(2026, 3, 13, 5)
                               << local(2026, 3, 14, 5).addMSecs(-1);
        QTest::newRow("midnight day")
            << 0 << local(2026, 3, 14, 23, 59) << local(2026, 3, 14, 0) << local(2026, 3, 15, 0).addMSecs(-1);
        QTest::newRow("a day from 22:00 on the first of the month")
            << 22 << local(2026, 3, 1, 21) << local(2026, 2, 28, 22) << local(2026, 3, 1, 22).addMSecs(-1);
    }
    void losLimitesDelDia() {
        QFETCH(int, hora);
        QFETCH(QDateTime, ahora);
        QFETCH(QDateTime, desde);
        QFETCH(QDateTime, hasta);
        // The restaurant's start hour as the server gives it.
        auto ajustes = esperar(cocina->app->api().get(QStringLiteral("/tenants/settings")));
        QJsonObject a = ajustes.valor.value_or(QJsonValue()).toObject();
        a.insert(QStringLiteral("kitchenDayStartHour"), hora);
        cocina->app->get<TenantSettingsProvider>()->aplicar(a);
        QCOMPARE(cocina->app->get<TenantSettingsProvider>()->kitchenDayStartHour(), hora);

        // Two open orders from before the day, one inside it and one after it.
        const QString antiguo =
            cocina->pedir({{"channel", "TAKEOUT"}}, {CocinaDePrueba::linea("prod-ajiaco", 1)})["id"]
                .toString();
        const QString anteayer = cocina->pedir({{"channel", "TAKEOUT"}}, {})["id"].toString();
        const QString deHoy =
            cocina->pedir({{"tableId", "table-centro-5"}}, {CocinaDePrueba::linea("prod-churrasco", 2)})["id"]
                .toString();
        const QString despues =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-bandeja", 1)})["id"]
                .toString();
        cocina->fechar(antiguo, desde.addDays(-3));
        cocina->fechar(anteayer, desde.addMSecs(-1));
        cocina->fechar(deHoy, desde);
        cocina->fechar(despues, hasta.addMSecs(1));
        // Their creation events have reached the orders before the display opens.
        QTRY_COMPARE(cocina->orders().orders().size(), 4);
        b.clearRequests();

        abrir(ahora);
        QCOMPARE(estado->diaActual(), std::make_pair(desde, hasta));
        cargar();
        const QJsonArray gets = b.requests(QStringLiteral("method=GET&path=/orders"));
        QCOMPARE(gets.size(), 3);
        const QJsonObject dia = gets[0]["query"].toObject();
        QCOMPARE(dia["status"].toString(), QStringLiteral("OPEN"));
        QCOMPARE(dia["desde"].toString(), alServidor(desde));
        QCOMPARE(dia["hasta"].toString(), alServidor(hasta));
        // The same day whatever the status: what was charged and closed is learned (and, after a
        // reconnection, printed when it was missed). It comes last, once the earlier days' open orders
        // are known.
        const QJsonObject todoElDia = gets[2]["query"].toObject();
        QVERIFY(!todoElDia.contains(QStringLiteral("status")));
        QCOMPARE(todoElDia["desde"].toString(), alServidor(desde));
        QCOMPARE(todoElDia["hasta"].toString(), alServidor(hasta));
        const QJsonObject antes = gets[1]["query"].toObject();
        QCOMPARE(antes["status"].toString(), QStringLiteral("OPEN"));
        QVERIFY(!antes.contains(QStringLiteral("desde")));
        QCOMPARE(antes["hasta"].toString(), antesDe(desde));

        QStringList enElTablero;
        for (const OrderModel &o : cocina->orders().orders())
            enElTablero << o.id();
        QCOMPARE(enElTablero, QStringList{deHoy});
        QStringList anteriores;
        for (const OrderModel &o : estado->anteriores())
            anteriores << o.id();
        QCOMPARE(anteriores, (QStringList{antiguo, anteayer}));
        QCOMPARE(estado->textoDeAnteriores(),
                 QStringLiteral("2 pedidos de días anteriores quedaron sin cerrar. Toca para verlos."));
        const QList<FilaDeAnterior> filas = estado->filasDeAnteriores();
        QCOMPARE(filas.size(), 2);
        const FilaDeAnterior primera = filas[0];
        QCOMPARE(primera.lugar, QStringLiteral("Para llevar: "));
        QCOMPARE(primera.detalle, QStringLiteral("1 plato(s) · abierto el ") +
                                      KitchenDisplayState::fechaCorta(desde.addDays(-3)));
        QCOMPARE(filas[1].detalle.left(10), QStringLiteral("0 plato(s)"));

        // The past-day picker ends on the day's start and starts one day before it.
        QCOMPARE(estado->ultimoDiaConsultable(), desde.date());
        QCOMPARE(estado->diaSugerido(), desde.addSecs(-86400).date());
        QCOMPARE(KitchenDisplayState::primerDiaConsultable(), QDate(2020, 1, 1));
    }

    // One earlier order gets the singular; a failure of that second read keeps the last list.
    void unPedidoAnterior() {
        const QString viejo =
            cocina->pedir({{"channel", "DELIVERY"}, {"customerName", "Ana"}}, {})["id"].toString();
        cocina->fechar(viejo, local(2026, 3, 1, 12));
        abrir(local(2026, 3, 14, 12));
        cargar();
        QCOMPARE(estado->textoDeAnteriores(),
                 QStringLiteral("1 pedido de días anteriores quedó sin cerrar. Toca para verlo."));
        QCOMPARE(estado->filasDeAnteriores()[0].numero, QStringLiteral("#1"));
        QCOMPARE(estado->filasDeAnteriores()[0].lugar, QStringLiteral("Domicilio: Ana"));

        b.script({{"method", "GET"},
                  {"path", "/orders?branchId=branch-centro&status=OPEN&hasta=" +
                               QString::fromLatin1(
                                   QUrl::toPercentEncoding(alServidor(local(2026, 3, 14, 5).addMSecs(-1))))},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "caído"}}}});
        QSignalSpy avisos(estado.get(), &KitchenDisplayState::aviso);
        cargar();
        QCOMPARE(estado->anteriores().size(), 1);
        QCOMPARE(avisos.size(), 0);
    }

    // The past-day view shows the working day that starts on the chosen date, whatever the hour it
    // starts at; every line of every order with the state it was left in.
    void unDiaAnterior_data() {
        QTest::addColumn<int>("hora");
        QTest::newRow("day from 05:00") << 5;
        QTest::newRow("day from 14:00") << 14;
        QTest::newRow("day from midnight") << 0;
    }
    void unDiaAnterior() {
        QFETCH(int, hora);
        auto ajustes = esperar(cocina->app->api().get(QStringLiteral("/tenants/settings")));
        QJsonObject a = ajustes.valor.value_or(QJsonValue()).toObject();
        a.insert(QStringLiteral("kitchenDayStartHour"), hora);
        cocina->app->get<TenantSettingsProvider>()->aplicar(a);

        const QJsonObject mesa =
            cocina->pedir({{"tableId", "table-centro-5"}}, {CocinaDePrueba::linea("prod-churrasco", 2),
                                                            CocinaDePrueba::linea("prod-ajiaco", 1)});
        const QJsonObject llevar = cocina->pedir({{"channel", "TAKEOUT"}, {"customerName", "Luis"}},
                                                 {CocinaDePrueba::linea("prod-bandeja", 1)});
        const QJsonObject otroDia =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-obleas", 1)});
        const QString lineaLista = mesa["lines"][0]["id"].toString();
        QVERIFY(esperar(cocina->mesero.patch("/orders/" + mesa["id"].toString() + "/lines/" + lineaLista +
                                                 "/status",
                                             {{"status", "READY"}}))
                    .ok());
        QVERIFY(esperar(cocina->mesero.patch("/orders/" + llevar["id"].toString() + "/lines/" +
                                                 llevar["lines"][0]["id"].toString() + "/cancel",
                                             QJsonObject{}))
                    .ok());
        b.control("PATCH", "/__test/orders/" + llevar["id"].toString(), QJsonObject{{"status", "CLOSED"}});
        // Inside the working day that starts on the 10th: its first moment and its last.
        cocina->fechar(mesa["id"].toString(), local(2026, 3, 10, hora));
        cocina->fechar(llevar["id"].toString(), local(2026, 3, 11, hora).addMSecs(-1));
        cocina->fechar(otroDia["id"].toString(), local(2026, 3, 11, hora));

        abrir(local(2026, 3, 14, 12));
        QSignalSpy paginas(estado.get(), &KitchenDisplayState::diaConsultado);
        estado->verDia(QDate(2026, 3, 10));
        QVERIFY(paginas.wait(20000));
        const QJsonObject query =
            b.requests(QStringLiteral("method=GET&path=/orders")).last()["query"].toObject();
        QCOMPARE(query["desde"].toString(), alServidor(local(2026, 3, 10, hora)));
        QCOMPARE(query["hasta"].toString(), alServidor(local(2026, 3, 11, hora).addMSecs(-1)));
        QVERIFY(!query.contains(QStringLiteral("status")));

        const PaginaDeUnDia pagina = paginas.takeFirst().at(0).value<PaginaDeUnDia>();
        QCOMPARE(pagina.titulo, QStringLiteral("Cocina del 10/3/2026"));
        QVERIFY(!pagina.vacia);
        QStringList filas;
        for (const FilaDeUnDia &m : pagina.filas)
            filas << m.numero + " | " + m.titulo + " | " + m.detalle;
        QCOMPARE(filas, (QStringList{"#1 | 2x Churrasco | Mesa 5 · Quedó listo",
                                     QStringLiteral("#1 | 1x Ajiaco santafereño | Mesa 5 · Quedó pendiente"),
                                     "#2 | 1x Bandeja paisa | Para llevar: Luis · Anulado"}));

        estado->verDia(QDate(2026, 3, 9));
        QVERIFY(paginas.wait(20000));
        const PaginaDeUnDia vacia = paginas.takeFirst().at(0).value<PaginaDeUnDia>();
        QCOMPARE(vacia.titulo, QStringLiteral("Cocina del 9/3/2026"));
        QVERIFY(vacia.vacia);
        QCOMPARE(vacia.textoVacio, QStringLiteral("Ese día no hubo pedidos."));
    }

    // A refusal of the server reaches the snack bar; no connection shows nothing and opens no page.
    void unDiaAnteriorQueFalla_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("refused") << QJsonObject{{"status", 403},
                                                {"body", QJsonObject{{"message", "Sin permiso"}}}}
                                 << "Sin permiso";
        QTest::newRow("dropped") << QJsonObject{{"drop", true}} << "";
    }
    void unDiaAnteriorQueFalla() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, aviso);
        guion.insert(QStringLiteral("method"), QStringLiteral("GET"));
        guion.insert(QStringLiteral("path"), QStringLiteral("/orders"));
        b.script(guion);
        abrir(local(2026, 3, 14, 12));
        QSignalSpy avisos(estado.get(), &KitchenDisplayState::aviso);
        QSignalSpy paginas(estado.get(), &KitchenDisplayState::diaConsultado);
        estado->verDia(QDate(2026, 3, 10));
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/orders")).size(), 1);
        dejarPasar();
        QCOMPARE(paginas.size(), 0);
        QCOMPARE(avisos.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty()) QCOMPARE(avisos[0][0].toString(), aviso);
    }

    // Each new order prints one ticket, titled by its place as the order names it (the nested table
    // first); the number is the order's, or "sin sincronizar" without one.
    void comandaDePedidoNuevo_data() {
        QTest::addColumn<QJsonObject>("pedido");
        QTest::addColumn<QStringList>("cabecera");
        QTest::newRow("delivery without a name")
            << QJsonObject{{"id", "o-1"},
                           {"orderNumber", 12},
                           {"channel", "DELIVERY"},
                           {"lines", QJsonArray()}}
            << QStringList{"COMANDA DE COCINA", "Domicilio: ", "Pedido #12"};
        QTest::newRow("delivery with a null name")
            << QJsonObject{{"id", "o-2"},
                           {"orderNumber", 3},
                           {"channel", "DELIVERY"},
                           {"customerName", QJsonValue()}}
            << QStringList{"COMANDA DE COCINA", "Domicilio: ", "Pedido #3"};
        QTest::newRow("nested table wins") << QJsonObject{{"id", "o-3"},
                                                          {"orderNumber", 4},
                                                          {"channel", "DINE_IN"},
                                                          {"table", QJsonObject{{"id", "t"}, {"name", "5"}}},
                                                          {"tableName", "X"}}
                                           << QStringList{"COMANDA DE COCINA", "Mesa: 5", "Pedido #4"};
        QTest::newRow("top-level table name")
            << QJsonObject{{"id", "o-4"},
                           {"orderNumber", 5},
                           {"table", QJsonValue()},
                           {"tableName", "Terraza 1"}}
            << QStringList{"COMANDA DE COCINA", "Mesa: Terraza 1", "Pedido #5"};
        QTest::newRow("no channel, no number")
            << QJsonObject{{"id", "o-5"}}
            << QStringList{"COMANDA DE COCINA", "Mesa: ", "Pedido (sin sincronizar)"};
        QTest::newRow("blank platform")
            << QJsonObject{{"id", "o-6"},
                           {"orderNumber", QJsonValue()},
                           {"channel", "PLATFORM"},
                           {"platformName", "  "}}
            << QStringList{"COMANDA DE COCINA", "Plataforma", "Pedido (sin sincronizar)"};
        QTest::newRow("a name that is not a text is left out")
            << QJsonObject{{"id", "o-8"}, {"orderNumber", 9}, {"channel", "DELIVERY"}, {"customerName", 42}}
            << QStringList{"COMANDA DE COCINA", "Domicilio: ", "Pedido #9"};
        QTest::newRow("takeout") << QJsonObject{{"id", "o-7"},
                                                {"orderNumber", 8},
                                                {"channel", "TAKEOUT"},
                                                {"customerName", "Luis"}}
                                 << QStringList{"COMANDA DE COCINA", "Para llevar: Luis", "Pedido #8"};
    }
    void comandaDePedidoNuevo() {
        QFETCH(QJsonObject, pedido);
        QFETCH(QStringList, cabecera);
        abrir();
        QSignalSpy atendidas(estado.get(), &KitchenDisplayState::comandaAtendida);
        QVERIFY(b.emitEvent(QStringLiteral("order.created"),
                            QJsonObject{{"type", "order.created"}, {"order", pedido}}, kCentro) > 0);
        QTRY_COMPARE(impresora.tickets.size(), 1);
        QCOMPARE(TestKitchenDisplay::cabecera(impresora.tickets[0]), cabecera);
        QTRY_COMPARE(atendidas.size(), 1);
        QCOMPARE(atendidas[0][0].toBool(), true);
    }

    // Through the real server: a new order and a batch of added lines each print one ticket, the
    // second with the added lines only, under the order's place and number.
    void pedidoYLineasAgregadas() {
        abrir();
        cargar();
        const QJsonObject pedido = cocina->pedir({{"tableId", "table-centro-5"}},
                                                 {CocinaDePrueba::linea("prod-churrasco", 2, "sin sal")});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        const QStringList primera = lineasDelTicket(impresora.tickets[0]);
        QCOMPARE(primera.mid(0, 3),
                 (QStringList{"COMANDA DE COCINA", "Mesa: 5",
                              "Pedido #" + QString::number(pedido["orderNumber"].toInt())}));
        QVERIFY2(primera.contains(QStringLiteral("2x Churrasco")), qPrintable(primera.join('|')));
        QVERIFY(primera.contains(QStringLiteral("  Nota: sin sal")));

        cocina->agregar(pedido["id"].toString(), {CocinaDePrueba::linea("prod-tres-leches", 1),
                                                  CocinaDePrueba::linea("prod-ajiaco", 3)});
        QTRY_COMPARE(impresora.tickets.size(), 2);
        QCOMPARE(cabecera(impresora.tickets[1]),
                 (QStringList{"COMANDA DE COCINA", "Mesa: 5",
                              "Pedido #" + QString::number(pedido["orderNumber"].toInt())}));
        QCOMPARE(platos(impresora.tickets[1]),
                 (QStringList{"1x Torta tres leches", QStringLiteral("3x Ajiaco santafereño")}));
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 2);
    }

    // Two displays open on this computer (the panel's, kept while the window is narrow, and one opened
    // as a page) print each ticket once between them.
    void dosPantallasUnaComanda() {
        abrir();
        KitchenDisplayState otra(cocina->orders(), *cocina->app->get<BranchProvider>(),
                                 *cocina->app->get<TenantSettingsProvider>(),
                                 *cocina->app->get<ConnectivityProvider>(), cocina->app->socket(),
                                 cocina->app->preferencias());
        QSignalSpy atendidas(estado.get(), &KitchenDisplayState::comandaAtendida);
        QSignalSpy atendidasOtra(&otra, &KitchenDisplayState::comandaAtendida);
        const QJsonObject pedido =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-ajiaco", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        cocina->agregar(pedido["id"].toString(), {CocinaDePrueba::linea("prod-gaseosa", 2)});
        QTRY_COMPARE(impresora.tickets.size(), 2);
        b.emitEvent(QStringLiteral("order.created"),
                    QJsonObject{{"type", "order.created"},
                                {"order", QJsonObject{{"id", "sin-lineas"}, {"orderNumber", 40}}}},
                    kCentro);
        QTRY_COMPARE(impresora.tickets.size(), 3);
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 3);
        QCOMPARE(atendidas.size() + atendidasOtra.size(), 3);
        QCOMPARE(platos(impresora.tickets[1]), QStringList{"2x Gaseosa"});
        QCOMPARE(cabecera(impresora.tickets[2]), (QStringList{"COMANDA DE COCINA", "Mesa: ", "Pedido #40"}));
    }

    // Lines added to an order this computer does not list print under "Mesa: " without a number.
    void lineasDeUnPedidoQueNoEstaEnLaLista() {
        abrir();
        b.emitEvent(QStringLiteral("order.line.added"),
                    QJsonObject{{"type", "order.line.added"},
                                {"orderId", "otro"},
                                {"lines", QJsonArray{QJsonObject{{"id", "l-9"},
                                                                 {"productId", "prod-gaseosa"},
                                                                 {"productName", "Gaseosa"},
                                                                 {"station", "BAR"},
                                                                 {"quantity", 2},
                                                                 {"unitPrice", "3000.00"},
                                                                 {"status", "PENDING"}}}}},
                    kCentro);
        QTRY_COMPARE(impresora.tickets.size(), 1);
        QCOMPARE(cabecera(impresora.tickets[0]),
                 (QStringList{"COMANDA DE COCINA", "Mesa: ", "Pedido (sin sincronizar)"}));
        QCOMPARE(platos(impresora.tickets[0]), QStringList{"2x Gaseosa"});
    }

    // An event that cannot be read prints nothing and stops nothing: the next one prints.
    void unEventoIlegibleNoDetieneNada() {
        abrir();
        QSignalSpy avisos(estado.get(), &KitchenDisplayState::aviso);
        QSignalSpy sinImprimir(estado.get(), &KitchenDisplayState::comandaSinImprimir);
        const QList<QPair<QString, QJsonObject>> ilegibles{
            {"order.created", {{"type", "order.created"}, {"order", "no es un pedido"}}},
            {"order.created", {{"type", "order.created"}, {"order", QJsonObject{{"lines", "ninguna"}}}}},
            {"order.line.added", {{"type", "order.line.added"}, {"lines", QJsonArray{}}}},
            {"order.line.added",
             {{"type", "order.line.added"}, {"orderId", "x"}, {"lines", QJsonArray{1, 2}}}},
            {"order.line.added",
             {{"type", "order.line.added"},
              {"orderId", "x"},
              {"lines", QJsonArray{QJsonObject{{"id", "sin-cantidad"}}}}}},
        };
        for (const auto &[nombre, evento] : ilegibles)
            b.emitEvent(nombre, evento, kCentro);
        cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-gaseosa", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        QCOMPARE(platos(impresora.tickets[0]), QStringList{"1x Gaseosa"});
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 1);
        QCOMPARE(avisos.size(), 0);
        QCOMPARE(sinImprimir.size(), 0);
    }

    // A printer that cannot be reached is reported for that ticket; the next ticket still prints.
    void unFalloDeLaImpresoraSeAvisaYLaSiguienteSale() {
        QTcpServer apagada;
        QVERIFY(apagada.listen(QHostAddress::LocalHost));
        const quint16 puerto = apagada.serverPort();
        apagada.close();
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(puerto));
        abrir();
        QSignalSpy avisos(estado.get(), &KitchenDisplayState::comandaSinImprimir);
        const QJsonObject perdido =
            cocina->pedir({{"channel", "TAKEOUT"}}, {CocinaDePrueba::linea("prod-bandeja", 1)});
        const QString lineaPerdida = perdido["lines"][0]["id"].toString();
        QTRY_COMPARE(avisos.size(), 1);
        const QString aviso = avisos[0][0].toString();
        QVERIFY2(
            aviso.startsWith(QStringLiteral("No se pudo imprimir: No se pudo conectar a la impresora de red "
                                            "127.0.0.1:%1 — ")
                                 .arg(puerto)),
            qPrintable(aviso));
        // The notice names the lines that missed their paper.
        QVERIFY(!lineaPerdida.isEmpty());
        QCOMPARE(estado->lineasSinImprimir(avisos[0][1].toInt()), QStringList{lineaPerdida});
        QCOMPARE(estado->lineasSinImprimir(avisos[0][1].toInt() + 1), QStringList{});

        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(impresora.puerto()));
        cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-ajiaco", 2)});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        QCOMPARE(platos(impresora.tickets[0]), QStringList{QStringLiteral("2x Ajiaco santafereño")});
        QCOMPARE(avisos.size(), 1);
    }

    // The busy night's count of paper over a real display and a printer that refuses: the lines of a
    // ticket whose failure the display reported count as reported, not lost; a line that reached the
    // server while no display was open (no ticket, no notice) still counts as lost.
    void laNocheCuentaLoAvisadoYNoLoCallado() {
        QTcpServer apagada;
        QVERIFY(apagada.listen(QHostAddress::LocalHost));
        const quint16 puerto = apagada.serverPort();
        apagada.close();
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(puerto));
        abrir();
        QList<QJsonObject> diario;
        connect(estado.get(), &KitchenDisplayState::comandaSinImprimir, this,
                [&](const QString &texto, int clave) {
                    diario << comandas::registroDeFallo(texto, estado->lineasSinImprimir(clave));
                });
        const QString avisado =
            cocina
                ->pedir({{"channel", "TAKEOUT"}},
                        {CocinaDePrueba::linea("prod-bandeja", 1, "sin sal [avisada-1]"),
                         CocinaDePrueba::linea("prod-ajiaco", 1, "sin sal [avisada-2]")})["id"]
                .toString();
        QTRY_COMPARE(diario.size(), 1);
        estado.reset();
        const QString callado =
            cocina
                ->pedir({{"channel", "COUNTER"}},
                        {CocinaDePrueba::linea("prod-obleas", 1, "sin sal [callada]")})["id"]
                .toString();
        QVERIFY(!avisado.isEmpty() && !callado.isEmpty());
        QJsonArray lineas;
        for (const QJsonValue &l : b.state()["lines"].toArray())
            if (l["orderId"] == avisado || l["orderId"] == callado) lineas << l;
        QCOMPARE(lineas.size(), 3);

        const comandas::Cuenta cuenta = comandas::contar(lineas, {}, comandas::lineasAvisadas(diario));
        QCOMPARE(cuenta.impresas, 0);
        QCOMPARE(cuenta.avisadas, 2);
        QCOMPARE(cuenta.sinAviso.size(), 1);
        QVERIFY2(cuenta.sinAviso[0].endsWith(QLatin1String("[callada]")), qPrintable(cuenta.sinAviso[0]));
        // Without the display's notice the reported two would be lost as well.
        QCOMPARE(comandas::contar(lineas, {}, {}).sinAviso.size(), 3);
    }

    // A printer that is off never holds the kitchen: its ticket fails within the printer's limit and
    // says so with "Reimprimir", the ticket after it prints at once on a printer that works, and
    // "Reimprimir" sends the lost ticket there.
    void unaImpresoraApagadaNoDetieneLasComandas() {
        ImpresoraQueNoContesta apagada;
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(apagada.puerto()));
        abrir();
        QSignalSpy sinImprimir(estado.get(), &KitchenDisplayState::comandaSinImprimir);
        QSignalSpy atendidas(estado.get(), &KitchenDisplayState::comandaAtendida);
        QElapsedTimer reloj;
        reloj.start();
        const QString primero =
            cocina->pedir({{"channel", "TAKEOUT"}}, {CocinaDePrueba::linea("prod-bandeja", 1)})["id"]
                .toString();
        // The display prints as it hears the event, in the same delivery that gave the orders their
        // copy: once the order is listed, its ticket has read the setting and is on its way to the
        // printer that is off.
        QTRY_VERIFY(cocina->orders().modelo().valor(primero).has_value());
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(impresora.puerto()));
        cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-ajiaco", 2)});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        QCOMPARE(platos(impresora.tickets[0]), QStringList{QStringLiteral("2x Ajiaco santafereño")});
        QVERIFY(sinImprimir.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(sinImprimir.size(), 1,
                                  int(NetworkPrinterTransport::kLimiteDeConexion.count()) + 2000);
        QVERIFY2(reloj.elapsed() < NetworkPrinterTransport::kLimiteDeConexion.count() + 2000,
                 qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(
            sinImprimir[0][0].toString(),
            QStringLiteral("No se pudo imprimir: No se pudo conectar a la impresora de red 127.0.0.1:%1 — "
                           "No respondió a tiempo (¿está encendida y en la red?)")
                .arg(apagada.puerto()));
        QCOMPARE(atendidas.size(), 2);

        QCOMPARE(estado->lineasSinImprimir(sinImprimir[0][1].toInt()).size(), 1);
        estado->reimprimir(sinImprimir[0][1].toInt());
        QTRY_COMPARE(impresora.tickets.size(), 2);
        QCOMPARE(platos(impresora.tickets[1]), QStringList{QStringLiteral("1x Bandeja paisa")});
        // Sent again: no longer a ticket without paper.
        QCOMPARE(estado->lineasSinImprimir(sinImprimir[0][1].toInt()), QStringList{});
        QCOMPARE(cabecera(impresora.tickets[1]).at(0), QStringLiteral("COMANDA DE COCINA"));
        // Printed once: a second press has nothing left to send.
        estado->reimprimir(sinImprimir[0][1].toInt());
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 2);
        QCOMPARE(sinImprimir.size(), 1);
    }

    // A stored setting that cannot be read, or that is incomplete, is no printer: nothing printed,
    // nothing shown, and the events after it are handled as always.
    void sinImpresoraUtil_data() {
        QTest::addColumn<QString>("ajuste");
        QTest::newRow("not JSON") << "{ajuste roto";
        QTest::newRow("a list") << "[1,2]";
        QTest::newRow("unknown transport") << R"({"transport":"bluetooth","host":"127.0.0.1","port":9100})";
        QTest::newRow("port as text") << R"({"transport":"network","host":"127.0.0.1","port":"9100"})";
        QTest::newRow("empty host")
            << R"({"transport":"network","host":"","port":9100,"windowsPrinterName":null,"paperWidthMm":80})";
    }
    void sinImpresoraUtil() {
        QFETCH(QString, ajuste);
        cocina->ponerImpresora(ajuste);
        abrir();
        QSignalSpy avisos(estado.get(), &KitchenDisplayState::aviso);
        QSignalSpy sinImprimir(estado.get(), &KitchenDisplayState::comandaSinImprimir);
        QSignalSpy atendidas(estado.get(), &KitchenDisplayState::comandaAtendida);
        cocina->pedir({{"channel", "TAKEOUT"}}, {CocinaDePrueba::linea("prod-bandeja", 1)});
        QTRY_COMPARE(atendidas.size(), 1);
        QCOMPARE(atendidas[0][0].toBool(), false);
        // The board still follows the events.
        QTRY_COMPARE(cocina->orders().orders().size(), 1);

        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(impresora.puerto()));
        cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-obleas", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        QCOMPARE(platos(impresora.tickets[0]), QStringList{"1x Obleas con arequipe"});
        QCOMPARE(avisos.size(), 0);
        QCOMPARE(sinImprimir.size(), 0);
    }

    // Offline the advance is refused and sends nothing; online it moves the line once the server took it.
    void avanzarSinConexion() {
        const QJsonObject pedido =
            cocina->pedir({{"tableId", "table-centro-2"}}, {CocinaDePrueba::linea("prod-ajiaco", 1)});
        const QString orderId = pedido["id"].toString();
        const QString lineId = pedido["lines"][0]["id"].toString();
        QTRY_COMPARE(cocina->orders().orders().size(), 1);
        abrir();
        cargar();
        PanelDeCocinaState panel;
        panel.setOrders(&cocina->orders());
        QCOMPARE(panel.lineasDe(0).size(), 1);

        cocina->red->informar(false);
        QTRY_VERIFY(!estado->enLinea());
        b.clearRequests();
        QVERIFY(!estado->avanzar(orderId, lineId, QStringLiteral("PREPARING")));
        dejarPasar();
        QCOMPARE(b.requests(QStringLiteral("method=PATCH")).size(), 0);
        QCOMPARE(panel.lineasDe(0).size(), 1);
        QCOMPARE(PanelDeCocinaState::textoSinConexion(),
                 QStringLiteral("Sin conexión — no se puede avanzar el estado"));

        cocina->red->informar(true);
        QTRY_VERIFY(estado->enLinea());
        QVERIFY(estado->avanzar(orderId, lineId, QStringLiteral("PREPARING")));
        QTRY_COMPARE(panel.lineasDe(1).size(), 1);
        QCOMPARE(panel.lineasDe(0).size(), 0);
        QCOMPARE(panel.encabezados(), (QStringList{"Pendiente (0)", "Preparando (1)", "Listo (0)"}));
        const QJsonArray patches = b.requests(QStringLiteral("method=PATCH"));
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches[0]["path"].toString(), "/orders/" + orderId + "/lines/" + lineId + "/status");
        QCOMPARE(patches[0]["body"]["status"].toString(), QStringLiteral("PREPARING"));
    }

    // A sale that was ordered and charged (so closed) while the channel was down is not on the open
    // board any more when the channel comes back; its ticket must still come out, once. A sale closed
    // before the display opened is not printed, and neither is an order cancelled meanwhile.
    void laReconexionImprimeLoCerradoMientrasTanto_data() {
        QTest::addColumn<bool>("cancelar");
        QTest::newRow("charged at the counter") << false;
        QTest::newRow("cancelled meanwhile") << true;
    }
    void laReconexionImprimeLoCerradoMientrasTanto() {
        QFETCH(bool, cancelar);
        const auto cerrar = [&](const QJsonObject &pedido) {
            if (cancelar) {
                b.control("PATCH", QStringLiteral("/__test/orders/") + pedido["id"].toString(),
                          QJsonObject{{"status", "CANCELLED"}});
                return;
            }
            auto r = esperar(cocina->mesero.post(
                QStringLiteral("/orders/") + pedido["id"].toString() + QStringLiteral("/payments"),
                QJsonObject{{"clientRequestId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"method", "CASH"},
                            {"amount", pedido["total"].toDouble()}}));
            QVERIFY2(r.ok(), qPrintable(r.mensaje()));
            QVERIFY(r.valor->toObject()["orderClosed"].toBool());
        };
        const QJsonObject antes =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-ajiaco", 1)});
        cerrar(antes);
        abrir();
        cargar();
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 0);

        QSignalSpy cargas(estado.get(), &KitchenDisplayState::diaCargado);
        cortarElCanal();
        cargas.clear();
        const QJsonObject venta =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-obleas", 2)});
        QVERIFY(!venta.isEmpty());
        cerrar(venta);

        devolverElCanal();
        QTRY_VERIFY_WITH_TIMEOUT(!cargas.isEmpty(), 20000);
        if (!cancelar) QTRY_COMPARE_WITH_TIMEOUT(impresora.tickets.size(), 1, 20000);
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), cancelar ? 0 : 1);
        if (!cancelar) QCOMPARE(platos(impresora.tickets[0]), QStringList{"2x Obleas con arequipe"});

        // Another reload prints nothing more.
        cargas.clear();
        estado->cargarDia();
        QVERIFY(cargas.wait(20000));
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), cancelar ? 0 : 1);
    }

    // A dish ordered while the channel was down reaches the kitchen once it is back: the reload after
    // the reconnection prints the lines the display never heard of, once, and neither a later
    // reconnection nor the same event arriving late prints them again. What was on the board when
    // the display opened is not printed.
    void laReconexionImprimeLoPerdidoUnaVez() {
        const QJsonObject previo =
            cocina->pedir({{"tableId", "table-centro-3"}}, {CocinaDePrueba::linea("prod-bandeja", 1)});
        QTRY_COMPARE(cocina->orders().orders().size(), 1);
        abrir();
        cargar();
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 0);

        // The channel goes down (every reconnection is ended at once) while the waiter goes on.
        cortarElCanal();
        const QJsonArray agregadas =
            cocina->agregar(previo["id"].toString(), {CocinaDePrueba::linea("prod-churrasco", 1)});
        QCOMPARE(agregadas.size(), 1);
        const QJsonObject nuevo = cocina->pedir({{"channel", "TAKEOUT"}, {"customerName", "Eva"}},
                                                {CocinaDePrueba::linea("prod-obleas", 2)});
        QVERIFY(!nuevo.isEmpty());

        // Back: one ticket per order for what was missed, however many times the channel came and went.
        devolverElCanal();
        QTRY_COMPARE_WITH_TIMEOUT(impresora.tickets.size(), 2, 20000);
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 2);
        QMap<QString, QStringList> porTitulo;
        for (const QByteArray &t : std::as_const(impresora.tickets))
            porTitulo.insert(lineasDelTicket(t).value(1), platos(t));
        QCOMPARE(porTitulo.value(QStringLiteral("Mesa: 3")), QStringList{"1x Churrasco"});
        QCOMPARE(porTitulo.value(QStringLiteral("Para llevar: Eva")), QStringList{"2x Obleas con arequipe"});

        // Another blip, and the lost events arriving after all: nothing more.
        QSignalSpy cargas(estado.get(), &KitchenDisplayState::diaCargado);
        b.control("POST", QStringLiteral("/__test/disconnect-sockets"), QJsonObject{});
        QVERIFY(cargas.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(cocina->enLaSala(), 20000);
        b.emitEvent(
            QStringLiteral("order.line.added"),
            QJsonObject{{"type", "order.line.added"}, {"orderId", previo["id"]}, {"lines", agregadas}},
            kCentro);
        b.emitEvent(QStringLiteral("order.created"), QJsonObject{{"type", "order.created"}, {"order", nuevo}},
                    kCentro);
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 2);

        // A line added now, with the channel up, prints as always.
        cocina->agregar(nuevo["id"].toString(), {CocinaDePrueba::linea("prod-gaseosa", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 3);
        QCOMPARE(platos(impresora.tickets[2]), QStringList{"1x Gaseosa"});
    }

    // An order taken a while ago, given another dish and then charged while the channel was down, is
    // off the board when the channel comes back, and older than what the display heard last: the
    // added dish still gets its ticket, once.
    void unPedidoCerradoMientrasTantoImprimeLoAgregado() {
        const QJsonObject mesa =
            cocina->pedir({{"tableId", "table-centro-2"}}, {CocinaDePrueba::linea("prod-ajiaco", 1)});
        QVERIFY(!mesa.isEmpty());
        // Its creation heard before the display opens, so that it is no new order for the display.
        QTRY_VERIFY(cocina->orders().modelo().valor(mesa["id"].toString()).has_value());
        abrir();
        const QDateTime hace =
            std::max(estado->diaActual().first.addSecs(1), QDateTime::currentDateTime().addSecs(-600));
        cocina->fechar(mesa["id"].toString(), hace);
        cargar();
        const QJsonObject venta =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-gaseosa", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 1);

        QSignalSpy cargas(estado.get(), &KitchenDisplayState::diaCargado);
        cortarElCanal();
        QCOMPARE(
            cocina->agregar(mesa["id"].toString(), {CocinaDePrueba::linea("prod-tres-leches", 2)}).size(), 1);
        b.control("PATCH", QStringLiteral("/__test/orders/") + mesa["id"].toString(),
                  QJsonObject{{"status", "CLOSED"}});

        cargas.clear();
        devolverElCanal();
        QTRY_COMPARE_WITH_TIMEOUT(impresora.tickets.size(), 2, 20000);
        QCOMPARE(cabecera(impresora.tickets[1]).value(1), QStringLiteral("Mesa: 2"));
        QCOMPARE(platos(impresora.tickets[1]), QStringList{"2x Torta tres leches"});

        otraCargaNoImprime(cargas, 2);
    }

    // The channel drops before the day turns and comes back after it: what was sold and closed
    // meanwhile belongs to the day before, and still gets its ticket, once.
    void unCorteSobreLaVueltaNoPierdeLoDeAyer() {
        QDateTime ahora = QDateTime::currentDateTime();
        abrir();
        estado->ponerReloj([&ahora] { return ahora; });
        cargar();
        cortarElCanal();
        const QJsonObject venta =
            cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-obleas", 2)});
        QVERIFY(!venta.isEmpty());
        b.control("PATCH", QStringLiteral("/__test/orders/") + venta["id"].toString(),
                  QJsonObject{{"status", "CLOSED"}});

        ahora = ahora.addDays(1);
        QSignalSpy cargas(estado.get(), &KitchenDisplayState::diaCargado);
        devolverElCanal();
        QTRY_COMPARE_WITH_TIMEOUT(impresora.tickets.size(), 1, 20000);
        QCOMPARE(platos(impresora.tickets[0]), QStringList{"2x Obleas con arequipe"});
        otraCargaNoImprime(cargas, 1);
    }

    // When the working day turns the display lets go of what the day before the last one taught it and
    // of what was printed then: a reload just after the turn that still returns a line of the day before
    // (the server's clock ahead of this one) does not print it again, the new day's lines print once,
    // and a table left open over the turns keeps its line known.
    void laVueltaDelDiaSueltaLoDeAyer() {
        QDateTime ahora = QDateTime::currentDateTime();
        abrir();
        estado->ponerReloj([&ahora] { return ahora; });
        cargar();
        const auto cerrar = [&](const QJsonObject &pedido) {
            b.control("PATCH", QStringLiteral("/__test/orders/") + pedido["id"].toString(),
                      QJsonObject{{"status", "CLOSED"}});
        };
        const QJsonObject mesa =
            cocina->pedir({{"tableId", "table-centro-4"}}, {CocinaDePrueba::linea("prod-bandeja", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 1);
        const QJsonObject ayer =
            cocina->pedir({{"channel", "COUNTER"}},
                          {CocinaDePrueba::linea("prod-ajiaco", 1), CocinaDePrueba::linea("prod-obleas", 2)});
        QTRY_COMPARE(impresora.tickets.size(), 2);
        cerrar(ayer);
        QVERIFY(estado->lineasRecordadas() >= 3);

        // The next day, which the server already puts the counter sale in.
        ahora = ahora.addDays(1);
        cocina->fechar(ayer["id"].toString(), estado->diaActual().first.addSecs(60));
        cargar();
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 2);

        const QJsonObject hoy = cocina->pedir({{"channel", "TAKEOUT"}, {"customerName", "Eva"}},
                                              {CocinaDePrueba::linea("prod-churrasco", 1)});
        QTRY_COMPARE(impresora.tickets.size(), 3);
        QCOMPARE(platos(impresora.tickets[2]), QStringList{"1x Churrasco"});
        cocina->fechar(hoy["id"].toString(), estado->diaActual().first.addSecs(120));
        cerrar(hoy);
        cargar();
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 3);

        // A few turns later only the lines of orders still open are remembered (the table's among
        // them), and none is printed again.
        for (int i = 0; i < 3; ++i) {
            ahora = ahora.addDays(1);
            cargar();
        }
        dejarPasar();
        QCOMPARE(impresora.tickets.size(), 3);
        qsizetype abiertas = 0;
        bool conLaMesa = false;
        for (const QList<OrderModel> &lista : {estado->anteriores(), cocina->orders().orders()})
            for (const OrderModel &o : lista) {
                abiertas += o.lines().size();
                conLaMesa = conLaMesa || o.id() == mesa["id"].toString();
            }
        QVERIFY(conLaMesa);
        QCOMPARE(estado->lineasRecordadas(), abiertas);
    }
};

FOG_QTEST_MAIN(TestKitchenDisplay)
#include "tst_kitchen_display.moc"

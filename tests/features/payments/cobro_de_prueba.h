/*
 * Gives each charge test a logged-in session against the fake back end, and the means to make
 * orders, customers and sheets in it and then read what the server received. A suite calls
 * arrancar() once, then entrar() before each test and terminar() after it. The state holders are
 * built over the shared `api` and the outbox in `db`, while administrator changes go through a
 * client of their own, so the session under test is not disturbed. The server address and the
 * currency are static state, which is why entrar() sets both again. Helpers that read the server
 * look at the fake's own state or its request log, not at what the client believes.
 */
#pragma once
// What the charge sheet's tests stand on: the fake back end, a real outbox file, the orders, settings,
// customers and session state over one REST client, this computer's preferences held in memory (where
// a receipt printer can be configured), and a sheet state wired to all of them.
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customers_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/orders_provider.h"
#include "features/payments/payment_sheet_state.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class CobroDePrueba {
public:
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    PreferenciasEnMemoria preferencias;
    // Holds the outbox file. It is declared before `db`, so the folder is removed only after the
    // database object has gone.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<OrdersProvider> orders;
    std::unique_ptr<TenantSettingsProvider> settings;
    std::unique_ptr<CustomersProvider> customers;
    std::unique_ptr<ImpresoraDeRecibos> impresora;
    // Loopback port with no server behind it, found once by arrancar(); sinServidor() points the
    // clients at it.
    int puertoCerrado = 0;

    bool arrancar() {
        if (!b.start()) {
            qWarning("backend: %s", qPrintable(b.error()));
            return false;
        }
        // Needed before the first sinServidor(): until then the port is 0.
        puertoCerrado = puertoSinServidor();
        return true;
    }

    // A new session of `email` over a fresh outbox file and fresh state holders.
    bool entrar(const QString &email = kAdmin) {
        // The back end is emptied first, then the address is put back, because the test before may
        // have ended with sinServidor() in force and the login below needs the real one.
        b.reset();
        conServidor();
        api.setAccessToken(std::nullopt);
        Money::restablecer();
        preferencias.datos.clear();
        dir = std::make_unique<QTemporaryDir>();
        // From here each object is built from the ones above it, so the order of these lines
        // matters. terminar() undoes them from last to first.
        db = std::make_unique<AppDatabase>(dir->filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        orders = std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
        settings = std::make_unique<TenantSettingsProvider>(api, *auth);
        customers = std::make_unique<CustomersProvider>(api, *auth);
        impresora = std::make_unique<ImpresoraDeRecibos>(preferencias);
        // Both a call that failed, which has no value, and a login answered with false end here.
        if (!esperar(auth->login(email, kClaveDemo)).valor.value_or(false)) return false;
        // The tenant and user ids exist only after the login, so the queue gets its owner here and
        // not where it is built.
        sync->setUsuario(SelloDeCola{*auth->tenantId(), *auth->userId()});
        return esperar(settings->load()).ok();
    }

    void terminar() {
        impresora.reset();
        customers.reset();
        settings.reset();
        orders.reset();
        auth.reset();
        sync.reset();
        db.reset();
        dir.reset();
        // The currency is shared by the whole process: without this, one test's currency would
        // format the amounts of the next.
        Money::restablecer();
    }

    // These two change only the static address, so the providers and any open sheet stay as they
    // are while the server "goes away" and returns.
    void conServidor() { ServerAddress::set(b.address()); }
    void sinServidor() { ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(puertoCerrado)); }

    // The two customer switches of the restaurant, as its administrator saves them.
    bool ajustes(bool usarSaldo, bool puntos) {
        // A separate client carries the administrator's token, leaving the session in `api` as it
        // was.
        ApiClient admin;
        admin.setAccessToken(b.token(kAdmin));
        auto put =
            esperar(admin.put(QStringLiteral("/tenants/settings"),
                              QJsonObject{{"usarSaldoAlCobrar", usarSaldo}, {"puntosActivos", puntos}}));
        if (!put.ok()) {
            qWarning("settings: %s", qPrintable(put.mensaje()));
            return false;
        }
        // The server has the new switches by now; the load brings them to the provider that the
        // sheets read.
        return esperar(settings->load()).ok();
    }

    // A new customer of the demo restaurant with this balance and these points; its id.
    QString cliente(const QString &nombre, const QString &telefono, double saldo, int puntos = 0) {
        // The id is empty if the customer could not be created. Balance and points are added
        // afterwards as movements of their own, so a customer made with 0 has no opening movement.
        ApiClient admin;
        admin.setAccessToken(b.token(kAdmin));
        auto creado = esperar(
            admin.post(QStringLiteral("/customers"), QJsonObject{{"name", nombre}, {"phone", telefono}}));
        if (!creado.ok()) {
            qWarning("customer: %s", qPrintable(creado.mensaje()));
            return {};
        }
        const QString id = creado.valor->toObject().value(QStringLiteral("id")).toString();
        if (saldo != 0)
            esperar(admin.post(QStringLiteral("/customers/") + id + QStringLiteral("/saldo"),
                               QJsonObject{{"amount", saldo}, {"notes", QStringLiteral("Abono")}}));
        if (puntos != 0)
            esperar(admin.post(QStringLiteral("/customers/") + id + QStringLiteral("/loyalty-adjustment"),
                               QJsonObject{{"points", puntos}, {"reason", QStringLiteral("Bienvenida")}}));
        return id;
    }
    // An unknown id gives an empty object, whose fields read as 0 or empty text.
    QJsonObject clienteEnElServidor(const QString &id) {
        for (const QJsonValue &c : b.state()[QStringLiteral("customers")].toArray())
            if (c[QStringLiteral("id")].toString() == id) return c.toObject();
        return {};
    }

    // An open order at the centre's first table, made online; the server prices it (OrderModel::total).
    OrderModel pedido(int gaseosas = 1, int ajiacos = 0) {
        // A count of 0 leaves that dish out: pedido(0, 2) is 2 x 28.000 = 56.000 and pedido(1, 1)
        // is 4.500 + 28.000 = 32.500. A failed creation logs a warning and returns an empty order.
        QList<CartLineDraft> lineas;
        if (gaseosas) lineas << CartLineDraft({"prod-gaseosa", "Gaseosa", "BAR", 4500}, gaseosas, {}, {}, 0);
        if (ajiacos)
            lineas << CartLineDraft({"prod-ajiaco", "Ajiaco santafereño", "KITCHEN", 28000}, ajiacos, {}, {},
                                    0);
        DatosDelPedido datos;
        datos.tableId = QStringLiteral("table-centro-1");
        auto r = esperar(
            orders->createOrder(QStringLiteral("branch-centro"), lineas, QStringLiteral("DINE_IN"), datos));
        if (!r.ok()) qWarning("createOrder: %s", qPrintable(r.mensaje()));
        return r.valor.value_or(OrderModel());
    }

    // `total` is what is still owed, not the whole bill: 50.000 with 20.000 in `yaPagado` is a
    // bill of 70.000. The sheet gets plain pointers to the holders, so it has to be gone before
    // terminar() runs.
    std::unique_ptr<PaymentSheetState> hoja(const QString &orderId, double total, double yaPagado = 0) {
        auto h = std::make_unique<PaymentSheetState>();
        h->setOrders(orders.get());
        h->setCustomers(customers.get());
        h->setSettings(settings.get());
        h->setAuth(auth.get());
        h->setImpresora(impresora.get());
        h->setOrderId(orderId);
        h->setTotal(total);
        h->setYaPagado(yaPagado);
        return h;
    }

    // Links the customer through the sheet, as the dialog would.
    bool vincular(PaymentSheetState &h, const QString &customerId) {
        // Both tasks can end well although the server refused the link, since the sheet reports
        // that as a notice. Only the customer's text proves that the link was made.
        if (!esperar(h.abrirVinculo()).ok() || !esperar(h.vincularCon(customerId)).ok()) return false;
        return h.textoDelCliente().has_value();
    }

    // This computer's receipt printer: a network printer at that loopback port.
    void impresoraEn(quint16 puerto) {
        // Written to the in-memory preferences, which entrar() clears, so each test starts with no
        // printer.
        preferencias.ponerTexto(
            QStringLiteral("printer.receipt"),
            QStringLiteral("{\"transport\":\"network\",\"host\":\"127.0.0.1\",\"port\":%1,"
                           "\"windowsPrinterName\":null,\"paperWidthMm\":80}")
                .arg(puerto));
    }

    // The bodies of the payments the server was sent, in order.
    QList<QJsonObject> pagosEnviados() {
        // The log also holds the POSTs that made orders and customers; the end of the path picks
        // out the payments.
        QList<QJsonObject> out;
        for (const QJsonValue &r : b.requests(QStringLiteral("method=POST")))
            if (r[QStringLiteral("path")].toString().endsWith(QLatin1String("/payments")))
                out << r[QStringLiteral("body")].toObject();
        return out;
    }
    // Counts the receipts asked of the server, so a test can show that the sheet never even
    // requested one.
    int recibosPedidos() {
        int n = 0;
        for (const QJsonValue &r : b.requests(QStringLiteral("method=GET")))
            if (r[QStringLiteral("path")].toString().endsWith(QLatin1String("/receipt"))) ++n;
        return n;
    }
    QJsonObject pedidoEnElServidor(const QString &id) {
        for (const QJsonValue &o : b.state()[QStringLiteral("orders")].toArray())
            if (o[QStringLiteral("id")].toString() == id) return o.toObject();
        return {};
    }
};

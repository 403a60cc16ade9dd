// One till of the busy-night run: a process of its own over the program's real root, state holders and
// screen states (no QML), with its own profile folder and outbox file, following a seeded script until
// the driver leaves a file named "fin" in its folder. Roles: "mesero" (tables: open, pick dishes with
// options and notes, send, add more, deliver what is ready, charge with a split over cash and card),
// "mostrador" (counter sales charged at once), "domicilios" (deliveries created, charged and handed
// over) and "cocina" (the kitchen display with a network printer). Everything it sends is written to its
// journal first; what the screens confirmed is written after.
//
//   soak_puesto --servidor URL --perfil DIR --rol ROL --semilla N [--mesas id:nombre,...] [--impresora
//   PUERTO] [--desfase MS]
// --desfase moves the till's clock (the shared one the dated screens read) as the driver moved the
// server's, so that the kitchen's working day turns during the night.
#include "app/fogonaro_app.h"
#include "app/root_state.h"
#include "app/servicios_qml.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "core/reloj.h"
#include "data/local_db/app_database.h"
#include "data/sync/connectivity_provider.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/customers/customers_provider.h"
#include "features/kitchen/kitchen_display_state.h"
#include "features/menu/menu_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/mostrador_state.h"
#include "features/orders/orders_provider.h"
#include "features/orders/product_picker_state.h"
#include "features/orders/takeout_delivery_state.h"
#include "features/orders/waiter_order_state.h"
#include "features/payments/payment_sheet_state.h"
#include "features/promotions/promotions_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "soak/comandas.h"
#include "soak/diario.h"
#include "soak/sin_pantalla.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/usuarios_demo.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>

using namespace std::chrono_literals;

namespace {

const QString kCentro = QStringLiteral("branch-centro");
// How long a till waits for one of its tasks (a request, a drain, a charge) before it looks again: each
// ends by itself within the request limits, and a sanitizer build on a loaded machine may take several
// times an idle one's time to get there.
constexpr auto kLimiteDeUnaTarea = 60s;

// The peak resident size of this process so far, in KiB (VmHWM).
qint64 picoDeMemoria() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class Puesto {
public:
    Puesto(QString perfil, QString rol, quint64 semilla, QStringList mesas, int impresora)
        : m_perfil(std::move(perfil)), m_rol(std::move(rol)), m_mesas(std::move(mesas)),
          m_impresora(impresora), m_azar(semilla),
          m_diario(QDir(m_perfil).filePath(QStringLiteral("diario.jsonl"))) {
        // A restarted till goes on numbering its orders after the ones of its earlier runs.
        for (const QJsonObject &r : Diario::leer(QDir(m_perfil).filePath(QStringLiteral("diario.jsonl")))) {
            if (r[QStringLiteral("k")].toString() == QLatin1String("pedido")) ++m_pedidos;
            if (r[QStringLiteral("k")].toString() == QLatin1String("arranque")) ++m_arranques;
        }
        // Each run of the same till draws its own numbers, still fixed by the seed.
        m_azar.seed(semilla + quint64(m_arranques) * 7919);
    }

    int correr() {
        Plataforma p = plataformaDePrueba(m_carpetaFalsa);
        p.archivoDeBaseDeDatos = QDir(m_perfil).filePath(QStringLiteral("fogonaro_db.sqlite"));
        m_preferencias = static_cast<PreferenciasEnMemoria *>(p.preferencias.get());
        if (m_impresora > 0)
            m_preferencias->ponerTexto(
                QStringLiteral("printer.kitchen"),
                QString::fromUtf8(QJsonDocument(QJsonObject{{"transport", "network"},
                                                            {"host", "127.0.0.1"},
                                                            {"port", m_impresora},
                                                            {"windowsPrinterName", QJsonValue()},
                                                            {"paperWidthMm", 80}})
                                      .toJson(QJsonDocument::Compact)));
        m_app = std::make_unique<FogonaroApp>(std::move(p));
        [[maybe_unused]] RootState &raiz = m_app->rootState();
        m_diario.anotar(
            {{"k", "arranque"}, {"n", m_arranques}, {"pid", qint64(QCoreApplication::applicationPid())}});
        // The driver kills a till while its outbox is being sent: it learns the moment from here.
        QObject::connect(&m_app->sync(), &SyncEngine::changed, m_app.get(), [this] {
            const bool ahora = m_app->sync().running();
            if (ahora && !m_drenando) avisarDrenaje();
            m_drenando = ahora;
        });
        if (!entrar()) return 3;
        m_diario.anotar({{"k", "listo"}});
        if (m_rol == QLatin1String("cocina"))
            cocina();
        else
            atender();
        m_diario.anotar({{"k", "memoria"}, {"momento", "fin"}, {"kib", picoDeMemoria()}});
        const int pendientes = int(esperar(m_app->database().pendingEntriesInOrder(), kLimiteDeUnaTarea)
                                       .valor.value_or(QVector<OutboxEntry>())
                                       .size());
        QJsonArray entradas;
        for (const OutboxEntry &e : esperar(m_app->database().allEntries(), kLimiteDeUnaTarea)
                                        .valor.value_or(QVector<OutboxEntry>()))
            entradas << QJsonObject{{"kind", e.kind()},
                                    {"status", e.status()},
                                    {"target", e.targetId().value_or(QString())},
                                    {"error", e.lastError().value_or(QString())}};
        m_diario.anotar(
            {{"k", "fin"}, {"pendientes", pendientes}, {"filas", entradas.size()}, {"entradas", entradas}});
        return 0;
    }

private:
    // --- the session ---

    bool entrar() {
        const QString email = m_rol == QLatin1String("mesero")   ? kMesero
                              : m_rol == QLatin1String("cocina") ? QStringLiteral("cocina@demo.fogonaro.co")
                                                                 : kCajero;
        // The server may be down when a till starts again: a person tries until it answers.
        for (int intento = 0; intento < 120; ++intento) {
            auto r = esperar(m_app->get<AuthProvider>()->login(email, kClaveDemo), kLimiteDeUnaTarea);
            if (r.valor.value_or(false)) break;
            if (intento == 119) return false;
            // A person's pause before trying again, not an order: each attempt was awaited.
            QTest::qWait(500);
        }
        for (int intento = 0; intento < 120; ++intento) {
            const bool ok = esperar(m_app->get<TenantSettingsProvider>()->load(), kLimiteDeUnaTarea).ok() &&
                            esperar(m_app->get<BranchProvider>()->loadBranches(), kLimiteDeUnaTarea).ok() &&
                            esperar(m_app->get<MenuProvider>()->loadAll(), kLimiteDeUnaTarea).ok() &&
                            esperar(m_app->get<PromotionsProvider>()->load(), kLimiteDeUnaTarea).ok();
            if (ok) break;
            if (intento == 119) return false;
            // As above: a pause between attempts, not an order.
            QTest::qWait(500);
        }
        m_app->get<BranchProvider>()->selectBranch(kCentro);
        // Looked up as the order screens and the kitchen display do, so regaining the network drains.
        m_app->get<ConnectivityProvider>();
        return true;
    }

    // A drain that has something to send, journaled once its queue is read.
    void avisarDrenaje() {
        [](Puesto *self) -> QCoro::Task<void> {
            try {
                QCoro::Task<QVector<OutboxEntry>> lectura = self->m_app->database().pendingEntriesInOrder();
                const QVector<OutboxEntry> pendientes = co_await std::move(lectura);
                if (!pendientes.isEmpty() && self->m_app->sync().running())
                    self->m_diario.anotar({{"k", "drenando"}, {"pendientes", int(pendientes.size())}});
            } catch (...) {
            }
        }(this);
    }

    [[nodiscard]] bool terminar() const {
        return QFile::exists(QDir(m_perfil).filePath(QStringLiteral("fin")));
    }
    void vigilarMarca() {
        if (!m_finDelPrimerDia && QFile::exists(QDir(m_perfil).filePath(QStringLiteral("dia")))) {
            m_finDelPrimerDia = true;
            m_diario.anotar({{"k", "memoria"}, {"momento", "dia"}, {"kib", picoDeMemoria()}});
        }
        if (m_marcada || !QFile::exists(QDir(m_perfil).filePath(QStringLiteral("marca")))) return;
        m_marcada = true;
        m_diario.anotar({{"k", "memoria"}, {"momento", "quinto"}, {"kib", picoDeMemoria()}});
    }
    // The staff's think time between two actions: pacing, nothing waits on it.
    void pausa(int desde, int hasta) {
        QTest::qWait(int(m_azar.bounded(desde, hasta)));
        vigilarMarca();
    }

    OrdersProvider &orders() { return *m_app->get<OrdersProvider>(); }

    // --- picking dishes ---

    // One line picked through the product picker: a seeded dish, quantity, options and a note that
    // names the line uniquely (the driver finds it on the kitchen tickets by it).
    std::pair<CartLineDraft, std::optional<QString>> plato(const QString &clave, int lote, int n) {
        const QList<Product> &carta = m_app->get<MenuProvider>()->products();
        QList<Product> vendibles;
        for (const Product &pr : carta)
            if (!pr.isCombo()) vendibles << pr;
        const Product &pr = vendibles.at(int(m_azar.bounded(vendibles.size())));
        ProductPickerState picker;
        picker.setPromociones(m_app->get<PromotionsProvider>());
        picker.setProduct(pr);
        picker.componentComplete();
        const int cantidad = 1 + int(m_azar.bounded(3));
        for (int i = 1; i < cantidad; ++i)
            picker.sumar();
        const QList<ProductModifierGroup> grupos = pr.modifierGroups();
        for (int g = 0; g < grupos.size(); ++g) {
            const int opciones = int(grupos[g].modifiers().size());
            if (opciones == 0) continue;
            if (grupos[g].minSelect() > 0 || m_azar.bounded(2) == 0)
                picker.tocar(g, int(m_azar.bounded(opciones)));
        }
        static const QStringList kNotas{QStringLiteral("sin cebolla"), QStringLiteral("bien caliente"),
                                        QStringLiteral("para compartir"), QStringLiteral("sin sal")};
        picker.setNotas(kNotas.at(int(m_azar.bounded(kNotas.size()))) + QStringLiteral(" [") + clave +
                        QLatin1Char('.') + QString::number(lote) + QLatin1Char('.') + QString::number(n) +
                        QLatin1Char(']'));
        return {picker.agregar(), pr.categoryId()};
    }

    void anotarLinea(const QString &clave, int lote, const CartLineDraft &l) {
        m_diario.anotar({{"k", "linea"},
                         {"pedido", clave},
                         {"lote", lote},
                         {"crid", l.clientRequestId()},
                         {"producto", l.productId()},
                         {"cantidad", l.quantity()},
                         {"opciones", QJsonArray::fromStringList(l.modifierNames())},
                         {"notas", l.notes()}});
    }

    // "Enviar a cocina" / "Agregar" until the cart is empty: a refusal keeps the cart, and the waiter
    // presses again a moment later.
    bool enviar(WaiterOrderState &w, const QString &clave, int lote) {
        for (int i = 0; i < 40; ++i) {
            esperar(w.enviar(), kLimiteDeUnaTarea);
            if (w.lineasEnCarrito() == 0) {
                m_diario.anotar({{"k", "enviado"}, {"pedido", clave}, {"lote", lote}});
                return true;
            }
            // The waiter's moment before pressing again; the press's outcome was awaited above.
            QTest::qWait(700);
        }
        m_diario.anotar({{"k", "no_enviado"}, {"pedido", clave}, {"lote", lote}});
        return false;
    }

    // --- charging ---

    bool cobrar(const QString &clave, const QString &orderId, double pendiente, double yaPagado,
                bool dividir) {
        PaymentSheetState h;
        h.setOrders(&orders());
        h.setCustomers(m_app->get<CustomersProvider>());
        h.setSettings(m_app->get<TenantSettingsProvider>());
        h.setAuth(m_app->get<AuthProvider>());
        h.setImpresora(&m_app->impresoraDeRecibos());
        h.setOrderId(orderId);
        h.setTotal(pendiente);
        h.setYaPagado(yaPagado);
        if (dividir && pendiente >= 2000) {
            h.agregarFila();
            h.cambiarMetodo(h.filas()[1], QStringLiteral("CARD"));
            const double tarjeta = std::floor(pendiente * (0.2 + 0.6 * m_azar.generateDouble()) / 100) * 100;
            h.filas()[1]->setMontoTexto(Money::format(tarjeta));
        }
        for (int i = 0; i < 40 && !h.hecho(); ++i) {
            const QList<PagoAEnviar> pagos = h.reparto().pagos();
            for (const PagoAEnviar &p : pagos)
                m_diario.anotar({{"k", "pago"},
                                 {"pedido", clave},
                                 {"crid", p.clientRequestId},
                                 {"metodo", p.method},
                                 {"monto", p.amount}});
            esperar(h.pagar(), kLimiteDeUnaTarea);
            QSet<QString> quedan;
            for (const FilaDePago *f : h.filas())
                quedan.insert(f->id());
            for (const PagoAEnviar &p : pagos)
                if (h.hecho() || !quedan.contains(p.clientRequestId))
                    m_diario.anotar({{"k", "pagado"}, {"pedido", clave}, {"crid", p.clientRequestId}});
            if (!h.hecho()) QTest::qWait(700); // before confirming again, as the cashier would
        }
        if (h.hecho()) m_diario.anotar({{"k", "cobrado"}, {"pedido", clave}});
        return h.hecho();
    }

    // --- the roles that take orders ---

    void atender() {
        while (!terminar()) {
            vigilarMarca();
            if (m_rol == QLatin1String("mesero")) {
                for (const QString &mesa : std::as_const(m_mesas)) {
                    if (terminar()) break;
                    mesaCompleta(mesa.section(QLatin1Char(':'), 0, 0), mesa.section(QLatin1Char(':'), 1));
                }
            } else if (m_rol == QLatin1String("mostrador")) {
                ventaDeMostrador();
            } else {
                domicilio();
            }
            pausa(200, 900);
        }
        // Whatever is still queued goes before the till closes: "Reintentar ahora" until it is empty.
        for (int i = 0; i < 120; ++i) {
            esperar(m_app->sync().drain(), kLimiteDeUnaTarea);
            if (esperar(m_app->database().pendingEntriesInOrder(), kLimiteDeUnaTarea)
                    .valor.value_or(QVector<OutboxEntry>())
                    .isEmpty())
                break;
            // The pause between two presses of "Reintentar ahora"; each drain was awaited.
            QTest::qWait(500);
        }
    }

    QString nuevaClave() {
        return m_rol.left(3) + QString::number(m_pedidoDelPuesto) + QLatin1Char('-') +
               QString::number(++m_pedidos);
    }

    void servicios(WaiterOrderState &w) {
        w.setOrders(&orders());
        w.setPromotions(m_app->get<PromotionsProvider>());
        w.setConnectivity(m_app->get<ConnectivityProvider>());
        w.setAuth(m_app->get<AuthProvider>());
        w.setBranchId(kCentro);
    }

    // Picks, sends and, a moment later, picks again; `lotes` batches in all.
    bool pedir(WaiterOrderState &w, const QString &clave, int lotes) {
        for (int lote = 0; lote < lotes; ++lote) {
            const int n = 1 + int(m_azar.bounded(3));
            for (int i = 0; i < n; ++i) {
                auto [linea, categoria] = plato(clave, lote, i);
                anotarLinea(clave, lote, linea);
                w.agregar(linea, categoria);
            }
            if (!enviar(w, clave, lote)) return false;
            pausa(150, 700);
        }
        return true;
    }

    void mesaCompleta(const QString &tableId, const QString &nombre) {
        // Opening the floor plan loads the open orders; without the server the list stays.
        esperar(orders().loadOpenOrders(kCentro), kLimiteDeUnaTarea);
        WaiterOrderState w;
        servicios(w);
        w.setTableId(tableId);
        w.setTableName(nombre);
        w.setChannel(QStringLiteral("DINE_IN"));
        QString clave;
        if (w.hayPedido()) {
            // A bill left open by an earlier run of this till (it was killed): charge it first.
            clave = QStringLiteral("mesa:") + tableId;
            m_diario.anotar({{"k", "retomado"}, {"pedido", clave}, {"orderId", w.pedido()->id()}});
        } else {
            clave = nuevaClave();
            m_diario.anotar({{"k", "pedido"}, {"pedido", clave}, {"canal", "DINE_IN"}, {"mesa", tableId}});
            if (!pedir(w, clave, 1 + int(m_azar.bounded(2)))) return;
        }
        // "Entregar" on whatever the kitchen has ready.
        for (const FilaDeLinea &f : w.filas())
            if (f.accion() == QLatin1String("entregar")) w.entregar(f.id());
        pausa(100, 500);
        const QVariant d = w.datosDelCobro();
        if (!d.isValid()) return;
        const DatosDelCobro datos = d.value<DatosDelCobro>();
        cobrar(clave, datos.orderId, datos.pendiente, datos.yaPagado, true);
    }

    void ventaDeMostrador() {
        MostradorState m;
        m.setOrders(&orders());
        m.setPromociones(m_app->get<PromotionsProvider>());
        m.setBranchId(kCentro);
        const QString clave = nuevaClave();
        m_diario.anotar({{"k", "pedido"}, {"pedido", clave}, {"canal", "COUNTER"}});
        const int n = 1 + int(m_azar.bounded(3));
        for (int i = 0; i < n; ++i) {
            auto [linea, categoria] = plato(clave, 0, i);
            anotarLinea(clave, 0, linea);
            m.agregar(linea, categoria.value_or(QString()));
        }
        for (int intento = 0; intento < 40; ++intento) {
            QString orderId;
            double monto = 0;
            QObject::connect(&m, &MostradorState::abrirCobro, &m, [&](const QString &id, double total) {
                orderId = id;
                monto = total;
            });
            m.cobrar();
            // What came of it is read below: a sale, or none once the till is free again.
            (void)QTest::qWaitFor([&] { return !orderId.isEmpty() || !m.ocupado(); },
                                  int(std::chrono::milliseconds(kLimiteDeUnaTarea).count()));
            QObject::disconnect(&m, &MostradorState::abrirCobro, &m, nullptr);
            if (!orderId.isEmpty()) {
                m_diario.anotar({{"k", "enviado"}, {"pedido", clave}, {"lote", 0}});
                cobrar(clave, orderId, monto, 0, m_azar.bounded(2) == 0);
                m.cobroCerrado();
                return;
            }
            // The cashier's moment before pressing "Cobrar" again.
            QTest::qWait(700);
        }
    }

    void domicilio() {
        TakeoutDeliveryState t;
        t.setOrders(&orders());
        t.setBranchId(kCentro);
        const QString clave = nuevaClave();
        const NuevoPedido r =
            t.continuar(QStringLiteral("DELIVERY"), {}, {}, QStringLiteral("Cliente ") + clave,
                        QStringLiteral("300 555 0") + QString::number(m_pedidos % 1000),
                        QStringLiteral("Calle ") + QString::number(m_pedidos) + QStringLiteral(" # 4-5"));
        if (!r.ok()) qFatal("el diálogo rechazó el domicilio: %s", qPrintable(r.mensaje));
        const QVariantMap &params = r.parametros;
        WaiterOrderState w;
        servicios(w);
        for (auto it = params.begin(); it != params.end(); ++it)
            w.setProperty(it.key().toUtf8().constData(), it.value());
        m_diario.anotar({{"k", "pedido"},
                         {"pedido", clave},
                         {"canal", "DELIVERY"},
                         {"cliente", params.value(QStringLiteral("customerName")).toString()}});
        if (!pedir(w, clave, 1)) return;
        const QVariant d = w.datosDelCobro();
        if (!d.isValid()) return;
        const QString orderId = d.value<DatosDelCobro>().orderId;
        cobrar(clave, orderId, d.value<DatosDelCobro>().pendiente, 0, m_azar.bounded(2) == 0);
        // Handed over to the rider: once the order has its server id and the server answers.
        for (int i = 0; i < 60; ++i) {
            const QString id = m_app->sync().resolveOrderId(orderId);
            if (!id.startsWith(QLatin1String("local-"))) {
                m_diario.anotar({{"k", "entrega"}, {"pedido", clave}});
                if (esperar(orders().markDelivered(id), kLimiteDeUnaTarea).ok()) {
                    m_diario.anotar({{"k", "entregado"}, {"pedido", clave}});
                    return;
                }
            }
            // The rider's wait at the counter; every fifth look the cashier presses "Reintentar ahora".
            QTest::qWait(700);
            if (i % 5 == 4) esperar(m_app->sync().drain(), kLimiteDeUnaTarea);
        }
    }

    // --- the kitchen ---

    void cocina() {
        KitchenDisplayState k(orders(), *m_app->get<BranchProvider>(), *m_app->get<TenantSettingsProvider>(),
                              *m_app->get<ConnectivityProvider>(), m_app->socket(), m_app->preferencias());
        int fallos = 0;
        QObject::connect(&k, &KitchenDisplayState::comandaAtendida, &k, [&](bool impresa) {
            m_diario.anotar({{"k", "comanda"}, {"impresa", impresa}});
            if (!impresa) ++fallos;
        });
        QObject::connect(&k, &KitchenDisplayState::aviso, &k, [&](const QString &texto) {
            m_diario.anotar({{"k", "aviso"}, {"texto", texto}});
        });
        // The staff's notice of a ticket that did not print, with the lines it names: those are reported,
        // not lost, whatever the printer's fault.
        QObject::connect(&k, &KitchenDisplayState::comandaSinImprimir, &k,
                         [&](const QString &texto, int clave) {
                             m_diario.anotar(comandas::registroDeFallo(texto, k.lineasSinImprimir(clave)));
                         });
        // From the server's stamp to this till's holders having the order: the event's latency.
        QObject::connect(&m_app->rootState(), &RootState::eventoReenviado, &k, [&](const QJsonObject &e) {
            if (e.value(QLatin1String("type")).toString() != QLatin1String("order.created")) return;
            const QDateTime creado = QDateTime::fromString(
                e[QLatin1String("order")][QLatin1String("createdAt")].toString(), Qt::ISODateWithMs);
            // The server stamps on the moved clock.
            if (creado.isValid())
                m_diario.anotar(
                    {{"k", "latencia"},
                     {"ms", creado.msecsTo(QDateTime::currentDateTimeUtc().addMSecs(m_desfaseMs))}});
        });
        k.componentComplete();
        k.cargarDia();
        QElapsedTimer ultimaIda;
        ultimaIda.start();
        while (!terminar()) {
            // The cooks' pace: one look at the board every moment.
            QTest::qWait(200);
            vigilarMarca();
            // The cooks move one dish on the board a step: to the stove, then ready for the waiter.
            QList<std::pair<QString, OrderLineModel>> enCocina;
            for (const OrderModel &o : orders().orders())
                for (const OrderLineModel &l : o.lines())
                    if (l.status() == QLatin1String("PENDING") || l.status() == QLatin1String("PREPARING"))
                        enCocina.push_back({o.id(), l});
            if (!enCocina.isEmpty() && m_azar.bounded(2) == 0) {
                const auto &[orderId, linea] = enCocina.at(int(m_azar.bounded(int(enCocina.size()))));
                k.avanzar(orderId, linea.id(),
                          linea.status() == QLatin1String("PENDING") ? QStringLiteral("PREPARING")
                                                                     : QStringLiteral("READY"));
            }
            if (ultimaIda.elapsed() > 1000) {
                ultimaIda.restart();
                // One loopback round trip, measured the same way the requests of the tills go.
                QElapsedTimer ida;
                ida.start();
                if (esperar(m_app->api().get(QStringLiteral("/users/me")), kLimiteDeUnaTarea).ok())
                    m_diario.anotar({{"k", "ida"}, {"ms", ida.nsecsElapsed() / 1e6}});
            }
        }
        // The driver leaves "fin" only once every line on the server came out or was reported.
        m_diario.anotar({{"k", "cocina"}, {"fallos", fallos}});
    }

    QString m_perfil;
    QString m_rol;
    QStringList m_mesas;
    int m_impresora = 0;
    QRandomGenerator m_azar;
    Diario m_diario;
    QTemporaryDir m_carpetaFalsa;
    PreferenciasEnMemoria *m_preferencias = nullptr;
    std::unique_ptr<FogonaroApp> m_app;
    int m_pedidos = 0;
    int m_arranques = 0;
    int m_pedidoDelPuesto = 0;
    bool m_marcada = false;
    bool m_finDelPrimerDia = false;
    bool m_drenando = false;
    qint64 m_desfaseMs = 0;

public:
    void ponerNumero(int n) { m_pedidoDelPuesto = n; }
    void ponerDesfase(qint64 ms) {
        m_desfaseMs = ms;
        if (ms != 0) reloj::fijar([ms] { return QDateTime::currentDateTime().addMSecs(ms); });
    }
};

} // namespace

int main(int argc, char **argv) {
    plataformaSinPantalla();
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addOptions({{"servidor", "REST root", "url"},
                   {"perfil", "profile folder", "dir"},
                   {"rol", "mesero|mostrador|domicilios|cocina", "rol"},
                   {"semilla", "seed", "n"},
                   {"numero", "till number", "n"},
                   {"mesas", "tables id:name,...", "lista"},
                   {"impresora", "kitchen printer port", "puerto"},
                   {"desfase", "clock offset, milliseconds", "ms"}});
    cl.process(app);
    ServerAddress::set(cl.value("servidor"));
    QDir().mkpath(cl.value("perfil"));
    Puesto puesto(cl.value("perfil"), cl.value("rol"), cl.value("semilla").toULongLong(),
                  cl.value("mesas").split(QLatin1Char(','), Qt::SkipEmptyParts),
                  cl.value("impresora").toInt());
    puesto.ponerNumero(cl.value("numero").toInt());
    puesto.ponerDesfase(cl.value("desfase").toLongLong());
    return puesto.correr();
}

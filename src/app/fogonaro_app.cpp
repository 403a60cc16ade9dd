#include "app/fogonaro_app.h"

#include "app/dueno_de_la_cola.h"
#include "app/root_state.h"
#include "core/net/api_client.h"
#include "core/net/socket_client.h"
#include "core/platform/almacen_seguro.h"
#include "core/platform/conectividad.h"
#include "core/platform/descarga_sin_sesion.h"
#include "core/platform/navegador_web.h"
#include "core/platform/preferencias.h"
#include "core/platform/selector_de_archivos.h"
#include "core/tareas.h"
#include "core/ui/apariencia.h"
#include "data/local_db/app_database.h"
#include "data/sync/connectivity_provider.h"
#include "data/sync/sync_engine.h"
#include "features/audit/audit_provider.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/customers/customers_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"
#include "features/history/sale_history_provider.h"
#include "features/inventory/inventory_provider.h"
#include "features/invoicing/invoice_provider.h"
#include "features/menu/menu_provider.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/orders_provider.h"
#include "features/promotions/promotions_provider.h"
#include "features/reports/reports_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/shifts/shifts_provider.h"
#include "features/staff/staff_provider.h"
#include "features/tables/tables_provider.h"

#include <QGuiApplication>
#include <QtGlobal>

FogonaroApp *FogonaroApp::s_instance = nullptr;

namespace {
// The session opens and closes the realtime channel through this narrow door.
class CanalDelSocket final : public CanalEnVivo {
public:
    explicit CanalDelSocket(SocketClient &socket) : m_socket(socket) {}
    void conectar(const QString &token) override { m_socket.connect(token); }
    void desconectar() override { m_socket.disconnect(); }

private:
    SocketClient &m_socket;
};
} // namespace

Plataforma Plataforma::delSistema() {
    Plataforma p;
    p.almacenSeguro = std::make_unique<AlmacenDelSistema>();
    p.preferencias = std::make_unique<PreferenciasDelSistema>();
    p.conectividad = [] { return std::make_unique<ConectividadDelSistema>(); };
    p.navegadorWeb = std::make_unique<NavegadorDelSistema>();
    p.selectorDeArchivos = std::make_unique<SelectorDeArchivosDelSistema>();
    return p;
}

FogonaroApp::FogonaroApp(QObject *parent) : FogonaroApp(Plataforma::delSistema(), parent) {}

FogonaroApp::FogonaroApp(Plataforma plataforma, QObject *parent)
    : QObject(parent), m_plataforma(std::move(plataforma)), m_api(std::make_unique<ApiClient>()),
      m_socket(std::make_unique<SocketClient>()),
      m_database(m_plataforma.archivoDeBaseDeDatos.isEmpty()
                     ? std::make_unique<AppDatabase>()
                     : std::make_unique<AppDatabase>(m_plataforma.archivoDeBaseDeDatos)),
      m_sync(std::make_unique<SyncEngine>(*m_api, *m_database)),
      m_canalEnVivo(std::make_unique<CanalDelSocket>(*m_socket)) {
    Q_ASSERT_X(!s_instance, "FogonaroApp", "only one root at a time");
    if (!m_plataforma.navegadorWeb) m_plataforma.navegadorWeb = std::make_unique<NavegadorDelSistema>();
    if (!m_plataforma.portapapeles) m_plataforma.portapapeles = std::make_unique<PortapapelesDelSistema>();
    if (!m_plataforma.selectorDeArchivos)
        m_plataforma.selectorDeArchivos = std::make_unique<SelectorDeArchivosDelSistema>();
    m_descargaSinSesion = std::make_unique<DescargaSinSesion>();
    s_instance = this;

    // Every connection and reconnection of the realtime channel sends the outbox; drain() reports its
    // own failures and never throws.
    QObject::connect(m_socket.get(), &SocketClient::connected, this, [this] { m_sync->drain(); });
    // The window coming back to the foreground sends it too.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive) m_sync->drain();
                         });
    }
    registrarTodo();
}

void FogonaroApp::registrarTodo() {
    // State holders in registry order; each joins at its place when its feature is built.
    registrar<ConnectivityProvider>("ConnectivityProvider", [](FogonaroApp &app) -> QObject * {
        return new ConnectivityProvider(app.sync(), app.m_plataforma.conectividad());
    });
    registrar<AuthProvider>("AuthProvider", [](FogonaroApp &app) -> QObject * {
        auto *auth = new AuthProvider(app.api(), app.canalEnVivo(), app.almacenSeguro());
        app.atarSesionYCola(*auth);
        auth->iniciarRestauracion();
        return auth;
    });
    // These keep one restaurant's data and clear it when the session ends.
    registrar<BranchProvider>("BranchProvider", [](FogonaroApp &app) -> QObject * {
        auto *branches = new BranchProvider(app.api(), *app.get<AuthProvider>());
        // The queue goes only to the branches this list holds.
        app.m_duenoDeLaCola->seguirSucursales(*branches);
        return branches;
    });
    // Its offline copy is the signed-in restaurant's, told by the session and the branch list.
    registrar<MenuProvider>("MenuProvider", [](FogonaroApp &app) -> QObject * {
        return new MenuProvider(app.api(), app.database(), *app.get<AuthProvider>(),
                                *app.get<BranchProvider>());
    });
    // The root hands every realtime event map to the tables, then to the orders.
    registrar<TablesProvider>("TablesProvider", [](FogonaroApp &app) -> QObject * {
        return new TablesProvider(app.api(), app.database(), *app.get<AuthProvider>());
    });
    // The open orders of the selected branch; the root hands it every realtime event map, right after
    // the tables get the same map.
    registrar<OrdersProvider>("OrdersProvider", [](FogonaroApp &app) -> QObject * {
        return new OrdersProvider(app.api(), app.database(), app.sync(), *app.get<AuthProvider>());
    });
    // The drawer of the branch loaded last; a sign-out forgets it.
    registrar<CashSessionProvider>("CashSessionProvider", [](FogonaroApp &app) -> QObject * {
        return new CashSessionProvider(app.api(), *app.get<AuthProvider>());
    });
    // Ingredients, categories, the stock of a branch and its lots; a sign-out empties them.
    registrar<InventoryProvider>("InventoryProvider", [](FogonaroApp &app) -> QObject * {
        return new InventoryProvider(app.api(), *app.get<AuthProvider>());
    });
    // The expense records, the filter and the payables' switch last for the run; a sign-out puts back
    // their start values.
    registrar<ExpensesProvider>("ExpensesProvider", [](FogonaroApp &app) -> QObject * {
        return new ExpensesProvider(app.api(), *app.get<AuthProvider>());
    });
    registrar<SuppliersProvider>("SuppliersProvider", [](FogonaroApp &app) -> QObject * {
        return new SuppliersProvider(app.api(), *app.get<AuthProvider>());
    });
    // The reports' period, branch filter and last results last for the run; a sign-out puts back the
    // results and the filter.
    registrar<ReportsProvider>("ReportsProvider", [](FogonaroApp &app) -> QObject * {
        return new ReportsProvider(app.api(), *app.get<AuthProvider>());
    });
    // Invoice requests and the invoicing settings; it keeps, for the run, the ids of requests that got
    // no answer, so a retry never issues a second document.
    registrar<InvoiceProvider>("InvoiceProvider",
                               [](FogonaroApp &app) -> QObject * { return new InvoiceProvider(app.api()); });
    // Shared by the floor plan (today's) and the agenda (any window).
    registrar<ReservationsProvider>("ReservationsProvider", [](FogonaroApp &app) -> QObject * {
        return new ReservationsProvider(app.api(), *app.get<AuthProvider>());
    });
    // The list of the last customer search; every other customer request goes straight back to its
    // screen.
    registrar<CustomersProvider>("CustomersProvider", [](FogonaroApp &app) -> QObject * {
        return new CustomersProvider(app.api(), *app.get<AuthProvider>());
    });
    // The shifts of the list last loaded and the branch's employees for the shift form.
    registrar<ShiftsProvider>("ShiftsProvider", [](FogonaroApp &app) -> QObject * {
        return new ShiftsProvider(app.api(), *app.get<AuthProvider>());
    });
    registrar<TenantSettingsProvider>("TenantSettingsProvider", [](FogonaroApp &app) -> QObject * {
        return new TenantSettingsProvider(app.api(), *app.get<AuthProvider>());
    });
    // The employees and the permission catalogue, then the audit log with its range: both one
    // restaurant's, cleared when the session ends.
    registrar<StaffProvider>("StaffProvider", [](FogonaroApp &app) -> QObject * {
        return new StaffProvider(app.api(), *app.get<AuthProvider>());
    });
    registrar<AuditProvider>("AuditProvider", [](FogonaroApp &app) -> QObject * {
        return new AuditProvider(app.api(), *app.get<AuthProvider>());
    });
    registrar<PromotionsProvider>("PromotionsProvider", [](FogonaroApp &app) -> QObject * {
        return new PromotionsProvider(app.api(), *app.get<AuthProvider>());
    });
    // The public menu's configuration; a sign-out puts back the start one.
    registrar<MenuPublicoProvider>("MenuPublicoProvider", [](FogonaroApp &app) -> QObject * {
        auto *menu = new MenuPublicoProvider(app.api(), *app.get<AuthProvider>());
        // The menu's business address and phone are the restaurant's own: receipts read them from the
        // settings, which would show the old ones until the next sign-in.
        QObject::connect(menu, &MenuPublicoProvider::guardado, menu,
                         [&app] { soltar(app.get<TenantSettingsProvider>()->load()); });
        return menu;
    });
    // The closed sales of the last search, kept for the run.
    registrar<SaleHistoryProvider>("SaleHistoryProvider", [](FogonaroApp &app) -> QObject * {
        return new SaleHistoryProvider(app.api(), *app.get<AuthProvider>());
    });
    registrar<AparienciaProvider>("AparienciaProvider", [](FogonaroApp &app) -> QObject * {
        auto *apariencia = new AparienciaProvider(app.preferencias());
        apariencia->cargar();
        return apariencia;
    });
}

void FogonaroApp::atarSesionYCola(AuthProvider &auth) {
    SyncEngine &sync = *m_sync;
    // The queue is sent as the signed-in person's restaurant; each new sign-in, and each branch list
    // it loads, sends what waited for it.
    m_duenoDeLaCola = new DuenoDeLaCola(sync, auth, this);
    QObject::connect(&sync, &SyncEngine::sesionVencida, &auth,
                     [&auth] { auth.terminarSesionVencida(SyncEngine::mensajeSesionVencida()); });
}

ImpresoraDeRecibos &FogonaroApp::impresoraDeRecibos() {
    if (!m_impresoraDeRecibos) m_impresoraDeRecibos = std::make_unique<ImpresoraDeRecibos>(preferencias());
    return *m_impresoraDeRecibos;
}

RootState &FogonaroApp::rootState() {
    if (!m_rootState) m_rootState = std::make_unique<RootState>(*this);
    return *m_rootState;
}

FogonaroApp::~FogonaroApp() {
    m_rootState.reset();
    for (auto it = m_ordenDeConstruccion.rbegin(); it != m_ordenDeConstruccion.rend(); ++it)
        delete it->second;
    m_ordenDeConstruccion.clear();
    m_construidos.clear();
    if (s_instance == this) s_instance = nullptr;
}

FogonaroApp *FogonaroApp::instance() {
    Q_ASSERT_X(s_instance, "FogonaroApp", "no root alive");
    return s_instance;
}

QObject *FogonaroApp::holder(std::type_index tipo) {
    if (auto it = m_construidos.find(tipo); it != m_construidos.end()) return it->second;
    for (const Entrada &e : m_entradas) {
        if (e.tipo != tipo) continue;
        QObject *built = e.fabricar(*this);
        m_construidos.emplace(tipo, built);
        m_ordenDeConstruccion.emplace_back(e.nombre, built);
        return built;
    }
    qFatal("FogonaroApp: state holder not registered: %s", tipo.name());
}

QStringList FogonaroApp::construidos() const {
    QStringList names;
    for (const auto &[name, object] : m_ordenDeConstruccion)
        names << name;
    return names;
}

QStringList FogonaroApp::registrados() const {
    QStringList names;
    for (const Entrada &e : m_entradas)
        names << e.nombre;
    return names;
}

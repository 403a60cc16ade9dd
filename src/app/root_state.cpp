#include "app/root_state.h"

#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/net/socket_client.h"
#include "core/platform/preferencias.h"
#include "core/tareas.h"
#include "core/traza_de_arranque.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/orders/orders_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/tables/tables_provider.h"

#include <QMetaEnum>
#include <QTimer>
#include <algorithm>
#include <exception>

RootState::RootState(FogonaroApp &raiz, QObject *parent)
    : QObject(parent), m_raiz(raiz), m_auth(*raiz.get<AuthProvider>()) {
    connect(&m_auth, &AuthProvider::changed, this, &RootState::pedirDecision);
    // Before any holder of the session's data clears itself: nothing asked for the session that ends
    // may reach the next one.
    connect(&m_auth, &AuthProvider::sesionCerrada, this, &RootState::alCerrarSesion);
    connect(&m_auth, &AuthProvider::restauracionTerminada, this, &RootState::alTerminarRestauracion);
    // When the last run left a session saved, its restore is under way now: the wait shows instead of
    // a sign-in that would be built and drawn only to give way to the panel a moment later.
    m_marcaDeSesionGuardada = m_raiz.preferencias().texto(QLatin1String(kClaveSesionGuardada)) == u"1";
    if (m_marcaDeSesionGuardada && m_auth.restaurando() && !m_auth.signedIn()) {
        m_esperandoSesionGuardada = true;
        QTimer::singleShot(kEsperaMaximaDeLaSesionGuardadaMs, this, [this] {
            if (!m_esperandoSesionGuardada) return;
            m_esperandoSesionGuardada = false;
            pedirDecision();
        });
    }
    decidir();
}

RootState::~RootState() = default;

RootState *RootState::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->rootState());
}

RootState::Ruta RootState::rutaPara(const Situacion &s, Ruta anterior) {
    if (!s.conSesion) return s.esperandoSesionGuardada ? Cargando : Ingreso;
    if (s.operadorDePlataforma) return Consola;
    if (s.sucursales == 0) {
        if (s.falloLaCarga) return FalloDeCarga;
        // Also before the first load has started, so the first-branch form never flashes.
        if (!s.cargada) return Cargando;
        // The form's own save reloads the list: the form stays, its button showing the save, so a
        // failure of that save is still there to read.
        if (s.cargando) return anterior == PrimeraSucursal ? PrimeraSucursal : Cargando;
        return PrimeraSucursal;
    }
    if (!s.hayElegida) return ElegirSucursal;
    return Panel;
}

void RootState::pedirDecision() {
    if (m_decisionPedida) return;
    m_decisionPedida = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_decisionPedida = false;
            decidir();
        },
        Qt::QueuedConnection);
}

void RootState::alTerminarRestauracion() {
    if (m_auth.restaurando()) return;
    TrazaDeArranque::marcar(m_auth.signedIn() ? QStringLiteral("sesión guardada restaurada")
                                              : QStringLiteral("sin sesión guardada"));
    m_esperandoSesionGuardada = false;
    // Nothing was restored: the next start goes straight to the sign-in.
    if (!m_auth.signedIn()) marcarSesionGuardada(false);
    pedirDecision();
}

void RootState::marcarSesionGuardada(bool guardada) {
    if (m_marcaDeSesionGuardada == guardada) return;
    m_marcaDeSesionGuardada = guardada;
    m_raiz.preferencias().ponerTexto(QLatin1String(kClaveSesionGuardada),
                                     guardada ? QStringLiteral("1") : QStringLiteral("0"));
}

void RootState::alCerrarSesion() {
    ++m_sesion;
    marcarSesionGuardada(false);
    m_ajustesPedidos = false;
    m_sucursalesPedidas = false;
    // The next panel joins its room again, even for the same branch.
    if (m_sucursalUnida) {
        m_sucursalUnida.reset();
        emit changed();
    }
    pedirDecision();
}

BranchProvider &RootState::branches() {
    if (!m_branches) {
        m_branches = m_raiz.get<BranchProvider>();
        connect(m_branches, &BranchProvider::changed, this, &RootState::pedirDecision);
    }
    return *m_branches;
}

void RootState::decidir() {
    if (!m_auth.signedIn()) {
        m_ajustesPedidos = false;
        m_sucursalesPedidas = false;
        if (m_sucursalUnida) {
            m_sucursalUnida.reset();
            emit changed();
        }
        Situacion s;
        s.esperandoSesionGuardada = m_esperandoSesionGuardada && m_auth.restaurando();
        poner(rutaPara(s, m_ruta));
        return;
    }
    // The token is in the protected store once a session is open (a sign-in keeps it there before it
    // sets the user; a restore read it from there).
    marcarSesionGuardada(true);
    // Every signed-in person, the platform operator included.
    if (!m_ajustesPedidos) {
        m_ajustesPedidos = true;
        pedirAjustes();
    }
    if (m_auth.isPlatformAdmin()) {
        poner(Consola);
        return;
    }

    BranchProvider &b = branches();
    if (b.branches().isEmpty() && !b.isLoading() && !m_sucursalesPedidas) {
        m_sucursalesPedidas = true;
        pedirSucursales();
    }
    const std::optional<QString> &elegida = b.selectedBranchId();
    Situacion s;
    s.conSesion = true;
    s.cargando = b.isLoading();
    s.cargada = b.loaded();
    s.falloLaCarga = b.carga()->fallida();
    s.sucursales = b.branches().size();
    s.hayElegida = elegida && std::any_of(b.branches().cbegin(), b.branches().cend(),
                                          [&](const Branch &x) { return x.id() == *elegida; });
    const Ruta ruta = rutaPara(s, m_ruta);
    // Joined before the panel shows, so the events of its first moments are not missed.
    if (ruta == Panel) asegurarCableadoEnVivo(*elegida);
    poner(ruta);
}

void RootState::pedirAjustes() {
    const quint64 sesion = m_sesion;
    QTimer::singleShot(0, this, [this, sesion] {
        if (sesion != m_sesion || !m_auth.signedIn()) return;
        soltar(m_raiz.get<TenantSettingsProvider>()->load());
    });
}

void RootState::pedirSucursales() {
    const quint64 sesion = m_sesion;
    QTimer::singleShot(0, this, [this, sesion] {
        if (sesion != m_sesion || !m_auth.signedIn() || m_auth.isPlatformAdmin()) return;
        if (!m_branches || m_branches->isLoading()) return;
        soltar(m_branches->loadBranches());
    });
}

void RootState::reintentar() {
    if (m_ruta != FalloDeCarga || !m_branches || m_branches->isLoading()) return;
    soltar(m_branches->loadBranches());
}

void RootState::asegurarCableadoEnVivo(const QString &branchId) {
    if (m_sucursalUnida == branchId) return;
    m_sucursalUnida = branchId;
    SocketClient &socket = m_raiz.socket();
    // The client re-joins by itself on every reconnection; the root joins only for a new branch or a
    // new session.
    socket.joinBranch(branchId);
    if (!m_suscripcion) m_suscripcion = connect(&socket, &SocketClient::event, this, &RootState::reenviar);
    qCInfo(lcRealtime).noquote() << "Sala de la sucursal" << branchId;
    emit changed();
}

void RootState::reenviar(const QJsonObject &evento) {
    try {
        // The holders that follow the branch's events get each one here, the tables first and then
        // the orders, looked up in the registry and so built if no screen built them yet.
        m_raiz.get<TablesProvider>()->applyRealtimeEvent(evento);
        m_raiz.get<OrdersProvider>()->applyRealtimeEvent(evento);
        emit eventoReenviado(evento);
    } catch (...) {
        qCWarning(lcRealtime).noquote()
            << "Un evento en vivo no se pudo aplicar:" << mensajeDeError(std::current_exception());
    }
}

void RootState::poner(Ruta ruta) {
    if (m_ruta == ruta) return;
    m_ruta = ruta;
    if (TrazaDeArranque::activa())
        TrazaDeArranque::marcar(QStringLiteral("ruta ") +
                                QString::fromLatin1(QMetaEnum::fromType<Ruta>().valueToKey(ruta)));
    emit changed();
}

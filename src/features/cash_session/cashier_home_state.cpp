/*
 * Works out what the cashier's start page shows from three shared providers: the drawer, the
 * user's permissions and the selected branch. Each setter stores its provider and has atar forward
 * its changed signal, so the page reads the getters again and they compute their answers afresh.
 * cargar starts a reload of the selected branch's drawer through m_carga, which is also given
 * cargar as the way to load again.
 */
#include "features/cash_session/cashier_home_state.h"

#include "core/money.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/cash_session/cash_session_provider.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <exception>

namespace {

// A failed reload of a drawer this branch already knows leaves the card as it was: the failure of a
// load is shown only while nobody has told whether the drawer is open.
QCoro::Task<void> cargarLaCaja(QPointer<CashSessionProvider> cajas, QString branchId) {
    std::exception_ptr fallo;
    try {
        QCoro::Task<void> carga = cajas->loadCurrent(branchId);
        co_await std::move(carga);
    } catch (...) {
        fallo = std::current_exception();
    }
    // The provider is checked again because it may have been destroyed during the reload, and its
    // branch is compared because another one may have been loaded meanwhile.
    const bool conocida = cajas && cajas->branchId() == branchId && cajas->conocida();
    if (fallo && !conocida) std::rethrow_exception(fallo);
}

} // namespace

const QList<CashierHomeState::Tile> &CashierHomeState::todasLasTiles() {
    static const QList<Tile> tiles = {
        {u"Domicilios / Para llevar", "delivery_dining", "orders.delivery", u"Domicilios"},
        {u"Reservas", "event", "reservations.manage", u"Reservas"},
        {u"Clientes", "people", "customers.manage", u"Clientes"},
        {u"Mis turnos", "schedule", "", u"Turnos"},
    };
    return tiles;
}

CashierHomeState::CashierHomeState(QObject *parent) : QObject(parent), m_carga(QStringLiteral("la caja")) {
    m_carga.alCargar([this] { cargar(); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &CashierHomeState::changed);
}

void CashierHomeState::atar(QObject *fuente, QMetaObject::Connection &conexion) {
    // Disconnecting first keeps a replaced provider from still raising changed; on the first call
    // the handle is empty and nothing happens.
    disconnect(conexion);
    // The SIGNAL form is needed because fuente is a plain QObject, whose changed signal is looked
    // up by name at run time.
    if (fuente) conexion = connect(fuente, SIGNAL(changed()), this, SIGNAL(changed()));
    emit changed();
}

void CashierHomeState::setCajas(CashSessionProvider *cajas) {
    if (m_cajas == cajas) return;
    m_cajas = cajas;
    atar(cajas, m_deCajas);
}

void CashierHomeState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    atar(auth, m_deAuth);
}

void CashierHomeState::setBranches(BranchProvider *branches) {
    if (m_branches == branches) return;
    m_branches = branches;
    atar(branches, m_deBranches);
}

bool CashierHomeState::deEstaSucursal() const {
    if (!m_cajas || !m_branches || !m_branches->selectedBranchId()) return false;
    return m_cajas->branchId() == *m_branches->selectedBranchId();
}

bool CashierHomeState::conocida() const {
    return deEstaSucursal() && m_cajas->conocida();
}

bool CashierHomeState::abierta() const {
    return conocida() && m_cajas->abierta();
}

QString CashierHomeState::lineaDeLaCaja() const {
    // An unknown drawer also reads as closed here, so conocida is what tells the two apart.
    if (!abierta()) return QStringLiteral("Caja cerrada");
    return QStringLiteral("Caja abierta · monto inicial ") + Money::format(m_cajas->montoInicial());
}

QVariantList CashierHomeState::tiles() const {
    QVariantList out;
    for (const Tile &t : todasLasTiles()) {
        const QString permiso = QString::fromLatin1(t.permiso);
        // Without an auth provider only rows with an empty permiso pass, which leaves just "Mis
        // turnos".
        if (!permiso.isEmpty() && !(m_auth && m_auth->can(permiso))) continue;
        out.push_back(QVariantMap{{QStringLiteral("etiqueta"), QString::fromUtf16(t.etiqueta)},
                                  {QStringLiteral("icono"), QString::fromLatin1(t.icono)},
                                  {QStringLiteral("seccion"), QString::fromUtf16(t.seccion)}});
    }
    return out;
}

void CashierHomeState::cargar() {
    if (!m_cajas || !m_branches || !m_branches->selectedBranchId()) return;
    m_carga.correr(cargarLaCaja(m_cajas, *m_branches->selectedBranchId()));
}

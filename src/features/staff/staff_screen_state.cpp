/*
 * Turns the provider's accounts into rows filtered by the search and grouped by role, and starts
 * loads and activation changes. Setting either service runs reconectar, which renews the
 * connections and ends in avisar; a change in a service or in the search runs avisar too. Rows are
 * rebuilt whole each time, and a stored activation change reaches them through the provider's
 * reload.
 */
#include "features/staff/staff_screen_state.h"

#include "core/app_exceptions.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"
#include "features/staff/permisos.h"
#include "features/staff/staff_provider.h"

StaffScreenState::StaffScreenState(QObject *parent) : QObject(parent), m_cambios(this) {
    connect(&m_cambios, &Envio::changed, this, &StaffScreenState::changed);
}

StaffScreenState::~StaffScreenState() = default;

void StaffScreenState::reconectar() {
    // Both services' connections are dropped and made anew, so either setter can call this without
    // a replaced service still triggering avisar or a kept one being connected twice.
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_staff) {
        m_conexiones << connect(m_staff, &StaffProvider::changed, this, &StaffScreenState::avisar);
        // "Reintentar" and the page's opening load this list while the right lasts.
        m_staff->carga()->alCargar(this, [this] { cargar(); });
    }
    // A role taken away by a refreshed profile changes the buttons at once.
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &StaffScreenState::avisar);
    emit serviciosCambiaron();
    avisar();
}

void StaffScreenState::avisar() {
    QList<FilaDeEmpleado> filas;
    if (m_staff) {
        const std::optional<QString> yo = m_auth ? m_auth->userId() : std::nullopt;
        // Looping over the roles outside and the people inside groups without sorting. With roles
        // A, B and people u1 (B), u2 (A), u3 (B), the rows are u2, u1, u3, and u2 and u1 head
        // their groups.
        for (const StaffRole &r : StaffRole::todos()) {
            bool primera = true;
            for (const StaffUser &u : m_staff->staff()) {
                if (u.role() != r.value() || !coincide(u, m_busqueda)) continue;
                filas << FilaDeEmpleado(u, r, primera, yo && *yo == u.id());
                // Cleared once a row was added, so if the search hides a role's first person, the
                // next one shown heads the group.
                primera = false;
            }
        }
    }
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

void StaffScreenState::setStaff(StaffProvider *staff) {
    if (m_staff == staff) return;
    m_staff = staff;
    reconectar();
}

void StaffScreenState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    reconectar();
}

void StaffScreenState::setBusqueda(const QString &busqueda) {
    if (busqueda == m_busqueda) return;
    m_busqueda = busqueda;
    avisar();
}

// Looks for the text anywhere in the name or the email, ignoring case: "ANA" finds "Mariana".
// Accents and spaces count, so "jose" does not find "José".
bool StaffScreenState::coincide(const StaffUser &u, const QString &busqueda) {
    if (busqueda.isEmpty()) return true;
    const QString buscado = busqueda.toLower();
    return u.fullName().toLower().contains(buscado) || u.email().toLower().contains(buscado);
}

EstadoDeCarga *StaffScreenState::carga() const {
    return m_staff ? m_staff->carga() : nullptr;
}

// Looks at the provider's list and not at the rows, so a search without matches does not count as
// empty.
bool StaffScreenState::vacio() const {
    return m_staff && m_staff->staff().isEmpty() && !m_staff->loading() && !m_staff->hayError();
}

bool StaffScreenState::puedeGestionar() const {
    return m_auth && rol::manejaEmpleados(m_auth->role().value_or(QString()));
}

void StaffScreenState::cargar() {
    if (!m_staff || !puedeGestionar()) return;
    soltar(m_staff->loadStaff());
}

// The caller must have checked m_staff, which is used here without a test.
QCoro::Task<void> StaffScreenState::cambiarActivo(QString id, bool activo) {
    StaffProvider::Cambios c;
    c.active = activo;
    auto cambio = m_cambios.correr(m_staff->updateStaff(std::move(id), std::move(c)));
    const Respuesta<void> r = co_await std::move(cambio);
    // Success needs no message, as the reloaded list shows it; an outcome no longer current is
    // passed over.
    if (r.vigente() && r.fallo()) emit aviso(sinPrefijoDeExcepcion(r.error()));
}

void StaffScreenState::alternarActivo(const StaffUser &usuario) {
    if (!m_staff) return;
    if (!puedeGestionar()) {
        emit aviso(QStringLiteral("Ya no tienes permiso para manejar empleados."));
        return;
    }
    // The new state is the opposite of the one in the row that was passed, not of a fresh lookup
    // in the provider.
    cambiarActivo(usuario.id(), !usuario.active());
}

/*
 * Keeps an edited copy of one person's permissions and compares it with both their role and what
 * they had at first. setUsuario fills m_desired, poner and dejarComoElRol edit it, and avisar then
 * rebuilds the rows before it tells QML. guardar checks the conditions for a save and starts
 * enviar, which runs guardarPermisos through m_guardado and ends in cerrar() or in m_error.
 */
#include "features/staff/staff_permissions_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/auth/auth_provider.h"
#include "features/staff/permisos.h"
#include "features/staff/staff_provider.h"

#include <QSet>

namespace {
// Comparing as sets ignores order and repeats: ["a", "b", "a"] equals ["b", "a"].
QSet<QString> comoConjunto(const QStringList &l) {
    return QSet<QString>(l.cbegin(), l.cend());
}

const QString kSinPermisoParaEmpleados = QStringLiteral("Ya no tienes permiso para manejar empleados.");
} // namespace

FilaDePermiso::FilaDePermiso(const PermissionDef &permiso, bool primeraDelGrupo, bool activo, bool porDefecto)
    : m_permiso(permiso), m_primeraDelGrupo(primeraDelGrupo), m_activo(activo) {
    // The badge marks a departure from the role: on where the role has it off gives "añadido", off
    // where the role has it on gives "quitado", and equal values leave it empty.
    if (activo != porDefecto) m_insignia = activo ? QStringLiteral("añadido") : QStringLiteral("quitado");
}

StaffPermissionsState::StaffPermissionsState(QObject *parent) : QObject(parent) {
    // A save starting or ending changes ocupado but no row, so this goes straight to changed() and
    // not through avisar.
    connect(&m_guardado, &Envio::changed, this, &StaffPermissionsState::changed);
}

StaffPermissionsState::~StaffPermissionsState() = default;

void StaffPermissionsState::avisar() {
    QList<FilaDePermiso> filas;
    if (m_staff) {
        const PermissionCatalog &catalogo = m_staff->catalog();
        const QSet<QString> porDefecto = comoConjunto(defaults());
        const QSet<QString> queridos = comoConjunto(m_desired);
        for (const QString &titulo : catalogo.groups()) {
            bool primera = true;
            for (const PermissionDef &p : catalogo.byGroup(titulo)) {
                filas << FilaDePermiso(p, primera, queridos.contains(p.key()), porDefecto.contains(p.key()));
                primera = false;
            }
        }
    }
    // The rows are replaced before the signal, so whoever handles changed() already finds the new
    // ones. Without a provider the list becomes empty.
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

void StaffPermissionsState::setStaff(StaffProvider *staff) {
    if (m_staff == staff) return;
    // Without this the former provider would go on triggering avisar after being replaced.
    QObject::disconnect(m_conexionStaff);
    m_staff = staff;
    if (m_staff)
        m_conexionStaff = connect(m_staff, &StaffProvider::changed, this, &StaffPermissionsState::avisar);
    avisar();
}

void StaffPermissionsState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    QObject::disconnect(m_conexionAuth);
    m_auth = auth;
    if (m_auth)
        m_conexionAuth = connect(m_auth, &AuthProvider::changed, this, &StaffPermissionsState::changed);
    emit changed();
}

// Starts over from this person's permissions: unsaved switches and the last error are dropped.
// Repeated keys are kept once, at their first place.
void StaffPermissionsState::setUsuario(const StaffUser &usuario) {
    m_usuario = usuario;
    m_desired.clear();
    for (const QString &k : usuario.effectivePermissions())
        if (!m_desired.contains(k)) m_desired << k;
    m_error.reset();
    avisar();
}

bool StaffPermissionsState::catalogoListo() const {
    return m_staff && m_staff->catalogoListo();
}

QString StaffPermissionsState::lineaDeRol() const {
    const StaffRole r = StaffRole::byValue(m_usuario.role());
    return r.label() + QStringLiteral(" · ") + r.description();
}

QStringList StaffPermissionsState::defaults() const {
    return m_staff ? m_staff->catalog().defaultsFor(m_usuario.role()) : QStringList();
}

// Counts over the catalogue, so a key in m_desired that the catalogue lacks is not counted. With
// role defaults {a, b} and desired {b, c}, all in the catalogue, a and c differ and the result is
// 2.
int StaffPermissionsState::cambiadas() const {
    if (!m_staff) return 0;
    const QSet<QString> porDefecto = comoConjunto(defaults());
    const QSet<QString> queridos = comoConjunto(m_desired);
    int n = 0;
    for (const PermissionDef &p : m_staff->catalog().permissions())
        if (porDefecto.contains(p.key()) != queridos.contains(p.key())) ++n;
    return n;
}

QString StaffPermissionsState::textoDeCambios() const {
    const int n = cambiadas();
    if (n == 0) return QStringLiteral("Tiene exactamente lo que trae su rol.");
    return QString::number(n) + QLatin1Char(' ') +
           (n == 1 ? QStringLiteral("función cambiada") : QStringLiteral("funciones cambiadas")) +
           QStringLiteral(" respecto de su rol.");
}

// Measured against what the person had when setUsuario ran, not against the role: someone with old
// overrides can differ from the role and still have nothing to save.
bool StaffPermissionsState::hayCambios() const {
    return comoConjunto(m_desired) != comoConjunto(m_usuario.effectivePermissions());
}

bool StaffPermissionsState::comoElRol() const {
    return comoConjunto(m_desired) == comoConjunto(defaults());
}

bool StaffPermissionsState::puedeGestionar() const {
    return m_auth && rol::manejaEmpleados(m_auth->role().value_or(QString()));
}

void StaffPermissionsState::poner(const QString &key, bool activo) {
    // The running save works on its own copy of m_desired, so a switch moved now would be shown
    // but not sent.
    if (ocupado()) return;
    if (activo && !m_desired.contains(key)) m_desired << key;
    if (!activo) m_desired.removeAll(key);
    avisar();
}

void StaffPermissionsState::dejarComoElRol() {
    if (ocupado() || comoElRol()) return;
    m_desired.clear();
    for (const QString &k : defaults())
        if (!m_desired.contains(k)) m_desired << k;
    avisar();
}

namespace {
// The parameters are taken by value because the coroutine outlives the call: it needs its own
// copies while suspended, and the QPointers turn null if a provider is destroyed meanwhile.
QCoro::Task<void> guardarPermisos(QPointer<StaffProvider> staff, QPointer<AuthProvider> auth,
                                  StaffUser usuario, QStringList desired) {
    if (!staff) throw AppException(QStringLiteral("Los empleados ya no están disponibles"));
    // Decided before the request is awaited; auth is tested again afterwards because it may be
    // gone by then.
    const bool esYo = auth && auth->userId() == usuario.id();
    co_await staff->updatePermissions(usuario.id(), desired, usuario.role());
    // One's own panel and checks change at once; a failed refresh is ignored by refreshProfile.
    if (esYo && auth) co_await auth->refreshProfile();
}
} // namespace

QCoro::Task<void> StaffPermissionsState::enviar() {
    auto envio = m_guardado.correr(guardarPermisos(m_staff, m_auth, m_usuario, m_desired));
    const Respuesta<void> r = co_await std::move(envio);
    // A result that is no longer current leaves before any member is touched: no error is shown
    // and the page is not closed.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        m_error = sinPrefijoDeExcepcion(r.error());
        emit changed();
        co_return;
    }
    emit cerrar();
}

void StaffPermissionsState::guardar() {
    if (ocupado() || !hayCambios() || !m_staff) return;
    // Tested at the moment of saving, since the role may have changed while the page was open. The
    // switches stay as they are and just the error appears.
    if (!puedeGestionar()) {
        m_error = kSinPermisoParaEmpleados;
        emit changed();
        return;
    }
    // The old error disappears as the new attempt starts, not when it ends.
    m_error.reset();
    emit changed();
    enviar();
}

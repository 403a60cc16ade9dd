/*
 * Holds the values of the employee account form and turns them into one create or update request.
 * Setters store a value and emit changed() so bindings read again. guardar() checks the fields,
 * then the permission, and hands the provider's task to enviar(), which waits for the reply and
 * emits cerrar() on success. For a new account it also passes a check that reloads the staff list,
 * which m_incierto may use after a failure. m_guardado supplies the busy state that holds back
 * role, branch and repeated save calls.
 */
#include "features/staff/create_staff_state.h"

#include "core/app_exceptions.h"
#include "core/lista_para_qml.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/staff/permisos.h"
#include "features/staff/staff_provider.h"

#include <QSet>

namespace {
// Also written out in the error text of validar(), so the two change together.
constexpr int kClaveMinima = 8;
} // namespace

CreateStaffState::CreateStaffState(QObject *parent)
    : QObject(parent), m_incierto(new ResultadoIncierto(this)) {
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateStaffState::changed);
    // Finding the account on the server closes the form just as a direct success does.
    connect(m_incierto, &ResultadoIncierto::hallado, this, &CreateStaffState::cerrar);
    // ocupado and textoDelBoton derive from m_guardado, so its changes must reach the form's own
    // notify signal.
    connect(&m_guardado, &Envio::changed, this, &CreateStaffState::changed);
}

CreateStaffState::~CreateStaffState() = default;

void CreateStaffState::setStaff(StaffProvider *staff) {
    if (m_staff == staff) return;
    m_staff = staff;
    emit changed();
}

void CreateStaffState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    // The old provider is cut off first, or it would go on firing changed() here. On the first
    // call the connection is empty and disconnecting it does nothing.
    QObject::disconnect(m_conexionAuth);
    m_auth = auth;
    if (m_auth) m_conexionAuth = connect(m_auth, &AuthProvider::changed, this, &CreateStaffState::changed);
    emit changed();
}

void CreateStaffState::setSucursales(BranchProvider *sucursales) {
    if (m_sucursales == sucursales) return;
    QObject::disconnect(m_conexionSucursales);
    m_sucursales = sucursales;
    if (m_sucursales)
        m_conexionSucursales =
            connect(m_sucursales, &BranchProvider::changed, this, &CreateStaffState::changed);
    emit changed();
}

// Replaces whatever was typed with the account's values and emits changed() once, when all are in
// place. The password starts empty, which in an edit means it is not sent. Repeated branch ids are
// dropped: a, b, a becomes a, b.
void CreateStaffState::setExistente(const StaffUser &usuario) {
    m_existente = usuario;
    m_fullName = usuario.fullName();
    m_email = usuario.email();
    m_password.clear();
    m_role = usuario.role();
    m_branchIds.clear();
    for (const QString &id : usuario.branches())
        if (!m_branchIds.contains(id)) m_branchIds << id;
    emit changed();
}

void CreateStaffState::setFullName(const QString &v) {
    if (v == m_fullName) return;
    m_fullName = v;
    emit changed();
}

void CreateStaffState::setEmail(const QString &v) {
    if (v == m_email) return;
    m_email = v;
    emit changed();
}

void CreateStaffState::setPassword(const QString &v) {
    if (v == m_password) return;
    m_password = v;
    emit changed();
}

void CreateStaffState::setRole(const QString &v) {
    if (v == m_role || ocupado()) return;
    m_role = v;
    emit changed();
}

bool CreateStaffState::conSucursales() const {
    return m_sucursales && m_sucursales->branches().size() > 1;
}

QVariantList CreateStaffState::roles() {
    return listaParaQml(StaffRole::todos());
}

QString CreateStaffState::textoDelBoton() const {
    if (ocupado()) return QStringLiteral("Guardando...");
    return esEdicion() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear empleado");
}

bool CreateStaffState::puedeGestionar() const {
    // Without a provider or a role the test runs on an empty text, which matches neither role, so
    // the answer is no.
    return m_auth && rol::manejaEmpleados(m_auth->role().value_or(QString()));
}

// Keeps the list free of repeats. Unticking the last box leaves it empty, which StaffUser defines
// as every branch.
void CreateStaffState::marcarSucursal(const QString &id, bool marcada) {
    if (ocupado()) return;
    if (marcada && !m_branchIds.contains(id)) m_branchIds << id;
    if (!marcada) m_branchIds.removeAll(id);
    emit changed();
}

// Works out all three texts on each call, so every failing field shows at once and a corrected one
// loses its text. An edit skips the email because updateStaff is not given it.
bool CreateStaffState::validar() {
    m_errorNombre = m_fullName.trimmed().isEmpty() ? QStringLiteral("Escribe el nombre") : QString();
    m_errorCorreo.clear();
    if (!esEdicion()) {
        const QString correo = m_email.trimmed();
        if (correo.isEmpty())
            m_errorCorreo = QStringLiteral("Escribe el correo");
        else if (!correo.contains(QLatin1Char('@')) || !correo.contains(QLatin1Char('.')))
            m_errorCorreo = QStringLiteral("Correo inválido");
    }
    const bool claveOpcional = esEdicion() && m_password.isEmpty();
    // Seven characters fail in both modes; an empty password fails for a new account and passes in
    // an edit.
    m_errorClave = !claveOpcional && m_password.size() < kClaveMinima ? QStringLiteral("Mínimo 8 caracteres")
                                                                      : QString();
    return m_errorNombre.isEmpty() && m_errorCorreo.isEmpty() && m_errorClave.isEmpty();
}

namespace {
// An account with that email that the list did not hold when it was sent, once the list is read again.
QCoro::Task<bool> cuentaNuevaEnElServidor(QPointer<StaffProvider> staff, QSet<QString> antes, QString email) {
    if (!staff) throw AppException(QStringLiteral("Los empleados ya no están disponibles"));
    co_await staff->loadStaff();
    // The provider can be destroyed while the load is suspended, so the pointer is tested again
    // before its list is read.
    if (!staff) throw AppException(QStringLiteral("Los empleados ya no están disponibles"));
    for (const StaffUser &u : staff->staff())
        if (!antes.contains(u.id()) && u.email().trimmed().compare(email, Qt::CaseInsensitive) == 0)
            co_return true;
    co_return false;
}
} // namespace

QCoro::Task<void> CreateStaffState::enviar(QCoro::Task<void> cambio,
                                           ResultadoIncierto::Comprobacion comprobar) {
    auto envio = m_guardado.correr(std::move(cambio));
    const Respuesta<void> r = co_await std::move(envio);
    // A reply that no longer counts changes nothing: no error text and no cerrar().
    if (!r.vigente()) co_return;
    // m_incierto gets the failure first; the plain error text is set only when it declines it.
    if (r.fallo() && !m_incierto->trasFallo(r.fallo(), comprobar)) m_error = sinPrefijoDeExcepcion(r.error());
    emit changed();
    if (!r.fallo()) emit cerrar();
}

void CreateStaffState::guardar() {
    if (ocupado() || !m_staff || m_incierto->bloqueaEnvio()) return;
    const bool valido = validar();
    // Emitted before the early return so that the field errors appear, or vanish, either way.
    emit changed();
    if (!valido) return;
    if (!puedeGestionar()) {
        m_error = QStringLiteral("Ya no tienes permiso para manejar empleados.");
        emit changed();
        return;
    }
    m_error.reset();
    m_incierto->olvidar();
    // The ids are taken before the request starts. If 1 and 2 are known now and the reload brings
    // 1, 2 and 3, only 3 can be the account just created.
    QSet<QString> antes;
    for (const StaffUser &u : m_staff->staff())
        antes.insert(u.id());

    if (m_existente) {
        // A change to an existing account is the same when repeated: nothing to look for after a lost
        // reply.
        StaffProvider::Cambios c;
        c.fullName = m_fullName.trimmed();
        c.role = m_role;
        c.branchIds = m_branchIds;
        if (!m_password.isEmpty()) c.password = m_password;
        enviar(m_staff->updateStaff(m_existente->id(), std::move(c)), {});
        return;
    }
    // Only a new account can be made twice.
    ResultadoIncierto::Comprobacion comprobar = [staff = m_staff, antes, email = m_email.trimmed()]() {
        // The lambda holds copies, so the search uses the ids and email of this save even if the
        // form is edited afterwards.
        return cuentaNuevaEnElServidor(staff, antes, email);
    };
    enviar(m_staff->createStaff(m_email.trimmed(), m_password, m_fullName.trimmed(), m_role, m_branchIds),
           std::move(comprobar));
}

/*
 * Runs the form that creates a first branch. crear() refuses a save that cannot start, checks the
 * trimmed name and launches enviar(), which sends the creation through m_alta. The outcome is the
 * signal creada, a text in m_error, or a failure handed to m_incierto together with hallar(),
 * which reads the list again and looks for the branch. Changes in the save, in m_incierto and in
 * the session all surface through changed.
 */
#include "features/branch/create_first_branch_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"

#include <QCoro/QCoroTask>
#include <QSet>

namespace {

// A branch of that name that the list did not hold when it was sent, once the list is read again.
QCoro::Task<bool> hallar(QPointer<BranchProvider> branches, QSet<QString> antes, QString nombre) {
    if (!branches) throw AppException(QStringLiteral("Las sucursales ya no están disponibles"));
    co_await branches->loadBranches();
    // The provider can be destroyed while the load is awaited, so the guarded pointer is tested
    // again before its list is read.
    if (!branches) throw AppException(QStringLiteral("Las sucursales ya no están disponibles"));
    // An id in antes never counts, so an older branch with the same name is not taken for the new
    // one: with antes {a} and a list of a "Centro" and b " Centro ", only b matches "Centro".
    for (const Branch &b : branches->branches())
        if (!antes.contains(b.id()) && b.name().trimmed() == nombre) co_return true;
    co_return false;
}

} // namespace

QCoro::Task<void> CreateFirstBranchState::enviar(QString nombre) {
    const QPointer<BranchProvider> branches = m_branches;
    // Collected before createBranch() is called, because that call reloads the list and the new id
    // would then be among the old ones.
    QSet<QString> antes;
    for (const Branch &b : branches->branches())
        antes.insert(b.id());
    auto alta = m_alta.correr(branches->createBranch(nombre, m_direccion.trimmed(), m_ciudad.trimmed()));
    const Respuesta<void> r = co_await std::move(alta);
    if (r.fallo()) qCInfo(lcApi).noquote() << "No se pudo crear la sucursal:" << r.error();
    // Members are touched only past this point; a reply that no longer counts changes nothing and
    // emits nothing.
    if (!r.vigente()) co_return;
    // Captures copies and not this, so the check compares against the ids and name of this very
    // attempt even if the form is edited meanwhile.
    ResultadoIncierto::Comprobacion comprobar = [branches, antes, nombre]() {
        return hallar(branches, antes, nombre);
    };
    // When trasFallo() returns true, m_incierto has taken over the failure and m_error stays
    // empty; otherwise the failure is shown as a plain error.
    if (r.fallo() && !m_incierto->trasFallo(r.fallo(), std::move(comprobar)))
        m_error = QStringLiteral("No se pudo crear la sucursal: ") + r.error();
    emit changed();
    if (!r.fallo()) emit creada();
}

CreateFirstBranchState::CreateFirstBranchState(QObject *parent)
    : QObject(parent), m_incierto(new ResultadoIncierto(this)) {
    connect(&m_alta, &Envio::changed, this, &CreateFirstBranchState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateFirstBranchState::changed);
    // A branch found by the later check ends in the same signal as a normal success.
    connect(m_incierto, &ResultadoIncierto::hallado, this, &CreateFirstBranchState::creada);
}

CreateFirstBranchState::CreateFirstBranchState(BranchProvider &branches, AuthProvider &auth, QObject *parent)
    : CreateFirstBranchState(parent) {
    setBranches(&branches);
    setAuth(&auth);
}

void CreateFirstBranchState::setBranches(BranchProvider *branches) {
    if (m_branches == branches) return;
    m_branches = branches;
    emit changed();
}

void CreateFirstBranchState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    // Without this, the previous session would go on triggering changed here. On the first call
    // the connection is empty and disconnecting it does nothing.
    disconnect(m_conexionDeSesion);
    m_auth = auth;
    // The role is read anew whenever the session changes.
    if (auth)
        m_conexionDeSesion = connect(auth, &AuthProvider::changed, this, &CreateFirstBranchState::changed);
    emit changed();
}

bool CreateFirstBranchState::puedeCrear() const {
    if (!m_auth) return false;
    // An empty optional equals neither text, so a session without a role may not create.
    const std::optional<QString> rol = m_auth->role();
    return rol == QLatin1String("ADMIN") || rol == QLatin1String("MANAGER");
}

void CreateFirstBranchState::poner(QString &campo, const QString &valor) {
    // Writing an equal value emits nothing, which keeps a two-way QML binding from looping.
    if (campo == valor) return;
    campo = valor;
    emit changed();
}

void CreateFirstBranchState::setNombre(const QString &nombre) {
    poner(m_nombre, nombre);
}
void CreateFirstBranchState::setDireccion(const QString &direccion) {
    poner(m_direccion, direccion);
}
void CreateFirstBranchState::setCiudad(const QString &ciudad) {
    poner(m_ciudad, ciudad);
}

void CreateFirstBranchState::crear() {
    // The ocupado() test stops a second click from creating a second branch, and the m_branches
    // test is what lets enviar() dereference it unchecked.
    if (m_alta.ocupado() || !m_branches || !puedeCrear() || m_incierto->bloqueaEnvio()) return;
    const QString nombre = m_nombre.trimmed();
    if (nombre.isEmpty()) {
        m_error = QStringLiteral("Ingresa un nombre para la sucursal");
        emit changed();
        return;
    }
    m_error.reset();
    m_incierto->olvidar();
    emit changed();
    // The task is not awaited; its result arrives through changed and creada.
    enviar(nombre);
}

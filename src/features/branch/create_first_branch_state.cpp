#include "features/branch/create_first_branch_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"

#include <QCoro/QCoroTask>

// The save as a coroutine that touches the screen's state only while it still exists.
class CreateFirstBranchTareas {
public:
    static QCoro::Task<void> crear(QPointer<CreateFirstBranchState> estado, QPointer<BranchProvider> branches,
                                   QString nombre, QString direccion, QString ciudad) {
        std::optional<QString> error;
        try {
            co_await branches->createBranch(std::move(nombre), std::move(direccion), std::move(ciudad));
        } catch (...) {
            error =
                QStringLiteral("No se pudo crear la sucursal: ") + mensajeDeError(std::current_exception());
            qCInfo(lcApi).noquote() << *error;
        }
        if (!estado) co_return;
        estado->m_ocupado = false;
        estado->m_error = error;
        emit estado->changed();
        if (!error) emit estado->creada();
    }
};

CreateFirstBranchState::CreateFirstBranchState(QObject *parent) : QObject(parent) {}

CreateFirstBranchState::CreateFirstBranchState(BranchProvider &branches, AuthProvider &auth, QObject *parent)
    : QObject(parent) {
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
    disconnect(m_conexionDeSesion);
    m_auth = auth;
    // The role is read anew whenever the session changes.
    if (auth)
        m_conexionDeSesion = connect(auth, &AuthProvider::changed, this, &CreateFirstBranchState::changed);
    emit changed();
}

bool CreateFirstBranchState::puedeCrear() const {
    if (!m_auth) return false;
    const std::optional<QString> rol = m_auth->role();
    return rol == QLatin1String("ADMIN") || rol == QLatin1String("MANAGER");
}

void CreateFirstBranchState::poner(QString &campo, const QString &valor) {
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
    if (m_ocupado || !m_branches || !puedeCrear()) return;
    const QString nombre = m_nombre.trimmed();
    if (nombre.isEmpty()) {
        m_error = QStringLiteral("Ingresa un nombre para la sucursal");
        emit changed();
        return;
    }
    m_ocupado = true;
    m_error.reset();
    emit changed();
    CreateFirstBranchTareas::crear(this, m_branches, nombre, m_direccion.trimmed(), m_ciudad.trimmed());
}

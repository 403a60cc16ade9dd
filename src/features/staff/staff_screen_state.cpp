#include "features/staff/staff_screen_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/auth/auth_provider.h"
#include "features/staff/permisos.h"
#include "features/staff/staff_provider.h"

#include <QVariantMap>

namespace {
QCoro::Task<void> soltar(QCoro::Task<void> tarea) {
    try {
        co_await std::move(tarea);
    } catch (const std::exception &e) {
        qCInfo(lcApi) << "los empleados no se cargaron:" << mensajeDeError(e);
    } catch (...) {
        qCInfo(lcApi) << "los empleados no se cargaron";
    }
}

QString sinPrefijo(QString texto) {
    static const QString kPrefijo = QStringLiteral("Exception: ");
    if (texto.startsWith(kPrefijo)) texto.remove(0, kPrefijo.size());
    return texto;
}
} // namespace

StaffScreenState::StaffScreenState(QObject *parent) : QObject(parent) {}

void StaffScreenState::setStaff(StaffProvider *staff) {
    if (m_staff == staff) return;
    QObject::disconnect(m_conexionStaff);
    m_staff = staff;
    if (m_staff)
        m_conexionStaff = connect(m_staff, &StaffProvider::changed, this, &StaffScreenState::changed);
    emit changed();
}

void StaffScreenState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    QObject::disconnect(m_conexionAuth);
    m_auth = auth;
    if (m_auth) m_conexionAuth = connect(m_auth, &AuthProvider::changed, this, &StaffScreenState::changed);
    emit changed();
}

void StaffScreenState::setBusqueda(const QString &busqueda) {
    if (busqueda == m_busqueda) return;
    m_busqueda = busqueda;
    emit changed();
}

bool StaffScreenState::coincide(const StaffUser &u, const QString &busqueda) {
    if (busqueda.isEmpty()) return true;
    const QString buscado = busqueda.toLower();
    return u.fullName().toLower().contains(buscado) || u.email().toLower().contains(buscado);
}

QVariantList StaffScreenState::grupos() const {
    QVariantList out;
    if (!m_staff) return out;
    const std::optional<QString> yo = m_auth ? m_auth->userId() : std::nullopt;
    for (const StaffRole &r : StaffRole::todos()) {
        QVariantList personas;
        for (const StaffUser &u : m_staff->staff()) {
            if (u.role() != r.value() || !coincide(u, m_busqueda)) continue;
            personas << QVariantMap{{QStringLiteral("usuario"), QVariant::fromValue(u)},
                                    {QStringLiteral("esYo"), yo && *yo == u.id()}};
        }
        if (personas.isEmpty()) continue;
        out << QVariantMap{{QStringLiteral("value"), r.value()},
                           {QStringLiteral("label"), r.label()},
                           {QStringLiteral("description"), r.description()},
                           {QStringLiteral("personas"), personas}};
    }
    return out;
}

bool StaffScreenState::cargando() const {
    return m_staff && m_staff->loading();
}

bool StaffScreenState::vacio() const {
    return m_staff && m_staff->staff().isEmpty() && !m_staff->loading() && !m_staff->hayError();
}

QString StaffScreenState::error() const {
    return m_staff ? m_staff->error().value_or(QString()) : QString();
}

bool StaffScreenState::puedeGestionar() const {
    return m_auth && rol::manejaEmpleados(m_auth->role().value_or(QString()));
}

void StaffScreenState::cargar() {
    if (!m_staff || !puedeGestionar()) return;
    soltar(m_staff->loadStaff());
}

namespace {
QCoro::Task<void> cambiarActivo(QPointer<StaffScreenState> estado, QPointer<StaffProvider> staff, QString id,
                                bool activo, std::function<void(std::optional<QString>)> alTerminar) {
    std::optional<QString> fallo;
    try {
        StaffProvider::Cambios c;
        c.active = activo;
        co_await staff->updateStaff(id, c);
    } catch (const std::exception &e) {
        fallo = sinPrefijo(mensajeDeError(e));
    } catch (...) {
        fallo = QStringLiteral("Error desconocido");
    }
    if (estado) alTerminar(fallo);
}
} // namespace

void StaffScreenState::alternarActivo(const StaffUser &usuario) {
    if (!m_staff) return;
    if (!puedeGestionar()) {
        emit aviso(QStringLiteral("Ya no tienes permiso para manejar empleados."));
        return;
    }
    ++m_cambios;
    emit changed();
    QPointer<StaffScreenState> self(this);
    cambiarActivo(self, m_staff, usuario.id(), !usuario.active(), [self](std::optional<QString> fallo) {
        --self->m_cambios;
        emit self->changed();
        if (fallo) emit self->aviso(*fallo);
    });
}

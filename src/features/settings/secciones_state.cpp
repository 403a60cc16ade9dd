#include "features/settings/secciones_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>

namespace {
QVariantList seccionesDelCatalogo(const AuthProvider *auth, bool ocultables) {
    QVariantList lista;
    if (!auth) return lista;
    for (const Seccion &s : seccionesVisibles(*auth))
        if (s.ocultable() == ocultables) lista.push_back(QVariant::fromValue(s));
    return lista;
}
} // namespace

class SeccionesTareas {
public:
    // Reads the tenant settings the copy is taken from; their notification takes the copy, or shows
    // why they could not be read.
    static QCoro::Task<void> leer(QPointer<TenantSettingsProvider> settings) {
        try {
            if (settings) co_await settings->load();
        } catch (...) {
            qCInfo(lcUi).noquote() << "No se leyeron las secciones del restaurante:"
                                   << mensajeDeError(std::current_exception());
        }
    }

    static QCoro::Task<void> guardar(QPointer<SeccionesState> estado,
                                     QPointer<TenantSettingsProvider> settings, QStringList claves,
                                     QStringList antes) {
        std::optional<QString> error;
        try {
            if (!settings)
                throw AppException(QStringLiteral("La configuración del restaurante no está disponible."));
            co_await settings->guardarSecciones(claves);
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "No se guardaron las secciones:" << *error;
        }
        // The screen may have closed while the server answered.
        if (!estado) co_return;
        if (error) {
            estado->m_ocultas = std::move(antes);
            estado->m_error = std::move(error);
        }
        estado->m_guardando = false;
        emit estado->changed();
    }
};

SeccionesState::SeccionesState(QObject *parent) : QObject(parent) {}

SeccionesState::SeccionesState(AuthProvider &auth, TenantSettingsProvider &settings, QObject *parent)
    : QObject(parent) {
    setAuth(&auth);
    setSettings(&settings);
}

SeccionesState::~SeccionesState() = default;

AuthProvider *SeccionesState::auth() const {
    return m_auth;
}

TenantSettingsProvider *SeccionesState::settings() const {
    return m_settings;
}

void SeccionesState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    QObject::disconnect(m_conexion);
    m_auth = auth;
    // The rows follow the viewer; the switches' positions stay this screen's own.
    if (m_auth) m_conexion = connect(m_auth, &AuthProvider::changed, this, &SeccionesState::changed);
    emit changed();
}

void SeccionesState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    QObject::disconnect(m_conexionSettings);
    m_settings = settings;
    if (m_settings && !m_copiadas) {
        m_conexionSettings =
            connect(m_settings, &TenantSettingsProvider::changed, this, &SeccionesState::copiarSiEstan);
        if (!m_settings->loaded() && !m_settings->isLoading()) SeccionesTareas::leer(m_settings);
        copiarSiEstan();
    }
    emit changed();
}

void SeccionesState::copiarSiEstan() {
    if (m_copiadas || !m_settings) return;
    if (!m_settings->loaded()) {
        const std::optional<QString> error =
            m_settings->loadError()
                ? std::optional(QStringLiteral("No se pudo cargar: ") + *m_settings->loadError())
                : std::nullopt;
        if (error != m_error) {
            m_error = error;
            emit changed();
        }
        return;
    }
    m_copiadas = true;
    QObject::disconnect(m_conexionSettings);
    m_ocultas = m_settings->seccionesOcultas();
    m_ocultas.removeDuplicates();
    m_error.reset();
    emit changed();
}

QVariantList SeccionesState::ocultablesParaQml() const {
    return seccionesDelCatalogo(m_auth, true);
}

QVariantList SeccionesState::siempreEncendidasParaQml() const {
    return seccionesDelCatalogo(m_auth, false);
}

void SeccionesState::cambiar(const QString &clave, bool encender) {
    if (!m_copiadas || m_guardando || !m_auth) return;
    bool conInterruptor = false;
    for (const Seccion &s : seccionesVisibles(*m_auth))
        if (s.clave() == clave) conInterruptor = s.ocultable();
    if (!conInterruptor || encendida(clave) == encender) return;

    QStringList antes = m_ocultas;
    if (encender)
        m_ocultas.removeAll(clave);
    else
        m_ocultas.push_back(clave);
    m_guardando = true;
    m_error.reset();
    emit changed();
    SeccionesTareas::guardar(QPointer<SeccionesState>(this), m_settings, m_ocultas, std::move(antes));
}

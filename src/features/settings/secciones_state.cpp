/*
 * Keeps the state of a screen that switches hideable sections on and off. Two flows meet here: the
 * auth provider feeds the rows through `listar`, and the settings provider feeds the hidden keys
 * through `copiarSiEstan`, which succeeds once. After that copy, `cambiar` edits `m_ocultas` first
 * and hands the earlier list to `enviar`, which saves through `m_guardado` and restores that list
 * on failure. Nothing can be switched before the copy is taken.
 */
#include "features/settings/secciones_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>

namespace {
QList<Seccion> seccionesDelCatalogo(const AuthProvider *auth, bool ocultables) {
    QList<Seccion> lista;
    if (!auth) return lista;
    for (const Seccion &s : seccionesVisibles(*auth))
        if (s.ocultable() == ocultables) lista.push_back(s);
    return lista;
}
} // namespace

namespace {

// Thrown inside the coroutine, a missing provider reaches `enviar` as a failed save, so the switch
// goes back as it does after a refusal.
QCoro::Task<void> guardarOcultas(QPointer<TenantSettingsProvider> settings, QStringList claves) {
    if (!settings) throw AppException(QStringLiteral("La configuración del restaurante no está disponible."));
    co_await settings->guardarSecciones(claves);
}

} // namespace

QCoro::Task<void> SeccionesState::enviar(QStringList antes) {
    auto guardado = m_guardado.correr(guardarOcultas(m_settings, m_ocultas));
    const Respuesta<void> r = co_await std::move(guardado);
    // Logged before the check below, so that a failure leaves a trace even when the screen is
    // gone; no member is touched until then.
    if (r.fallo()) qCInfo(lcUi).noquote() << "No se guardaron las secciones:" << r.error();
    // The screen may have closed while the server answered.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // Restoring the whole list loses no other change, because `cambiar` refuses new ones while
        // `m_guardado` is busy.
        m_ocultas = std::move(antes);
        m_error = r.error();
    }
    emit changed();
}

SeccionesState::SeccionesState(QObject *parent) : QObject(parent) {
    connect(&m_guardado, &Envio::changed, this, &SeccionesState::changed);
}

SeccionesState::SeccionesState(AuthProvider &auth, TenantSettingsProvider &settings, QObject *parent)
    : SeccionesState(parent) {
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
    if (m_auth)
        m_conexion = connect(m_auth, &AuthProvider::changed, this, [this] {
            listar();
            emit changed();
        });
    // Also runs for a null provider, which empties both lists.
    listar();
    emit changed();
}

void SeccionesState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    QObject::disconnect(m_conexionSettings);
    m_settings = settings;
    if (m_settings && !m_copiadas) {
        m_conexionSettings =
            connect(m_settings, &TenantSettingsProvider::changed, this, &SeccionesState::copiarSiEstan);
        // Their notification takes the copy, or shows why they could not be read.
        if (!m_settings->loaded() && !m_settings->isLoading())
            soltar(m_settings->load(), lcUi, QStringLiteral("No se leyeron las secciones del restaurante:"));
        // A provider that is already loaded may send no further signal, so the copy is tried at
        // once.
        copiarSiEstan();
    }
    emit changed();
}

void SeccionesState::copiarSiEstan() {
    if (m_copiadas || !m_settings) return;
    if (!m_settings->loaded()) {
        const EstadoDeCarga *carga = m_settings->carga();
        const std::optional<QString> error =
            carga->fallida() ? std::optional(QStringLiteral("No se pudo cargar: ") + carga->error())
                             : std::nullopt;
        // `changed` goes out only when the message differs; a load that is no longer failed clears
        // it.
        if (error != m_error) {
            m_error = error;
            emit changed();
        }
        return;
    }
    m_copiadas = true;
    // Later notifications, including those caused by this screen's own saves, must not overwrite
    // the switches.
    QObject::disconnect(m_conexionSettings);
    m_ocultas = m_settings->seccionesOcultas();
    m_ocultas.removeDuplicates();
    m_error.reset();
    emit changed();
}

void SeccionesState::listar() {
    m_ocultables.reemplazar(seccionesDelCatalogo(m_auth, true));
    m_siempreEncendidas.reemplazar(seccionesDelCatalogo(m_auth, false));
}

void SeccionesState::cambiar(const QString &clave, bool encender) {
    if (!m_copiadas || m_guardado.ocupado() || !m_auth) return;
    bool conInterruptor = false;
    // A key absent from the viewer's catalogue leaves `conInterruptor` false and is ignored.
    for (const Seccion &s : seccionesVisibles(*m_auth))
        if (s.clave() == clave) conInterruptor = s.ocultable();
    if (!conInterruptor || encendida(clave) == encender) return;

    // With "a" and "b" hidden, switching "a" on sends just "b"; a refusal brings back both, in
    // their old order.
    QStringList antes = m_ocultas;
    if (encender)
        m_ocultas.removeAll(clave);
    else
        m_ocultas.push_back(clave);
    m_error.reset();
    emit changed();
    enviar(std::move(antes));
}

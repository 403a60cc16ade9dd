/*
 * Keeps a working copy of the pinned keys, in order, and sends the whole list when a change is
 * accepted. cambiar() edits the copy, announces it and hands the former list to enviar(), which
 * puts it back if the save fails. Only one save runs at a time, because that former list undoes
 * just one change. The grouped sections are not stored: they are worked out on each read from the
 * session and the settings.
 */
#include "features/settings/mis_accesos_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

MisAccesosState::MisAccesosState(QObject *parent) : QObject(parent) {
    connect(&m_guardado, &Envio::changed, this, &MisAccesosState::changed);
}

MisAccesosState::MisAccesosState(AuthProvider &auth, TenantSettingsProvider &settings, QObject *parent)
    : MisAccesosState(parent) {
    setAuth(&auth);
    setSettings(&settings);
}

MisAccesosState::~MisAccesosState() = default;

AuthProvider *MisAccesosState::auth() const {
    return m_auth;
}

TenantSettingsProvider *MisAccesosState::settings() const {
    return m_settings;
}

void MisAccesosState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    // The former session must stop notifying this object before the new one is connected.
    QObject::disconnect(m_conexionAuth);
    m_auth = auth;
    if (m_auth) {
        m_conexionAuth = connect(m_auth, &AuthProvider::changed, this, &MisAccesosState::changed);
        // A null session does not use up the copy, and a later session does not replace the list
        // being edited.
        if (!m_copiadas) {
            m_copiadas = true;
            m_fijadas = m_auth->seccionesFijadas();
            // A repeated key would count twice towards the limit: a, b, a becomes a, b and counts
            // as 2.
            m_fijadas.removeDuplicates();
        }
    }
    emit changed();
}

void MisAccesosState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    QObject::disconnect(m_conexionSettings);
    m_settings = settings;
    if (m_settings)
        m_conexionSettings =
            connect(m_settings, &TenantSettingsProvider::changed, this, &MisAccesosState::changed);
    emit changed();
}

QVariantList MisAccesosState::grupos() const {
    QVariantList grupos;
    if (!m_auth) return grupos;
    const QList<Seccion> listadas =
        seccionesVisibles(*m_auth, m_settings ? m_settings->seccionesOcultas() : QStringList());
    // The outer loop sets the order of the groups; within one, sections keep their order in the
    // visible list.
    for (const QString &grupo : kGruposDeSecciones) {
        QVariantList secciones;
        for (const Seccion &s : listadas)
            if (s.grupo() == grupo) secciones.push_back(QVariant::fromValue(s));
        if (secciones.isEmpty()) continue;
        grupos.push_back(QVariantMap{{QStringLiteral("encabezado"), encabezadoDeGrupo(grupo)},
                                     {QStringLiteral("secciones"), secciones}});
    }
    return grupos;
}

QString MisAccesosState::contador() const {
    return QStringLiteral("%1 de %2").arg(m_fijadas.size()).arg(kLimite);
}

namespace {

QCoro::Task<void> fijar(QPointer<AuthProvider> auth, QStringList claves) {
    if (!auth) throw AppException(QStringLiteral("La sesión ya no está disponible."));
    co_await auth->fijarSecciones(claves);
}

} // namespace

QCoro::Task<void> MisAccesosState::enviar(QStringList antes) {
    // The request gets its own copy of the list, so it does not depend on m_fijadas while it runs.
    auto guardado = m_guardado.correr(fijar(m_auth, m_fijadas));
    const Respuesta<void> r = co_await std::move(guardado);
    if (r.fallo()) qCInfo(lcUi).noquote() << "No se guardaron los accesos:" << r.error();
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // The whole list goes back, not just the key, to keep the order: after a failed removal of
        // b from a, b, c, pinning b again would give a, c, b.
        m_fijadas = std::move(antes);
        m_error = r.error();
    }
    emit changed();
}

void MisAccesosState::cambiar(const QString &clave, bool fijar) {
    if (m_guardado.ocupado() || clave.isEmpty() || fijada(clave) == fijar) return;
    // The test is "at least" the limit because the copied list is not cut: one that arrived with
    // seven keys can only shrink.
    if (fijar && m_fijadas.size() >= kLimite) {
        m_error = kTextoDelLimite;
        emit changed();
        return;
    }
    // Taken before the edit, since this is what a failed save restores.
    QStringList antes = m_fijadas;
    if (fijar)
        m_fijadas.push_back(clave);
    else
        m_fijadas.removeAll(clave);
    m_error.reset();
    emit changed();
    enviar(std::move(antes));
}

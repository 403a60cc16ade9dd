/*
 * Holds the editable copy of the restaurant's data and saves it. The fields are filled once from
 * the settings, edited through the setters, and on guardar() checked, trimmed and sent by
 * enviar(), which records either an error or success. The logo goes its own way, uploading through
 * the settings without touching the save's state.
 */
#include "features/settings/business_settings_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/ui/operaciones_de_foto.h"
#include "features/auth/auth_provider.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

namespace {

// A coroutine outlives the call that starts it, so it takes its arguments by value and the
// settings as a QPointer, which reads null once the object is destroyed.
QCoro::Task<std::optional<QString>> subirLogo(QPointer<TenantSettingsProvider> settings, QByteArray bytes,
                                              QString nombre) {
    if (!settings) throw AppException(QStringLiteral("La configuración no está disponible."));
    co_return co_await settings->subirLogo(std::move(bytes), std::move(nombre));
}

} // namespace

// The other constructor delegates here, so both get the logo operations and the forwarding that
// refreshes ocupado when the save's state changes.
BusinessSettingsState::BusinessSettingsState(QObject *parent) : QObject(parent) {
    crearOperacionesDelLogo();
    connect(&m_guardado, &Envio::changed, this, &BusinessSettingsState::changed);
}

BusinessSettingsState::BusinessSettingsState(TenantSettingsProvider &settings, AuthProvider &auth,
                                             QObject *parent)
    : BusinessSettingsState(parent) {
    m_settings = &settings;
    m_auth = &auth;
    llenar();
}

// Only an upload: the settings store the new address and notify, and the field shows it.
void BusinessSettingsState::crearOperacionesDelLogo() {
    // The lambda reads m_settings at upload time, so it works although the settings are usually
    // set after construction. The two empty functions leave the other operations out, and this
    // object is the parent that deletes it.
    m_logo = new OperacionesDeFotoConFunciones(
        [this](QByteArray bytes, QString nombre) {
            return subirLogo(m_settings, std::move(bytes), std::move(nombre));
        },
        {}, {}, this);
}

BusinessSettingsState::~BusinessSettingsState() = default;

void BusinessSettingsState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    llenar();
    emit changed();
}

void BusinessSettingsState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    emit changed();
}

// Once: what the settings hold when the page opens. What arrives later is the person's to overwrite.
void BusinessSettingsState::llenar() {
    // The flag is set only once there are settings, so a call with null does not use up the single
    // fill.
    if (m_lleno || !m_settings) return;
    m_lleno = true;
    m_nombre = m_settings->businessName();
    m_nit = m_settings->nit().value_or(QString());
    m_direccion = m_settings->address().value_or(QString());
    m_telefono = m_settings->phone().value_or(QString());
    // The hour received from the server wins even outside 0..23. It is assigned directly because
    // setHora() would refuse such a value and the save would then send a different hour.
    m_hora = m_settings->horaDeInicioRecibida().value_or(m_settings->kitchenDayStartHour());
}

void BusinessSettingsState::setNombre(const QString &v) {
    if (m_nombre == v) return;
    m_nombre = v;
    emit changed();
}
void BusinessSettingsState::setNit(const QString &v) {
    if (m_nit == v) return;
    m_nit = v;
    emit changed();
}
void BusinessSettingsState::setDireccion(const QString &v) {
    if (m_direccion == v) return;
    m_direccion = v;
    emit changed();
}
void BusinessSettingsState::setTelefono(const QString &v) {
    if (m_telefono == v) return;
    m_telefono = v;
    emit changed();
}

void BusinessSettingsState::setHora(int hora) {
    if (hora < 0 || hora > 23 || hora == m_hora) return;
    m_hora = hora;
    emit changed();
}

// 0 and 12 are handled first because the arithmetic below would print them as "0:00"; 15 becomes
// "3:00 p.m.".
QString BusinessSettingsState::etiquetaDeHora(int hora) {
    if (hora == 0) return QStringLiteral("Medianoche (12:00 a.m.)");
    if (hora == 12) return QStringLiteral("Mediodía (12:00 p.m.)");
    if (hora < 12) return QStringLiteral("%1:00 a.m.").arg(hora);
    return QStringLiteral("%1:00 p.m.").arg(hora - 12);
}

// Each entry's position equals its hour, which lets indiceDeHora() return the hour itself as the
// index.
QVariantList BusinessSettingsState::horas() {
    QVariantList out;
    for (int h = 0; h < 24; ++h)
        out << QVariantMap{{QStringLiteral("valor"), h}, {QStringLiteral("etiqueta"), etiquetaDeHora(h)}};
    return out;
}

namespace {

// A failed update throws out of here before the profile is read again. The auth pointer is tested
// only after that wait, since its object may have gone in the meantime.
QCoro::Task<void> guardarDatos(QPointer<TenantSettingsProvider> settings, QPointer<AuthProvider> auth,
                               QString nombre, QString nit, QString direccion, QString telefono, int hora) {
    if (!settings) throw AppException(QStringLiteral("La configuración no está disponible."));
    co_await settings->updateBusiness(nombre, nit, direccion, telefono, hora);
    // The business name shown elsewhere comes with the user's record; its failure is not the save's.
    if (!auth) co_return;
    try {
        co_await auth->refreshProfile();
    } catch (...) {
        qCInfo(lcUi).noquote() << "No se releyó el perfil:" << mensajeDeError(std::current_exception());
    }
}

} // namespace

// The fields are trimmed and copied when the save starts, so typing during the save does not alter
// what is sent.
QCoro::Task<void> BusinessSettingsState::enviar(QString nombre) {
    auto guardado = m_guardado.correr(guardarDatos(m_settings, m_auth, std::move(nombre), m_nit.trimmed(),
                                                   m_direccion.trimmed(), m_telefono.trimmed(), m_hora));
    const Respuesta<void> r = co_await std::move(guardado);
    std::optional<QString> error;
    if (r.fallo()) {
        // Kept in a local and logged before the vigente test, so a failure reaches the log even
        // when the page no longer takes the answer. The members are written only after that test.
        error = sinPrefijoDeExcepcion(r.error());
        qCInfo(lcUi).noquote() << "No se guardaron los datos del restaurante:" << *error;
    }
    if (!r.vigente()) co_return;
    m_error = error;
    m_hecho = !error;
    emit changed();
}

// A second press during a save does nothing. A name of only spaces trims to empty and stops here
// with an error, before anything is sent.
void BusinessSettingsState::guardar() {
    if (m_guardado.ocupado()) return;
    const QString nombre = m_nombre.trimmed();
    if (nombre.isEmpty()) {
        m_error = QStringLiteral("El nombre del restaurante no puede quedar vacío");
        emit changed();
        return;
    }
    // Clears the previous outcome so that an old error or success is not shown as the result of
    // this save.
    m_error.reset();
    m_hecho = false;
    enviar(nombre);
}

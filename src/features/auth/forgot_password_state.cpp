/*
 * Runs a two-step password reset: one request asks for a code by e-mail, a second sends that code
 * with the new password. m_codigoEnviado picks the step; it turns true when a code request
 * succeeds and nothing here resets it, so the main action, the title and the button text all
 * follow it. Each step checks its input, lets empezar clear the old error, then runs its request
 * through m_envio in a coroutine that records the outcome. Both steps share m_envio, so a press is
 * ignored while either request is running.
 */
#include "features/auth/forgot_password_state.h"
#include "core/logging.h"

#include "core/app_exceptions.h"
#include "core/net/api_client.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace {

const QString kSinConexion = QStringLiteral("No hay conexión con el servidor.");
} // namespace

namespace {

// The reply's message, if it has one.
QCoro::Task<std::optional<QString>> enviarCodigo(QPointer<ApiClient> api, QString correo) {
    // Stays empty when the reply has no text under "mensaje" or cannot be decoded; pedir then puts
    // its own default text in its place.
    std::optional<QString> info;
    try {
        // Built outside the co_await: GCC 12 miscompiles brace-initialised temporaries inside one.
        QJsonObject body;
        body.insert(QStringLiteral("email"), correo);
        const QJsonValue reply = co_await api->post(QStringLiteral("/auth/forgot-password"), body);
        const QJsonValue mensaje = reply.toObject().value(QLatin1String("mensaje"));
        if (mensaje.isString()) info = mensaje.toString();
    } catch (const DecodingException &) {
        // A 2xx reply: the server took the request and sent the code; only its text is unreadable.
    }
    co_return info;
}

QCoro::Task<void> cambiarLaClave(QPointer<ApiClient> api, QString codigo, QString clave) {
    // Only an unreadable reply is absorbed here. Other exceptions leave the coroutine, and cambiar
    // hands the failure it receives to anotarFallo.
    try {
        QJsonObject body;
        body.insert(QStringLiteral("codigo"), codigo);
        body.insert(QStringLiteral("nuevaClave"), clave);
        co_await api->post(QStringLiteral("/auth/reset-password"), body);
    } catch (const DecodingException &) {
        // A 2xx reply whose body cannot be read: the password was changed all the same.
    }
}

} // namespace

// Does not notify: both callers emit changed afterwards. In the last branch m_error keeps the
// empty value empezar gave it.
void ForgotPasswordState::anotarFallo(const std::exception_ptr &fallo, const QString &que) {
    if (const std::optional<ApiException> rechazo = falloComo<ApiException>(fallo))
        m_error = rechazo->message();
    else if (esFalloDe<NetworkException>(fallo))
        m_error = kSinConexion;
    else
        qCWarning(lcAuthPantallas).noquote() << que << "falló:" << mensajeDeError(fallo);
}

QCoro::Task<void> ForgotPasswordState::pedir(QString correo) {
    auto envio = m_envio.correr(enviarCodigo(m_api, std::move(correo)));
    const Respuesta<std::optional<QString>> r = co_await std::move(envio);
    // This check has to come before any member is used: a reply that no longer counts must change
    // nothing.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        anotarFallo(r.fallo(), QStringLiteral("Pedir el código"));
    } else {
        // Only success sets this, and a failed resend leaves it true, so the screen stays on the
        // second step with the typed code intact.
        m_codigoEnviado = true;
        m_info = r.siVigente()->value_or(QStringLiteral("Revisa tu correo."));
    }
    emit changed();
}

QCoro::Task<void> ForgotPasswordState::cambiar(QString codigo, QString clave) {
    auto envio = m_envio.correr(cambiarLaClave(m_api, std::move(codigo), std::move(clave)));
    const Respuesta<void> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        anotarFallo(r.fallo(), QStringLiteral("Cambiar la contraseña"));
        emit changed();
        co_return;
    }
    // No changed here: success alters none of the properties, and the typed code and password keep
    // their values.
    emit claveCambiada(QStringLiteral("Contraseña cambiada. Entra con la nueva."));
}

ForgotPasswordState::ForgotPasswordState(QObject *parent) : QObject(parent) {
    // ocupado is read straight from m_envio, so QML learns that it changed only through this
    // connection. The other constructor delegates here to get it too.
    connect(&m_envio, &Envio::changed, this, &ForgotPasswordState::changed);
}
ForgotPasswordState::ForgotPasswordState(ApiClient &api, QObject *parent) : ForgotPasswordState(parent) {
    m_api = &api;
}

void ForgotPasswordState::setApi(ApiClient *api) {
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

void ForgotPasswordState::setCorreo(const QString &correo) {
    // Once the code was sent, the e-mail it went to is fixed: another code goes to the same one.
    if (m_codigoEnviado || m_correo == correo) return;
    m_correo = correo;
    emit changed();
}

void ForgotPasswordState::setCodigo(const QString &codigo) {
    if (m_codigo == codigo) return;
    m_codigo = codigo;
    emit changed();
}

void ForgotPasswordState::setNuevaClave(const QString &clave) {
    if (m_nuevaClave == clave) return;
    m_nuevaClave = clave;
    emit changed();
}

QString ForgotPasswordState::titulo() const {
    return m_codigoEnviado ? QStringLiteral("Escribe el código que te llegó")
                           : QStringLiteral("Te enviamos un código por correo");
}

QString ForgotPasswordState::textoDelBoton() const {
    return m_codigoEnviado ? QStringLiteral("Cambiar contraseña") : QStringLiteral("Enviarme el código");
}

void ForgotPasswordState::ponerError(std::optional<QString> error) {
    m_error = std::move(error);
    emit changed();
}

bool ForgotPasswordState::empezar() {
    if (!m_api) {
        qCWarning(lcAuthPantallas) << "recuperar la contraseña sin cliente del servidor";
        return false;
    }
    m_error.reset();
    emit changed();
    return true;
}

void ForgotPasswordState::accionPrincipal() {
    if (m_codigoEnviado)
        cambiarClave();
    else
        pedirCodigo();
}

void ForgotPasswordState::pedirCodigo() {
    if (m_envio.ocupado()) return;
    // An address of only spaces trims to "" and is turned down without a request.
    const QString correo = m_correo.trimmed();
    if (correo.isEmpty()) {
        ponerError(QStringLiteral("Escribe tu correo"));
        return;
    }
    if (!empezar()) return;
    pedir(correo);
}

void ForgotPasswordState::cambiarClave() {
    // QML can call this directly, so it checks the step itself instead of relying on
    // accionPrincipal.
    if (m_envio.ocupado() || !m_codigoEnviado) return;
    const QString codigo = m_codigo.trimmed();
    if (codigo.isEmpty() || m_nuevaClave.isEmpty()) {
        ponerError(QStringLiteral("Completa el código y la contraseña nueva"));
        return;
    }
    if (!empezar()) return;
    // The new password goes exactly as typed: spaces are characters like any other.
    cambiar(codigo, m_nuevaClave);
}

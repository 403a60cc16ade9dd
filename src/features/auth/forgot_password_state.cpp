#include "features/auth/forgot_password_state.h"
#include "core/logging.h"

#include "core/app_exceptions.h"
#include "core/net/api_client.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace {

const QString kSinConexion = QStringLiteral("No hay conexión con el servidor.");
} // namespace

// The two requests, as coroutines that touch the screen's state only while it still exists.
class ForgotPasswordTareas {
public:
    static QCoro::Task<void> pedir(QPointer<ForgotPasswordState> estado, QPointer<ApiClient> api,
                                   QString correo) {
        return terminar(estado, enviarCodigo(estado, api, std::move(correo)),
                        QStringLiteral("Pedir el código"));
    }

    static QCoro::Task<void> cambiar(QPointer<ForgotPasswordState> estado, QPointer<ApiClient> api,
                                     QString codigo, QString clave) {
        return terminar(estado, cambiarClave(estado, api, std::move(codigo), std::move(clave)),
                        QStringLiteral("Cambiar la contraseña"));
    }

private:
    static QCoro::Task<void> enviarCodigo(QPointer<ForgotPasswordState> estado, QPointer<ApiClient> api,
                                          QString correo) {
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
        if (!estado) co_return;
        estado->m_codigoEnviado = true;
        estado->m_info = info.value_or(QStringLiteral("Revisa tu correo."));
    }

    static QCoro::Task<void> cambiarClave(QPointer<ForgotPasswordState> estado, QPointer<ApiClient> api,
                                          QString codigo, QString clave) {
        try {
            QJsonObject body;
            body.insert(QStringLiteral("codigo"), codigo);
            body.insert(QStringLiteral("nuevaClave"), clave);
            co_await api->post(QStringLiteral("/auth/reset-password"), body);
        } catch (const DecodingException &) {
            // A 2xx reply whose body cannot be read: the password was changed all the same.
        }
        if (!estado) co_return;
        emit estado->claveCambiada(QStringLiteral("Contraseña cambiada. Entra con la nueva."));
    }

    // How either request ends: a refusal shows the server's message, no answer shows that there is
    // no connection, anything else goes to the debug console; then the screen is no longer busy.
    static QCoro::Task<void> terminar(QPointer<ForgotPasswordState> estado, QCoro::Task<void> peticion,
                                      QString que) {
        try {
            co_await std::move(peticion);
        } catch (const ApiException &e) {
            if (estado) estado->m_error = e.message();
        } catch (const NetworkException &) {
            if (estado) estado->m_error = kSinConexion;
        } catch (...) {
            qCWarning(lcAuthPantallas).noquote()
                << que << "falló:" << mensajeDeError(std::current_exception());
        }
        if (!estado) co_return;
        estado->m_ocupado = false;
        emit estado->changed();
    }
};

ForgotPasswordState::ForgotPasswordState(QObject *parent) : QObject(parent) {}
ForgotPasswordState::ForgotPasswordState(ApiClient &api, QObject *parent) : QObject(parent), m_api(&api) {}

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
    m_ocupado = true;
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
    if (m_ocupado) return;
    const QString correo = m_correo.trimmed();
    if (correo.isEmpty()) {
        ponerError(QStringLiteral("Escribe tu correo"));
        return;
    }
    if (!empezar()) return;
    ForgotPasswordTareas::pedir(this, m_api, correo);
}

void ForgotPasswordState::cambiarClave() {
    if (m_ocupado || !m_codigoEnviado) return;
    const QString codigo = m_codigo.trimmed();
    if (codigo.isEmpty() || m_nuevaClave.isEmpty()) {
        ponerError(QStringLiteral("Completa el código y la contraseña nueva"));
        return;
    }
    if (!empezar()) return;
    // The new password goes exactly as typed: spaces are characters like any other.
    ForgotPasswordTareas::cambiar(this, m_api, codigo, m_nuevaClave);
}

#pragma once
#include "core/carga.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "core/net/api_client.h"

// The password-reset screen's logic: ask for a code by e-mail, then change the password with it.
// It talks to the server directly and never signs anyone in.
class ForgotPasswordState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the screen: the client both requests go through.
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY changed REQUIRED)
    Q_PROPERTY(QString correo READ correo WRITE setCorreo NOTIFY changed)
    Q_PROPERTY(QString codigo READ codigo WRITE setCodigo NOTIFY changed)
    Q_PROPERTY(QString nuevaClave READ nuevaClave WRITE setNuevaClave NOTIFY changed)
    // Second step: the code was sent. There is no way back to the first.
    Q_PROPERTY(bool codigoEnviado READ codigoEnviado NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    Q_PROPERTY(QString info READ info NOTIFY changed)
    // The information text shows only while there is no error.
    Q_PROPERTY(bool mostrarInfo READ mostrarInfo NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString textoDelBoton READ textoDelBoton NOTIFY changed)

public:
    explicit ForgotPasswordState(QObject *parent = nullptr);
    explicit ForgotPasswordState(ApiClient &api, QObject *parent = nullptr);

    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);

    [[nodiscard]] const QString &correo() const { return m_correo; }
    void setCorreo(const QString &correo);
    [[nodiscard]] const QString &codigo() const { return m_codigo; }
    void setCodigo(const QString &codigo);
    [[nodiscard]] const QString &nuevaClave() const { return m_nuevaClave; }
    void setNuevaClave(const QString &clave);

    [[nodiscard]] bool codigoEnviado() const { return m_codigoEnviado; }
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }
    [[nodiscard]] QString info() const { return m_info.value_or(QString()); }
    [[nodiscard]] bool mostrarInfo() const { return m_info.has_value() && !m_error.has_value(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString textoDelBoton() const;

    // The main button: asks for the code in the first step, changes the password in the second.
    Q_INVOKABLE void accionPrincipal();
    // "Enviarme el código" and "No me llegó, enviar otro".
    Q_INVOKABLE void pedirCodigo();
    // "Cambiar contraseña".
    Q_INVOKABLE void cambiarClave();

signals:
    void changed();
    // The password was changed: close the page and show `mensaje` in the snack bar.
    void claveCambiada(const QString &mensaje);

private:
    QCoro::Task<void> pedir(QString correo);
    QCoro::Task<void> cambiar(QString codigo, QString clave);
    void ponerError(std::optional<QString> error);
    // Clears the error; false, changing nothing, without a client.
    bool empezar();
    // How either request failed: a refusal shows the server's message, no answer shows that there is
    // no connection, anything else goes to the debug console.
    void anotarFallo(const std::exception_ptr &fallo, const QString &que);

    QPointer<ApiClient> m_api;
    QString m_correo;
    QString m_codigo;
    QString m_nuevaClave;
    bool m_codigoEnviado = false;
    Envio m_envio;
    std::optional<QString> m_error;
    std::optional<QString> m_info;
};

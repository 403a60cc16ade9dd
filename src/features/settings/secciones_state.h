#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/home/seccion.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AuthProvider;
class TenantSettingsProvider;

// "Secciones": which hideable sections the restaurant switches off for everyone. The hidden keys are
// copied once, when the screen opens; from then on this copy is what the switches show. Each switch
// saves at once and shows its new position before the server answers; a refusal or no answer puts it
// back and says why. One change at a time: the switches are off while one runs.
// The whole list is sent with every change, so the copy must be the restaurant's: while the tenant
// settings of this session have not been read (their reading at sign-in failed, or still runs), the
// switches stay off and the settings are read; the copy is taken once they are.
class SeccionesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed REQUIRED)
    // Seccion rows of the viewer's whole catalogue, in its order: those with a switch, and the rest.
    Q_PROPERTY(ModeloDeListaBase *ocultables READ modeloDeOcultables CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *siempreEncendidas READ modeloDeSiempreEncendidas CONSTANT)
    // The hidden keys, in the order they were switched off.
    Q_PROPERTY(QStringList ocultas READ ocultas NOTIFY changed)
    // A change runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The restaurant's hidden keys were copied: the switches may be used.
    Q_PROPERTY(bool listo READ listo NOTIFY changed)
    // The last failure's message; "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    explicit SeccionesState(QObject *parent = nullptr);
    SeccionesState(AuthProvider &auth, TenantSettingsProvider &settings, QObject *parent = nullptr);
    ~SeccionesState() override;

    [[nodiscard]] AuthProvider *auth() const;
    void setAuth(AuthProvider *auth);
    [[nodiscard]] TenantSettingsProvider *settings() const;
    // The first provider given is where the hidden keys are copied from, once it holds this session's.
    void setSettings(TenantSettingsProvider *settings);

    [[nodiscard]] const QStringList &ocultas() const { return m_ocultas; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] bool listo() const { return m_copiadas; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }

    Q_INVOKABLE bool encendida(const QString &clave) const { return !m_ocultas.contains(clave); }
    // A switch flipped: ignored before the copy was taken, while a change runs, for a key without a
    // switch, and when the section already is in that position.
    Q_INVOKABLE void cambiar(const QString &clave, bool encender);

signals:
    void changed();

private:
    QCoro::Task<void> enviar(QStringList antes);
    using Filas = ModeloDeLista<Seccion, &Seccion::clave>;
    [[nodiscard]] ModeloDeListaBase *modeloDeOcultables() { return &m_ocultables; }
    [[nodiscard]] ModeloDeListaBase *modeloDeSiempreEncendidas() { return &m_siempreEncendidas; }
    // The rows follow the viewer's catalogue.
    void listar();
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }

    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexion;
    void copiarSiEstan();

    QPointer<TenantSettingsProvider> m_settings;
    QMetaObject::Connection m_conexionSettings;
    bool m_copiadas = false;
    QStringList m_ocultas;
    Filas m_ocultables;
    Filas m_siempreEncendidas;
    Envio m_guardado;
    std::optional<QString> m_error;
};

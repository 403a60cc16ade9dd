#pragma once
#include "core/carga.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class OperacionesDeFoto;
class TenantSettingsProvider;

// "Datos del restaurante": the name, NIT, address and phone that the receipts print, and the hour at
// which the kitchen's day starts. The fields are filled from the tenant settings once, when the
// settings are handed in; later notifications never overwrite what is being typed.
class BusinessSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the page.
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)

    // What the fields hold; the page writes them as the person types.
    Q_PROPERTY(QString nombre READ nombre WRITE setNombre NOTIFY changed)
    Q_PROPERTY(QString nit READ nit WRITE setNit NOTIFY changed)
    Q_PROPERTY(QString direccion READ direccion WRITE setDireccion NOTIFY changed)
    Q_PROPERTY(QString telefono READ telefono WRITE setTelefono NOTIFY changed)
    // The hour sent on saving. It may be outside 0..23 when the server said so; it is then sent as it
    // came unless the person picks one.
    Q_PROPERTY(int hora READ hora WRITE setHora NOTIFY changed)
    // Maps {valor, etiqueta} for the 24 hours, 0 to 23.
    Q_PROPERTY(QVariantList horas READ horas CONSTANT)
    // The drop-down's index for `hora`; -1 (nothing selected) outside 0..23.
    Q_PROPERTY(int indiceDeHora READ indiceDeHora NOTIFY changed)

    // The logo field uploads at once through the settings, apart from "Guardar"; it offers no removal.
    Q_PROPERTY(OperacionesDeFoto *operacionesDelLogo READ operacionesDelLogo CONSTANT)

    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(bool guardado READ guardado NOTIFY changed)
    // "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    explicit BusinessSettingsState(QObject *parent = nullptr);
    BusinessSettingsState(TenantSettingsProvider &settings, AuthProvider &auth, QObject *parent = nullptr);
    ~BusinessSettingsState() override;

    [[nodiscard]] TenantSettingsProvider *settings() const { return m_settings; }
    void setSettings(TenantSettingsProvider *settings);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);

    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    void setNombre(const QString &v);
    [[nodiscard]] const QString &nit() const { return m_nit; }
    void setNit(const QString &v);
    [[nodiscard]] const QString &direccion() const { return m_direccion; }
    void setDireccion(const QString &v);
    [[nodiscard]] const QString &telefono() const { return m_telefono; }
    void setTelefono(const QString &v);
    [[nodiscard]] int hora() const { return m_hora; }
    // Only an hour of the day is taken; anything else keeps the one held.
    void setHora(int hora);
    [[nodiscard]] static QVariantList horas();
    [[nodiscard]] int indiceDeHora() const { return m_hora >= 0 && m_hora <= 23 ? m_hora : -1; }
    // "Medianoche (12:00 a.m.)", "1:00 a.m." ... "Mediodía (12:00 p.m.)", "1:00 p.m." ... "11:00 p.m.".
    [[nodiscard]] static QString etiquetaDeHora(int hora);

    [[nodiscard]] OperacionesDeFoto *operacionesDelLogo() const { return m_logo; }

    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] bool guardado() const { return m_hecho; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }

    // "Guardar": an empty name (after trimming) is refused here; otherwise every text goes trimmed,
    // then the signed-in user's record is read again (its failure is ignored). Ignored while saving.
    Q_INVOKABLE void guardar();

signals:
    void changed();

private:
    QCoro::Task<void> enviar(QString nombre);
    void llenar();
    void crearOperacionesDelLogo();
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }

    QPointer<TenantSettingsProvider> m_settings;
    QPointer<AuthProvider> m_auth;
    OperacionesDeFoto *m_logo = nullptr;
    bool m_lleno = false;
    QString m_nombre;
    QString m_nit;
    QString m_direccion;
    QString m_telefono;
    int m_hora = 5;
    Envio m_guardado;
    bool m_hecho = false;
    std::optional<QString> m_error;
};

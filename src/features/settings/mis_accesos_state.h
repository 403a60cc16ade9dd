#pragma once
#include "core/carga.h"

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

// "Mis accesos": up to six sections the signed-in person wants first in their own panel, in the order
// they were pinned. The pinned keys are copied once, when the screen opens; each box saves at once
// and shows its new state before the server answers, and a refusal or no answer restores the list
// and says why. A pinned key whose section is not listed (the restaurant hid it, or the person lost
// it) still counts and is sent with every change: the person did not unpin it.
class MisAccesosState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed REQUIRED)
    // {encabezado, secciones: Seccion values} for each group that lists a section, in the panel's
    // group order: the viewer's sections without those the restaurant hid.
    Q_PROPERTY(QVariantList grupos READ grupos NOTIFY changed)
    Q_PROPERTY(QStringList fijadas READ fijadas NOTIFY changed)
    // "3 de 6".
    Q_PROPERTY(QString contador READ contador NOTIFY changed)
    // A change runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    static constexpr int kLimite = 6;
    static inline const QString kTextoDelLimite =
        QStringLiteral("Hasta 6 accesos. Quita uno para agregar otro.");

    explicit MisAccesosState(QObject *parent = nullptr);
    MisAccesosState(AuthProvider &auth, TenantSettingsProvider &settings, QObject *parent = nullptr);
    ~MisAccesosState() override;

    [[nodiscard]] AuthProvider *auth() const;
    // The first session given is where the pinned keys are copied from.
    void setAuth(AuthProvider *auth);
    [[nodiscard]] TenantSettingsProvider *settings() const;
    void setSettings(TenantSettingsProvider *settings);

    [[nodiscard]] QVariantList grupos() const;
    [[nodiscard]] const QStringList &fijadas() const { return m_fijadas; }
    [[nodiscard]] QString contador() const;
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }

    Q_INVOKABLE bool fijada(const QString &clave) const { return m_fijadas.contains(clave); }
    // A box ticked or unticked: ignored while a change runs and when the box already is so. A
    // seventh pin sets the limit's message and sends nothing.
    Q_INVOKABLE void cambiar(const QString &clave, bool fijar);

signals:
    void changed();

private:
    QCoro::Task<void> enviar(QStringList antes);
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }

    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexionAuth;
    QPointer<TenantSettingsProvider> m_settings;
    QMetaObject::Connection m_conexionSettings;
    bool m_copiadas = false;
    QStringList m_fijadas;
    Envio m_guardado;
    std::optional<QString> m_error;
};

#pragma once
#include "core/carga.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TenantSettingsProvider;

// "Moneda": the currency every amount is shown in. Stored amounts are not converted; a change only
// moves the symbol and the decimals Money writes them with, everywhere at once.
class CurrencySettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed REQUIRED)
    // The current code, " · ejemplo: " and Money.format(1234567), following every change.
    Q_PROPERTY(QString actual READ actual NOTIFY changed)
    // A change runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    explicit CurrencySettingsState(QObject *parent = nullptr);
    explicit CurrencySettingsState(TenantSettingsProvider &settings, QObject *parent = nullptr);
    ~CurrencySettingsState() override;

    [[nodiscard]] TenantSettingsProvider *settings() const { return m_settings; }
    void setSettings(TenantSettingsProvider *settings);

    [[nodiscard]] QString actual() const;
    [[nodiscard]] bool ocupado() const { return m_cambio.ocupado(); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }

    // Whether choosing `code` asks for confirmation: not for the current one, nor while a change runs.
    Q_INVOKABLE bool pideConfirmacion(const QString &code) const;
    // After an explicit yes: sends the change. Ignored when pideConfirmacion(code) is false.
    Q_INVOKABLE void cambiarA(const QString &code);

signals:
    void changed();

private:
    QCoro::Task<void> enviar(QString code);
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }

    QPointer<TenantSettingsProvider> m_settings;
    QMetaObject::Connection m_conexion;
    Envio m_cambio;
    std::optional<QString> m_error;
};

#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiClient;
class TenantSettingsProvider;

// "Clientes" in the settings: whether a customer's credit balance is offered when charging, and whether
// customers earn loyalty points, with the amount spent per point ("/loyalty-config"). The form saves
// only after its load succeeded: the defaults shown after a failed one would switch off what the
// restaurant uses. After a save the tenant settings are read again, so the charge sheet and the
// customer screens follow at once.
class ClientesSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY changed REQUIRED)
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed REQUIRED)

    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(bool puntos READ puntos WRITE setPuntos NOTIFY changed)
    Q_PROPERTY(bool saldo READ saldo WRITE setSaldo NOTIFY changed)
    // The amount-per-point field as typed.
    Q_PROPERTY(QString monto READ monto WRITE setMonto NOTIFY changed)

public:
    explicit ClientesSettingsState(QObject *parent = nullptr);
    ClientesSettingsState(ApiClient &api, TenantSettingsProvider &settings, QObject *parent = nullptr);
    ~ClientesSettingsState() override;

    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);
    [[nodiscard]] TenantSettingsProvider *settings() const { return m_settings; }
    void setSettings(TenantSettingsProvider *settings);

    // "No se pudo cargar: " and the failure while the last load failed.
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] bool puntos() const { return m_puntos; }
    void setPuntos(bool v);
    [[nodiscard]] bool saldo() const { return m_saldo; }
    void setSaldo(bool v);
    [[nodiscard]] const QString &monto() const { return m_monto; }
    void setMonto(const QString &v);

    // The field's text for a reply's "amountPerPoint": the number, or a text read as a decimal,
    // rounded to a whole number (halves away from zero); 1000 when missing, null or not a number.
    [[nodiscard]] static QString montoDesdeElServidor(const QJsonValue &valor);
    // What "amountPerPoint" carries for the typed text: none when it is blank; the amount read as
    // money is typed here ("2.000" is two thousand), rounded to a whole number; 1000 when it gives none.
    [[nodiscard]] static std::optional<double> montoParaEnviar(const QString &texto);

    // GET "/loyalty-config": when the page opens, and from "Reintentar". Ignored while one runs or a
    // save does.
    Q_INVOKABLE void cargar();
    // "Guardar": PUT "/loyalty-config", then the tenant settings are read again. Ignored until a load
    // succeeded and while a save runs.
    Q_INVOKABLE void guardar();

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> leer();
    QCoro::Task<void> enviar(ObjetoJsonOrdenado body);

    QPointer<ApiClient> m_api;
    QPointer<TenantSettingsProvider> m_settings;
    EstadoDeCarga m_carga;
    Envio m_guardado;
    bool m_puntos = false;
    bool m_saldo = false;
    QString m_monto;
};

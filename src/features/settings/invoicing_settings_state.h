#pragma once
#include "features/invoicing/invoice_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class InvoiceProvider;

// "Facturación DIAN (Factus)": the provider's client id and secret, the DIAN numbering range and the
// two switches. The secret is not held here: the page's field keeps it until guardar() sends it, and
// the page empties the field when the server has taken it (secretoGuardado). The form saves only after
// a load succeeded, since its defaults would switch DIAN invoicing off and blank the ids.
class InvoicingSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InvoiceProvider *facturas READ facturas WRITE setFacturas NOTIFY changed REQUIRED)

    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    Q_PROPERTY(bool cargado READ cargado NOTIFY changed)
    // The load's failure; "" while there is none (see hayErrorDeCarga).
    Q_PROPERTY(QString errorDeCarga READ errorDeCargaParaQml NOTIFY changed)
    Q_PROPERTY(bool hayErrorDeCarga READ hayErrorDeCarga NOTIFY changed)
    Q_PROPERTY(bool guardando READ guardando NOTIFY changed)
    Q_PROPERTY(bool sandbox READ sandbox WRITE setSandbox NOTIFY changed)
    Q_PROPERTY(bool activa READ activa WRITE setActiva NOTIFY changed)
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY changed)
    Q_PROPERTY(QString rango READ rango WRITE setRango NOTIFY changed)
    // From the last configuration received (none held: no credentials).
    Q_PROPERTY(bool tieneCredenciales READ tieneCredenciales NOTIFY changed)
    Q_PROPERTY(QString textoDeLaTarjeta READ textoDeLaTarjeta NOTIFY changed)
    // The secret field's hint: "(sin cambios)" while credentials are stored, "" otherwise.
    Q_PROPERTY(QString pistaDelSecreto READ pistaDelSecreto NOTIFY changed)
    Q_PROPERTY(int duracionDelAviso READ duracionDelAviso CONSTANT)

public:
    explicit InvoicingSettingsState(QObject *parent = nullptr);
    explicit InvoicingSettingsState(InvoiceProvider &facturas, QObject *parent = nullptr);
    ~InvoicingSettingsState() override;

    [[nodiscard]] InvoiceProvider *facturas() const { return m_facturas; }
    void setFacturas(InvoiceProvider *facturas);

    [[nodiscard]] bool cargando() const { return m_cargando; }
    [[nodiscard]] bool cargado() const { return m_cargado; }
    [[nodiscard]] const std::optional<QString> &errorDeCarga() const { return m_errorDeCarga; }
    [[nodiscard]] bool hayErrorDeCarga() const { return m_errorDeCarga.has_value(); }
    [[nodiscard]] bool guardando() const { return m_guardando; }
    [[nodiscard]] bool sandbox() const { return m_sandbox; }
    void setSandbox(bool v);
    [[nodiscard]] bool activa() const { return m_activa; }
    void setActiva(bool v);
    [[nodiscard]] const QString &clientId() const { return m_clientId; }
    void setClientId(const QString &v);
    [[nodiscard]] const QString &rango() const { return m_rango; }
    void setRango(const QString &v);
    [[nodiscard]] const std::optional<InvoicingConfigModel> &configuracion() const { return m_config; }
    [[nodiscard]] bool tieneCredenciales() const { return m_config && m_config->hasCredentials(); }
    [[nodiscard]] QString textoDeLaTarjeta() const;
    [[nodiscard]] QString pistaDelSecreto() const;
    [[nodiscard]] static int duracionDelAviso() { return 4000; }

    // GET "/tenants/invoicing-config": when the page is created, and from "Reintentar". Ignored while
    // one runs.
    Q_INVOKABLE void cargar();
    // "Guardar" with what the secret field holds: the ids go trimmed (possibly empty), the secret
    // only when something is left after trimming. Ignored until a load succeeded and while saving.
    Q_INVOKABLE void guardar(const QString &secreto);

signals:
    void changed();
    // The server took the configuration: the page empties its secret field.
    void secretoGuardado();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    friend class InvoicingSettingsTareas;
    [[nodiscard]] QString errorDeCargaParaQml() const { return m_errorDeCarga.value_or(QString()); }

    QPointer<InvoiceProvider> m_facturas;
    bool m_cargando = true;
    bool m_cargaEnCurso = false;
    bool m_cargado = false;
    std::optional<QString> m_errorDeCarga;
    bool m_guardando = false;
    bool m_sandbox = true;
    bool m_activa = false;
    QString m_clientId;
    QString m_rango;
    std::optional<InvoicingConfigModel> m_config;
};

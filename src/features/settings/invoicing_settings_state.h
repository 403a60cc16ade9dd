#pragma once
#include "core/carga.h"
#include "features/invoicing/invoice_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class InvoiceProvider;
struct CambioDeFacturacion;

// "Facturación DIAN (Factus)": the provider's client id and secret, the DIAN numbering range and the
// two switches. The secret is not held here: the page's field keeps it until guardar() sends it, and
// the page empties the field when the server has taken it (secretoGuardado). The form saves only after
// a load succeeded, since its defaults would switch DIAN invoicing off and blank the ids.
class InvoicingSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InvoiceProvider *facturas READ facturas WRITE setFacturas NOTIFY changed REQUIRED)

    // The configuration's load; its failure is the server's message alone.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(bool sandbox READ sandbox WRITE setSandbox NOTIFY changed)
    Q_PROPERTY(bool activa READ activa WRITE setActiva NOTIFY changed)
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY changed)
    Q_PROPERTY(QString rango READ rango WRITE setRango NOTIFY changed)
    // From the last configuration received (none held: no credentials).
    Q_PROPERTY(bool tieneCredenciales READ tieneCredenciales NOTIFY changed)
    Q_PROPERTY(QString textoDeLaTarjeta READ textoDeLaTarjeta NOTIFY changed)
    // The secret field's hint: "(sin cambios)" while credentials are stored, "" otherwise.
    Q_PROPERTY(QString pistaDelSecreto READ pistaDelSecreto NOTIFY changed)

public:
    explicit InvoicingSettingsState(QObject *parent = nullptr);
    explicit InvoicingSettingsState(InvoiceProvider &facturas, QObject *parent = nullptr);
    ~InvoicingSettingsState() override;

    [[nodiscard]] InvoiceProvider *facturas() const { return m_facturas; }
    void setFacturas(InvoiceProvider *facturas);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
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

    // GET "/tenants/invoicing-config": when the page is created, and from "Reintentar". Ignored while
    // one or a save runs, and once one succeeded.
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
    QCoro::Task<void> leer();
    QCoro::Task<void> enviar(CambioDeFacturacion cambio);

    QPointer<InvoiceProvider> m_facturas;
    EstadoDeCarga m_carga;
    Envio m_guardado;
    bool m_sandbox = true;
    bool m_activa = false;
    QString m_clientId;
    QString m_rango;
    std::optional<InvoicingConfigModel> m_config;
};

#pragma once
#include "core/carga.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ApiClient;
class TenantSettingsProvider;

// "Descargar mis datos": the server packs everything the restaurant recorded as one zip file; this
// fetches it, names it after the business and today's local date, saves it into Downloads and opens it.
// The download belongs to no screen: leaving the page lets it finish and open the file, silently.
class DescargarDatosState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("core/net/api_client.h")
    Q_MOC_INCLUDE("features/settings/tenant_settings_provider.h")
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY changed REQUIRED)
    Q_PROPERTY(TenantSettingsProvider *settings READ settings WRITE setSettings NOTIFY changed REQUIRED)

    // The download runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    // The saved file's full path; "" until one was saved (see hayRuta).
    Q_PROPERTY(QString ruta READ rutaParaQml NOTIFY changed)
    Q_PROPERTY(bool hayRuta READ hayRuta NOTIFY changed)

public:
    // Writes the file and hands it to the desktop; returns the saved file's full path.
    using Guardar = std::function<QCoro::Task<QString>(QByteArray bytes, QString nombre)>;

    explicit DescargarDatosState(QObject *parent = nullptr);
    DescargarDatosState(ApiClient &api, TenantSettingsProvider &settings, QObject *parent = nullptr);
    ~DescargarDatosState() override;

    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);
    [[nodiscard]] TenantSettingsProvider *settings() const { return m_settings; }
    void setSettings(TenantSettingsProvider *settings);
    // Tests save into a folder of their own with a fake opener; the product uses saveAndOpenFile.
    void setGuardar(Guardar guardar) { m_guardar = std::move(guardar); }

    [[nodiscard]] bool ocupado() const { return m_descarga.ocupado(); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }
    [[nodiscard]] const std::optional<QString> &ruta() const { return m_ruta; }
    [[nodiscard]] bool hayRuta() const { return m_ruta.has_value(); }

    // Lower case; every run of characters outside a-z and 0-9 one "-"; no dash at either end;
    // "restaurante" when nothing is left ("Café Ñandú" gives "caf-and").
    [[nodiscard]] static QString slug(const QString &nombreDelNegocio);
    // "fogonaro-<slug>-<YYYY-MM-DD>.zip".
    [[nodiscard]] static QString nombreDeArchivo(const QString &nombreDelNegocio, QDate dia);

    // "Descargar mis datos". Ignored while one runs.
    Q_INVOKABLE void descargar();

signals:
    void changed();

private:
    QCoro::Task<void> bajar(QString negocio);
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString rutaParaQml() const { return m_ruta.value_or(QString()); }

    QPointer<ApiClient> m_api;
    QPointer<TenantSettingsProvider> m_settings;
    Guardar m_guardar;
    Envio m_descarga;
    std::optional<QString> m_error;
    std::optional<QString> m_ruta;
};

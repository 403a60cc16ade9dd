#pragma once
#include "core/net/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The platform operator's console ("Restaurantes"): every restaurant of the service with its users,
// branches, orders, latest order and whether its digital menu is published, searched by name or NIT.
//
// A reply of another shape (not a list, or a row without a text "businessName") is a failed load
// like a refusal: the rows of the last good load stay, with the reason and "Reintentar", instead of
// "Ningún restaurante coincide.".
class PlatformState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY changed REQUIRED)

    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    // The last load's failure; "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    // The rows that match the search, in the server's order: maps with "titulo", "subtitulo" and
    // "menuPublicado".
    Q_PROPERTY(QVariantList filas READ filas NOTIFY changed)
    // No row to show and nothing loading: "Ningún restaurante coincide.".
    Q_PROPERTY(bool sinCoincidencias READ sinCoincidencias NOTIFY changed)

public:
    explicit PlatformState(QObject *parent = nullptr);
    ~PlatformState() override;

    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);

    [[nodiscard]] bool cargando() const { return m_cargando; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &busqueda);
    [[nodiscard]] const QList<QJsonObject> &restaurantes() const { return m_restaurantes; }
    [[nodiscard]] QVariantList filas() const;
    [[nodiscard]] bool sinCoincidencias() const;

    // The rows whose name or NIT holds the search, ignoring case; all of them for an empty search.
    [[nodiscard]] static QList<QJsonObject> visibles(const QList<QJsonObject> &filas,
                                                     const QString &busqueda);
    // "NIT …", the users, branches and orders, and the latest order, joined by " · ".
    [[nodiscard]] static QString subtitulo(const QJsonObject &fila);
    [[nodiscard]] static bool menuPublicado(const QJsonObject &fila);
    // "5/3/2026" in local time; a text that is not an instant, as received.
    [[nodiscard]] static QString fecha(const QString &texto);

    // Loads the restaurants: after the first frame, and from the refresh and retry buttons.
    Q_INVOKABLE void cargar();
    QCoro::Task<void> cargarTarea();

signals:
    void changed();

private:
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }

    QPointer<ApiClient> m_api;
    // The page loads as soon as it is shown: the first frame already shows progress.
    bool m_cargando = true;
    quint64 m_carga = 0;
    std::optional<QString> m_error;
    QString m_busqueda;
    QList<QJsonObject> m_restaurantes;
};

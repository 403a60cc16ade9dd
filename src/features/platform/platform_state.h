#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "core/net/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One restaurant of the console as its row shows it.
class RestauranteDeLaConsola {
    Q_GADGET
    QML_VALUE_TYPE(restauranteDeLaConsola)
    // "businessName".
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    Q_PROPERTY(bool menuPublicado READ menuPublicado CONSTANT)

public:
    RestauranteDeLaConsola() = default;
    explicit RestauranteDeLaConsola(const QJsonObject &fila);

    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] bool menuPublicado() const { return m_menuPublicado; }

    friend bool operator==(const RestauranteDeLaConsola &, const RestauranteDeLaConsola &) = default;

private:
    QString m_titulo;
    QString m_subtitulo;
    bool m_menuPublicado = false;
};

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

    // The restaurants' load: busy from the first frame, failed with the reason shown instead of the
    // body ("No hay conexión con el servidor." when nobody answered).
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    // RestauranteDeLaConsola values of the rows that match the search, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    // No row to show and nothing loading: "Ningún restaurante coincide.".
    Q_PROPERTY(bool sinCoincidencias READ sinCoincidencias NOTIFY changed)

public:
    using Filas = ModeloDeFilas<RestauranteDeLaConsola>;

    explicit PlatformState(QObject *parent = nullptr);
    ~PlatformState() override;

    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool ocupado() const { return m_carga.ocupado(); }
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &busqueda);
    [[nodiscard]] const QList<QJsonObject> &restaurantes() const { return m_restaurantes; }
    [[nodiscard]] const Filas &filas() const { return m_filas; }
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
    // The same, awaitable; it never throws: a failure is the load's.
    QCoro::Task<void> cargarTarea();

signals:
    void changed();

private:
    // The rows again, then changed().
    void avisar();
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<ApiClient> m_api;
    EstadoDeCarga m_carga;
    QString m_busqueda;
    QList<QJsonObject> m_restaurantes;
    Filas m_filas{this};
};

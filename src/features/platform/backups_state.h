#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "core/net/api_client.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// One stored copy as its row shows it.
class CopiaDeSeguridad {
    Q_GADGET
    QML_VALUE_TYPE(copiaDeSeguridad)
    // The file's name on the server, also its id in the download path.
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    // Its date and time, " · " and its size.
    Q_PROPERTY(QString detalle READ detalle CONSTANT)

public:
    CopiaDeSeguridad() = default;
    CopiaDeSeguridad(QString nombre, QString detalle)
        : m_nombre(std::move(nombre)), m_detalle(std::move(detalle)) {}

    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    [[nodiscard]] const QString &detalle() const { return m_detalle; }

    friend bool operator==(const CopiaDeSeguridad &, const CopiaDeSeguridad &) = default;

private:
    QString m_nombre;
    QString m_detalle;
};

// "Copias de seguridad": the server's backup status with its alert, a copy made on demand, the stored
// copies and their download to this computer. Restoring is done on the server, never from here.
//
// A reply of another shape (an "estado" that is not an object, "copias" that is not a list, a copy
// without a text "nombre", a body that does not read) is a failed load like a refusal: what was shown
// stays, with the reason and "Reintentar", instead of an empty list that would read as "no copies".
class BackupsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY changed REQUIRED)

    // The status and copies' load: busy from the first frame, failed with the reason shown instead
    // of the body ("No hay conexión con el servidor." when nobody answered).
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // A copy is being made (and the page read again after it).
    Q_PROPERTY(bool creando READ creando NOTIFY changed)

    // The status of the last good load; the texts are "" until one arrived.
    Q_PROPERTY(bool hayEstado READ hayEstado NOTIFY changed)
    Q_PROPERTY(bool alerta READ alerta NOTIFY changed)
    Q_PROPERTY(QString motivoDeAlerta READ motivoDeAlerta NOTIFY changed)
    Q_PROPERTY(QString ultimaCopia READ ultimaCopia NOTIFY changed)
    Q_PROPERTY(QString copiasGuardadas READ copiasGuardadas NOTIFY changed)
    Q_PROPERTY(QString carpeta READ carpeta NOTIFY changed)
    // CopiaDeSeguridad values, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *copias READ modeloDeCopias CONSTANT)
    // No copy to list and nothing loading: "Todavía no hay ninguna copia.".
    Q_PROPERTY(bool sinCopias READ sinCopias NOTIFY changed)

public:
    // Writes a downloaded copy and hands it to the desktop; returns the saved file's full path.
    using Guardar = std::function<QCoro::Task<QString>(QByteArray bytes, QString nombre)>;

    using Copias = ModeloDeLista<CopiaDeSeguridad, &CopiaDeSeguridad::nombre>;

    explicit BackupsState(QObject *parent = nullptr);
    ~BackupsState() override;

    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);
    // Tests save into a folder of their own with a fake opener; the product uses saveAndOpenFile.
    void setGuardar(Guardar guardar) { m_guardar = std::move(guardar); }

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool ocupado() const { return m_carga.ocupado(); }
    [[nodiscard]] bool creando() const { return m_creacion.ocupado(); }
    [[nodiscard]] bool hayEstado() const { return m_estado.has_value(); }
    [[nodiscard]] const std::optional<QJsonObject> &estado() const { return m_estado; }
    [[nodiscard]] bool alerta() const;
    [[nodiscard]] QString motivoDeAlerta() const;
    [[nodiscard]] QString ultimaCopia() const;
    [[nodiscard]] QString copiasGuardadas() const;
    [[nodiscard]] QString carpeta() const;
    [[nodiscard]] const Copias &copias() const { return m_copias; }
    [[nodiscard]] bool sinCopias() const { return m_copias.isEmpty() && !ocupado(); }

    // The age of the latest copy from its hours: "hace menos de una hora", "hace 6 hora(s)",
    // "hace 2 día(s)".
    [[nodiscard]] static QString antiguedad(double horas);
    // "05/03/2026 03:00" in local time; a text that is not an instant, as received.
    [[nodiscard]] static QString fechaHora(const QString &creadaEn);
    // "1.5 MB": megabytes with one decimal and a point.
    [[nodiscard]] static QString tamano(double bytes);
    // The download's path: the name percent-encoded as one path segment, so that "/", "?", "#" or ".."
    // in it cannot point the authenticated request at another resource.
    [[nodiscard]] static QString rutaDeDescarga(const QString &nombre);

    // Loads the status and the copies: after the first frame, and from the refresh and retry buttons.
    Q_INVOKABLE void cargar();
    // "Crear copia ahora": the copy, the awaited reload, then its notice. Ignored while one is made.
    Q_INVOKABLE void crear();
    // "Descargar" on a copy; several may run at once, each with its own notices.
    Q_INVOKABLE void descargar(const QString &nombre);

    // Awaitable forms of the three, for tests and for each other; none throws.
    QCoro::Task<void> cargarTarea();
    QCoro::Task<void> crearTarea();
    QCoro::Task<void> descargarTarea(QString nombre);

signals:
    void changed();
    // A notice for the window's snack bar; `segundos` 0 for the host's own duration.
    void aviso(const QString &mensaje, int segundos);

private:
    [[nodiscard]] ModeloDeListaBase *modeloDeCopias() { return &m_copias; }

    QPointer<ApiClient> m_api;
    Guardar m_guardar;
    EstadoDeCarga m_carga;
    Envio m_creacion;
    std::optional<QJsonObject> m_estado;
    Copias m_copias{this};
};

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/auth/auth_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/shifts/shifts_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One shift of the list with the button or chip the person may see.
class FilaDeTurno {
    Q_GADGET
    QML_VALUE_TYPE(filaDeTurno)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    // "entrada", "salida" or "".
    Q_PROPERTY(QString accion READ accion CONSTANT)
    // "" when a button shows.
    Q_PROPERTY(QString chip READ chip CONSTANT)
    Q_PROPERTY(bool cancelable READ cancelable CONSTANT)
    // Its own request runs.
    Q_PROPERTY(bool enCurso READ enCurso CONSTANT)

public:
    FilaDeTurno() = default;
    FilaDeTurno(const ShiftModel &turno, const QString &yo, bool gestiona, bool enCurso);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] const QString &accion() const { return m_accion; }
    [[nodiscard]] const QString &chip() const { return m_chip; }
    [[nodiscard]] bool cancelable() const { return m_cancelable; }
    [[nodiscard]] bool enCurso() const { return m_enCurso; }

    friend bool operator==(const FilaDeTurno &, const FilaDeTurno &) = default;

private:
    QString m_id;
    QString m_titulo;
    QString m_subtitulo;
    QString m_accion;
    QString m_chip;
    bool m_cancelable = false;
    bool m_enCurso = false;
};

// The shift list's logic: whose shifts it shows and over which window, the rows with the button or
// chip each person may see, and the marks and cancellation with their failure for the snack bar.
//
// The window starts at the earlier of today's midnight and the start of the working day holding now,
// so a night shift begun before midnight keeps its "Marcar salida" until the kitchen day turns; it
// ends 7 × 24 hours after today's midnight. Days read from the one clock.
class ShiftsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ShiftsProvider *shifts READ shifts WRITE setShifts NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(TenantSettingsProvider *ajustes READ ajustes WRITE setAjustes NOTIFY serviciosCambiaron)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)
    // FilaDeTurno values, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    // The shift list's load; "Reintentar" loads this list's window and person.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)

public:
    using Filas = ModeloDeLista<FilaDeTurno, &FilaDeTurno::id>;

    explicit ShiftsState(QObject *parent = nullptr);
    ~ShiftsState() override;

    [[nodiscard]] ShiftsProvider *shifts() const { return m_shifts; }
    void setShifts(ShiftsProvider *valor);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *valor);
    [[nodiscard]] TenantSettingsProvider *ajustes() const { return m_ajustes; }
    void setAjustes(TenantSettingsProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);

    [[nodiscard]] bool puedeLeerTodos() const;
    [[nodiscard]] QString usuarioActual() const;
    [[nodiscard]] bool puedeGestionar() const;
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] EstadoDeCarga *carga() const;

    // The list's window and person, computed afresh at each use.
    [[nodiscard]] FiltroDeTurnos filtro() const;
    [[nodiscard]] static std::pair<QDateTime, QDateTime> ventana(const QDateTime &ahora, int horaDeInicio);

    Q_INVOKABLE void cargar();
    Q_INVOKABLE void marcarEntrada(const QString &shiftId);
    Q_INVOKABLE void marcarSalida(const QString &shiftId);
    Q_INVOKABLE void cancelar(const QString &shiftId);

    // "19/12 7:30 p. m.".
    [[nodiscard]] static QString fechaYHora(const QDateTime &instante);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    void reconectar();
    // The rows again, then changed().
    void avisar();
    QCoro::Task<void> accion(QString shiftId, QCoro::Task<void> tarea, QString prefijo);
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<ShiftsProvider> m_shifts;
    QPointer<AuthProvider> m_auth;
    QPointer<TenantSettingsProvider> m_ajustes;
    QString m_branchId;
    QSet<QString> m_enCurso;
    QList<QMetaObject::Connection> m_conexiones;
    // The check-ins, check-outs and cancellations; which shifts wait for one is m_enCurso.
    Envio m_marcas;
    Filas m_filas{this};
};

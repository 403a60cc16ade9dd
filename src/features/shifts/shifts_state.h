#pragma once
#include "features/auth/auth_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/shifts/shifts_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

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
    // {id, titulo, subtitulo, accion ("entrada", "salida" or ""), chip ("" when a button shows),
    // cancelable, enCurso (its own request runs)}, in the server's order.
    Q_PROPERTY(QVariantList filas READ filas NOTIFY changed)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    Q_PROPERTY(QString errorDeCarga READ errorDeCarga NOTIFY changed)

public:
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
    [[nodiscard]] QVariantList filas() const;
    [[nodiscard]] bool cargando() const;
    [[nodiscard]] QString errorDeCarga() const;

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
    void accion(const QString &shiftId, QCoro::Task<void> tarea, QString prefijo);

    QPointer<ShiftsProvider> m_shifts;
    QPointer<AuthProvider> m_auth;
    QPointer<TenantSettingsProvider> m_ajustes;
    QString m_branchId;
    QSet<QString> m_enCurso;
    QList<QMetaObject::Connection> m_conexiones;
};

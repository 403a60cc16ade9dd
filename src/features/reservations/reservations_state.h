#pragma once
#include "features/auth/auth_provider.h"
#include "features/reservations/reservations_provider.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The agenda's logic over the shared reservations: its window (today to 30 days ahead, and the past
// 30 days on demand), the rows grouped by local day with their labels, who may delete, and the status
// changes and deletions with their failure for the window's snack bar. Days read from the one clock.
class ReservationsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReservationsProvider *reservations READ reservations WRITE setReservations NOTIFY
                   serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(bool mostrarPasadas READ mostrarPasadas NOTIFY changed)
    // The list as read top to bottom: {tipo: "dia", rotulo, conteo, esHoy} heads each day, followed by
    // its {tipo: "reserva", id, hora, titulo, subtitulo, status, rotuloEstado, confirmada, reserva}.
    Q_PROPERTY(QVariantList filas READ filas NOTIFY changed)
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)
    Q_PROPERTY(bool puedeEliminar READ puedeEliminar NOTIFY changed)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    Q_PROPERTY(QString errorDeCarga READ errorDeCarga NOTIFY changed)

public:
    explicit ReservationsState(QObject *parent = nullptr);
    ~ReservationsState() override;

    [[nodiscard]] ReservationsProvider *reservations() const { return m_reservations; }
    void setReservations(ReservationsProvider *valor);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] bool mostrarPasadas() const { return m_mostrarPasadas; }

    [[nodiscard]] QVariantList filas() const;
    [[nodiscard]] QString textoVacio() const;
    [[nodiscard]] bool puedeEliminar() const;
    [[nodiscard]] bool cargando() const;
    [[nodiscard]] QString errorDeCarga() const;

    // Today's local 00:00:00 (30 × 24 hours earlier with the past shown) and today's 23:59:59 plus
    // 30 × 24 hours.
    Q_INVOKABLE QDateTime desde() const;
    Q_INVOKABLE QDateTime hasta() const;

    // The load of the window, not awaited; nothing without a branch.
    Q_INVOKABLE void cargar();
    Q_INVOKABLE void alternarPasadas();
    Q_INVOKABLE void cambiarEstado(const QString &reservationId, const QString &status);
    Q_INVOKABLE void eliminar(const QString &reservationId);
    // The delete dialog's text.
    Q_INVOKABLE static QString textoDeEliminar(const QString &customerName);

    // "Hoy", "Mañana", "Ayer", else "viernes 19 de diciembre": calendar days from `hoy`, so a
    // daylight-saving change never moves a day.
    [[nodiscard]] static QString rotuloDelDia(QDate dia, QDate hoy);
    // 12-hour clock: "7:30 p. m.", "12:15 a. m.".
    [[nodiscard]] static QString hora(const QDateTime &instante);
    [[nodiscard]] static QString rotuloEstado(const QString &status);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    void reconectar();
    void cambiar(QCoro::Task<void> tarea, QString prefijo);

    QPointer<ReservationsProvider> m_reservations;
    QPointer<AuthProvider> m_auth;
    QString m_branchId;
    bool m_mostrarPasadas = false;
    QList<QMetaObject::Connection> m_conexiones;
};

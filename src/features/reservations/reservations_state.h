#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/auth/auth_provider.h"
#include "features/reservations/reservations_provider.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One reservation of the agenda as its row reads it. The first row of each local day carries that
// day's band: its label in capitals, how many reservations it holds and whether it is today.
class FilaDeReserva {
    Q_GADGET
    QML_VALUE_TYPE(filaDeReserva)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(bool primeraDelDia READ primeraDelDia CONSTANT)
    Q_PROPERTY(QString rotuloDelDia READ rotuloDelDia CONSTANT)
    Q_PROPERTY(QString conteoDelDia READ conteoDelDia CONSTANT)
    Q_PROPERTY(bool esHoy READ esHoy CONSTANT)
    Q_PROPERTY(QString hora READ hora CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    Q_PROPERTY(QString customerName READ customerName CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString rotuloEstado READ rotuloEstado CONSTANT)
    Q_PROPERTY(bool confirmada READ confirmada CONSTANT)
    // For the form that edits it.
    Q_PROPERTY(ReservationModel reserva READ reserva CONSTANT)

public:
    // The band of the reservation's day, and whether this row draws it.
    struct Dia {
        QString rotulo;
        QString conteo;
        bool esHoy = false;
        bool primera = false;
        friend bool operator==(const Dia &, const Dia &) = default;
    };

    FilaDeReserva() = default;
    FilaDeReserva(const ReservationModel &reserva, Dia dia);

    [[nodiscard]] const QString &id() const { return m_reserva.id(); }
    [[nodiscard]] bool primeraDelDia() const { return m_dia.primera; }
    [[nodiscard]] const QString &rotuloDelDia() const { return m_dia.rotulo; }
    [[nodiscard]] const QString &conteoDelDia() const { return m_dia.conteo; }
    [[nodiscard]] bool esHoy() const { return m_dia.esHoy; }
    [[nodiscard]] const QString &hora() const { return m_hora; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] const QString &customerName() const { return m_reserva.customerName(); }
    [[nodiscard]] const QString &status() const { return m_reserva.status(); }
    [[nodiscard]] QString rotuloEstado() const;
    [[nodiscard]] bool confirmada() const;
    [[nodiscard]] const ReservationModel &reserva() const { return m_reserva; }

    friend bool operator==(const FilaDeReserva &, const FilaDeReserva &) = default;

private:
    ReservationModel m_reserva;
    Dia m_dia;
    QString m_hora;
    QString m_titulo;
    QString m_subtitulo;
};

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
    // FilaDeReserva values as read top to bottom: days ascending, each day in the server's order.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)
    Q_PROPERTY(bool puedeEliminar READ puedeEliminar NOTIFY changed)
    // The agenda's load; "Reintentar" loads this window again.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)

public:
    using Filas = ModeloDeLista<FilaDeReserva, &FilaDeReserva::id>;

    explicit ReservationsState(QObject *parent = nullptr);
    ~ReservationsState() override;

    [[nodiscard]] ReservationsProvider *reservations() const { return m_reservations; }
    void setReservations(ReservationsProvider *valor);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] bool mostrarPasadas() const { return m_mostrarPasadas; }

    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] QString textoVacio() const;
    [[nodiscard]] bool puedeEliminar() const;
    [[nodiscard]] EstadoDeCarga *carga() const;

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
    // The rows again, then changed().
    void avisar();
    QCoro::Task<void> cambiar(QCoro::Task<void> tarea, QString prefijo);
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<ReservationsProvider> m_reservations;
    QPointer<AuthProvider> m_auth;
    QString m_branchId;
    bool m_mostrarPasadas = false;
    QList<QMetaObject::Connection> m_conexiones;
    // A status change or a removal, whose failure is said while the page is open.
    Envio m_cambios;
    Filas m_filas{this};
};

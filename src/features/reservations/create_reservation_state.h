#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/reservations/reservation_models.h"
#include "features/reservations/reservations_provider.h"
#include "features/tables/tables_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The reservation form's logic: a new reservation (party of 2, an hour from now, no table) or an edit
// of a given one, the table choices, the reserved-for instant and its picker bounds, and the save with
// its check. The window is the agenda's, for the reload after an edit.
class CreateReservationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReservationsProvider *reservations READ reservations WRITE setReservations NOTIFY
                   serviciosCambiaron REQUIRED)
    Q_PROPERTY(TablesProvider *tables READ tables WRITE setTables NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // Set once, before the form shows, to edit that reservation.
    Q_PROPERTY(QVariant reserva READ reservaParaQml WRITE setReserva NOTIFY changed)
    Q_PROPERTY(QDateTime desde MEMBER m_desde NOTIFY changed)
    Q_PROPERTY(QDateTime hasta MEMBER m_hasta NOTIFY changed)
    Q_PROPERTY(bool editando READ editando NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    // What the fields start with.
    Q_PROPERTY(QString nombreInicial READ nombreInicial NOTIFY changed)
    Q_PROPERTY(QString telefonoInicial READ telefonoInicial NOTIFY changed)
    Q_PROPERTY(QString personasIniciales READ personasIniciales NOTIFY changed)
    Q_PROPERTY(QString notasIniciales READ notasIniciales NOTIFY changed)
    Q_PROPERTY(QDateTime reservedFor READ reservedFor NOTIFY changed)
    // "Fecha y hora: 19/12 20:30".
    Q_PROPERTY(QString textoFechaHora READ textoFechaHora NOTIFY changed)
    // "" for "Sin asignar".
    Q_PROPERTY(QString tableId READ tableId WRITE setTableId NOTIFY changed)
    // {id, nombre}: "Sin asignar" first, then the branch's tables in their order, and the chosen table
    // at the end while it is not among them (it stays chosen and is sent unchanged).
    Q_PROPERTY(QVariantList opcionesDeMesa READ opcionesDeMesa NOTIFY changed)
    Q_PROPERTY(int indiceDeMesa READ indiceDeMesa NOTIFY changed)
    // The branch's tables, read as the form opens; a failure leaves the choices as they were.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // A new reservation whose reply was lost: the list is read again and one of that name and phone
    // for that time counts as saved.
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit CreateReservationState(QObject *parent = nullptr);
    ~CreateReservationState() override;

    [[nodiscard]] ReservationsProvider *reservations() const { return m_reservations; }
    void setReservations(ReservationsProvider *valor);
    [[nodiscard]] TablesProvider *tables() const { return m_tables; }
    void setTables(TablesProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] QVariant reservaParaQml() const;
    void setReserva(const QVariant &valor);
    void ponerReserva(const ReservationModel &reserva);
    void setVentana(const QDateTime &desde, const QDateTime &hasta);

    [[nodiscard]] bool editando() const { return m_reserva.has_value(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString nombreInicial() const;
    [[nodiscard]] QString telefonoInicial() const;
    [[nodiscard]] QString personasIniciales() const;
    [[nodiscard]] QString notasIniciales() const;
    [[nodiscard]] const QDateTime &reservedFor() const { return m_reservedFor; }
    [[nodiscard]] QString textoFechaHora() const;
    [[nodiscard]] const QString &tableId() const { return m_tableId; }
    void setTableId(const QString &valor);
    [[nodiscard]] QVariantList opcionesDeMesa() const;
    [[nodiscard]] int indiceDeMesa() const;
    [[nodiscard]] EstadoDeCarga *carga() { return &m_mesas; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    // The date picker: from the day of 24 hours ago to the day of 365 × 24 hours ahead.
    Q_INVOKABLE QDateTime primerDia() const;
    Q_INVOKABLE QDateTime ultimoDia() const;
    // Both pickers chosen: that local day at that hour and minute, seconds zero.
    Q_INVOKABLE void elegirFechaHora(const QDateTime &dia, int hora, int minuto);
    // The branch's tables, not awaited; the page starts it as it opens.
    Q_INVOKABLE void cargarMesas();
    // "Guardar reserva". A blank name or phone, or a party size that is not a whole number above zero,
    // says so and sends nothing.
    Q_INVOKABLE void guardar(const QString &nombre, const QString &telefono, const QString &personas,
                             const QString &notas);

    [[nodiscard]] static QString textoDeValidacion();
    // The party size as typed, trimmed: a whole number above zero, or 0.
    [[nodiscard]] static int personasValidas(const QString &texto);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);
    // Stored: the form closes.
    void guardada();

private:
    QCoro::Task<void> leerMesas();
    QCoro::Task<void> enviar(QCoro::Task<void> tarea, ResultadoIncierto::Comprobacion comprobar);

    QPointer<ReservationsProvider> m_reservations;
    QPointer<TablesProvider> m_tables;
    QString m_branchId;
    std::optional<ReservationModel> m_reserva;
    QDateTime m_desde;
    QDateTime m_hasta;
    QDateTime m_reservedFor;
    QString m_tableId;
    EstadoDeCarga m_mesas;
    Envio m_guardado;
    ResultadoIncierto *m_incierto;
    QMetaObject::Connection m_conMesas;
};

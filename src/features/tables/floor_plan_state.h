#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/tables/tables_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The floor plan's logic over the three shared holders it reads (it keeps no list of its own): the
// three loads of the branch, the reservation chip of each table, who may manage tables or open the
// reservations, and the creation and deletion of tables with the server's reason when it refuses.
class FloorPlanState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TablesProvider *tables READ tables WRITE setTables NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(ReservationsProvider *reservations READ reservations WRITE setReservations NOTIFY
                   serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    // The selected branch; "" when none (nothing is loaded then).
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // A fixed "now" for the day's bounds and the chips; invalid (the default) follows the clock.
    Q_PROPERTY(QDateTime ahora READ ahoraFijo WRITE setAhora NOTIFY changed)

    // Table id -> "19:30 · Ana", for the tables that have a confirmed reservation today.
    Q_PROPERTY(QVariantMap chips READ chips NOTIFY changed)
    Q_PROPERTY(bool puedeGestionarMesas READ puedeGestionarMesas NOTIFY changed)
    Q_PROPERTY(bool puedeVerReservas READ puedeVerReservas NOTIFY changed)
    // No table to show and the last load could not get any: its reason, with "Reintentar".
    Q_PROPERTY(QString errorSinMesas READ errorSinMesas NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // A new table whose reply was lost; "+" waits while it holds.
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)
    Q_PROPERTY(QString textoMesaOcupada READ textoMesaOcupada CONSTANT)

public:
    explicit FloorPlanState(QObject *parent = nullptr);
    ~FloorPlanState() override;

    [[nodiscard]] TablesProvider *tables() const { return m_tables; }
    void setTables(TablesProvider *tables);
    [[nodiscard]] OrdersProvider *orders() const { return m_orders; }
    void setOrders(OrdersProvider *orders);
    [[nodiscard]] ReservationsProvider *reservations() const { return m_reservations; }
    void setReservations(ReservationsProvider *reservations);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &branchId);
    [[nodiscard]] QDateTime ahoraFijo() const { return m_ahora; }
    void setAhora(const QDateTime &ahora);
    // For C++ tests: the clock read when no fixed "now" is set.
    void setReloj(std::function<QDateTime()> reloj);

    [[nodiscard]] QVariantMap chips() const;
    // The chip of one table, "" when it has none.
    [[nodiscard]] QString chipDe(const QString &tableId) const;
    [[nodiscard]] bool puedeGestionarMesas() const;
    [[nodiscard]] bool puedeVerReservas() const;
    [[nodiscard]] QString errorSinMesas() const;
    [[nodiscard]] bool ocupado() const;
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    [[nodiscard]] static QString textoMesaOcupada();

    // Today's local bounds: 00:00:00 and 23:59:59.
    [[nodiscard]] std::pair<QDateTime, QDateTime> hoy() const;

    // The tables, the open orders and today's reservations of the branch, started together and not
    // awaited; nothing without a branch.
    Q_INVOKABLE void cargar();
    // The tables alone, after a failed load with none listed.
    Q_INVOKABLE void reintentar();
    // "Crear" of "Nueva mesa": the name trimmed; a blank one, or no branch, creates nothing.
    // After a lost reply the branch's tables are read and a new one of that name counts as created.
    Q_INVOKABLE void crear(const QString &nombre);
    // "Eliminar" of "Eliminar mesa".
    Q_INVOKABLE void eliminar(const QString &tableId);
    // Whether a long press on the table asks to delete it (false: occupied, the screen says why).
    Q_INVOKABLE bool sePuedeEliminar(const QString &tableId) const;
    // "¿Eliminar la mesa "3"?"
    Q_INVOKABLE QString preguntaDeEliminar(const QString &nombre) const;

signals:
    void changed();
    void serviciosCambiaron();
    // A refused creation or deletion: the server's reason, for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    [[nodiscard]] QDateTime ahora() const;
    void reconectar();
    QCoro::Task<void> crearMesa(QString nombre);
    QCoro::Task<void> quitarMesa(QString tableId);

    QPointer<TablesProvider> m_tables;
    QPointer<OrdersProvider> m_orders;
    QPointer<ReservationsProvider> m_reservations;
    QPointer<AuthProvider> m_auth;
    QString m_branchId;
    QDateTime m_ahora;
    std::function<QDateTime()> m_reloj;
    Envio m_cambios;
    QList<QMetaObject::Connection> m_conexiones;
    ResultadoIncierto *m_incierto;
};

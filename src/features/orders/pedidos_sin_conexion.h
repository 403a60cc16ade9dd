#pragma once
#include "core/carga.h"
#include "data/local_db/app_database.h"
#include "features/orders/order_model.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class AuthProvider;
class SyncEngine;

// An order the server made of a provisional one, found in a reply by the provisional one's
// clientRequestId.
struct Huella {
    qsizetype fila;
    QSet<QString> lineas; // its lines' clientRequestIds
};

// The clientRequestIds of an order's lines, as the server echoes them.
[[nodiscard]] QSet<QString> cridsDeLineas(const QJsonObject &pedido);

// The server's copy of a provisional order, with the lines queued for the provisional one that the
// server does not hold yet: they are on their way and must not look lost.
[[nodiscard]] OrderModel conLasPendientesDe(const OrderModel &delServidor,
                                            const QSet<QString> &cridsDelServidor, const OrderModel &local);

// The rules that keep an order made or charged without the server from showing twice or being
// charged twice. The outbox is the record: an order with payments waiting in it is charged, in this
// run or after a restart, whatever the server still lists; a provisional order shows from its queued
// creation until the server's copy takes its place.
//
// Loads read the outbox themselves. Realtime events and sync results cannot wait for a read, so this
// keeps which orders the outbox holds payments for, read again after every write to the outbox (and
// told at once of the payments the orders holder queues).
class PedidosSinConexion : public QObject {
    Q_OBJECT
public:
    PedidosSinConexion(AppDatabase &db, SyncEngine &sync, const AuthProvider &auth,
                       QObject *parent = nullptr);
    ~PedidosSinConexion() override;

    // The outbox has been read once (or could not be): from then on cobrada() knows what an earlier
    // run queued.
    [[nodiscard]] bool leida() const { return m_leida; }
    // Payments of the order wait in the outbox: by its id, its provisional id ("local-" + the
    // clientRequestId it was made with, when known) or the server id a provisional one got.
    [[nodiscard]] bool cobrada(const QString &orderId, const QString &clientRequestId = {}) const;
    // The orders holder has just queued payments for the order.
    void anotarCobro(const QString &orderId);

    // The orders with payments waiting in `cola` (the outbox as a load read it), by the ids the
    // queue names them and the server's ids known for them.
    [[nodiscard]] QSet<QString> cobradasEn(const QVector<OutboxEntry> &cola) const;
    // The branch's orders still waiting in `cola`, rebuilt from their queued creation and the lines
    // queued for them, leaving out those `yaListada` says are shown, those charged, and those the
    // server listed (`enElServidor`: their clientRequestIds).
    [[nodiscard]] QList<OrderModel> porMostrar(const QVector<OutboxEntry> &cola, const QString &branchId,
                                               const std::function<bool(const QString &)> &yaListada,
                                               const QSet<QString> &enElServidor = {}) const;

    // The clientRequestIds of the payments waiting in the outbox for the order (its id as the caller
    // gave it, or the server's): a bill with any is charged already.
    QCoro::Task<QSet<QString>> pagosEnEspera(QString orderId);
    // Whether a change for the order (its server id) must wait behind earlier changes of it that are
    // still in the outbox after one drain: sent now, it would overtake them.
    QCoro::Task<bool> hayCambiosPorDelante(QString destino);

    // Whose a queued change is: the person signed in as it is made, and the order's branch.
    [[nodiscard]] SelloDeCola sello(QString branchId) const;
    // Queues one entry; CambioNoGuardadoException when it cannot. The database outlives every holder,
    // so this touches nothing else and may run after the holder is gone.
    static QCoro::Task<void> encolar(AppDatabase &db, QString id, QString kind, QJsonObject payload,
                                     std::optional<QString> target, SelloDeCola sello);

    [[nodiscard]] static QString mensajeYaCobrada();

signals:
    // The first read of the outbox ended.
    void leidaPorPrimeraVez();

private:
    void releer();
    QCoro::Task<void> leer(quint64 vuelta);
    [[nodiscard]] bool esDeEsteRestaurante(const OutboxEntry &e) const;
    QCoro::Task<bool> hayCambiosEnCola(QString destino);

    AppDatabase &m_db;
    SyncEngine &m_sync;
    const AuthProvider &m_auth;
    // The orders the outbox holds payments for, as their entries target them.
    QSet<QString> m_cobradas;
    // Queued since the latest read started: that read may not have seen them.
    QSet<QString> m_anotadas;
    quint64 m_vuelta = 0;
    bool m_leida = false;
    // The reads of the outbox: one that ends after this object is gone applies nothing.
    EstadoDeCarga m_lecturas;
};

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/tables/restaurant_table_model.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ApiClient;
class AppDatabase;
class AuthProvider;

// The tables of the branch last loaded, always in the natural order of their names, with the last
// good reply of each branch kept in the local cache ("tables." + branch id) for reading without the
// server. Only a successful load writes the copy and only a load without an answer reads it;
// creations, deletions and realtime changes touch the list alone.
//
// The list belongs to one session: a sign-out empties it (the copies stay) and drops replies that
// arrive after it.
class TablesProvider : public QObject {
    Q_OBJECT
    // RestaurantTableModel values keyed by id, in natural order of name.
    Q_PROPERTY(ModeloDeListaBase *tables READ modeloDeMesas CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The loads for the shared face; its "Reintentar" reads the last branch's tables again. Its error
    // says why the last load showed neither the server's list nor a copy of it.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    using Mesas = ModeloDeLista<RestaurantTableModel, &RestaurantTableModel::id>;

    static inline const QString kPrefijoDeLaCopia = QStringLiteral("tables.");

    TablesProvider(ApiClient &api, AppDatabase &database, AuthProvider &auth, QObject *parent = nullptr);
    ~TablesProvider() override;

    [[nodiscard]] const QList<RestaurantTableModel> &tables() const { return m_filas.valores(); }
    [[nodiscard]] bool loading() const { return m_carga.ocupado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    // "tables." + the branch id of the last load started ("" before any).
    [[nodiscard]] const QString &cacheKey() const { return m_cacheKey; }

    // GET the branch's tables. Without an answer the branch's copy replaces the list (no copy: the
    // list stays, when it was this branch's) and the load succeeds; any other failure, a damaged copy
    // included, reaches the caller with the list unchanged. A load of another branch than the last
    // one empties the list first. When loads overlap only the newest one started changes the list.
    QCoro::Task<void> loadTables(QString branchId);
    // The created table joins the list at its place. Failures reach the caller; nothing changes.
    QCoro::Task<RestaurantTableModel> createTable(QString branchId, QString name);
    // The branch's tables as the server lists them now, for a form looking for what it may have
    // created; the list shown and its offline copy stay as they are.
    QCoro::Task<QList<RestaurantTableModel>> mesasDelServidor(QString branchId);
    // Soft delete; the table leaves the list. Failures reach the caller; nothing changes.
    QCoro::Task<void> deleteTable(QString tableId);

signals:
    void changed();

public slots:
    // "order.created" occupies the table in the event's "order"."tableId"; "order.closed" frees the
    // top-level "tableId". Other types, and maps without a text table id, change nothing. Never throws.
    void applyRealtimeEvent(const QJsonObject &event);

private:
    void poner(QList<RestaurantTableModel> mesas);
    void ponerEstado(const QString &tableId, const QString &status);
    void limpiar();
    [[nodiscard]] ModeloDeListaBase *modeloDeMesas() { return &m_filas; }

    ApiClient &m_api;
    AppDatabase &m_db;
    Mesas m_filas;
    QString m_cacheKey;
    QString m_branchId;
    EstadoDeCarga m_carga;
    // Cleared at every sign-out: a creation or deletion of an earlier session changes nothing when it
    // ends.
    Envio m_cambios;
};

// The tables sorted by the natural order of their names (stable among equal names).
[[nodiscard]] QList<RestaurantTableModel> enOrdenNatural(QList<RestaurantTableModel> mesas);

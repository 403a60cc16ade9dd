#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "data/local_db/app_database.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QtQml/qqmlregistration.h>

class SyncEngine;
class SyncIssuesState;

// One row of the sync issues page, as the page draws it. A row of a refused change can retry it or
// discard it. A pending row says what it waits for: the connection, someone of its restaurant, or
// the order it belongs to, which could not be sent.
class SyncIssueRow {
    Q_GADGET
    QML_VALUE_TYPE(syncIssueRow)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool fallida READ fallida CONSTANT)
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    // A Material icon ligature.
    Q_PROPERTY(QString icono READ icono CONSTANT)

public:
    // What keeps a pending change from being sent.
    enum class Espera { Conexion, SuRestaurante, SuPedido };

    SyncIssueRow() = default;
    SyncIssueRow(const OutboxEntry &entry, Espera espera, SyncIssuesState *estado);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &kind() const { return m_kind; }
    [[nodiscard]] bool fallida() const { return m_fallida; }
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] QString icono() const;

    // The trailing delete button; only a refused change is discarded.
    Q_INVOKABLE void descartar() const;
    // The retry button of a refused change: it goes back to the queue, which is then sent.
    Q_INVOKABLE void reintentar() const;

    friend bool operator==(const SyncIssueRow &, const SyncIssueRow &) = default;

private:
    QString m_id;
    QString m_kind;
    bool m_fallida = false;
    QString m_subtitulo;
    QPointer<SyncIssuesState> m_estado;
};

// The sync issues page's logic: the outbox as it was last read (on opening, after a retry and after
// a discard), the retry of the whole queue, and the discard of refused changes. Database failures
// never change the list; they are reported through aviso() for the window's snack bar.
class SyncIssuesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the screen: the outbox it shows and the engine a retry drains.
    Q_PROPERTY(AppDatabase *database READ database WRITE setDatabase NOTIFY changed REQUIRED)
    Q_PROPERTY(SyncEngine *sync READ sync WRITE setSync NOTIFY changed REQUIRED)
    // SyncIssueRow values keyed by entry id, in the order the database returned them.
    Q_PROPERTY(ModeloDeListaBase *entradas READ modeloDeEntradas CONSTANT)
    Q_PROPERTY(bool vacia READ vacia NOTIFY changed)
    // A retry is waiting for the queue to be sent.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The reads of the outbox; a failed one keeps the list and is told through aviso().
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    using Filas = ModeloDeLista<SyncIssueRow, &SyncIssueRow::id>;

    explicit SyncIssuesState(QObject *parent = nullptr);
    SyncIssuesState(AppDatabase &database, SyncEngine &sync, QObject *parent = nullptr);

    [[nodiscard]] AppDatabase *database() const { return m_db; }
    void setDatabase(AppDatabase *database);
    [[nodiscard]] SyncEngine *sync() const { return m_sync; }
    void setSync(SyncEngine *sync);

    [[nodiscard]] const QVector<OutboxEntry> &entries() const { return m_entries; }
    [[nodiscard]] const Filas &entradas() const { return m_filas; }
    [[nodiscard]] bool vacia() const { return m_entries.isEmpty(); }
    [[nodiscard]] bool ocupado() const { return m_reintentos.ocupado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // Reads the outbox again; the list is replaced when the answer arrives.
    Q_INVOKABLE void cargar();
    // "Reintentar ahora": sends the queue, waits for the sending to end, then reads the list again.
    Q_INVOKABLE void reintentar();
    // Deletes a refused change, with no confirmation, and reads the list again. A pending change,
    // or one the list does not show, is left alone. Discarding an order fails the changes waiting for it.
    Q_INVOKABLE void descartar(const QString &id);
    // Puts a refused change back in the queue, sends the queue, waits for the sending to end, then
    // reads the list again. A pending change, or one the list does not show, is left alone.
    Q_INVOKABLE void reintentarEntrada(const QString &id);

signals:
    void changed();
    // A read of the list ended and replaced it (even with the same rows).
    void cargada();
    // A failure of the database, for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> leer();
    QCoro::Task<void> reintentarCola(std::optional<QString> id);
    QCoro::Task<void> quitar(QString id);
    void reemplazar(QVector<OutboxEntry> entries);
    [[nodiscard]] bool muestraFallida(const QString &id) const;
    [[nodiscard]] ModeloDeListaBase *modeloDeEntradas() { return &m_filas; }

    QPointer<AppDatabase> m_db;
    QPointer<SyncEngine> m_sync;
    QVector<OutboxEntry> m_entries;
    Filas m_filas{this}; // m_entries as rows for the page
    EstadoDeCarga m_carga;
    // The retries waiting for the queue to be sent.
    Envio m_reintentos;
};

#include "data/sync/sync_engine.h"
#include "core/logging.h"

#include "core/net/api_client.h"
#include "data/local_db/app_database.h"

#include <QLoggingCategory>
#include <QUrl>

namespace {

const QString kLocalPrefix = QStringLiteral("local-");

// An id from the outbox goes into the path as one segment: a stray "/" or "?" must not reach
// another route.
QString segmento(const QString &id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

SyncEngine::SyncEngine(ApiClient &api, AppDatabase &database, QObject *parent)
    : QObject(parent), m_api(api), m_db(database) {}

SyncEngine::~SyncEngine() {
    *m_vivo = false;
}

QString SyncEngine::resolveOrderId(const QString &id) const {
    return m_orderIdMap.value(id, id);
}

bool SyncEngine::conSesion() const {
    const std::optional<QString> &token = m_api.accessToken();
    return token && !token->isEmpty();
}

void SyncEngine::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    emit changed();
}

void SyncEngine::setLastError(const QString &error) {
    if (m_lastError == error) return;
    m_lastError = error;
    emit changed();
}

QCoro::Task<void> SyncEngine::drain() {
    if (m_running) {
        // Answered by one more pass of the running drain, not by a second drain.
        m_pedidaOtraVuelta = true;
        co_return;
    }
    if (!conSesion()) {
        qCDebug(lcSync) << "sin sesión: la cola espera";
        co_return;
    }
    const std::shared_ptr<bool> vivo = m_vivo;
    setRunning(true);
    bool otra = true;
    while (otra) {
        m_pedidaOtraVuelta = false;
        setLastError(QString());
        Vuelta vuelta;
        std::exception_ptr error;
        try {
            vuelta = co_await unaVuelta(vivo);
        } catch (...) {
            error = std::current_exception();
        }
        if (!*vivo) co_return;
        if (error) {
            // unaVuelta handles its own failures; this is the last guard of a task nobody awaits.
            qCWarning(lcSync) << "el envío de la cola se detuvo:" << mensajeDeError(error);
            setLastError(mensajeDeError(error));
            vuelta.detenida = true;
        }
        otra = conSesion() && (m_pedidaOtraVuelta || (!vuelta.detenida && vuelta.huboEntradas));
    }
    setRunning(false);
}

QCoro::Task<SyncEngine::Vuelta> SyncEngine::unaVuelta(std::shared_ptr<bool> vivo) {
    Vuelta vuelta;
    QVector<OutboxEntry> entries;
    std::exception_ptr error;
    try {
        entries = co_await m_db.pendingEntriesInOrder();
    } catch (...) {
        error = std::current_exception();
    }
    if (!*vivo) co_return vuelta;
    if (error) {
        qCWarning(lcSync) << "no se pudo leer la cola:" << mensajeDeError(error);
        setLastError(mensajeDeError(error));
        vuelta.detenida = true;
        co_return vuelta;
    }
    vuelta.huboEntradas = !entries.isEmpty();

    for (const OutboxEntry &entry : entries) {
        if (!conSesion()) {
            qCInfo(lcSync) << "se cerró la sesión durante el envío; la cola espera";
            setLastError(QStringLiteral("Se cerró la sesión; los cambios siguen en cola."));
            vuelta.detenida = true;
            co_return vuelta;
        }
        std::optional<PendingMutation> mutation;
        QString ilegible;
        try {
            mutation = PendingMutation::fromEntry(entry);
        } catch (const MutationDecodeException &e) {
            ilegible = e.message();
        }
        if (!mutation) {
            // An entry that cannot be read would block every later one forever: it fails and shows
            // on the sync screen, where it can be discarded.
            qCWarning(lcSync) << "entrada ilegible" << entry.id() << ilegible;
            error = nullptr;
            try {
                co_await m_db.markFailed(entry.id(), ilegible);
            } catch (...) {
                error = std::current_exception();
            }
            if (!*vivo) co_return vuelta;
            if (error) {
                qCWarning(lcSync) << "no se pudo marcar la entrada" << entry.id() << ":"
                                  << mensajeDeError(error);
                setLastError(mensajeDeError(error));
                vuelta.detenida = true;
                co_return vuelta;
            }
            continue;
        }
        const Salida salida = co_await processOne(std::move(*mutation), vivo);
        if (!*vivo) co_return vuelta;
        if (salida != Salida::Seguir) {
            vuelta.detenida = true;
            co_return vuelta;
        }
    }
    co_return vuelta;
}

QCoro::Task<QJsonValue> SyncEngine::send(const PendingMutation &mutation) {
    if (mutation.kind() == MutationKind::createOrder)
        co_return co_await m_api.post(QStringLiteral("/orders"), mutation.payload());
    if (!mutation.targetId() || mutation.targetId()->isEmpty())
        throw AppException(QStringLiteral("El cambio guardado no dice a qué pedido pertenece."));
    const QString tail =
        mutation.kind() == MutationKind::addLines ? QStringLiteral("/lines") : QStringLiteral("/payments");
    co_return co_await m_api.post(QStringLiteral("/orders/") +
                                      segmento(resolveOrderId(*mutation.targetId())) + tail,
                                  mutation.payload());
}

QCoro::Task<SyncEngine::Salida> SyncEngine::processOne(PendingMutation mutation, std::shared_ptr<bool> vivo) {
    QJsonValue reply;
    std::exception_ptr error;
    try {
        reply = co_await send(mutation);
    } catch (...) {
        error = std::current_exception();
    }
    if (!*vivo) co_return Salida::Seguir;

    std::optional<QString> fallo; // the entry is refused: marked failed with this text
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const NetworkException &e) {
            qCInfo(lcSync) << "sin conexión al enviar" << mutation.id() << ":" << e.message();
            setLastError(e.message());
            co_return Salida::SinConexion;
        } catch (const ApiException &e) {
            if (e.status() == 401) {
                // The session expired: the change is still good, it waits for the next sign-in.
                qCInfo(lcSync) << "sesión vencida al enviar" << mutation.id();
                setLastError(QStringLiteral(
                    "La sesión venció; los cambios siguen en cola hasta que vuelvas a entrar."));
                co_return Salida::SesionVencida;
            }
            fallo = e.message();
        } catch (const std::exception &e) {
            fallo = mensajeDeError(e);
        } catch (...) {
            fallo = QStringLiteral("Error desconocido");
        }
    }

    std::optional<QString> localId;
    QString serverId;
    if (!fallo) {
        if (mutation.kind() == MutationKind::createOrder) {
            const QJsonValue id =
                reply.isObject() ? reply.toObject().value(QStringLiteral("id")) : QJsonValue();
            if (!id.isString() || id.toString().isEmpty()) {
                fallo = QStringLiteral("La respuesta del servidor al pedido no trae su \"id\".");
            } else {
                localId = kLocalPrefix + mutation.id();
                serverId = id.toString();
                m_orderIdMap.insert(*localId, serverId);
            }
        } else {
            serverId = resolveOrderId(*mutation.targetId());
        }
    }

    if (fallo) {
        qCInfo(lcSync) << "entrada rechazada" << mutation.id() << ":" << *fallo;
        error = nullptr;
        try {
            co_await m_db.markFailed(mutation.id(), *fallo);
        } catch (...) {
            error = std::current_exception();
        }
        if (!*vivo) co_return Salida::Seguir;
        if (error) {
            qCWarning(lcSync) << "no se pudo marcar la entrada" << mutation.id() << ":"
                              << mensajeDeError(error);
            setLastError(mensajeDeError(error));
            co_return Salida::FalloLocal;
        }
        co_return Salida::Seguir;
    }

    error = nullptr;
    try {
        // The queued changes of an order created here point at its server id from now on, in the
        // same transaction that removes its entry: a restart in between loses nothing.
        if (localId)
            co_await m_db.markSyncedAndRetarget(mutation.id(), *localId, serverId);
        else
            co_await m_db.markSynced(mutation.id());
    } catch (...) {
        error = std::current_exception();
    }
    if (!*vivo) co_return Salida::Seguir;
    if (error) {
        // The server has it; the entry stays pending and its clientRequestId makes the resend harmless.
        qCWarning(lcSync) << "no se pudo quitar de la cola" << mutation.id() << ":" << mensajeDeError(error);
        setLastError(mensajeDeError(error));
        co_return Salida::FalloLocal;
    }
    emit result(SyncResult(mutation.kind(), localId, serverId, reply));
    co_return Salida::Seguir;
}

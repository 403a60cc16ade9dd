#include "data/sync/sync_engine.h"
#include "core/logging.h"

#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "data/local_db/app_database.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

namespace {

const QString kLocalPrefix = QStringLiteral("local-");
const QString kPendiente = QStringLiteral("pending");
const QString kCrearPedido = QStringLiteral("createOrder");

} // namespace

SyncEngine::SyncEngine(ApiClient &api, AppDatabase &database, QObject *parent)
    : QObject(parent), m_api(api), m_db(database) {}

SyncEngine::~SyncEngine() {
    *m_vivo = false;
}

QString SyncEngine::mensajeSesionVencida() {
    return QStringLiteral("La sesión venció. Vuelve a iniciar sesión para enviar los cambios pendientes.");
}

void SyncEngine::setUsuario(std::optional<SelloDeCola> usuario) {
    if (usuario) usuario->branchId.clear();
    m_usuario = std::move(usuario);
}

void SyncEngine::setSucursales(std::optional<QSet<QString>> sucursales) {
    m_sucursales = std::move(sucursales);
}

bool SyncEngine::esDeLaSesion(const OutboxEntry &entry) const {
    if (!m_usuario) return false;
    const QString &suyo = m_usuario->tenantId;
    const QString tenant = entry.tenantId().value_or(QString());
    const QString sucursal = entry.branchId().value_or(QString());
    // Two named tenants say it all; otherwise the branch does, once this person's list is known.
    if (!tenant.isEmpty() && !suyo.isEmpty()) return tenant == suyo;
    if (!sucursal.isEmpty()) return m_sucursales && m_sucursales->contains(sucursal);
    // Neither: queued before the outbox knew whose, it is adopted by the first named tenant.
    return tenant.isEmpty() && !suyo.isEmpty();
}

QString SyncEngine::resolveOrderId(const QString &id) const {
    return m_orderIdMap.value(id, id);
}

bool SyncEngine::conSesion() const {
    const std::optional<QString> &token = m_api.accessToken();
    // A session that names no tenant can tell nothing its own until its branches are known.
    return token && !token->isEmpty() && m_usuario.has_value() &&
           (!m_usuario->tenantId.isEmpty() || m_sucursales.has_value());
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
    Vuelta vuelta = co_await recorrer(vivo);
    if (!*vivo) co_return vuelta;
    // The last entry sent leaves the queue before the pass ends, so the next pass does not send it
    // again.
    if (!co_await terminarRetiro(vivo) && *vivo) vuelta.detenida = true;
    co_return vuelta;
}

QCoro::Task<SyncEngine::Vuelta> SyncEngine::recorrer(std::shared_ptr<bool> vivo) {
    Vuelta vuelta;
    QVector<OutboxEntry> entries;
    std::exception_ptr error;
    try {
        entries = co_await m_db.allEntries();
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
    if (!conSesion()) co_return vuelta;
    std::sort(entries.begin(), entries.end(),
              [](const OutboxEntry &a, const OutboxEntry &b) { return a.sequence() < b.sequence(); });

    // Changes queued before the outbox knew tenants, and that carry no branch either, belong to the
    // first restaurant that signs in here naming its tenant.
    const QString adoptante = m_usuario->tenantId;
    if (!adoptante.isEmpty() && std::any_of(entries.cbegin(), entries.cend(), [](const OutboxEntry &e) {
            return !e.tenantId() && !e.branchId();
        })) {
        try {
            co_await m_db.stampUnownedEntries(adoptante);
        } catch (...) {
            error = std::current_exception();
        }
        if (!*vivo) co_return vuelta;
        if (error) {
            qCWarning(lcSync) << "no se pudo asignar la cola antigua:" << mensajeDeError(error);
            setLastError(mensajeDeError(error));
            vuelta.detenida = true;
            co_return vuelta;
        }
        qCInfo(lcSync) << "los cambios sin restaurante pasan a" << adoptante;
    }

    // Orders created here that the server refused: their later changes wait behind them.
    QSet<QString> pedidosFallidos;
    for (const OutboxEntry &entry : std::as_const(entries))
        if (entry.status() == OutboxEntry::kFallida && entry.kind() == kCrearPedido)
            pedidosFallidos.insert(entry.id());

    for (const OutboxEntry &entry : std::as_const(entries)) {
        if (entry.status() != kPendiente) continue;
        if (!conSesion()) {
            qCInfo(lcSync) << "se cerró la sesión durante el envío; la cola espera";
            setLastError(QStringLiteral("Se cerró la sesión; los cambios siguen en cola."));
            vuelta.detenida = true;
            co_return vuelta;
        }
        // Another restaurant's change waits, untouched, for someone of that restaurant. One adopted
        // above was read before its stamp.
        const bool adoptada = !adoptante.isEmpty() && !entry.tenantId() && !entry.branchId();
        if (adoptada ? adoptante != m_usuario->tenantId : !esDeLaSesion(entry)) continue;
        if (const std::optional<QString> &target = entry.targetId();
            target && target->startsWith(kLocalPrefix) &&
            pedidosFallidos.contains(target->mid(kLocalPrefix.size())))
            continue;

        std::optional<PendingMutation> mutation;
        QString ilegible;
        try {
            mutation = PendingMutation::fromEntry(entry);
        } catch (const MutationDecodeException &e) {
            ilegible = e.message();
        }
        vuelta.huboEntradas = true;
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
            if (entry.kind() == kCrearPedido) pedidosFallidos.insert(entry.id());
            continue;
        }
        const Salida salida = co_await processOne(std::move(*mutation), vivo);
        if (!*vivo) co_return vuelta;
        if (salida == Salida::Rechazada) {
            if (entry.kind() == kCrearPedido) pedidosFallidos.insert(entry.id());
            continue;
        }
        if (salida != Salida::Seguir) {
            vuelta.detenida = true;
            co_return vuelta;
        }
    }
    co_return vuelta;
}

QCoro::Task<SyncEngine::Sesion> SyncEngine::comprobarSesion(std::shared_ptr<bool> vivo) {
    try {
        QCoro::Task<QJsonValue> yo = m_api.get(QStringLiteral("/users/me"));
        co_await std::move(yo);
        co_return Sesion::Valida;
    } catch (const ApiException &e) {
        if (!*vivo) co_return Sesion::SinRespuesta;
        qCInfo(lcSync) << "la comprobación de la sesión respondió" << e.status();
        co_return e.status() == 401 ? Sesion::Vencida : Sesion::SinRespuesta;
    } catch (...) {
        if (!*vivo) co_return Sesion::SinRespuesta;
        qCInfo(lcSync) << "la comprobación de la sesión no tuvo respuesta:"
                       << mensajeDeError(std::current_exception());
        co_return Sesion::SinRespuesta;
    }
}

QCoro::Task<QJsonValue> SyncEngine::send(const PendingMutation &mutation) {
    if (mutation.kind() == MutationKind::createOrder)
        co_return co_await m_api.post(QStringLiteral("/orders"), mutation.payload());
    if (!mutation.targetId() || mutation.targetId()->isEmpty())
        throw AppException(QStringLiteral("El cambio guardado no dice a qué pedido pertenece."));
    const QString tail =
        mutation.kind() == MutationKind::addLines ? QStringLiteral("/lines") : QStringLiteral("/payments");
    co_return co_await m_api.post(QStringLiteral("/orders/") +
                                      componenteDeUri(resolveOrderId(*mutation.targetId())) + tail,
                                  mutation.payload());
}

QCoro::Task<SyncEngine::Salida> SyncEngine::processOne(PendingMutation mutation, std::shared_ptr<bool> vivo) {
    const std::optional<QString> tokenDelEnvio = m_api.accessToken();
    // The request leaves now; the entry before it finishes leaving the queue meanwhile.
    QCoro::Task<QJsonValue> envio = send(mutation);
    const bool anteriorRetirada = co_await terminarRetiro(vivo);
    if (!*vivo) co_return Salida::Seguir;
    QJsonValue reply;
    std::exception_ptr error;
    try {
        reply = co_await std::move(envio);
    } catch (...) {
        error = std::current_exception();
    }
    if (!*vivo) co_return Salida::Seguir;
    // The local file failed: this entry waits with the one before it, to be sent again (harmlessly)
    // by a later drain.
    if (!anteriorRetirada) co_return Salida::FalloLocal;

    std::optional<QString> fallo; // the entry is refused: marked failed with this text
    int status = 0;               // of a refusal by the server
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const NetworkException &e) {
            qCInfo(lcSync) << "sin conexión al enviar" << mutation.id() << ":" << e.message();
            setLastError(e.message());
            co_return Salida::SinConexion;
        } catch (const ApiException &e) {
            status = e.status();
            fallo = e.message();
        } catch (const std::exception &e) {
            fallo = mensajeDeError(e);
        } catch (...) {
            fallo = QStringLiteral("Error desconocido");
        }
    }

    if (status == 401) {
        // One route refusing this token is that route's answer about this change; the session itself
        // is over only when the server refuses it too.
        const Sesion sesion = co_await comprobarSesion(vivo);
        if (!*vivo) co_return Salida::Seguir;
        if (m_api.accessToken() != tokenDelEnvio) {
            qCInfo(lcSync) << "la sesión cambió durante el envío de" << mutation.id();
            co_return Salida::SesionCambiada;
        }
        if (sesion == Sesion::SinRespuesta) {
            setLastError(QStringLiteral("No se pudo comprobar la sesión; los cambios siguen en cola."));
            co_return Salida::SinConexion;
        }
        if (sesion == Sesion::Vencida) {
            qCInfo(lcSync) << "sesión vencida al enviar" << mutation.id();
            setLastError(mensajeSesionVencida());
            emit sesionVencida();
            // An answer that was not a server error: the count of those starts again.
            error = nullptr;
            try {
                co_await m_db.clearServerErrors(mutation.id());
            } catch (...) {
                error = std::current_exception();
            }
            if (!*vivo) co_return Salida::Seguir;
            if (error)
                qCWarning(lcSync) << "no se pudo anotar la respuesta de" << mutation.id() << ":"
                                  << mensajeDeError(error);
            co_return Salida::SesionVencida;
        }
    } else if (status >= 500 && status < 600) {
        // The server is failing, not refusing: the change waits, and sending it again is harmless
        // thanks to its clientRequestId. Only an entry that keeps failing it gives way.
        int veces = 0;
        error = nullptr;
        try {
            veces = co_await m_db.countServerError(mutation.id());
        } catch (...) {
            error = std::current_exception();
        }
        if (!*vivo) co_return Salida::Seguir;
        if (error) {
            qCWarning(lcSync) << "no se pudo anotar el error del servidor en" << mutation.id() << ":"
                              << mensajeDeError(error);
            setLastError(mensajeDeError(error));
            co_return Salida::FalloLocal;
        }
        qCInfo(lcSync) << "error del servidor" << status << "al enviar" << mutation.id() << "(" << veces
                       << "de" << kErroresDelServidorParaFallar << ")";
        if (veces < kErroresDelServidorParaFallar) {
            setLastError(
                QStringLiteral("El servidor no pudo recibir los cambios (%1). Siguen en cola.").arg(*fallo));
            co_return Salida::ErrorDelServidor;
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
        co_return Salida::Rechazada;
    }

    // The queued changes of an order created here point at its server id from now on, in the same
    // transaction that removes its entry: a restart in between loses nothing. The removal runs on the
    // database's worker while the next entry travels; its outcome, and this entry's result, are taken
    // before anything else is done with the queue.
    QCoro::Task<void> retiro = localId ? m_db.markSyncedAndRetarget(mutation.id(), *localId, serverId)
                                       : m_db.markSynced(mutation.id());
    m_retiro.emplace(
        Retiro{std::move(retiro), SyncResult(mutation.kind(), localId, serverId, reply), mutation.id()});
    co_return Salida::Seguir;
}

QCoro::Task<bool> SyncEngine::terminarRetiro(std::shared_ptr<bool> vivo) {
    if (!*vivo || !m_retiro) co_return true;
    Retiro retiro = std::move(*m_retiro);
    m_retiro.reset();
    std::exception_ptr error;
    try {
        co_await std::move(retiro.tarea);
    } catch (...) {
        error = std::current_exception();
    }
    if (!*vivo) co_return false;
    if (error) {
        // The server has it; the entry stays pending and its clientRequestId makes the resend harmless.
        qCWarning(lcSync) << "no se pudo quitar de la cola" << retiro.id << ":" << mensajeDeError(error);
        setLastError(mensajeDeError(error));
        co_return false;
    }
    emit result(retiro.resultado);
    co_return *vivo;
}

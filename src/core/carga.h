#pragma once
#include "core/app_exceptions.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// The failure as an E when it is one (a refusal's status: falloComo<ApiException>(f)->status()).
template <class E> [[nodiscard]] std::optional<E> falloComo(const std::exception_ptr &fallo) {
    if (!fallo) return std::nullopt;
    try {
        std::rethrow_exception(fallo);
    } catch (const E &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

// Whether `fallo` holds an exception of type E (a NetworkException: no answer, the cue for a copy).
template <class E> [[nodiscard]] bool esFalloDe(const std::exception_ptr &fallo) {
    if (!fallo) return false;
    try {
        std::rethrow_exception(fallo);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

// What every answer has, with a value or without: whether it is still wanted, and its failure.
class BaseDeRespuesta {
public:
    [[nodiscard]] bool vigente() const { return m_vigente; }
    [[nodiscard]] bool ok() const { return m_vigente && !m_fallo; }
    // The failure, wanted or not: it carries nothing of the owner, and what becomes of a change (thrown
    // on, queued for later) depends on it also after its screen or session is gone.
    [[nodiscard]] const std::exception_ptr &fallo() const { return m_fallo; }
    [[nodiscard]] QString error() const { return m_fallo ? mensajeDeError(m_fallo) : QString(); }
    // Hands the failure on, wanted or not, to whoever awaits the caller.
    void relanzar() const {
        if (m_fallo) std::rethrow_exception(m_fallo);
    }

protected:
    friend class EstadoDeCarga;
    BaseDeRespuesta() = default;
    BaseDeRespuesta(std::exception_ptr fallo, bool vigente) : m_fallo(std::move(fallo)), m_vigente(vigente) {}

    std::exception_ptr m_fallo;
    bool m_vigente = false;
};

// What one server call started by a holder or a form ended in. It is vigente while its owner is
// still alive and still wants it (no newer load, no sign-out since): only then is its value reached,
// so nothing is applied to an owner that is gone:
//     if (const auto *v = r.siVigente()) aplicar(*v); else if (r.vigente()) mostrar(r.error());
// A stale answer may still go on to whoever awaits the caller (entregar, relanzar): that touches no owner.
template <class T> class Respuesta : public BaseDeRespuesta {
public:
    Respuesta() = default;
    Respuesta(std::optional<T> valor, std::exception_ptr fallo, bool vigente)
        : BaseDeRespuesta(std::move(fallo), vigente), m_valor(std::move(valor)) {}

    // The value of a success that is still wanted; null otherwise.
    [[nodiscard]] T *siVigente() { return ok() && m_valor ? &*m_valor : nullptr; }
    [[nodiscard]] const T *siVigente() const { return ok() && m_valor ? &*m_valor : nullptr; }
    // Hands the outcome on, wanted or not, to whoever awaits the caller: the failure is thrown, the
    // value returned.
    [[nodiscard]] T entregar() && {
        relanzar();
        return std::move(*m_valor);
    }
    [[nodiscard]] const T &entregar() const & {
        relanzar();
        return *m_valor;
    }
    [[nodiscard]] Respuesta<void> sinValor() const;
    // The same answer, for nobody (a step carried to its end after its owner's session ended).
    [[nodiscard]] Respuesta caducada() && {
        m_vigente = false;
        return std::move(*this);
    }

private:
    std::optional<T> m_valor;
};

template <> class Respuesta<void> : public BaseDeRespuesta {
public:
    Respuesta() = default;
    Respuesta(std::exception_ptr fallo, bool vigente) : BaseDeRespuesta(std::move(fallo), vigente) {}

    // A success that is still wanted.
    [[nodiscard]] bool siVigente() const { return ok(); }
    void entregar() && { relanzar(); }
    [[nodiscard]] Respuesta<void> sinValor() const { return *this; }
    [[nodiscard]] Respuesta caducada() && {
        m_vigente = false;
        return std::move(*this);
    }
};

template <class T> Respuesta<void> Respuesta<T>::sinValor() const {
    return Respuesta<void>(m_fallo, m_vigente);
}

// Awaits `llamada` for `dueno` and never throws: the failure comes back in the answer, which is not
// vigente when the owner was destroyed meanwhile. The pieces below are built on it; a feature goes
// through them, which also drop at sign-out. The call must not touch the owner itself (give it the
// services it needs, by QPointer where they may go).
template <class T> QCoro::Task<Respuesta<T>> llamarPara(QPointer<QObject> dueno, QCoro::Task<T> llamada) {
    std::exception_ptr fallo;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(llamada);
        } catch (...) {
            fallo = std::current_exception();
        }
        co_return Respuesta<void>(std::move(fallo), !dueno.isNull());
    } else {
        std::optional<T> valor;
        try {
            valor = co_await std::move(llamada);
        } catch (...) {
            fallo = std::current_exception();
        }
        co_return Respuesta<T>(std::move(valor), std::move(fallo), !dueno.isNull());
    }
}

// As llamarPara, and vigente only while `*sesion`, a counter of `dueno`'s that a clear moves on, still
// holds what it held when the call started: the one session check of the pieces below.
template <class T>
QCoro::Task<Respuesta<T>> enLaSesionDe(QObject *dueno, const quint64 *sesion, QCoro::Task<T> llamada) {
    const quint64 alEmpezar = *sesion;
    auto espera = llamarPara<T>(QPointer<QObject>(dueno), std::move(llamada));
    Respuesta<T> respuesta = co_await std::move(espera);
    // Read only while the owner lives: the counter is its member.
    if (respuesta.vigente() && *sesion != alEmpezar) co_return std::move(respuesta).caducada();
    co_return respuesta;
}

// The load of a holder or a screen: busy while the latest load runs, loaded once one succeeded,
// failed with the person's message. A newer load or a sign-out (limpiar) makes an older reply stale:
// it is neither shown nor applied. The owner keeps one as a member and names its load in alCargar(),
// so the shared QML face can start it when the screen opens and again from "Reintentar".
class EstadoDeCarga : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cada pantalla tiene la suya")
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // A load succeeded since the last clear: what is shown is the server's.
    Q_PROPERTY(bool cargado READ cargado NOTIFY changed)
    // Why the latest load failed, as the person reads it; "" while a load runs and after a success.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool fallida READ fallida NOTIFY changed)

public:
    // `queSeCarga` names it in the debug console ("la configuración de clientes"); `prefijoDelError`
    // goes before the failure in `error` ("No se pudo cargar: ").
    explicit EstadoDeCarga(QString queSeCarga, QString prefijoDelError = {}, QObject *parent = nullptr);
    ~EstadoDeCarga() override;

    // What the screen shows: the latest load runs, or the first is awaited.
    [[nodiscard]] bool ocupado() const { return m_ocupado || m_pendiente; }
    // Some load started since the last clear still runs (the latest, or an older one whose answer
    // will not be applied): not yet while the first is only awaited. A holder's own busy flag.
    [[nodiscard]] bool enCurso() const { return m_enVuelo > 0; }
    // The latest load runs: the reason not to start the same one again. An older one overtaken does
    // not count, so "Reintentar" after a failed newer load is not held up by a slow older one.
    [[nodiscard]] bool laUltimaCorre() const { return m_ocupado; }
    [[nodiscard]] bool cargado() const { return m_cargado; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] bool fallida() const { return !m_error.isEmpty(); }

    // A screen that loads as it opens is busy from its first frame, before its load starts.
    void esperarLaPrimera();
    // The owner's load, run by cargar().
    void alCargar(std::function<void()> cargar) { m_cargar = std::move(cargar); }
    // A screen's load over a holder's piece: while `pantalla` lives, cargar() runs the load of the
    // latest such screen; when that screen goes, the one opened before it (still showing this piece)
    // takes "Reintentar" back, and with none left the owner's own load does.
    void alCargar(QObject *pantalla, std::function<void()> cargar);
    // Opening the screen and "Reintentar".
    Q_INVOKABLE void cargar();

    // Runs one load: busy until the latest ends; its failure becomes `error`, its success `cargado`.
    template <class T> QCoro::Task<Respuesta<T>> correr(QCoro::Task<T> llamada) {
        const quint64 vuelta = empezar();
        auto espera = llamarPara<T>(QPointer<QObject>(this), std::move(llamada));
        Respuesta<T> respuesta = co_await std::move(espera);
        if (respuesta.m_vigente) respuesta.m_vigente = terminar(vuelta, respuesta.m_fallo);
        co_return respuesta;
    }

    // A call of the owner's that is not its load (a write that reloads after it, a second list): the
    // answer is vigente only while the owner lives and no limpiar() came meanwhile, so nothing is
    // applied or reloaded for a session that has ended. It does not make the load busy.
    template <class T> QCoro::Task<Respuesta<T>> enLaMismaSesion(QCoro::Task<T> llamada) {
        return enLaSesionDe<T>(this, &m_limpiezas, std::move(llamada));
    }

    // As correr, and `aplicar` takes the value of a success that is still wanted before the piece
    // says it is loaded, so nobody listening sees `cargado` beside what was there before. What
    // `aplicar` throws is the load's failure; whatever it applied before throwing stays applied.
    template <class T>
    QCoro::Task<Respuesta<T>> correr(QCoro::Task<T> llamada, std::function<void(const T &)> aplicar) {
        const quint64 vuelta = empezar();
        auto espera = llamarPara<T>(QPointer<QObject>(this), std::move(llamada));
        Respuesta<T> respuesta = co_await std::move(espera);
        if (respuesta.m_vigente && vuelta == m_vuelta && !respuesta.m_fallo && aplicar) {
            try {
                aplicar(*respuesta.siVigente());
            } catch (...) {
                respuesta.m_fallo = std::current_exception();
            }
        }
        if (respuesta.m_vigente) respuesta.m_vigente = terminar(vuelta, respuesta.m_fallo);
        co_return respuesta;
    }

    // A sign-out or a change of what is loaded: loads under way become stale and nothing is loaded.
    void limpiar();

signals:
    void changed();
    // The latest load failed: `mensaje` as in `error`.
    void fallo(const QString &mensaje);

private:
    quint64 empezar();
    [[nodiscard]] bool terminar(quint64 vuelta, const std::exception_ptr &falla);

    QString m_queSeCarga;
    QString m_prefijo;
    std::function<void()> m_cargar;
    // The screens' loads, oldest first; a destroyed screen's is passed over.
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_deLasPantallas;
    quint64 m_vuelta = 0;
    quint64 m_limpiezas = 0;
    // The last round a clear took: the loads of rounds up to it belong to no one.
    quint64 m_limpiadaEn = 0;
    int m_enVuelo = 0;
    bool m_ocupado = false;
    bool m_pendiente = false;
    bool m_cargado = false;
    QString m_error;
};

// A form's write (a save, a send): busy while one runs, so a second press waits for it. The failure
// and what follows it (a notice, an unknown outcome to check) stay with the form.
class Envio : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cada formulario tiene el suyo")
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)

public:
    explicit Envio(QObject *parent = nullptr);
    ~Envio() override;

    [[nodiscard]] bool ocupado() const { return m_enCurso > 0; }

    template <class T> QCoro::Task<Respuesta<T>> correr(QCoro::Task<T> llamada) {
        ++m_enCurso;
        emit changed();
        auto espera = enLaSesionDe<T>(this, &m_sesion, std::move(llamada));
        Respuesta<T> respuesta = co_await std::move(espera);
        if (respuesta.vigente()) {
            --m_enCurso;
            emit changed();
        }
        co_return respuesta;
    }

    // A further step of the form's (a check, a second request after the write): vigente only while the
    // form lives and no limpiar() came meanwhile. It does not make the form busy.
    template <class T> QCoro::Task<Respuesta<T>> enLaMismaSesion(QCoro::Task<T> llamada) {
        return enLaSesionDe<T>(this, &m_sesion, std::move(llamada));
    }

    // A sign-out: the writes under way come back stale (their answers are not applied) and none runs.
    void limpiar();

signals:
    void changed();

private:
    int m_enCurso = 0;
    quint64 m_sesion = 0;
};

// A step of a change the person made that is carried to its end whatever becomes of its session (sent
// or queued, never lost): a step of `pieza` while one is given, vigente while that session lasts; with
// none (the session already ended), for nobody, so nothing of the holder is touched after it.
template <class T> QCoro::Task<Respuesta<T>> hastaElFinal(EstadoDeCarga *pieza, QCoro::Task<T> paso) {
    return pieza ? pieza->enLaMismaSesion(std::move(paso))
                 : llamarPara<T>(QPointer<QObject>(), std::move(paso));
}

void anotarRecargaFallida(const std::exception_ptr &fallo);

// A change, then the reload of what it changed. The change is a step of `pieza`: a holder's load
// (EstadoDeCarga: the load does not turn busy) or a form's Envio (busy meanwhile). Its failure is
// thrown: nothing was stored. A stored change stays reported as stored: `recargar` runs only while the
// step is vigente (the owner lives, the session is the same), so it may touch the owner, and whatever
// it throws goes to the debug console, not to the caller. The change's value goes back either way.
template <class Pieza, class T>
QCoro::Task<T> cambiarYRecargar(Pieza &pieza, QCoro::Task<T> cambio,
                                std::function<QCoro::Task<void>()> recargar) {
    static_assert(std::is_same_v<Pieza, EstadoDeCarga> || std::is_same_v<Pieza, Envio>);
    auto paso = [&pieza](QCoro::Task<T> llamada) {
        if constexpr (std::is_same_v<Pieza, Envio>)
            return pieza.correr(std::move(llamada));
        else
            return pieza.enLaMismaSesion(std::move(llamada));
    };
    auto espera = paso(std::move(cambio));
    Respuesta<T> r = co_await std::move(espera);
    r.relanzar();
    if (r.vigente() && recargar) {
        try {
            QCoro::Task<void> recarga = recargar();
            co_await std::move(recarga);
        } catch (...) {
            anotarRecargaFallida(std::current_exception());
        }
    }
    co_return std::move(r).entregar();
}

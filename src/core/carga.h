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

// What one server call started by a holder or a form ended in. `vigente` says its owner is still
// alive and still wants it (no newer load, no sign-out since): only then may the owner be touched and
// the value applied. A failure is kept either way, so a caller that must hear it can rethrow it.
template <class T> struct Respuesta {
    std::optional<T> valor;
    std::exception_ptr fallo;
    bool vigente = false;
    [[nodiscard]] bool ok() const { return vigente && !fallo; }
    [[nodiscard]] QString error() const { return fallo ? mensajeDeError(fallo) : QString(); }
};

template <> struct Respuesta<void> {
    std::exception_ptr fallo;
    bool vigente = false;
    [[nodiscard]] bool ok() const { return vigente && !fallo; }
    [[nodiscard]] QString error() const { return fallo ? mensajeDeError(fallo) : QString(); }
};

// Awaits `llamada` for `dueno` and never throws: the failure comes back in the answer, and `vigente`
// is false when the owner was destroyed meanwhile. The call must not touch the owner itself (give it
// the services it needs, by QPointer where they may go).
template <class T> QCoro::Task<Respuesta<T>> llamarPara(QPointer<QObject> dueno, QCoro::Task<T> llamada) {
    Respuesta<T> respuesta;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(llamada);
        else
            respuesta.valor = co_await std::move(llamada);
    } catch (...) {
        respuesta.fallo = std::current_exception();
    }
    respuesta.vigente = !dueno.isNull();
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

    [[nodiscard]] bool ocupado() const { return m_ocupado || m_pendiente; }
    // A load runs (not only awaited).
    [[nodiscard]] bool enCurso() const { return m_ocupado; }
    // Some load started since the last clear still runs: the latest, or an older one whose answer
    // will not be applied. For a holder whose busy flag lasts while any of its loads runs.
    [[nodiscard]] bool algunaEnCurso() const { return m_enVuelo > 0; }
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
        if (respuesta.vigente) respuesta.vigente = terminar(vuelta, respuesta.fallo);
        co_return respuesta;
    }

    // A call of the owner's that is not its load (a write that reloads after it, a second list): the
    // answer is vigente only while the owner lives and no limpiar() came meanwhile, so nothing is
    // applied or reloaded for a session that has ended. It does not make the load busy.
    template <class T> QCoro::Task<Respuesta<T>> enLaMismaSesion(QCoro::Task<T> llamada) {
        const quint64 limpiezas = m_limpiezas;
        auto espera = llamarPara<T>(QPointer<QObject>(this), std::move(llamada));
        Respuesta<T> respuesta = co_await std::move(espera);
        if (respuesta.vigente) respuesta.vigente = limpiezas == m_limpiezas;
        co_return respuesta;
    }

    // As correr, and `aplicar` takes the value of a success that is still wanted before the piece
    // says it is loaded, so nobody listening sees `cargado` beside what was there before. What
    // `aplicar` throws is the load's failure; whatever it applied before throwing stays applied.
    template <class T>
    QCoro::Task<Respuesta<T>> correr(QCoro::Task<T> llamada, std::function<void(const T &)> aplicar) {
        const quint64 vuelta = empezar();
        auto espera = llamarPara<T>(QPointer<QObject>(this), std::move(llamada));
        Respuesta<T> respuesta = co_await std::move(espera);
        if (respuesta.vigente && vuelta == m_vuelta && !respuesta.fallo && aplicar) {
            try {
                aplicar(*respuesta.valor);
            } catch (...) {
                respuesta.fallo = std::current_exception();
            }
        }
        if (respuesta.vigente) respuesta.vigente = terminar(vuelta, respuesta.fallo);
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
        const quint64 sesion = m_sesion;
        ++m_enCurso;
        emit changed();
        auto espera = llamarPara<T>(QPointer<QObject>(this), std::move(llamada));
        Respuesta<T> respuesta = co_await std::move(espera);
        if (respuesta.vigente && sesion != m_sesion) respuesta.vigente = false;
        if (respuesta.vigente) {
            --m_enCurso;
            emit changed();
        }
        co_return respuesta;
    }

    // A sign-out: the writes under way come back stale (their answers are not applied) and none runs.
    void limpiar();

signals:
    void changed();

private:
    int m_enCurso = 0;
    quint64 m_sesion = 0;
};

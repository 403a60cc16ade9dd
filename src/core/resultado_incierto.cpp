#include "core/resultado_incierto.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"

#include <QPointer>
#include <utility>

bool esResultadoIncierto(const std::exception_ptr &fallo) {
    if (esFalloDe<NetworkException>(fallo)) return true;
    const std::optional<ApiException> rechazo = falloComo<ApiException>(fallo);
    return rechazo && rechazo->status() >= 500;
}

namespace {
// The callable travels in this frame: a coroutine lambda's captures live in the callable, not in
// the task it returns, so they last as long as the check runs.
QCoro::Task<bool> correrLaComprobacion(ResultadoIncierto::Comprobacion comprobar) {
    QCoro::Task<bool> revision = comprobar();
    co_return co_await std::move(revision);
}

// How long the server may still be storing a change whose reply did not come: after a time-out,
// as long again as the client waited; after any other failure it is not working on it any more (a
// refused connection reached nothing, a server failure is its answer).
std::chrono::milliseconds esperaAntesDeComprobar(const std::exception_ptr &fallo) {
    const std::optional<NetworkException> red = falloComo<NetworkException>(fallo);
    return red ? red->limite() : std::chrono::milliseconds::zero();
}
} // namespace

ResultadoIncierto::ResultadoIncierto(QObject *parent) : QObject(parent) {
    m_espera.setSingleShot(true);
    // A coarse timer may fire a little early; this one must not.
    m_espera.setTimerType(Qt::PreciseTimer);
    connect(&m_espera, &QTimer::timeout, this, &ResultadoIncierto::comprobar);
}
ResultadoIncierto::~ResultadoIncierto() = default;

QString ResultadoIncierto::textoDesconocido(const QString &fallo) {
    return QStringLiteral("No se sabe si quedó guardado: ") + fallo;
}

QString ResultadoIncierto::textoNoQuedo() {
    return QStringLiteral("No quedó guardado. Puede intentarlo de nuevo.");
}

QString ResultadoIncierto::textoComprobando() {
    return QStringLiteral("Comprobando si quedó guardado…");
}

bool ResultadoIncierto::trasFallo(const std::exception_ptr &fallo, Comprobacion comprobar) {
    if (!esResultadoIncierto(fallo) || !comprobar) return false;
    m_fallo = mensajeDeError(fallo);
    m_comprobar = std::move(comprobar);
    ++m_vuelta;
    const std::chrono::milliseconds espera = esperaAntesDeComprobar(fallo);
    if (espera <= std::chrono::milliseconds::zero()) {
        this->comprobar();
        return true;
    }
    m_estado = Estado::comprobando;
    m_mensaje = textoDesconocido(m_fallo);
    emit changed();
    m_espera.start(espera);
    return true;
}

void ResultadoIncierto::comprobarDeNuevo() {
    if (m_estado != Estado::desconocido || !m_comprobar) return;
    comprobar();
}

void ResultadoIncierto::comprobar() {
    m_estado = Estado::comprobando;
    m_mensaje = textoDesconocido(m_fallo);
    emit changed();
    esperarLaComprobacion(++m_vuelta);
}

QCoro::Task<void> ResultadoIncierto::esperarLaComprobacion(quint64 vuelta) {
    auto revision = llamarPara<bool>(QPointer<QObject>(this), correrLaComprobacion(m_comprobar));
    const Respuesta<bool> r = co_await std::move(revision);
    if (r.fallo())
        qCInfo(lcApi).noquote() << "No se pudo comprobar si el cambio quedó guardado:" << r.error();
    if (!r.vigente() || m_vuelta != vuelta) co_return;
    if (r.fallo()) {
        m_estado = Estado::desconocido;
        m_mensaje = textoDesconocido(m_fallo) + QStringLiteral(". Tampoco se pudo comprobar: ") + r.error();
        emit changed();
        co_return;
    }
    const bool esta = *r.siVigente();
    m_estado = Estado::sinDudas;
    m_comprobar = nullptr;
    m_mensaje = esta ? QString() : textoNoQuedo();
    emit changed();
    if (esta)
        emit hallado();
    else
        emit noHallado();
}

void ResultadoIncierto::olvidar() {
    // A wait or a check still running belongs to the attempt being forgotten.
    m_espera.stop();
    ++m_vuelta;
    m_comprobar = nullptr;
    if (m_estado == Estado::sinDudas && m_mensaje.isEmpty()) return;
    m_estado = Estado::sinDudas;
    m_mensaje.clear();
    emit changed();
}

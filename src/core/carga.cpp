/*
 * Keeps the bookkeeping that tells a current load from a stale one. empezar() numbers each load
 * and terminar() accepts only the newest number, while limpiar() uses up a number so that loads
 * still running match nothing. Envio needs only a session counter, since its writes do not replace
 * one another.
 */
#include "core/carga.h"

#include "core/logging.h"

EstadoDeCarga::EstadoDeCarga(QString queSeCarga, QString prefijoDelError, QObject *parent)
    : QObject(parent), m_queSeCarga(std::move(queSeCarga)), m_prefijo(std::move(prefijoDelError)) {}

EstadoDeCarga::~EstadoDeCarga() = default;

void EstadoDeCarga::alCargar(QObject *pantalla, std::function<void()> cargar) {
    // Registering a screen again replaces its load and moves it to the end, making it the latest;
    // a null screen only clears out destroyed ones.
    m_deLasPantallas.removeIf([pantalla](const auto &p) { return p.first.isNull() || p.first == pantalla; });
    if (pantalla) m_deLasPantallas.push_back({QPointer<QObject>(pantalla), std::move(cargar)});
}

void EstadoDeCarga::cargar() {
    // A screen closed over another that shows this same load leaves "Reintentar" to the one under it.
    while (!m_deLasPantallas.isEmpty() && m_deLasPantallas.constLast().first.isNull())
        m_deLasPantallas.removeLast();
    if (!m_deLasPantallas.isEmpty()) {
        // A copy: the load may register or drop screens while it runs.
        const std::function<void()> deLaPantalla = m_deLasPantallas.constLast().second;
        if (deLaPantalla) deLaPantalla();
        return;
    }
    if (m_cargar) m_cargar();
}

void EstadoDeCarga::esperarLaPrimera() {
    if (m_pendiente || m_cargado || m_ocupado) return;
    m_pendiente = true;
    emit changed();
}

quint64 EstadoDeCarga::empezar() {
    m_ocupado = true;
    m_pendiente = false;
    m_error.clear();
    ++m_enVuelo;
    emit changed();
    return ++m_vuelta;
}

// With loads 1 and 2 running, the end of 1 lowers m_enVuelo to 1 and returns false, as m_vuelta is
// 2. If limpiar() then moves both m_vuelta and m_limpiadaEn to 3, the end of 2 leaves the counter
// alone, which by then may count newer loads.
bool EstadoDeCarga::terminar(quint64 vuelta, const std::exception_ptr &falla) {
    const bool deEstaVez = vuelta > m_limpiadaEn;
    if (deEstaVez && m_enVuelo > 0) --m_enVuelo;
    if (vuelta != m_vuelta) {
        // The last of the older loads ended: only enCurso changes.
        if (deEstaVez && m_enVuelo == 0) emit changed();
        return false;
    }
    m_ocupado = false;
    if (falla) {
        const QString mensaje = mensajeDeError(falla);
        qCInfo(lcUi).noquote() << "No se pudo cargar" << m_queSeCarga + QLatin1Char(':') << mensaje;
        m_error = m_prefijo + mensaje;
        emit changed();
        emit fallo(m_error);
    } else {
        m_error.clear();
        m_cargado = true;
        emit changed();
    }
    return true;
}

void EstadoDeCarga::limpiar() {
    ++m_vuelta;
    ++m_limpiezas;
    m_limpiadaEn = m_vuelta;
    // Taken before the fields are reset, so clearing an idle piece emits nothing.
    const bool cambia = ocupado() || m_cargado || !m_error.isEmpty() || m_enVuelo > 0;
    m_enVuelo = 0;
    m_ocupado = false;
    m_pendiente = false;
    m_cargado = false;
    m_error.clear();
    if (cambia) emit changed();
}

Envio::Envio(QObject *parent) : QObject(parent) {}

Envio::~Envio() = default;

void Envio::limpiar() {
    ++m_sesion;
    if (m_enCurso == 0) return;
    // Writes still running come back stale and correr() does not subtract them, so the count
    // cannot fall below 0.
    m_enCurso = 0;
    emit changed();
}

void anotarRecargaFallida(const std::exception_ptr &fallo) {
    qCInfo(lcUi).noquote() << "El cambio quedó guardado, pero no se pudo recargar:" << mensajeDeError(fallo);
}

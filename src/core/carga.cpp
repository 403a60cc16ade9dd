#include "core/carga.h"

#include "core/logging.h"

EstadoDeCarga::EstadoDeCarga(QString queSeCarga, QString prefijoDelError, QObject *parent)
    : QObject(parent), m_queSeCarga(std::move(queSeCarga)), m_prefijo(std::move(prefijoDelError)) {}

EstadoDeCarga::~EstadoDeCarga() = default;

void EstadoDeCarga::cargar() {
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
    emit changed();
    return ++m_vuelta;
}

bool EstadoDeCarga::terminar(quint64 vuelta, const std::exception_ptr &falla) {
    if (vuelta != m_vuelta) return false;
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
    const bool cambia = ocupado() || m_cargado || !m_error.isEmpty();
    m_ocupado = false;
    m_pendiente = false;
    m_cargado = false;
    m_error.clear();
    if (cambia) emit changed();
}

Envio::Envio(QObject *parent) : QObject(parent) {}

Envio::~Envio() = default;

void Envio::limpiar() {
    ++m_vuelta;
    if (m_enCurso == 0) return;
    m_enCurso = 0;
    emit changed();
}

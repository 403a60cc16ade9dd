/*
 * Holds the theme mode and text scale in memory, backed by the preferences. cargar() fills both
 * members from storage without writing back, while the setters check a value, change the member,
 * emit changed() and then save.
 */
#include "core/ui/apariencia.h"

#include "core/logging.h"
#include "core/platform/preferencias.h"

#include <algorithm>
#include <cmath>

AparienciaProvider::AparienciaProvider(Preferencias &preferencias, QObject *parent)
    : QObject(parent), m_preferencias(preferencias) {}

void AparienciaProvider::cargar() {
    const std::optional<QString> tema = m_preferencias.texto(kClaveTema);
    // An empty optional equals neither text, so a missing preference ends as kSistema, like an
    // unknown one.
    if (tema == kClaro || tema == kOscuro)
        m_themeMode = *tema;
    else
        m_themeMode = kSistema;

    // Missing or unreadable: the scale stays as it is (1.0 at start).
    if (const std::optional<double> escala = m_preferencias.numero(kClaveEscala))
        m_escala = std::clamp(*escala, kEscalaMinima, kEscalaMaxima);
    else if (m_preferencias.texto(kClaveEscala))
        qCWarning(lcUi) << "Preferencia ilegible, se ignora:" << kClaveEscala;
    emit changed();
}

void AparienciaProvider::ponerTema(const QString &modo) {
    if (modo != kSistema && modo != kClaro && modo != kOscuro) {
        qCWarning(lcUi) << "Modo de tema desconocido, se ignora:" << modo;
        return;
    }
    m_themeMode = modo;
    emit changed();
    m_preferencias.ponerTexto(kClaveTema, modo);
}

void AparienciaProvider::ponerEscala(double factor) {
    // std::clamp returns NaN unchanged, so the check has to come before it.
    if (!std::isfinite(factor)) {
        qCWarning(lcUi) << "Escala de texto no válida, se ignora:" << factor;
        return;
    }
    m_escala = std::clamp(factor, kEscalaMinima, kEscalaMaxima);
    emit changed();
    // Saves the clamped value: a factor of 2.0 is stored as 1.3.
    m_preferencias.ponerNumero(kClaveEscala, m_escala);
}

/*
 * Translates between the indexes of two choice lists and the theme mode and text scale kept by the
 * appearance holder. No choice is stored here: choosing writes to the holder, its changed signal
 * is passed on, and the current indexes are then worked out again from its values. Without a
 * holder the indexes read as 0 and choices are ignored.
 */
#include "features/settings/aspecto_state.h"

#include "core/ui/apariencia.h"

#include <array>
#include <cmath>

namespace {

struct Tamano {
    const char16_t *etiqueta;
    double factor;
};
// The position here is the index the page uses, for the labels as well as for reading and choosing
// a size, so reordering the entries moves all of them together.
constexpr std::array<Tamano, 3> kTamanos{{{u"Normal", 1.0}, {u"Grande", 1.15}, {u"Más grande", 1.3}}};

// Must stay in the order of the labels in temas(), since the two are matched by index alone: index
// 2 is "Oscuro" there and kOscuro here.
const std::array<QString, 3> &modos() {
    static const std::array<QString, 3> m{AparienciaProvider::kSistema, AparienciaProvider::kClaro,
                                          AparienciaProvider::kOscuro};
    return m;
}

} // namespace

AspectoState::AspectoState(QObject *parent) : QObject(parent) {}

AspectoState::AspectoState(AparienciaProvider &apariencia, QObject *parent) : QObject(parent) {
    setApariencia(&apariencia);
}

AspectoState::~AspectoState() = default;

// Drops the previous holder's connection first, so that one no longer notifies this page.
void AspectoState::setApariencia(AparienciaProvider *apariencia) {
    if (m_apariencia == apariencia) return;
    disconnect(m_conexion);
    m_apariencia = apariencia;
    if (apariencia)
        m_conexion = connect(apariencia, &AparienciaProvider::changed, this, &AspectoState::changed);
    emit changed();
}

QStringList AspectoState::temas() {
    return {QStringLiteral("Automático"), QStringLiteral("Claro"), QStringLiteral("Oscuro")};
}

QStringList AspectoState::tamanos() {
    QStringList out;
    for (const Tamano &t : kTamanos)
        out << QString::fromUtf16(t.etiqueta);
    return out;
}

// A mode that matches none of the three reads as index 0, "Automático".
int AspectoState::tema() const {
    const QString modo = m_apariencia ? m_apariencia->themeMode() : AparienciaProvider::kSistema;
    for (int i = 0; i < int(modos().size()); ++i)
        if (modos()[i] == modo) return i;
    return 0;
}

int AspectoState::tamano() const {
    return indiceDeTamano(m_apariencia ? m_apariencia->escala() : 1.0);
}

QString AspectoState::notaDelTema() const {
    return tema() == 0
               ? QStringLiteral("Automático sigue al sistema: claro de día si el equipo está en claro, "
                                "oscuro si lo pusiste en oscuro.")
               : QStringLiteral("La aplicación se va a ver siempre así en este equipo.");
}

// Compares with a margin because the scale is a double: 1.155 is 0.005 from 1.15 and gives 1,
// while 1.2 is near no factor and gives 0.
int AspectoState::indiceDeTamano(double escala) {
    for (int i = 0; i < int(kTamanos.size()); ++i)
        if (std::abs(kTamanos[i].factor - escala) < 0.01) return i;
    return 0;
}

double AspectoState::factorDeTamano(int indice) {
    return indice >= 0 && indice < int(kTamanos.size()) ? kTamanos[indice].factor : 1.0;
}

// The range check comes before the array access, which does not check the index itself.
void AspectoState::elegirTema(int indice) {
    if (!m_apariencia || indice < 0 || indice >= int(modos().size())) return;
    m_apariencia->ponerTema(modos()[indice]);
}

void AspectoState::elegirTamano(int indice) {
    if (!m_apariencia || indice < 0 || indice >= int(kTamanos.size())) return;
    m_apariencia->ponerEscala(kTamanos[indice].factor);
}

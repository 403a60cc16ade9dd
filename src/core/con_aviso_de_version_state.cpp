#include "core/con_aviso_de_version_state.h"

#include "core/carga.h"
#include "core/logging.h"
#include "core/platform/navegador_web.h"

ConAvisoDeVersionState::ConAvisoDeVersionState(QObject *parent) : QObject(parent) {}

ConAvisoDeVersionState::ConAvisoDeVersionState(NavegadorWeb &navegador, Buscador buscar, QObject *parent)
    : QObject(parent), m_navegador(&navegador), m_buscar(std::move(buscar)) {}

void ConAvisoDeVersionState::setNavegador(NavegadorWeb *navegador) {
    if (m_navegador == navegador) return;
    m_navegador = navegador;
    emit changed();
}

QString ConAvisoDeVersionState::texto() const {
    if (!m_encontrada) return {};
    return QStringLiteral("Hay una versión nueva de Fogonaro (") + m_encontrada->version +
           QStringLiteral("). Se instala encima de la que tienes y no se pierde nada.");
}

void ConAvisoDeVersionState::iniciar() {
    if (m_iniciado) return;
    m_iniciado = true;
    buscar(m_buscar ? m_buscar() : buscarVersionNueva());
}

QCoro::Task<void> ConAvisoDeVersionState::buscar(QCoro::Task<std::optional<VersionNueva>> busqueda) {
    auto espera = llamarPara<std::optional<VersionNueva>>(QPointer<QObject>(this), std::move(busqueda));
    Respuesta<std::optional<VersionNueva>> r = co_await std::move(espera);
    // The look never throws; a look handed in by a test might.
    if (r.fallo()) qCDebug(lcActualizaciones) << "La búsqueda de una versión nueva falló";
    // The notice may be gone by now (signed out, or the window closed).
    if (!r.siVigente() || !*r.siVigente()) co_return;
    m_encontrada = std::move(*r.siVigente());
    emit changed();
}

void ConAvisoDeVersionState::descargar() {
    if (!m_encontrada || !m_navegador) return;
    (void)m_navegador->abrirEnElNavegador(m_encontrada->url);
}

void ConAvisoDeVersionState::descartar() {
    if (m_descartado) return;
    m_descartado = true;
    emit changed();
}

#include "core/con_aviso_de_version_state.h"

#include "core/logging.h"
#include "core/platform/navegador_web.h"

class ConAvisoDeVersionTareas {
public:
    static QCoro::Task<void> buscar(QPointer<ConAvisoDeVersionState> estado,
                                    QCoro::Task<std::optional<VersionNueva>> busqueda) {
        std::optional<VersionNueva> nueva;
        try {
            nueva = co_await std::move(busqueda);
        } catch (...) {
            // The look never throws; a look handed in by a test might.
            qCDebug(lcActualizaciones) << "La búsqueda de una versión nueva falló";
        }
        // The notice may be gone by now (signed out, or the window closed).
        if (!estado || !nueva) co_return;
        estado->m_encontrada = std::move(nueva);
        emit estado->changed();
    }
};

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
    ConAvisoDeVersionTareas::buscar(this, m_buscar ? m_buscar() : buscarVersionNueva());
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

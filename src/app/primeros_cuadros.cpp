#include "app/primeros_cuadros.h"

#include <QQuickWindow>
#include <chrono>

PrimerosCuadros::PrimerosCuadros(QQuickWindow &ventana, std::function<bool()> aLaVista, QObject *parent)
    : QObject(parent), m_ventana(&ventana), m_aLaVista(std::move(aLaVista)) {
    // Interface thread, before the scene is handed to the renderer: whatever is here now is drawn
    // in this frame.
    if (m_aLaVista) {
        connect(&ventana, &QQuickWindow::afterAnimating, this, [this] {
            if (!m_contenidoListo && m_aLaVista()) m_contenidoListo = true;
        });
    }
    // Render thread (or the interface thread with the basic loop): the frame synchronised now is the
    // one swapped next.
    connect(
        &ventana, &QQuickWindow::afterSynchronizing, this,
        [this] {
            if (m_contenidoListo) m_sincronizadoConContenido = true;
        },
        Qt::DirectConnection);
    connect(
        &ventana, &QQuickWindow::frameSwapped, this,
        [this] {
            const qint64 ahora = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
            if (!m_primeroAvisado.exchange(true)) {
                QMetaObject::invokeMethod(
                    this, [this, ahora] { emit primerCuadro(ahora); }, Qt::QueuedConnection);
            }
            if (m_sincronizadoConContenido && !m_contenidoAvisado.exchange(true)) {
                QMetaObject::invokeMethod(
                    this, [this, ahora] { emit primerCuadroConContenido(ahora); }, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
}

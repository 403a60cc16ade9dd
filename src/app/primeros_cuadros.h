#pragma once
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

class QQuickWindow;

// Tells when a window has put its first frame on screen, and its first frame that shows what
// `aLaVista` asks for (the home panel): the start-up trace's last marks and the benchmark's finish
// line. A frame counts once it was swapped to the screen, not when it was asked for; each signal
// carries that moment on the steady clock (nanoseconds since its epoch), taken on the thread that
// swapped, since the signal itself reaches the interface thread later.
class PrimerosCuadros final : public QObject {
    Q_OBJECT
public:
    // `aLaVista` runs on the interface thread right before each frame takes the scene; true once the
    // awaited content is in it. Without it only primerCuadro is told.
    explicit PrimerosCuadros(QQuickWindow &ventana, std::function<bool()> aLaVista = {},
                             QObject *parent = nullptr);

signals:
    void primerCuadro(qint64 instante);
    void primerCuadroConContenido(qint64 instante);

private:
    QPointer<QQuickWindow> m_ventana;
    std::function<bool()> m_aLaVista;
    // Written on the interface thread while the render thread waits for it, read on the render thread.
    std::atomic<bool> m_contenidoListo = false;
    std::atomic<bool> m_sincronizadoConContenido = false;
    std::atomic<bool> m_primeroAvisado = false;
    std::atomic<bool> m_contenidoAvisado = false;
};

// Baseline for the start-up benchmark: the smallest Qt Quick window, closed at its first frame. Like
// the application under the benchmark, it prints the moment that frame was swapped to the screen on
// the steady clock ("cuadro <ns>"), taken on the thread that swapped it, and the renderer it drew with
// ("dibujo <name>"). It chooses its renderer by the program's own rule (DibujoSinAceleracion), so the
// two are compared drawing the same way: the software renderer where the display has no direct
// rendering, the one named in the environment when one is.
#include "core/ui/dibujo_sin_aceleracion.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <atomic>
#include <chrono>
#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    DibujoSinAceleracion::elegir();
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 1180; height: 760; visible: true; Rectangle { anchors.fill: parent; color: "white" } })");
    if (engine.rootObjects().isEmpty()) return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    static std::atomic<bool> visto = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&app, window] {
            if (visto.exchange(true)) return;
            const auto instante = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
            std::printf("cuadro %lld\ndibujo %s\n", static_cast<long long>(instante),
                        DibujoSinAceleracion::nombreDelDibujo(*window));
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}

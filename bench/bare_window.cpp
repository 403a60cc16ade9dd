// Baseline for the start-up benchmark: the smallest Qt Quick window, closed at its first frame. Like
// the application under the benchmark, it prints the moment that frame was swapped to the screen on
// the steady clock ("cuadro <ns>"), taken on the thread that swapped it.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <atomic>
#include <chrono>
#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 1180; height: 760; visible: true; Rectangle { anchors.fill: parent; color: "white" } })");
    if (engine.rootObjects().isEmpty()) return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    static std::atomic<bool> visto = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&app] {
            if (visto.exchange(true)) return;
            const auto instante = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
            std::printf("cuadro %lld\n", static_cast<long long>(instante));
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}

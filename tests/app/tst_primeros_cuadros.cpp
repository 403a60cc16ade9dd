// The first-frame watcher the start-up trace and benchmark end on: each signal comes once, the
// content's only for a frame drawn after the content was there, and each carries the moment the frame
// was swapped, not the later moment the signal arrives.
#include "app/primeros_cuadros.h"
#include "support/grupo_de_pruebas.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <chrono>

namespace {
qint64 ahora() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Counts the window's swapped frames on the interface thread. Queued behind whatever the watcher
// posts from the same frame, so by the time a frame is counted here the watcher has told its news.
class ContadorDeCuadros {
public:
    explicit ContadorDeCuadros(QQuickWindow &ventana) : m_ventana(ventana) {
        QObject::connect(
            &ventana, &QQuickWindow::frameSwapped, &ventana, [this] { ++m_cuadros; }, Qt::QueuedConnection);
    }
    // Asks for `n` more frames, one after the other, and answers whether each was swapped.
    [[nodiscard]] bool dibujar(int n) {
        for (int i = 0; i < n; ++i) {
            const int antes = m_cuadros;
            m_ventana.update();
            if (!QTest::qWaitFor([&] { return m_cuadros > antes; }, 20000)) return false;
        }
        return true;
    }

private:
    QQuickWindow &m_ventana;
    int m_cuadros = 0;
};
} // namespace

class TestPrimerosCuadros : public QObject {
    Q_OBJECT
private slots:
    void elContenidoCuentaDesdeElCuadroQueLoMuestra() {
        QQuickWindow ventana;
        ventana.resize(200, 200);
        bool listo = false;
        int preguntas = 0;
        const qint64 antes = ahora();
        PrimerosCuadros cuadros(ventana, [&] {
            ++preguntas;
            return listo;
        });
        QSignalSpy primero(&cuadros, &PrimerosCuadros::primerCuadro);
        QSignalSpy contenido(&cuadros, &PrimerosCuadros::primerCuadroConContenido);
        ContadorDeCuadros contador(ventana);
        ventana.show();
        QTRY_COMPARE(primero.count(), 1);
        const qint64 delPrimero = primero.at(0).at(0).toLongLong();
        QVERIFY(delPrimero >= antes);
        QVERIFY(delPrimero <= ahora());
        // Frames go on while the content is not there: none of them counts for it.
        QVERIFY(contador.dibujar(3));
        QVERIFY(preguntas > 0);
        QCOMPARE(contenido.count(), 0);

        const qint64 alMostrar = ahora();
        listo = true;
        auto *item = new QQuickItem(ventana.contentItem());
        item->setSize(QSizeF(10, 10));
        ventana.update();
        QTRY_COMPARE(contenido.count(), 1);
        QVERIFY(contenido.at(0).at(0).toLongLong() >= alMostrar);

        // Later frames tell nothing more, and the content is no longer asked about.
        const int preguntado = preguntas;
        QVERIFY(contador.dibujar(3));
        QCOMPARE(primero.count(), 1);
        QCOMPARE(contenido.count(), 1);
        QCOMPARE(preguntas, preguntado);
    }

    // Without anything to wait for, only the first frame is told.
    void sinContenidoQueEsperar() {
        QQuickWindow ventana;
        ventana.resize(100, 100);
        PrimerosCuadros cuadros(ventana);
        QSignalSpy primero(&cuadros, &PrimerosCuadros::primerCuadro);
        QSignalSpy contenido(&cuadros, &PrimerosCuadros::primerCuadroConContenido);
        ContadorDeCuadros contador(ventana);
        ventana.show();
        QTRY_COMPARE(primero.count(), 1);
        QVERIFY(contador.dibujar(2));
        QCOMPARE(contenido.count(), 0);
    }
};

FOG_QTEST_MAIN(TestPrimerosCuadros)
#include "tst_primeros_cuadros.moc"

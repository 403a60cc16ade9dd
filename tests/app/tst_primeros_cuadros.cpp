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
        ventana.show();
        QTRY_COMPARE(primero.count(), 1);
        const qint64 delPrimero = primero.at(0).at(0).toLongLong();
        QVERIFY(delPrimero >= antes);
        QVERIFY(delPrimero <= ahora());
        // Frames go on while the content is not there: none of them counts for it.
        for (int i = 0; i < 3; ++i) {
            ventana.update();
            QTest::qWait(30);
        }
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
        for (int i = 0; i < 3; ++i) {
            ventana.update();
            QTest::qWait(30);
        }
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
        ventana.show();
        QTRY_COMPARE(primero.count(), 1);
        ventana.update();
        QTest::qWait(100);
        QCOMPARE(contenido.count(), 0);
    }
};

FOG_QTEST_MAIN(TestPrimerosCuadros)
#include "tst_primeros_cuadros.moc"

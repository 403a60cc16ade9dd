// The crop computation on real decoders and encoders: every format the field accepts, the stored
// orientations, the frame-to-pixels rectangle, and the pictures that must never be decoded.
#include "core/platform/selector_de_archivos.h"
#include "core/ui/ajustar_imagen.h"
#include "support/grupo_de_pruebas.h"
#include "support/imagenes_de_prueba.h"

#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace imagenes_de_prueba;

class TestAjustarImagen : public QObject {
    Q_OBJECT

private slots:
    void formatosYOrientaciones_data() {
        QTest::addColumn<QByteArray>("formato");
        QTest::addColumn<int>("orientacion");
        QTest::addColumn<QByteArray>("salida");
        QTest::addColumn<QSize>("derecha"); // the picture's size once upright
        // Corners of the upright picture, clockwise from the top left, as indices into the four
        // quarter colours (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right of the stored one).
        QTest::addColumn<QList<int>>("esquinas");
        QTest::addColumn<int>("tolerancia");

        const QList<int> igual{0, 1, 3, 2};
        QTest::newRow("jpeg 1") << QByteArray("jpeg") << 1 << QByteArray("jpeg") << QSize(48, 32) << igual
                                << 40;
        // Mirroring orientations are left as stored.
        QTest::newRow("jpeg 2 espejo")
            << QByteArray("jpeg") << 2 << QByteArray("jpeg") << QSize(48, 32) << igual << 40;
        QTest::newRow("jpeg 3") << QByteArray("jpeg") << 3 << QByteArray("jpeg") << QSize(48, 32)
                                << QList<int>{3, 2, 0, 1} << 40;
        QTest::newRow("jpeg 6") << QByteArray("jpeg") << 6 << QByteArray("jpeg") << QSize(32, 48)
                                << QList<int>{2, 0, 1, 3} << 40;
        QTest::newRow("jpeg 8") << QByteArray("jpeg") << 8 << QByteArray("jpeg") << QSize(32, 48)
                                << QList<int>{1, 3, 2, 0} << 40;
        QTest::newRow("png") << QByteArray("png") << 1 << QByteArray("png") << QSize(48, 32) << igual << 0;
        QTest::newRow("bmp") << QByteArray("bmp") << 1 << QByteArray("bmp") << QSize(48, 32) << igual << 0;
        QTest::newRow("ico") << QByteArray("ico") << 1 << QByteArray("ico") << QSize(48, 32) << igual << 0;
        QTest::newRow("webp") << QByteArray("webp") << 1 << QByteArray("png") << QSize(48, 32) << igual << 40;
        QTest::newRow("gif") << QByteArray("gif") << 1 << QByteArray("png") << QSize(48, 32) << igual << 24;
        QTest::newRow("tiff") << QByteArray("tiff") << 1 << QByteArray("png") << QSize(48, 32) << igual << 0;
    }
    void formatosYOrientaciones() {
        QFETCH(QByteArray, formato);
        QFETCH(int, orientacion);
        QFETCH(QByteArray, salida);
        QFETCH(QSize, derecha);
        QFETCH(QList<int>, esquinas);
        QFETCH(int, tolerancia);
        if (!QImageReader::supportedImageFormats().contains(formato))
            QSKIP(qPrintable("Falta el lector de " + formato + " (qt6-image-formats-plugins)"));

        QByteArray bytes = codificar(cuadrantes(48, 32), formato, formato == "webp" ? 100 : 95);
        QVERIFY(!bytes.isEmpty());
        if (orientacion != 1) bytes = conOrientacion(bytes, quint16(orientacion));

        const ImagenDecodificada d = imagenes::decodificar(bytes);
        QCOMPARE(d.imagen.size(), derecha);
        QCOMPARE(d.formato, formato);

        // Two pixels off every side: the cut keeps the picture's own pixels, without scaling.
        const QRect rect(2, 2, derecha.width() - 4, derecha.height() - 4);
        const QByteArray cortada = imagenes::recortar(d.imagen, rect, d.formato);
        QCOMPARE(formatoDe(cortada), salida);
        QCOMPARE(imagenes::extensionDeSalida(d.formato), salida == "jpeg" ? QString("jpg") : QString(salida));
        const QImage r = leer(cortada);
        QCOMPARE(r.size(), rect.size());

        const QColor colores[4] = {kArribaIzquierda, kArribaDerecha, kAbajoIzquierda, kAbajoDerecha};
        const int x1 = r.width() - 3, y1 = r.height() - 3;
        const QPoint puntos[4] = {{2, 2}, {x1, 2}, {x1, y1}, {2, y1}};
        for (int i = 0; i < 4; ++i) {
            const QColor visto = r.pixelColor(puntos[i]);
            QVERIFY2(parecido(visto, colores[esquinas[i]], tolerancia),
                     qPrintable(QString("esquina %1: %2").arg(i).arg(visto.name())));
        }
    }

    void rectangulo_data() {
        QTest::addColumn<QRectF>("marco");
        QTest::addColumn<QPointF>("origen");
        QTest::addColumn<double>("escala");
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<QRect>("esperado");
        QTest::newRow("cubre entera")
            << QRectF(10, 10, 100, 100) << QPointF(10, 10) << 0.5 << QSize(200, 200) << QRect(0, 0, 200, 200);
        QTest::newRow("desplazada y ampliada")
            << QRectF(20, 20, 100, 50) << QPointF(-80, 0) << 2.0 << QSize(400, 300) << QRect(50, 10, 50, 25);
        QTest::newRow("se sale a la derecha")
            << QRectF(0, 0, 100, 100) << QPointF(-350, 0) << 1.0 << QSize(400, 300) << QRect(350, 0, 50, 100);
        QTest::newRow("fuera del todo deja un pixel")
            << QRectF(0, 0, 10, 10) << QPointF(500, 500) << 1.0 << QSize(40, 30) << QRect(0, 0, 1, 1);
        QTest::newRow("escala no valida toma todo")
            << QRectF(0, 0, 10, 10) << QPointF(0, 0) << 0.0 << QSize(40, 30) << QRect(0, 0, 40, 30);
    }
    void rectangulo() {
        QFETCH(QRectF, marco);
        QFETCH(QPointF, origen);
        QFETCH(double, escala);
        QFETCH(QSize, tamano);
        QFETCH(QRect, esperado);
        QCOMPARE(imagenes::rectanguloEnPixeles(marco, origen, escala, tamano), esperado);
    }

    void ilegibles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("motivo");
        const QByteArray png = codificar(cuadrantes(64, 64), "png");
        QTest::newRow("heic") << heicFalso() << imagenes::kNoSePudoLeer;
        // Qt hands back part of a picture for a cut PNG but says the read failed: it counts as failed.
        QTest::newRow("png cortado") << png.left(png.size() * 2 / 3) << imagenes::kNoSePudoLeer;
        QTest::newRow("vacio") << QByteArray() << imagenes::kNoSePudoLeer;
        QTest::newRow("texto") << QByteArray("<html>no</html>") << imagenes::kNoSePudoLeer;
        // A tiny file that declares 30,000 x 30,000: refused from its header (its data could not
        // even be read, so any other reason would have shown instead).
        QTest::newRow("30000 x 30000") << pngQueDeclara(30000, 30000) << imagenes::kDemasiadosPixeles;
        QTest::newRow("jpeg de 9000 x 6000") << conCabeceraJpeg(9000, 6000) << imagenes::kDemasiadosPixeles;
    }
    void ilegibles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, motivo);
        try {
            (void)imagenes::decodificar(bytes);
            QFAIL("se decodificó");
        } catch (const ImagenIlegible &e) {
            QCOMPARE(e.message(), motivo);
        }
    }

    // libjpeg fills what is missing of a cut JPEG and reports success: the crop takes what it decoded.
    void jpegCortadoSeRecorta() {
        const QByteArray jpeg = codificar(cuadrantes(256, 256), "jpeg", 90);
        // Cut in the middle of the picture's data, after its headers.
        const qsizetype sos = jpeg.indexOf(QByteArray::fromHex("ffda"));
        QVERIFY(sos > 0);
        ImagenDecodificada d;
        try {
            d = imagenes::decodificar(jpeg.left(sos + (jpeg.size() - sos) / 2));
        } catch (const ImagenIlegible &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(d.imagen.size(), QSize(256, 256));
        const QImage r = leer(imagenes::recortar(d.imagen, QRect(0, 0, 256, 16), d.formato));
        QCOMPARE(r.size(), QSize(256, 16));
        QVERIFY(parecido(r.pixelColor(4, 4), kArribaIzquierda, 40));
        QVERIFY(parecido(r.pixelColor(250, 4), kArribaDerecha, 40));
    }

    // The on-screen copy of a large picture is smaller; the cut is still made on the full one.
    void vistaReducidaCorteCompleto() {
        const ImagenDecodificada d = imagenes::decodificar(codificar(cuadrantes(3000, 1000), "png"));
        QCOMPARE(d.imagen.size(), QSize(3000, 1000));
        QVERIFY(d.vista.width() <= imagenes::kLadoDeLaVista);
        QCOMPARE(leer(imagenes::recortar(d.imagen, QRect(0, 0, 2500, 900), d.formato)).size(),
                 QSize(2500, 900));
    }

    // A file over 20 MB is refused by its size, before it is read.
    void archivoPesadoNoSeLee() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("enorme.png");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(imagenes::kBytesMaximos + 1));
        f.close();
        try {
            (void)SelectorDeArchivos::leer(ruta);
            QFAIL("se leyó");
        } catch (const ArchivoDemasiadoGrande &e) {
            QCOMPARE(e.message(), QString("La imagen pesa más de 20 MB. Elige una más liviana."));
        }
        // Just at the limit is read, with its name.
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(imagenes::kBytesMaximos));
        f.close();
        const ArchivoElegido a = SelectorDeArchivos::leer(ruta);
        QCOMPARE(a.nombre, QString("enorme.png"));
        QCOMPARE(a.bytes.size(), imagenes::kBytesMaximos);
    }

    void filtroDelDialogo() {
        const QString filtro = SelectorDeArchivos::filtroDeImagenes();
        QVERIFY(filtro.startsWith("Imágenes ("));
        for (const char *ext : {"*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp", "*.ico"})
            QVERIFY2(filtro.contains(QLatin1String(ext)), ext);
        QVERIFY(!filtro.contains("*.svg"));
    }

    // The view's state: decoded off the interface thread, one result per cut, the failure path for a
    // picture it cannot read.
    void estadoDeLaVista() {
        AjustarImagenState estado;
        estado.setBytes(codificar(cuadrantes(80, 40), "png"));
        estado.decodificar();
        // A small picture can be decoded before the call returns: the awaited work then resumes at once.
        QVERIFY(estado.decodificando() || estado.decodificada());
        QTRY_VERIFY(estado.decodificada());
        QCOMPARE(estado.tamano(), QSize(80, 40));
        QSignalSpy listo(&estado, &AjustarImagenState::listo);
        // A 40 x 40 frame at (10, 10) over the picture drawn at (10, 10), one unit per pixel.
        estado.recortar(QRectF(10, 10, 40, 40), QPointF(10, 10), 1.0);
        estado.recortar(QRectF(10, 10, 40, 40), QPointF(10, 10), 1.0); // a second press is ignored
        QTRY_COMPARE(listo.count(), 1);
        QCOMPARE(leer(listo.at(0).at(0).toByteArray()).size(), QSize(40, 40));

        AjustarImagenState heic;
        heic.setBytes(heicFalso());
        heic.decodificar();
        QTRY_COMPARE(heic.problema(), imagenes::kNoSePudoLeer);
        QVERIFY(!heic.decodificando());
        QSignalSpy fallo(&heic, &AjustarImagenState::fallo);
        heic.recortar(QRectF(0, 0, 10, 10), QPointF(0, 0), 1.0);
        QTRY_COMPARE(fallo.count(), 1);
        QVERIFY(!heic.recortando());
    }

private:
    // A baseline JPEG header that declares a size, cut right after its frame header.
    static QByteArray conCabeceraJpeg(int ancho, int alto) {
        QByteArray j = codificar(cuadrantes(16, 16), "jpeg");
        const int sof = j.indexOf(QByteArray::fromHex("ffc0"));
        if (sof < 0) return {};
        j[sof + 5] = char(alto >> 8);
        j[sof + 6] = char(alto & 0xff);
        j[sof + 7] = char(ancho >> 8);
        j[sof + 8] = char(ancho & 0xff);
        return j;
    }
};

FOG_QTEST_MAIN(TestAjustarImagen)
#include "tst_ajustar_imagen.moc"

#pragma once
// Pictures made on the spot for the photo field's tests: four coloured quarters (so a turn or a cut
// shows in the corners), a JPEG with a given EXIF orientation, and damaged or hostile files.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace imagenes_de_prueba {

inline const QColor kArribaIzquierda(220, 30, 30);
inline const QColor kArribaDerecha(30, 200, 40);
inline const QColor kAbajoIzquierda(30, 40, 220);
inline const QColor kAbajoDerecha(240, 220, 20);

inline QImage cuadrantes(int ancho, int alto) {
    QImage img(ancho, alto, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, ancho / 2, alto / 2, kArribaIzquierda);
    p.fillRect(ancho / 2, 0, ancho - ancho / 2, alto / 2, kArribaDerecha);
    p.fillRect(0, alto / 2, ancho / 2, alto - alto / 2, kAbajoIzquierda);
    p.fillRect(ancho / 2, alto / 2, ancho - ancho / 2, alto - alto / 2, kAbajoDerecha);
    return img;
}

inline QByteArray gifDe(const QImage &img);

inline QByteArray codificar(const QImage &img, const QByteArray &formato, int calidad = 95) {
    if (formato == "gif") return gifDe(img);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    if (calidad >= 0) w.setQuality(calidad);
    if (!w.write(img)) return {};
    return out;
}

// Qt writes no GIF: a plain one is made here, every pixel a 9-bit literal code of a 256-colour
// palette, with a clear code often enough that the code width never grows.
inline QByteArray gifDe(const QImage &img) {
    QList<QRgb> paleta;
    QByteArray indices;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            int i = int(paleta.indexOf(c));
            if (i < 0) {
                i = int(paleta.size());
                paleta << c;
            }
            indices.append(char(i));
        }
    auto le16 = [](QByteArray &b, int v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    QByteArray out("GIF89a");
    le16(out, img.width());
    le16(out, img.height());
    out.append(char(0xF7)).append(char(0)).append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < paleta.size() ? paleta[i] : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    out.append(char(0x2C));
    le16(out, 0);
    le16(out, 0);
    le16(out, img.width());
    le16(out, img.height());
    out.append(char(0));
    out.append(char(8));
    QByteArray datos;
    quint32 acumulado = 0;
    int bits = 0;
    auto emitir = [&](int codigo) {
        acumulado |= quint32(codigo) << bits;
        bits += 9;
        while (bits >= 8) {
            datos.append(char(acumulado & 0xff));
            acumulado >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < indices.size(); ++i) {
        if (i % 200 == 0) emitir(256);
        emitir(quint8(indices[i]));
    }
    emitir(257);
    if (bits > 0) datos.append(char(acumulado & 0xff));
    for (int i = 0; i < datos.size(); i += 255) {
        const QByteArray bloque = datos.mid(i, 255);
        out.append(char(bloque.size()));
        out += bloque;
    }
    out.append(char(0)).append(char(0x3B));
    return out;
}

inline QImage leer(const QByteArray &bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    r.setAutoTransform(false);
    return r.read();
}

inline QByteArray formatoDe(const QByteArray &bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&b);
}

// A JPEG with an APP1 EXIF segment right after its start marker holding only the orientation tag.
inline QByteArray conOrientacion(const QByteArray &jpeg, quint16 orientacion) {
    QByteArray tiff;
    tiff.append("MM\0*", 4);
    auto u16 = [&tiff](quint16 v) { tiff.append(char(v >> 8)).append(char(v & 0xff)); };
    auto u32 = [&tiff](quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            tiff.append(char((v >> s) & 0xff));
    };
    u32(8);      // first IFD
    u16(1);      // one entry
    u16(0x0112); // Orientation
    u16(3);      // SHORT
    u32(1);      // one value
    u16(orientacion);
    u16(0); // padding of the 4-byte value
    u32(0); // no next IFD
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    QByteArray segmento;
    segmento.append(char(0xFF)).append(char(0xE1));
    const quint16 largo = quint16(app1.size() + 2);
    segmento.append(char(largo >> 8)).append(char(largo & 0xff));
    segmento += app1;
    return jpeg.left(2) + segmento + jpeg.mid(2);
}

inline quint32 crc32DePng(const QByteArray &datos) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : datos) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline QByteArray trozoPng(const char tipo[4], const QByteArray &datos) {
    QByteArray out;
    const quint32 n = qToBigEndian(quint32(datos.size()));
    out.append(reinterpret_cast<const char *>(&n), 4);
    QByteArray cuerpo(tipo, 4);
    cuerpo += datos;
    out += cuerpo;
    const quint32 crc = qToBigEndian(crc32DePng(cuerpo));
    out.append(reinterpret_cast<const char *>(&crc), 4);
    return out;
}

// A valid PNG header that declares `ancho` x `alto` pixels, with one empty row of data: a few
// dozen bytes that would take gigabytes to decode.
inline QByteArray pngQueDeclara(quint32 ancho, quint32 alto) {
    QByteArray ihdr;
    const quint32 w = qToBigEndian(ancho), h = qToBigEndian(alto);
    ihdr.append(reinterpret_cast<const char *>(&w), 4);
    ihdr.append(reinterpret_cast<const char *>(&h), 4);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += trozoPng("IHDR", ihdr);
    out += trozoPng("IDAT", QByteArray::fromHex("789c030000000001"));
    out += trozoPng("IEND", {});
    return out;
}

// The start of an ISO-BMFF file branded "heic": what a phone's photo begins with. No decoder here
// reads it.
inline QByteArray heicFalso() {
    QByteArray out =
        QByteArray::fromHex("00000018") + "ftypheic" + QByteArray::fromHex("00000000") + "mif1heic";
    out += QByteArray(2048, '\x11');
    return out;
}

inline bool parecido(QColor a, QColor b, int tolerancia) {
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia &&
           std::abs(a.blue() - b.blue()) <= tolerancia;
}

} // namespace imagenes_de_prueba

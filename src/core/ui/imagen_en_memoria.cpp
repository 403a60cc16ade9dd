/*
 * Paints an in-memory image in one of two ways, chosen by the scale, with setters that announce
 * the change and schedule a repaint.
 */
#include "core/ui/imagen_en_memoria.h"

#include <QPainter>
#include <algorithm>

ImagenEnMemoria::ImagenEnMemoria(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ImagenEnMemoria::setImagen(const QImage &imagen) {
    // Not compared with the previous image, unlike the other setters: assigning the same picture
    // again still signals and repaints.
    m_imagen = imagen;
    emit imagenChanged();
    update();
}

void ImagenEnMemoria::setOrigen(QPointF origen) {
    if (m_origen == origen) return;
    m_origen = origen;
    emit geometriaChanged();
    update();
}

void ImagenEnMemoria::setEscala(double escala) {
    if (m_escala == escala) return;
    m_escala = escala;
    emit geometriaChanged();
    update();
}

void ImagenEnMemoria::setTamanoOriginal(QSize tamano) {
    if (m_tamanoOriginal == tamano) return;
    m_tamanoOriginal = tamano;
    emit geometriaChanged();
    update();
}

void ImagenEnMemoria::paint(QPainter *painter) {
    if (m_imagen.isNull() || width() <= 0 || height() <= 0) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_escala > 0) {
        const QSizeF original =
            m_tamanoOriginal.isEmpty() ? QSizeF(m_imagen.size()) : QSizeF(m_tamanoOriginal);
        // The target size comes from the original, not from the image held: a 4000x3000 original
        // at scale 0.5 fills 2000x1500 even when m_imagen is a 1000x750 copy.
        painter->drawImage(QRectF(m_origen, original * m_escala), m_imagen, QRectF(m_imagen.rect()));
        return;
    }
    // Cover: the largest centred part of the picture with the item's proportions.
    const double ratioItem = width() / height();
    const double ratioImagen = double(m_imagen.width()) / m_imagen.height();
    QRectF fuente(m_imagen.rect());
    // A 400x200 picture in a 100x100 item has ratio 2 against 1, so w is 200 and the source runs
    // from x 100 to 300 at full height.
    if (ratioImagen > ratioItem) {
        const double w = m_imagen.height() * ratioItem;
        fuente = QRectF((m_imagen.width() - w) / 2, 0, w, m_imagen.height());
    } else {
        const double h = m_imagen.width() / ratioItem;
        fuente = QRectF(0, (m_imagen.height() - h) / 2, m_imagen.width(), h);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), m_imagen, fuente);
}

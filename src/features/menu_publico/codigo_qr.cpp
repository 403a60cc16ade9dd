/*
 * Encodes a text as a QR code and paints it. setTexto() does the encoding once and caches the
 * modules as a flat list of booleans, and paint() only scales that cache to the item's current
 * size. A side of zero modules is the shared sign that there is nothing to draw.
 */
#include "features/menu_publico/codigo_qr.h"

#include "core/logging.h"

#include <QPainter>
#include <cmath>
#include <qrcodegen.hpp>

CodigoQr::CodigoQr(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setFillColor(Qt::white);
}

void CodigoQr::setTexto(const QString &texto) {
    if (texto == m_texto) return;
    m_texto = texto;
    // Cleared before encoding, so an empty text ends with no modules instead of the previous code.
    m_lado = 0;
    m_oscuros.clear();
    if (!texto.isEmpty()) {
        try {
            const QByteArray utf8 = texto.toUtf8();
            const qrcodegen::QrCode qr =
                qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::HIGH);
            m_lado = qr.getSize();
            // Filled row by row, which is the layout that oscuro() and paint() index as y * m_lado
            // + x.
            m_oscuros.reserve(m_lado * m_lado);
            for (int y = 0; y < m_lado; ++y)
                for (int x = 0; x < m_lado; ++x)
                    m_oscuros << qr.getModule(x, y);
        } catch (const std::exception &e) {
            // Too long for any version: the card shows a blank square rather than a wrong code.
            qCWarning(lcUi).noquote() << "No se pudo hacer el código QR:" << e.what();
            m_lado = 0;
            m_oscuros.clear();
        }
    }
    emit textoChanged();
    update();
}

void CodigoQr::setMargen(qreal margen) {
    if (qFuzzyCompare(margen, m_margen)) return;
    m_margen = margen;
    emit margenChanged();
    update();
}

void CodigoQr::paint(QPainter *painter) {
    const qreal lado = qMin(width(), height());
    painter->fillRect(QRectF(0, 0, lado, lado), Qt::white);
    if (m_lado == 0) return;
    const qreal util = lado - 2 * m_margen;
    if (util <= 0) return;
    // Module edges fall on pixel boundaries of the painted surface, so no module bleeds into the next.
    const qreal paso = util / m_lado;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < m_lado; ++y) {
        for (int x = 0; x < m_lado; ++x) {
            if (!m_oscuros.at(y * m_lado + x)) continue;
            // A module's right edge uses the same expression as its neighbour's left edge, so no
            // gap opens. At side 200, margin 10 and 21 modules, paso is about 8.57: module 0 spans
            // 10 to 19 and module 1 spans 19 to 27.
            const qreal x0 = std::round(m_margen + x * paso), x1 = std::round(m_margen + (x + 1) * paso);
            const qreal y0 = std::round(m_margen + y * paso), y1 = std::round(m_margen + (y + 1) * paso);
            painter->drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
        }
    }
}

#pragma once
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A picture held in memory (not a file or an address), drawn over the item. With `escala` 0 it
// covers the item, cut to fit (the photo field's preview); otherwise it is drawn with its top-left
// corner at `origen` and `escala` screen units per pixel of `tamanoOriginal` (the crop view, whose
// on-screen copy may be smaller than the picture it stands for).
class ImagenEnMemoria : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Held as a variant for QML: the QML tools know no QImage type, and a QImage stored in a variant
    // passes through bindings unchanged.
    Q_PROPERTY(QVariant imagen READ imagenComoVariante WRITE setImagenComoVariante NOTIFY imagenChanged)
    Q_PROPERTY(QPointF origen READ origen WRITE setOrigen NOTIFY geometriaChanged)
    Q_PROPERTY(double escala READ escala WRITE setEscala NOTIFY geometriaChanged)
    Q_PROPERTY(QSize tamanoOriginal READ tamanoOriginal WRITE setTamanoOriginal NOTIFY geometriaChanged)
    Q_PROPERTY(bool vacia READ vacia NOTIFY imagenChanged)

public:
    explicit ImagenEnMemoria(QQuickItem *parent = nullptr);

    [[nodiscard]] QImage imagen() const { return m_imagen; }
    void setImagen(const QImage &imagen);
    [[nodiscard]] QVariant imagenComoVariante() const { return QVariant::fromValue(m_imagen); }
    void setImagenComoVariante(const QVariant &imagen) { setImagen(imagen.value<QImage>()); }
    [[nodiscard]] QPointF origen() const { return m_origen; }
    void setOrigen(QPointF origen);
    [[nodiscard]] double escala() const { return m_escala; }
    void setEscala(double escala);
    [[nodiscard]] QSize tamanoOriginal() const { return m_tamanoOriginal; }
    void setTamanoOriginal(QSize tamano);
    [[nodiscard]] bool vacia() const { return m_imagen.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void imagenChanged();
    void geometriaChanged();

private:
    QImage m_imagen;
    QPointF m_origen;
    double m_escala = 0;
    QSize m_tamanoOriginal;
};

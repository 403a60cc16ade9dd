#pragma once
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The QR code of a text at error-correction level H, the version the encoder needs: black square
// modules on white, with a white quiet margin of `margen` inside the item's square. Modules are drawn
// on whole pixels where the size allows, so a camera (or a decoder reading a screenshot) sees crisp
// edges.
class CodigoQr : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString texto READ texto WRITE setTexto NOTIFY textoChanged)
    Q_PROPERTY(qreal margen READ margen WRITE setMargen NOTIFY margenChanged)
    // Modules per side; 0 when there is nothing to draw.
    Q_PROPERTY(int modulos READ modulos NOTIFY textoChanged)

public:
    explicit CodigoQr(QQuickItem *parent = nullptr);

    [[nodiscard]] const QString &texto() const { return m_texto; }
    void setTexto(const QString &texto);
    [[nodiscard]] qreal margen() const { return m_margen; }
    void setMargen(qreal margen);
    [[nodiscard]] int modulos() const { return m_lado; }
    // Whether the module at column x, row y is dark.
    [[nodiscard]] bool oscuro(int x, int y) const { return m_oscuros.value(y * m_lado + x); }

    void paint(QPainter *painter) override;

signals:
    void textoChanged();
    void margenChanged();

private:
    QString m_texto;
    qreal m_margen = 10;
    int m_lado = 0;
    QList<bool> m_oscuros;
};

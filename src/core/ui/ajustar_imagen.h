#pragma once
#include "core/app_exceptions.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the crop view needs of a picture: the picture turned upright at its own resolution, the
// format it came in, and a smaller copy to draw on screen while the user frames it.
struct ImagenDecodificada {
    QImage imagen;
    QByteArray formato;
    QImage vista;
};

// A picture that cannot be framed, with the reason the crop view shows instead of its spinner.
class ImagenIlegible : public AppException {
public:
    using AppException::AppException;
};

namespace imagenes {
// Pictures above this are refused from their header, before a single pixel is decoded.
inline constexpr qint64 kPixelesMaximos = 50'000'000;
// Files above this are refused before they are read (the file dialog, the re-crop download).
inline constexpr qint64 kBytesMaximos = 20LL * 1024 * 1024;
inline constexpr int kLadoDeLaVista = 2048;

inline const QString kNoSePudoLeer = QStringLiteral("No se pudo leer esta imagen.");
inline const QString kDemasiadosPixeles =
    QStringLiteral("Esta imagen es demasiado grande para ajustarla (más de 50 millones de píxeles).");
inline const QString kDemasiadoPesada = QStringLiteral("La imagen pesa más de 20 MB. Elige una más liviana.");

// Reads the bytes with the photo's stored orientation applied (only 3, 6 and 8 turn it) or throws
// ImagenIlegible. A read that the decoder reports as failed counts as failed even when it handed
// back part of a picture.
[[nodiscard]] ImagenDecodificada decodificar(const QByteArray &bytes);

// The rectangle of picture pixels under the frame: the picture is drawn with its top-left corner at
// `origen` and `escala` screen units per pixel; the result lies inside the picture and is never
// empty for a picture that has pixels.
[[nodiscard]] QRect rectanguloEnPixeles(const QRectF &marco, const QPointF &origen, double escala,
                                        const QSize &tamano);

// "jpeg", "bmp" and "ico" stay; every other input format is written as "png".
[[nodiscard]] QByteArray formatoDeSalida(const QByteArray &formatoDeEntrada);
// The file extension that matches the bytes written for that input format.
[[nodiscard]] QString extensionDeSalida(const QByteArray &formatoDeEntrada);

// Cuts `rect` out of the picture, without scaling, and encodes it by formatoDeSalida. Throws
// ImagenIlegible when nothing can be written.
[[nodiscard]] QByteArray recortar(const QImage &imagen, const QRect &rect,
                                  const QByteArray &formatoDeEntrada);

// The format the bytes are written in, by their first bytes ("jpeg", "png", ...; "" when unknown).
[[nodiscard]] QByteArray formatoDeLosBytes(const QByteArray &bytes);
} // namespace imagenes

// The crop view's work, off the interface thread: the picture is decoded when the view opens and
// cut when the user asks. `listo` gives the cut-out; `fallo` means the picture goes on uncropped.
class AjustarImagenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY changed)
    Q_PROPERTY(bool decodificando READ decodificando NOTIFY changed)
    Q_PROPERTY(bool decodificada READ decodificada NOTIFY changed)
    // Why the picture cannot be framed; "" while there is no such reason.
    Q_PROPERTY(QString problema READ problema NOTIFY changed)
    Q_PROPERTY(bool recortando READ recortando NOTIFY changed)
    // The picture's size in its own pixels, upright.
    Q_PROPERTY(QSize tamano READ tamano NOTIFY changed)
    // The copy drawn on screen, a QImage in a variant: the QML tools know no QImage type.
    Q_PROPERTY(QVariant vista READ vistaComoVariante NOTIFY changed)

public:
    explicit AjustarImagenState(QObject *parent = nullptr);
    ~AjustarImagenState() override;

    [[nodiscard]] const QByteArray &bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    [[nodiscard]] bool decodificando() const { return m_decodificando; }
    [[nodiscard]] bool decodificada() const { return !m_decodificada.imagen.isNull(); }
    [[nodiscard]] const QString &problema() const { return m_problema; }
    [[nodiscard]] bool recortando() const { return m_recortando; }
    [[nodiscard]] QSize tamano() const { return m_decodificada.imagen.size(); }
    [[nodiscard]] QImage vista() const { return m_decodificada.vista; }
    [[nodiscard]] QVariant vistaComoVariante() const { return QVariant::fromValue(m_decodificada.vista); }

    // Starts decoding the bytes on a worker; once per view.
    Q_INVOKABLE void decodificar();
    // Cuts what lies under `marco` (the picture drawn at `origen`, `escala` screen units per pixel).
    // Ignored while a cut runs.
    Q_INVOKABLE void recortar(const QRectF &marco, const QPointF &origen, double escala);

signals:
    void changed();
    void listo(const QByteArray &bytes);
    void fallo(const QString &motivo);

private:
    // The worker's answers, applied while this view lives.
    QCoro::Task<void> esperarLaDecodificacion(QByteArray bytes);
    QCoro::Task<void> esperarElRecorte(ImagenDecodificada imagen, QRect rect);

    QByteArray m_bytes;
    bool m_decodificando = false;
    bool m_empezada = false;
    bool m_recortando = false;
    QString m_problema;
    ImagenDecodificada m_decodificada;
};

/*
 * Decodes a picture, maps an on-screen frame to picture pixels, and cuts and re-encodes that part.
 * The functions in `imagenes` are synchronous and report an unusable picture by throwing; the two
 * coroutines after them run that work on a QtConcurrent worker and turn exceptions into a text
 * beside the result. AjustarImagenState keeps the decoded picture and the progress flags, and
 * changes them outside the worker lambdas. Its decodificar() has to finish before recortar() can
 * cut: a cut asked for earlier ends in `fallo`.
 */
#include "core/ui/ajustar_imagen.h"

#include "core/carga.h"
#include "core/logging.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <mutex>

namespace imagenes {
namespace {

// Qt refuses any picture above 128 MB of pixels by itself; raise that just enough to let through
// what the header check has already accepted (50 million pixels of 4 bytes), no further.
void limiteDeMemoria() {
    // The limit belongs to the whole process and decoding may run on several worker threads, so it
    // is raised under call_once.
    static std::once_flag una;
    std::call_once(una, [] {
        // 200,000,000 bytes round up to 191 MB, and the extra 1 makes it 192.
        const qint64 mb = (kPixelesMaximos * 4 + 1024 * 1024 - 1) / (1024 * 1024) + 1;
        if (QImageReader::allocationLimit() < mb) QImageReader::setAllocationLimit(int(mb));
    });
}

QImage enderezar(const QImage &imagen, QImageIOHandler::Transformations t) {
    // Only the pure turns are applied: mirrored orientations (2, 4, 5, 7) are left as stored.
    int grados = 0;
    if (t == QImageIOHandler::TransformationRotate180)
        grados = 180;
    else if (t == QImageIOHandler::TransformationRotate90)
        grados = 90;
    else if (t == QImageIOHandler::TransformationRotate270)
        grados = 270;
    if (grados == 0) return imagen;
    // A positive angle turns clockwise on screen, because y grows downwards. A quarter turn swaps
    // the sides: 4000x3000 becomes 3000x4000.
    return imagen.transformed(QTransform().rotate(grados));
}

} // namespace

ImagenDecodificada decodificar(const QByteArray &bytes) {
    limiteDeMemoria();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) throw ImagenIlegible(kNoSePudoLeer);
    QImageReader lector(&buffer);
    // enderezar() does the turning; with the reader's own transform on as well, the picture would
    // be turned twice.
    lector.setAutoTransform(false);
    lector.setDecideFormatFromContent(true);
    if (!lector.canRead()) throw ImagenIlegible(kNoSePudoLeer);
    const QByteArray formato = lector.format();
    const QSize declarado = lector.size();
    // The product is taken in 64 bits because it can pass the range of int: 60000 x 60000 is
    // 3,600,000,000.
    if (declarado.isValid() && qint64(declarado.width()) * qint64(declarado.height()) > kPixelesMaximos)
        throw ImagenIlegible(kDemasiadosPixeles);
    const QImageIOHandler::Transformations giro = lector.transformation();
    QImage imagen;
    if (!lector.read(&imagen) || imagen.isNull()) {
        qCInfo(lcUi).noquote() << "Imagen ilegible:" << lector.errorString();
        throw ImagenIlegible(kNoSePudoLeer);
    }
    // A format that does not declare its size up front is checked once it is read.
    if (qint64(imagen.width()) * qint64(imagen.height()) > kPixelesMaximos)
        throw ImagenIlegible(kDemasiadosPixeles);
    ImagenDecodificada out;
    // Turned before the view copy is made, so both copies and the size used to place the frame
    // agree on which side is up.
    out.imagen = enderezar(imagen, giro);
    out.formato = formato;
    // A 4000x3000 picture gets a 2048x1536 view; one that already fits shares its pixels with
    // `imagen` instead of being enlarged.
    out.vista =
        out.imagen.width() > kLadoDeLaVista || out.imagen.height() > kLadoDeLaVista
            ? out.imagen.scaled(kLadoDeLaVista, kLadoDeLaVista, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : out.imagen;
    return out;
}

// Undoes the drawing: subtract the origin, divide by the scale. A 200x100 frame at (100, 50) over
// a picture drawn at (20, 10) with scale 0.5 spans x from 160 to 560 and y from 80 to 280, that is
// 400x200 pixels.
QRect rectanguloEnPixeles(const QRectF &marco, const QPointF &origen, double escala, const QSize &tamano) {
    if (tamano.isEmpty()) return {};
    // Written as a negated test so that NaN is caught too; a scale that cannot be divided by
    // selects the whole picture.
    if (!(escala > 0) || !std::isfinite(escala)) return QRect(QPoint(0, 0), tamano);
    const double izquierda = (marco.left() - origen.x()) / escala;
    const double arriba = (marco.top() - origen.y()) / escala;
    const double derecha = (marco.right() - origen.x()) / escala;
    const double abajo = (marco.bottom() - origen.y()) / escala;
    // Right and bottom edges are exclusive, so a value equal to the width or height is allowed.
    // Non-finite values are handled first because lround has no defined result for them.
    auto acotar = [](double v, int max) {
        if (!std::isfinite(v)) return 0;
        return int(std::clamp(std::lround(v), 0L, long(max)));
    };
    int x0 = acotar(izquierda, tamano.width());
    int y0 = acotar(arriba, tamano.height());
    int x1 = acotar(derecha, tamano.width());
    int y1 = acotar(abajo, tamano.height());
    // A frame that slipped off the picture still yields at least one pixel.
    if (x1 <= x0) {
        // With a frame wholly to the right of a picture 100 wide, both edges clamp to 100; this
        // gives 99 and 100, the last column.
        x0 = std::min(x0, tamano.width() - 1);
        x1 = x0 + 1;
    }
    if (y1 <= y0) {
        y0 = std::min(y0, tamano.height() - 1);
        y1 = y0 + 1;
    }
    // This QRect constructor takes an inclusive bottom-right corner, hence the -1: edges 160 and
    // 560 give a width of 400.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Both JPEG spellings become "jpeg", the one name recortar() and extensionDeSalida() compare
// against.
QByteArray formatoDeSalida(const QByteArray &formatoDeEntrada) {
    const QByteArray f = formatoDeEntrada.toLower();
    if (f == "jpeg" || f == "jpg") return "jpeg";
    if (f == "bmp" || f == "ico") return f;
    return "png";
}

QString extensionDeSalida(const QByteArray &formatoDeEntrada) {
    // Goes through the output format, not the input one: "webp" gives "png", matching the bytes
    // recortar() writes.
    const QByteArray f = formatoDeSalida(formatoDeEntrada);
    return f == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(f);
}

QByteArray recortar(const QImage &imagen, const QRect &rect, const QByteArray &formatoDeEntrada) {
    // QImage::copy fills whatever lies outside the picture with blank pixels, so the rectangle is
    // trimmed first.
    const QImage parte = imagen.copy(rect.intersected(imagen.rect()));
    if (parte.isNull()) throw ImagenIlegible(QStringLiteral("No se pudo recortar esta imagen."));
    QByteArray salida;
    QBuffer buffer(&salida);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray formato = formatoDeSalida(formatoDeEntrada);
    QImageWriter escritor(&buffer, formato);
    if (formato == "jpeg") escritor.setQuality(92);
    // JPEG and BMP carry no transparency; the cut-out of a picture with it is laid on white.
    QImage aEscribir = parte;
    if ((formato == "jpeg" || formato == "bmp") && parte.hasAlphaChannel()) {
        aEscribir = QImage(parte.size(), QImage::Format_RGB32);
        // A new QImage starts with undefined pixels; without this fill the transparent parts would
        // blend with them.
        aEscribir.fill(Qt::white);
        // The temporary painter ends with this statement, so the drawing is complete before the
        // writer reads the image.
        QPainter(&aEscribir).drawImage(0, 0, parte);
    }
    if (!escritor.write(aEscribir)) {
        qCInfo(lcUi).noquote() << "No se pudo escribir el recorte:" << escritor.errorString();
        throw ImagenIlegible(QStringLiteral("No se pudo guardar el recorte de esta imagen."));
    }
    return salida;
}

QByteArray formatoDeLosBytes(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only asks whether a decoder recognises the content; a format returned here does not prove
    // that the whole picture can be read.
    return QImageReader::imageFormat(&buffer);
}

} // namespace imagenes

namespace {

// What the worker hands back: a picture with an empty `problema`, or a null picture with the
// reason.
struct Decodificacion {
    ImagenDecodificada imagen;
    QString problema;
};

// The same arrangement for a cut; esperarElRecorte() takes an empty `problema` as success.
struct Recorte {
    QByteArray bytes;
    QString problema;
};

// The work runs on a worker thread, where no exception may leave it (a future would hand it back
// wrapped, without its reason): each failure comes back as the reason the crop view shows.
QCoro::Task<Decodificacion> decodificarAparte(QByteArray bytes) {
    // Captured by value so that the worker holds its own reference to the data, whatever happens
    // to the coroutine; Qt's implicit sharing avoids copying the bytes.
    QFuture<Decodificacion> futuro = QtConcurrent::run([bytes]() -> Decodificacion {
        try {
            return {imagenes::decodificar(bytes), {}};
        } catch (const std::exception &e) {
            return {{}, mensajeDeError(e)};
        } catch (...) {
            return {{}, imagenes::kNoSePudoLeer};
        }
    });
    co_return co_await futuro;
}

QCoro::Task<Recorte> recortarAparte(ImagenDecodificada imagen, QRect rect) {
    QFuture<Recorte> futuro = QtConcurrent::run([imagen, rect]() -> Recorte {
        try {
            return {imagenes::recortar(imagen.imagen, rect, imagen.formato), {}};
        } catch (const std::exception &e) {
            return {{}, mensajeDeError(e)};
        } catch (...) {
            return {{}, QStringLiteral("No se pudo recortar esta imagen.")};
        }
    });
    co_return co_await futuro;
}

} // namespace

AjustarImagenState::AjustarImagenState(QObject *parent) : QObject(parent) {}
AjustarImagenState::~AjustarImagenState() = default;

// New bytes do not restart the decoding: a decode under way works on its own copy, and
// decodificar() does nothing after its first call.
void AjustarImagenState::setBytes(const QByteArray &bytes) {
    if (m_bytes == bytes) return;
    m_bytes = bytes;
    emit changed();
}

void AjustarImagenState::decodificar() {
    // This flag is not reset, not even after a failed decode, so another attempt needs another
    // object.
    if (m_empezada) return;
    m_empezada = true;
    m_decodificando = true;
    emit changed();
    esperarLaDecodificacion(m_bytes);
}

QCoro::Task<void> AjustarImagenState::esperarLaDecodificacion(QByteArray bytes) {
    auto espera = llamarPara<Decodificacion>(QPointer<QObject>(this), decodificarAparte(std::move(bytes)));
    const Respuesta<Decodificacion> r = co_await std::move(espera);
    // Checked before touching any member, because the view may have gone while the worker ran.
    if (!r.vigente()) co_return;
    m_decodificando = false;
    // A failure leaves a null image here, which makes decodificada() false and sends a later
    // recortar() down its `fallo` path.
    m_decodificada = r.siVigente() ? r.siVigente()->imagen : ImagenDecodificada{};
    m_problema = r.siVigente() ? r.siVigente()->problema : mensajeDeError(r.fallo());
    emit changed();
}

void AjustarImagenState::recortar(const QRectF &marco, const QPointF &origen, double escala) {
    if (m_recortando) return;
    m_recortando = true;
    emit changed();
    if (m_decodificando || m_decodificada.imagen.isNull()) {
        // Nothing to cut (still decoding, or a picture that cannot be read): the caller sends the
        // picture whole.
        const QString motivo = m_problema.isEmpty() ? imagenes::kNoSePudoLeer : m_problema;
        // Cleared before `fallo` goes out, so a handler may call recortar() again at once.
        m_recortando = false;
        emit changed();
        emit fallo(motivo);
        return;
    }
    const QRect rect = imagenes::rectanguloEnPixeles(marco, origen, escala, m_decodificada.imagen.size());
    esperarElRecorte(m_decodificada, rect);
}

QCoro::Task<void> AjustarImagenState::esperarElRecorte(ImagenDecodificada imagen, QRect rect) {
    auto espera = llamarPara<Recorte>(QPointer<QObject>(this), recortarAparte(std::move(imagen), rect));
    const Respuesta<Recorte> r = co_await std::move(espera);
    if (!r.vigente()) co_return;
    const Recorte *recorte = r.siVigente();
    const QString problema = recorte ? recorte->problema : mensajeDeError(r.fallo());
    if (recorte && problema.isEmpty()) {
        // m_recortando stays true after a successful cut, so this object ignores further calls to
        // recortar(); a failure clears it.
        emit listo(recorte->bytes);
        co_return;
    }
    m_recortando = false;
    emit changed();
    // An empty reason is replaced by the general text, so the handler gets something to show.
    emit fallo(problema.isEmpty() ? imagenes::kNoSePudoLeer : problema);
}

/*
 * Drives the photo field through choosing, cropping, uploading, reframing and removing a picture.
 * A chosen file or the downloaded stored picture is sent out with pedirAjuste, and the crop's
 * result comes back through terminarAjuste, which hands it to the owner or uploads it. m_ocupado,
 * m_eligiendo and m_paso together admit one operation at a time, and m_mostrada holds the stored
 * address being shown. Each wait is a coroutine that checks the answer is still wanted before it
 * touches a member. iniciar() has to run for the initial address to be shown.
 */
#include "core/ui/selector_de_foto_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/net/server_address.h"
#include "core/ui/ajustar_imagen.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Folds both spellings into one, so that "JPEG" and "jpg" compare equal; other formats are only
// lowercased.
QString extensionDe(const QByteArray &formato) {
    const QByteArray f = formato.toLower();
    if (f == "jpeg" || f == "jpg") return QStringLiteral("jpg");
    if (f == "tiff" || f == "tif") return QStringLiteral("tif");
    return QString::fromLatin1(f);
}

// A small copy for the field's 76-pixel frame (or the banner), read off the interface thread.
QImage vistaDe(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    const QSize tamano = lector.size();
    // The size is asked before decoding, so an oversized picture is refused without allocating its
    // pixels. The product is taken in 64 bits: 50000 x 50000 would overflow an int. A format that
    // gives no size skips both checks.
    if (tamano.isValid() && qint64(tamano.width()) * tamano.height() > imagenes::kPixelesMaximos) return {};
    // Only shrinks, keeping the proportions: 4000x3000 is read as 1024x768.
    if (tamano.isValid() && (tamano.width() > 1024 || tamano.height() > 1024))
        lector.setScaledSize(tamano.scaled(1024, 1024, Qt::KeepAspectRatio));
    QImage imagen;
    if (!lector.read(&imagen)) return {};
    return imagen;
}

} // namespace

namespace {

QCoro::Task<std::optional<ArchivoElegido>> elegirConElSelector(QPointer<SelectorDeArchivos> selector,
                                                               QString titulo) {
    // Thrown inside the coroutine, so a selector that is gone becomes a failed task, handled by
    // the waiting method like other failures. The helpers below do the same.
    if (!selector) throw AppException(QStringLiteral("no hay selector de archivos"));
    co_return co_await selector->elegirImagen(std::move(titulo));
}

QCoro::Task<std::optional<QString>> subirConLasOperaciones(QPointer<OperacionesDeFoto> operaciones,
                                                           QByteArray bytes, QString nombre) {
    if (!operaciones) throw AppException(QStringLiteral("la foto ya no tiene dueño"));
    co_return co_await operaciones->subir(std::move(bytes), std::move(nombre));
}

QCoro::Task<QByteArray> descargarLaGuardada(QPointer<DescargaSinSesion> descarga, QString direccion) {
    if (!descarga) throw AppException(QStringLiteral("no hay con qué descargar"));
    co_return co_await descarga->descargar(std::move(direccion));
}

QCoro::Task<void> quitarConLasOperaciones(QPointer<OperacionesDeFoto> operaciones) {
    if (!operaciones) throw AppException(QStringLiteral("la foto ya no tiene dueño"));
    co_await operaciones->quitar();
}

QCoro::Task<QImage> vistaAparte(QByteArray bytes) {
    // The bytes are captured by value: the worker thread keeps its own hold on them whatever
    // happens to the field.
    QFuture<QImage> futuro = QtConcurrent::run([bytes] { return vistaDe(bytes); });
    co_return co_await futuro;
}

} // namespace

QCoro::Task<void> SelectorDeFotoState::esperarLaEleccion(QPointer<SelectorDeArchivos> selector,
                                                         QString titulo) {
    auto espera = llamarPara<std::optional<ArchivoElegido>>(QPointer<QObject>(this),
                                                            elegirConElSelector(selector, std::move(titulo)));
    const Respuesta<std::optional<ArchivoElegido>> r = co_await std::move(espera);
    // No member may be touched above this test: the object may have been destroyed during the
    // wait.
    if (!r.vigente()) co_return;
    // Cleared before looking at the result, so a failure or a cancelled dialog also lets elegir()
    // work again.
    m_eligiendo = false;
    if (r.fallo()) {
        const std::optional<ArchivoDemasiadoGrande> grande = falloComo<ArchivoDemasiadoGrande>(r.fallo());
        emit aviso(grande ? grande->message()
                          : QStringLiteral("No se pudo abrir el selector de archivos: ") + r.error());
        co_return;
    }
    const std::optional<ArchivoElegido> &archivo = *r.siVigente();
    if (!archivo || archivo->bytes.isEmpty()) co_return;
    // Set before the signal: a handler that answers at once calls terminarAjuste(), which ignores
    // results while no step is open.
    m_paso = Paso::eleccion;
    m_nombreElegido = archivo->nombre;
    emit pedirAjuste(archivo->bytes, QString());
}

QCoro::Task<void> SelectorDeFotoState::esperarLaSubida(QPointer<OperacionesDeFoto> operaciones,
                                                       QByteArray bytes, QString nombre, Paso paso) {
    auto espera = llamarPara<std::optional<QString>>(
        QPointer<QObject>(this), subirConLasOperaciones(operaciones, std::move(bytes), std::move(nombre)));
    const Respuesta<std::optional<QString>> r = co_await std::move(espera);
    std::optional<QString> avisar;
    // Server and network failures are shown for both steps. Other failures are shown only for a
    // newly chosen picture; for a reframed one they go to the log. This part uses only locals, so
    // it may come before the vigente() test.
    if (esFalloDe<ApiException>(r.fallo()) || esFalloDe<NetworkException>(r.fallo()))
        avisar = r.error();
    else if (r.fallo() && paso == Paso::eleccion)
        avisar = QStringLiteral("No se pudo usar esa imagen: ") + r.error();
    else if (r.fallo())
        qCWarning(lcUi).noquote() << "Falla sin atender al subir la foto reencuadrada:" << r.error();
    if (!r.vigente()) co_return;
    // The answer may itself be empty, and then no stored picture is shown. On failure the previous
    // address stays. It is assigned before ponerOcupado(), whose changed() announces both.
    if (!r.fallo()) m_mostrada = *r.siVigente();
    ponerOcupado(false);
    if (avisar) emit aviso(*avisar);
}

QCoro::Task<void> SelectorDeFotoState::esperarLaDescarga(QPointer<DescargaSinSesion> descarga,
                                                         QString direccion) {
    auto espera =
        llamarPara<QByteArray>(QPointer<QObject>(this), descargarLaGuardada(descarga, std::move(direccion)));
    const Respuesta<QByteArray> r = co_await std::move(espera);
    if (!r.vigente()) co_return;
    ponerOcupado(false);
    if (r.fallo()) {
        emit aviso(QStringLiteral("No se pudo abrir la foto guardada: ") + r.error());
        co_return;
    }
    // From here m_paso, no longer m_ocupado, keeps other operations out until terminarAjuste().
    // The name is cleared because a reframed picture is uploaded under a fixed one.
    m_paso = Paso::reencuadre;
    m_nombreElegido.clear();
    emit pedirAjuste(*r.siVigente(), kAyudaAlReencuadrar);
}

QCoro::Task<void> SelectorDeFotoState::esperarLaQuita(QPointer<OperacionesDeFoto> operaciones) {
    auto espera = llamarPara<void>(QPointer<QObject>(this), quitarConLasOperaciones(operaciones));
    const Respuesta<void> r = co_await std::move(espera);
    std::optional<QString> avisar;
    if (esFalloDe<ApiException>(r.fallo()))
        avisar = r.error();
    else if (r.fallo())
        qCWarning(lcUi).noquote() << "Falla sin atender al quitar la foto:" << r.error();
    if (!r.vigente()) co_return;
    // Without an address, conAjustar() and conQuitar() turn false and the button reads "Elegir"
    // again.
    if (!r.fallo()) m_mostrada.reset();
    ponerOcupado(false);
    if (avisar) emit aviso(*avisar);
}

QCoro::Task<void> SelectorDeFotoState::esperarLaVista(QByteArray bytes, quint64 numero) {
    auto espera = llamarPara<QImage>(QPointer<QObject>(this), vistaAparte(std::move(bytes)));
    const Respuesta<QImage> r = co_await std::move(espera);
    // Only the latest request counts: if preview 1 finishes after preview 2 was asked for, numero
    // is 1 against 2 and its image is dropped.
    if (!r.vigente() || m_vistasPedidas != numero) co_return;
    m_vistaPrevia = r.siVigente() ? *r.siVigente() : QImage();
    emit changed();
}

SelectorDeFotoState::SelectorDeFotoState(QObject *parent) : QObject(parent) {}
SelectorDeFotoState::~SelectorDeFotoState() = default;

void SelectorDeFotoState::setOperaciones(OperacionesDeFoto *operaciones) {
    if (m_operaciones == operaciones) return;
    m_operaciones = operaciones;
    emit changed();
}

void SelectorDeFotoState::setSelector(SelectorDeArchivos *selector) {
    if (m_selector == selector) return;
    m_selector = selector;
    emit changed();
}

void SelectorDeFotoState::setDescarga(DescargaSinSesion *descarga) {
    if (m_descarga == descarga) return;
    m_descarga = descarga;
    emit changed();
}

void SelectorDeFotoState::setUrlActual(const QString &url) {
    if (m_urlActual == url) return;
    m_urlActual = url;
    emit changed();
}

void SelectorDeFotoState::setTitulo(const QString &titulo) {
    if (m_titulo == titulo) return;
    m_titulo = titulo;
    emit changed();
}

QString SelectorDeFotoState::direccionCompleta() const {
    return m_mostrada ? urlDeArchivo(*m_mostrada) : QString();
}

QString SelectorDeFotoState::textoDeElegir() const {
    return m_mostrada ? QStringLiteral("Cambiar") : QStringLiteral("Elegir");
}

bool SelectorDeFotoState::conAjustar() const {
    // Asks for puedeSubir() because a reframed picture is uploaded, never handed to elegir().
    return m_mostrada && m_operaciones && m_operaciones->puedeSubir();
}

bool SelectorDeFotoState::conQuitar() const {
    return m_mostrada && m_operaciones && m_operaciones->puedeQuitar();
}

// Takes the address once: later changes of m_urlActual do not reach m_mostrada, and a second call
// does nothing.
void SelectorDeFotoState::iniciar() {
    if (m_iniciado) return;
    m_iniciado = true;
    m_mostrada = m_urlActual.isEmpty() ? std::nullopt : std::optional<QString>(m_urlActual);
    emit changed();
}

// Signals even when the value is unchanged; callers rely on that to publish members they set just
// before.
void SelectorDeFotoState::ponerOcupado(bool ocupado) {
    m_ocupado = ocupado;
    emit changed();
}

void SelectorDeFotoState::ponerVistaPrevia(const QByteArray &bytes) {
    m_bytesDeLaVistaPrevia = bytes;
    // The old preview goes at once, so it is not shown for the new bytes while they are decoded.
    m_vistaPrevia = QImage();
    emit changed();
    esperarLaVista(bytes, ++m_vistasPedidas);
}

void SelectorDeFotoState::elegir() {
    // One dialog and one crop view at a time, as with every other operation of the field.
    if (m_ocupado || m_eligiendo || m_paso != Paso::ninguno) return;
    // Set before the call: the coroutine starts running immediately and could clear the flag
    // before returning, and setting it afterwards would then block the field for good.
    m_eligiendo = true;
    esperarLaEleccion(m_selector, m_titulo);
}

void SelectorDeFotoState::ajustarLaActual() {
    // conAjustar() also guarantees that m_mostrada has a value, which the dereference below needs.
    if (m_ocupado || m_eligiendo || m_paso != Paso::ninguno || !conAjustar()) return;
    ponerOcupado(true);
    esperarLaDescarga(m_descarga, urlDeArchivo(*m_mostrada));
}

void SelectorDeFotoState::quitar() {
    if (m_ocupado || m_eligiendo || m_paso != Paso::ninguno || !conQuitar()) return;
    ponerOcupado(true);
    esperarLaQuita(m_operaciones);
}

void SelectorDeFotoState::terminarAjuste(const QVariant &resultado) {
    // The step is closed before the result is examined, so cancelling frees the field and a
    // repeated call finds nothing to do.
    const Paso paso = std::exchange(m_paso, Paso::ninguno);
    if (paso == Paso::ninguno) return;
    // Anything but a real QByteArray counts as a cancelled crop; a string is not converted.
    if (!resultado.isValid() || resultado.isNull() || resultado.metaType().id() != QMetaType::QByteArray)
        return;
    const QByteArray bytes = resultado.toByteArray();
    if (bytes.isEmpty()) return;
    // The owner takes the bytes directly: there is no wait, so the field is not marked busy, and
    // m_mostrada stays as it was; only the preview changes.
    if (paso == Paso::eleccion && m_operaciones && m_operaciones->puedeElegir()) {
        m_operaciones->elegir(bytes, m_nombreElegido);
        // This constructor copies the data, so the preview does not share its buffer with the
        // bytes given to the owner.
        ponerVistaPrevia(QByteArray(bytes.constData(), bytes.size()));
        return;
    }
    const QString nombre = paso == Paso::reencuadre
                               ? nombreSegunLosBytes(QStringLiteral("ajustada.jpg"), bytes)
                               : nombreSegunLosBytes(m_nombreElegido, bytes);
    ponerOcupado(true);
    esperarLaSubida(m_operaciones, bytes, nombre, paso);
}

// Makes the extension agree with the actual format, since cropping may have changed it. With JPEG
// bytes "gato.png" becomes "gato.jpg", "gato.jpeg" stays as it is, and ".png", which has no base
// name, becomes "foto.jpg". An unrecognised format leaves the name alone.
QString SelectorDeFotoState::nombreSegunLosBytes(const QString &nombre, const QByteArray &bytes) {
    const QByteArray formato = imagenes::formatoDeLosBytes(bytes);
    if (formato.isEmpty()) return nombre;
    const QString ext = extensionDe(formato);
    const QFileInfo info(nombre);
    const QString actual = extensionDe(info.suffix().toLatin1());
    if (actual == ext) return nombre;
    const QString base = info.completeBaseName().isEmpty() ? QStringLiteral("foto") : info.completeBaseName();
    return base + QLatin1Char('.') + ext;
}

#include "core/ui/selector_de_foto_state.h"

#include "core/app_exceptions.h"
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
    if (tamano.isValid() && qint64(tamano.width()) * tamano.height() > imagenes::kPixelesMaximos) return {};
    if (tamano.isValid() && (tamano.width() > 1024 || tamano.height() > 1024))
        lector.setScaledSize(tamano.scaled(1024, 1024, Qt::KeepAspectRatio));
    QImage imagen;
    if (!lector.read(&imagen)) return {};
    return imagen;
}

} // namespace

class SelectorDeFotoTareas {
public:
    static QCoro::Task<void> elegir(QPointer<SelectorDeFotoState> estado,
                                    QPointer<SelectorDeArchivos> selector, QString titulo) {
        std::optional<ArchivoElegido> archivo;
        std::optional<QString> aviso;
        try {
            if (!selector) throw AppException(QStringLiteral("no hay selector de archivos"));
            archivo = co_await selector->elegirImagen(titulo);
        } catch (const ArchivoDemasiadoGrande &e) {
            aviso = e.message();
        } catch (...) {
            aviso = QStringLiteral("No se pudo abrir el selector de archivos: ") +
                    mensajeDeError(std::current_exception());
        }
        if (!estado) co_return;
        estado->m_eligiendo = false;
        if (aviso) {
            emit estado->aviso(*aviso);
            co_return;
        }
        if (!archivo || archivo->bytes.isEmpty()) co_return;
        estado->m_paso = SelectorDeFotoState::Paso::eleccion;
        estado->m_nombreElegido = archivo->nombre;
        emit estado->pedirAjuste(archivo->bytes, QString());
    }

    static QCoro::Task<void> subir(QPointer<SelectorDeFotoState> estado,
                                   QPointer<OperacionesDeFoto> operaciones, QByteArray bytes, QString nombre,
                                   SelectorDeFotoState::Paso paso) {
        std::optional<QString> nueva;
        std::optional<QString> aviso;
        bool subida = false;
        try {
            if (!operaciones) throw AppException(QStringLiteral("la foto ya no tiene dueño"));
            nueva = co_await operaciones->subir(bytes, nombre);
            subida = true;
        } catch (const ApiException &e) {
            aviso = e.message();
        } catch (const NetworkException &e) {
            aviso = e.message();
        } catch (...) {
            const QString texto = mensajeDeError(std::current_exception());
            if (paso == SelectorDeFotoState::Paso::eleccion)
                aviso = QStringLiteral("No se pudo usar esa imagen: ") + texto;
            else
                qCWarning(lcUi).noquote() << "Falla sin atender al subir la foto reencuadrada:" << texto;
        }
        if (!estado) co_return;
        if (subida) estado->m_mostrada = nueva;
        estado->ponerOcupado(false);
        if (aviso) emit estado->aviso(*aviso);
    }

    static QCoro::Task<void> descargar(QPointer<SelectorDeFotoState> estado,
                                       QPointer<DescargaSinSesion> descarga, QString direccion) {
        QByteArray bytes;
        std::optional<QString> fallo;
        try {
            if (!descarga) throw AppException(QStringLiteral("no hay con qué descargar"));
            bytes = co_await descarga->descargar(direccion);
        } catch (...) {
            fallo = mensajeDeError(std::current_exception());
        }
        if (!estado) co_return;
        estado->ponerOcupado(false);
        if (fallo) {
            emit estado->aviso(QStringLiteral("No se pudo abrir la foto guardada: ") + *fallo);
            co_return;
        }
        estado->m_paso = SelectorDeFotoState::Paso::reencuadre;
        estado->m_nombreElegido.clear();
        emit estado->pedirAjuste(bytes, SelectorDeFotoState::kAyudaAlReencuadrar);
    }

    static QCoro::Task<void> quitar(QPointer<SelectorDeFotoState> estado,
                                    QPointer<OperacionesDeFoto> operaciones) {
        std::optional<QString> aviso;
        bool quitada = false;
        try {
            if (!operaciones) throw AppException(QStringLiteral("la foto ya no tiene dueño"));
            co_await operaciones->quitar();
            quitada = true;
        } catch (const ApiException &e) {
            aviso = e.message();
        } catch (...) {
            qCWarning(lcUi).noquote()
                << "Falla sin atender al quitar la foto:" << mensajeDeError(std::current_exception());
        }
        if (!estado) co_return;
        if (quitada) estado->m_mostrada.reset();
        estado->ponerOcupado(false);
        if (aviso) emit estado->aviso(*aviso);
    }

    static QCoro::Task<void> vista(QPointer<SelectorDeFotoState> estado, QByteArray bytes, quint64 numero) {
        QFuture<QImage> futuro = QtConcurrent::run([bytes] { return vistaDe(bytes); });
        const QImage imagen = co_await futuro;
        if (!estado || estado->m_vistasPedidas != numero) co_return;
        estado->m_vistaPrevia = imagen;
        emit estado->changed();
    }
};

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
    return m_mostrada && m_operaciones && m_operaciones->puedeSubir();
}

bool SelectorDeFotoState::conQuitar() const {
    return m_mostrada && m_operaciones && m_operaciones->puedeQuitar();
}

void SelectorDeFotoState::iniciar() {
    if (m_iniciado) return;
    m_iniciado = true;
    m_mostrada = m_urlActual.isEmpty() ? std::nullopt : std::optional<QString>(m_urlActual);
    emit changed();
}

void SelectorDeFotoState::ponerOcupado(bool ocupado) {
    m_ocupado = ocupado;
    emit changed();
}

void SelectorDeFotoState::ponerVistaPrevia(const QByteArray &bytes) {
    m_bytesDeLaVistaPrevia = bytes;
    m_vistaPrevia = QImage();
    emit changed();
    SelectorDeFotoTareas::vista(this, bytes, ++m_vistasPedidas);
}

void SelectorDeFotoState::elegir() {
    // One dialog and one crop view at a time, as with every other operation of the field.
    if (m_ocupado || m_eligiendo || m_paso != Paso::ninguno) return;
    m_eligiendo = true;
    SelectorDeFotoTareas::elegir(this, m_selector, m_titulo);
}

void SelectorDeFotoState::ajustarLaActual() {
    if (m_ocupado || m_eligiendo || m_paso != Paso::ninguno || !conAjustar()) return;
    ponerOcupado(true);
    SelectorDeFotoTareas::descargar(this, m_descarga, urlDeArchivo(*m_mostrada));
}

void SelectorDeFotoState::quitar() {
    if (m_ocupado || m_eligiendo || m_paso != Paso::ninguno || !conQuitar()) return;
    ponerOcupado(true);
    SelectorDeFotoTareas::quitar(this, m_operaciones);
}

void SelectorDeFotoState::terminarAjuste(const QVariant &resultado) {
    const Paso paso = std::exchange(m_paso, Paso::ninguno);
    if (paso == Paso::ninguno) return;
    if (!resultado.isValid() || resultado.isNull() || resultado.metaType().id() != QMetaType::QByteArray)
        return;
    const QByteArray bytes = resultado.toByteArray();
    if (bytes.isEmpty()) return;
    if (paso == Paso::eleccion && m_operaciones && m_operaciones->puedeElegir()) {
        m_operaciones->elegir(bytes, m_nombreElegido);
        ponerVistaPrevia(QByteArray(bytes.constData(), bytes.size()));
        return;
    }
    const QString nombre = paso == Paso::reencuadre
                               ? nombreSegunLosBytes(QStringLiteral("ajustada.jpg"), bytes)
                               : nombreSegunLosBytes(m_nombreElegido, bytes);
    ponerOcupado(true);
    SelectorDeFotoTareas::subir(this, m_operaciones, bytes, nombre, paso);
}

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

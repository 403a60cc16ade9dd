#include "core/platform/selector_de_archivos.h"

#include "core/ui/ajustar_imagen.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

QString SelectorDeArchivos::filtroDeImagenes() {
    QStringList patrones;
    for (const QByteArray &f : QImageReader::supportedImageFormats()) {
        const QString ext = QString::fromLatin1(f).toLower();
        // Vector drawings are not photos: the crop cuts pixels.
        if (ext == QLatin1String("svg") || ext == QLatin1String("svgz")) continue;
        patrones << QStringLiteral("*.") + ext;
    }
    patrones.removeDuplicates();
    return QStringLiteral("Imágenes (") + patrones.join(QLatin1Char(' ')) + QLatin1Char(')');
}

ArchivoElegido SelectorDeArchivos::leer(const QString &ruta) {
    const QFileInfo info(ruta);
    if (info.size() > imagenes::kBytesMaximos) throw ArchivoDemasiadoGrande(imagenes::kDemasiadoPesada);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw AppException(archivo.errorString());
    // Read at most one byte past the limit, in case the file grew since it was measured.
    QByteArray bytes = archivo.read(imagenes::kBytesMaximos + 1);
    if (bytes.size() > imagenes::kBytesMaximos) throw ArchivoDemasiadoGrande(imagenes::kDemasiadoPesada);
    if (archivo.error() != QFileDevice::NoError) throw AppException(archivo.errorString());
    return {info.fileName(), std::move(bytes)};
}

QCoro::Task<std::optional<ArchivoElegido>> SelectorDeArchivosDelSistema::elegirImagen(QString titulo) {
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString ruta = QFileDialog::getOpenFileName(nullptr, titulo, carpeta, filtroDeImagenes());
    if (ruta.isEmpty()) co_return std::nullopt;
    co_return leer(ruta);
}

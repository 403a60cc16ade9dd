#include "core/file_saver_io.h"

#include "core/app_exceptions.h"
#include "core/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace descargas {

namespace {

// Marks that reorder the text around them: "factura\u202Efdp.exe" shows as "factura" + "exe.pdf"
// reversed, a program dressed as a document.
bool esControlDeDireccion(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Windows opens these as devices whatever their extension ("con.txt", "LPT1.xlsx"), and ignores
// spaces before the extension.
bool esNombreDeDispositivo(const QString &nombre) {
    static const QRegularExpression dispositivo(
        QStringLiteral(
            "^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9\u00B9\u00B2\u00B3]|LPT[0-9\u00B9\u00B2\u00B3])"
            " *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return dispositivo.match(nombre).hasMatch();
}

} // namespace

QString nombreSeguro(const QString &nombre) {
    QString visible = nombre;
    visible.removeIf(
        [](QChar c) { return c.category() == QChar::Other_Control || esControlDeDireccion(c.unicode()); });
    QString n = visible;
    const qsizetype separador = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    n = n.mid(separador + 1);
    n = n.mid(n.lastIndexOf(QLatin1Char(':')) + 1);
    // Windows drops them when it creates the file, so the name shown would not be the name used.
    while (n.endsWith(QLatin1Char('.')) || n.endsWith(QLatin1Char(' ')))
        n.chop(1);
    if (n.isEmpty() || n == u"." || n == u"..")
        throw AppException(QStringLiteral("El nombre de archivo \"%1\" no es válido.").arg(visible));
    if (esNombreDeDispositivo(n))
        throw AppException(
            QStringLiteral("El nombre de archivo \"%1\" está reservado por Windows y no se puede usar.")
                .arg(n));
    return n;
}

QString carpetaDeWindows(const QString &userProfile) {
    if (userProfile.isEmpty()) return QDir::toNativeSeparators(QDir::tempPath());
    return userProfile + QStringLiteral("\\Downloads");
}

QString carpetaDeDescargas() {
#ifdef Q_OS_WIN
    return carpetaDeWindows(qEnvironmentVariable("USERPROFILE"));
#else
    const QString descargas = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return descargas.isEmpty() ? QDir::tempPath() : descargas;
#endif
}

bool seAbreConSuPrograma(const QString &nombre) {
    static const QStringList tipos = {
        QStringLiteral("xlsx"),   QStringLiteral("xls"), QStringLiteral("csv"), QStringLiteral("pdf"),
        QStringLiteral("zip"),    QStringLiteral("gz"),  QStringLiteral("sql"), QStringLiteral("dump"),
        QStringLiteral("backup"), QStringLiteral("tar")};
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto < 0) return false;
    return tipos.contains(nombre.mid(punto + 1), Qt::CaseInsensitive);
}

QString guardar(const QByteArray &bytes, const QString &nombre, const QString &carpeta) {
    const QString limpio = nombreSeguro(nombre);
    const QString carpetaAbsoluta = QFileInfo(QDir::fromNativeSeparators(carpeta)).absoluteFilePath();
    if (!QDir().mkpath(carpetaAbsoluta))
        throw AppException(QStringLiteral("No se pudo crear la carpeta \"%1\".")
                               .arg(QDir::toNativeSeparators(carpetaAbsoluta)));

    const QString ruta = QDir(carpetaAbsoluta).filePath(limpio);
    const QString rutaNativa = QDir::toNativeSeparators(ruta);
    const auto fallo = [&](const QString &razon) {
        qCWarning(lcFiles) << "No se pudo escribir" << rutaNativa << razon;
        return AppException(QStringLiteral("No se pudo escribir \"%1\": %2").arg(rutaNativa, razon));
    };
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) throw fallo(archivo.errorString());
    if (archivo.write(bytes) != bytes.size()) {
        const QString razon = archivo.errorString();
        archivo.cancelWriting();
        throw fallo(razon);
    }
    if (!archivo.commit()) throw fallo(archivo.errorString());
    qCInfo(lcFiles) << "Guardado" << rutaNativa << bytes.size() << "bytes";
    return rutaNativa;
}

QCoro::Task<QString> saveAndOpenFileEn(QByteArray bytes, QString fileName, QString carpeta,
                                       AbridorDeArchivos &abridor) {
    const QString ruta = guardar(bytes, fileName, carpeta);
    const bool abrir = seAbreConSuPrograma(QFileInfo(QDir::fromNativeSeparators(ruta)).fileName());
    const bool arranco = abrir ? abridor.abrir(ruta) : abridor.mostrarEnCarpeta(ruta);
    if (!arranco)
        throw AppException(
            abrir ? QStringLiteral("Se guardó \"%1\", pero no se pudo abrir.").arg(ruta)
                  : QStringLiteral("Se guardó \"%1\", pero no se pudo mostrar su carpeta.").arg(ruta));
    co_return ruta;
}

} // namespace descargas

QCoro::Task<QString> saveAndOpenFile(QByteArray bytes, QString fileName, AbridorDeArchivos &abridor) {
    co_return co_await descargas::saveAndOpenFileEn(std::move(bytes), std::move(fileName),
                                                    descargas::carpetaDeDescargas(), abridor);
}

QCoro::Task<QString> guardarEnDescargas(QByteArray bytes, QString nombre) {
    co_return co_await saveAndOpenFile(std::move(bytes), std::move(nombre));
}

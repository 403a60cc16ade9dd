#include "core/platform/abridor_de_archivos.h"

#include "core/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

#ifdef Q_OS_WIN
// Explorer does not parse its command line the usual way: commas separate its switches, and
// "/select," must be followed by the path in quotes, not be quoted with it. So the command line is
// written here; a Windows path cannot contain a double quote, so quoting it is enough.
bool explorer(const QString &argumentos) {
    QProcess p;
    p.setProgram(QStringLiteral("explorer.exe"));
    p.setNativeArguments(argumentos);
    const bool ok = p.startDetached();
    if (!ok) qCWarning(lcFiles) << "explorer.exe no arrancó:" << p.errorString();
    return ok;
}
#else
bool xdgOpen(const QString &ruta) {
    const bool ok = QProcess::startDetached(QStringLiteral("xdg-open"), {ruta});
    if (!ok) qCWarning(lcFiles) << "xdg-open no arrancó para" << ruta;
    return ok;
}
#endif

} // namespace

AbridorDeArchivos &AbridorDeArchivos::delSistema() {
    static AbridorDelSistema sistema;
    return sistema;
}

bool AbridorDelSistema::abrir(const QString &ruta) {
#ifdef Q_OS_WIN
    return explorer(QLatin1Char('"') + QDir::toNativeSeparators(ruta) + QLatin1Char('"'));
#else
    return xdgOpen(ruta);
#endif
}

bool AbridorDelSistema::mostrarEnCarpeta(const QString &ruta) {
#ifdef Q_OS_WIN
    return explorer(QStringLiteral("/select,\"") + QDir::toNativeSeparators(ruta) + QLatin1Char('"'));
#else
    // xdg-open cannot select a file; it opens the folder that holds it.
    return xdgOpen(QFileInfo(ruta).absolutePath());
#endif
}

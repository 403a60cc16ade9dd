/*
 * Tries two folders for each catalogue in a fixed list and installs what loads as translators of
 * the running application. It needs the QCoreApplication to exist already; without one it returns
 * an empty list.
 */
#include "core/traducciones.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// The Qt modules the program uses whose own texts reach a person.
const char *const kCatalogosDeQt[] = {"qtbase", "qtdeclarative", "qtwebsockets"};
// Where the program carries its own copy of them.
const auto kCopiaPropia = QStringLiteral(":/fogonaro/traducciones");
} // namespace

QStringList cargarTraduccionesDeQt(const QLocale &idioma) {
    QStringList cargados;
    auto *app = QCoreApplication::instance();
    if (!app) return cargados;
    const QString carpetaDeQt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogo : kCatalogosDeQt) {
        const QString nombre = QString::fromLatin1(catalogo);
        auto traductor = std::make_unique<QTranslator>(app);
        // The built-in copy is tried only when Qt's folder fails. For es_CO, QTranslator looks for
        // qtbase_es_CO before qtbase_es.
        const bool cargado = traductor->load(idioma, nombre, QStringLiteral("_"), carpetaDeQt) ||
                             traductor->load(idioma, nombre, QStringLiteral("_"), kCopiaPropia);
        if (!cargado || !QCoreApplication::installTranslator(traductor.get())) {
            qCWarning(lcStartup) << "No se encontró la traducción" << nombre << "para" << idioma.name();
            continue;
        }
        // The application, as parent, owns it from here; on the `continue` path above the
        // unique_ptr deletes it.
        traductor.release();
        cargados << nombre;
    }
    return cargados;
}

// The program's own typefaces against system copies of the same families: with the system's copies
// set aside (as main() does before the application object), each family resolves to the face the
// program carries, and the rest of the system's fonts stay.
#include "core/ui/app_theme.h"
#include "core/ui/fuentes_propias.h"
#include "core/ui/iconos.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

// How many fonts of `familia` the configuration `config` lists (the program's own ones included).
int fuentesDe(FcConfig *config, const QString &familia) {
    FcPattern *patron = FcPatternCreate();
    FcPatternAddString(patron, FC_FAMILY, reinterpret_cast<const FcChar8 *>(familia.toUtf8().constData()));
    FcObjectSet *campos = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet *halladas = FcFontList(config, patron, campos);
    const int n = halladas ? halladas->nfont : 0;
    if (halladas) FcFontSetDestroy(halladas);
    FcObjectSetDestroy(campos);
    FcPatternDestroy(patron);
    return n;
}

// The same count under the system's configuration as it is, untouched.
int fuentesDelSistemaSinCambios(const QString &familia) {
    FcConfig *config = FcInitLoadConfigAndFonts();
    const int n = config ? fuentesDe(config, familia) : 0;
    if (config) FcConfigDestroy(config);
    return n;
}

// Whether the system's configuration was replaced before the application object, set by main().
bool g_apartadas = false;

} // namespace

class TstFuentesPropias : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(g_apartadas, "the system's configuration could not be built with the rule");
        QVERIFY(cargarFuentes());
        QVERIFY(!cargarIconos().isEmpty());
    }

    void losArchivosDelSistemaQuedanFuera_data() {
        QTest::addColumn<QString>("familia");
        for (const QString &familia : FuentesPropias::familias())
            QTest::newRow(qPrintable(familia)) << familia;
    }
    // No system file of the program's families is listed any more: a family name cannot reach one.
    void losArchivosDelSistemaQuedanFuera() {
        QFETCH(QString, familia);
        FcPattern *patron = FcPatternCreate();
        FcPatternAddString(patron, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(familia.toUtf8().constData()));
        FcObjectSet *campos = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet *halladas = FcFontList(nullptr, patron, campos);
        QStringList archivos;
        for (int i = 0; halladas && i < halladas->nfont; ++i) {
            FcChar8 *archivo = nullptr;
            if (FcPatternGetString(halladas->fonts[i], FC_FILE, 0, &archivo) == FcResultMatch)
                archivos << QString::fromUtf8(reinterpret_cast<const char *>(archivo));
        }
        if (halladas) FcFontSetDestroy(halladas);
        FcObjectSetDestroy(campos);
        FcPatternDestroy(patron);
        // The program's faces come from its resources, never from a folder of the system.
        QVERIFY(!archivos.isEmpty());
        for (const QString &archivo : archivos)
            QVERIFY2(!archivo.startsWith(u'/'), qPrintable(archivo));
        if (fuentesDelSistemaSinCambios(familia) == 0)
            qInfo("%s: the system has no copy of its own here", qPrintable(familia));
    }

    // The rule names the program's families only: another family of the system is still there.
    void lasDemasFuentesDelSistemaSiguen() {
        FcConfig *config = FcInitLoadConfigAndFonts();
        QVERIFY(config);
        FcFontSet *todas = FcConfigGetFonts(config, FcSetSystem);
        QString otra;
        for (int i = 0; todas && i < todas->nfont && otra.isEmpty(); ++i) {
            FcChar8 *familia = nullptr;
            if (FcPatternGetString(todas->fonts[i], FC_FAMILY, 0, &familia) != FcResultMatch) continue;
            const QString nombre = QString::fromUtf8(reinterpret_cast<const char *>(familia));
            if (!FuentesPropias::familias().contains(nombre)) otra = nombre;
        }
        FcConfigDestroy(config);
        if (otra.isEmpty()) QSKIP("the system has no font of another family");
        QVERIFY2(fuentesDe(nullptr, otra) > 0, qPrintable(otra));
    }

    // What the screens ask for still gets the program's faces: the icons' family, the brand's.
    void lasFamiliasDanLasCarasPropias() {
        QFont iconos(QStringLiteral("Material Icons"));
        iconos.setPixelSize(24);
        QCOMPARE(QFontInfo(iconos).family(), QStringLiteral("Material Icons"));
        const QRawFont cara = QRawFont::fromFont(iconos);
        QVERIFY(cara.isValid());
        QVERIFY(cara.supportsCharacter(QChar(u'm')));
        QCOMPARE(QFontInfo(QFont(AppTheme::familiaTexto())).family(), QStringLiteral("IBM Plex Sans"));
        QCOMPARE(QFontInfo(QFont(AppTheme::familiaTitulos())).family(), QStringLiteral("Space Grotesk"));
    }
};

int main(int argc, char *argv[]) {
    g_apartadas = FuentesPropias::apartarCopiasDelSistema();
    QGuiApplication app(argc, argv);
    TstFuentesPropias prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_fuentes_propias.moc"

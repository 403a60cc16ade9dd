#include "core/ui/fuentes_propias.h"

#if defined(FOGONARO_CON_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace FuentesPropias {

QStringList familias() {
    return {QStringLiteral("Material Icons"), QStringLiteral("IBM Plex Sans"),
            QStringLiteral("Space Grotesk")};
}

bool apartarCopiasDelSistema() {
#if defined(FOGONARO_CON_FONTCONFIG)
    // The system's configuration as it stands (its folders, its rules), with its fonts not read yet,
    // so the rule below applies while they are.
    FcConfig *config = FcInitLoadConfig();
    if (!config) return false;
    QByteArray regla = "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont>";
    for (const QString &familia : familias())
        regla += "<pattern><patelt name=\"family\"><string>" + familia.toHtmlEscaped().toUtf8() +
                 "</string></patelt></pattern>";
    regla += "</rejectfont></selectfont></fontconfig>";
    // Fonts the program adds itself (application fonts) are not subject to the rule.
    const bool leida =
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(regla.constData()), FcFalse);
    if (!leida || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // A configuration that found no font at all (a broken file) would leave every text without one;
    // the default one stays then.
    FcFontSet *delSistema = FcConfigGetFonts(config, FcSetSystem);
    if (!delSistema || delSistema->nfont == 0 || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
    return true;
#else
    return false;
#endif
}

} // namespace FuentesPropias

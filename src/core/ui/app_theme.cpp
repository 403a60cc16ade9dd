/*
 * Builds the light and dark themes from two palettes and moves the on-screen colours between them.
 * A change of preference or system scheme reaches seguirModo(), which picks the target and starts
 * an animation; its steps blend m_desde towards destino() into m_actual and emit colorsChanged(),
 * which EstadosQml passes on. The text scale travels separately, through fontsChanged().
 * cargarFuentes() registers the typefaces that letra() asks for by name.
 */
#include "core/ui/app_theme.h"

#include "core/logging.h"
#include "core/ui/apariencia.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QVariantAnimation>
#include <cmath>

namespace {

// The palette one theme is built from.
struct Piel {
    bool oscuro;
    // The palettes below fill these fields by position, so swapping two colours here still
    // compiles but exchanges them in both themes.
    QColor background, surface, appBarBackground, text, outline, inputFill;
    Estados estados;
};

constexpr QColor kBlanco{0xFF, 0xFF, 0xFF};
// Serves both the unselected tab and the "apagado" tone, in both themes, so a change here moves
// them together.
constexpr QColor kTabNoSeleccionada{0xE4, 0xE1, 0xDA};

const Piel kPielClara{false,
                      QColor(0xF7, 0xF7, 0xF5),
                      QColor(0xFF, 0xFF, 0xFF),
                      QColor(0x2B, 0x27, 0x24),
                      QColor(0x2B, 0x27, 0x24),
                      QColor(0xE4, 0xE1, 0xDA),
                      QColor(0xF7, 0xF7, 0xF5),
                      {QColor(0x3F, 0x7A, 0x5A), QColor(0xD9, 0x8E, 0x2B), QColor(0x8C, 0x2F, 0x22)}};

const Piel kPielOscura{true,
                       QColor(0x1B, 0x19, 0x17),
                       QColor(0x26, 0x22, 0x1F),
                       QColor(0x32, 0x2D, 0x29),
                       QColor(0xF2, 0xEF, 0xEA),
                       QColor(0x3A, 0x35, 0x32),
                       QColor(0x22, 0x1F, 0x1C),
                       {QColor(0x6F, 0xBF, 0x92), QColor(0xE8, 0xAC, 0x5A), QColor(0xE3, 0x82, 0x70)}};

// One routine for both themes, so light and dark can only differ by their palettes.
Tema construir(const Piel &piel) {
    Tema t;
    t.oscuro = piel.oscuro;
    t.background = piel.background;
    t.surface = piel.surface;
    t.appBarBackground = piel.appBarBackground;
    t.text = piel.text;
    t.outline = piel.outline;
    t.inputFill = piel.inputFill;
    t.estados = piel.estados;
    t.accent = AppTheme::kAccent;
    t.onPrimary = kBlanco;
    t.secondary = piel.estados.ok;
    // The dark theme's status colours are light, so what sits on them is ink.
    t.onSecondary = piel.oscuro ? AppTheme::kInk : kBlanco;
    t.error = piel.estados.alerta;
    t.onError = t.onSecondary;
    t.divider = piel.outline;
    t.icon = piel.text;
    t.chipBackground = piel.background;
    t.appBarForeground = kBlanco;
    t.tabIndicator = AppTheme::kAccent;
    t.tabSelected = kBlanco;
    t.tabUnselected = kTabNoSeleccionada;
    // The bar must stand out from the page: ink on the light theme, the lighter surface colour on
    // the dark one, each with a text colour to match.
    t.snackBarBackground = piel.oscuro ? piel.surface : AppTheme::kInk;
    t.snackBarText = piel.oscuro ? piel.text : kBlanco;
    return t;
}

QColor mezclar(const QColor &a, const QColor &b, double t) {
    // The ends return the exact colour, free of float rounding, so a finished glide equals its
    // target. In between, a channel going from 0.2 to 0.6 is 0.3 at t = 0.25.
    if (t <= 0) return a;
    if (t >= 1) return b;
    const auto canal = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(canal(a.redF(), b.redF()), canal(a.greenF(), b.greenF()),
                            canal(a.blueF(), b.blueF()), canal(a.alphaF(), b.alphaF()));
}

bool sistemaPideOscuro() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // An unknown scheme also counts as light, since only Dark gives true.
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // Qt reports the system colour scheme from 6.5 on; before that the light theme is the safe choice.
    return false;
#endif
}

// These names must match the families inside the font files: letra() requests them and
// cargarFuentes() uses them as substitution targets.
const QString kTitulos = QStringLiteral("Space Grotesk");
const QString kTexto = QStringLiteral("IBM Plex Sans");

} // namespace

Estados Estados::lerp(const Estados &other, double t) const {
    return {mezclar(ok, other.ok, t), mezclar(aviso, other.aviso, t), mezclar(alerta, other.alerta, t)};
}

Estados Estados::lerp(const QVariant &other, double t) const {
    // Without this check a value of an unrelated type would convert to a default Estados, whose
    // colours are invalid.
    if (other.metaType() != QMetaType::fromType<Estados>()) return *this;
    return lerp(other.value<Estados>(), t);
}

// Each field of Tema needs its line here. m_actual is the result of this method even at t = 1, so
// a forgotten colour would stay invalid after the glide, not just during it.
Tema Tema::lerp(const Tema &o, double t) const {
    Tema r;
    // A bool cannot be blended, so it flips as soon as the glide leaves 0.
    r.oscuro = t > 0 ? o.oscuro : oscuro;
    r.background = mezclar(background, o.background, t);
    r.surface = mezclar(surface, o.surface, t);
    r.appBarBackground = mezclar(appBarBackground, o.appBarBackground, t);
    r.text = mezclar(text, o.text, t);
    r.outline = mezclar(outline, o.outline, t);
    r.inputFill = mezclar(inputFill, o.inputFill, t);
    r.estados = estados.lerp(o.estados, t);
    r.accent = mezclar(accent, o.accent, t);
    r.onPrimary = mezclar(onPrimary, o.onPrimary, t);
    r.secondary = mezclar(secondary, o.secondary, t);
    r.onSecondary = mezclar(onSecondary, o.onSecondary, t);
    r.error = mezclar(error, o.error, t);
    r.onError = mezclar(onError, o.onError, t);
    r.divider = mezclar(divider, o.divider, t);
    r.icon = mezclar(icon, o.icon, t);
    r.chipBackground = mezclar(chipBackground, o.chipBackground, t);
    r.appBarForeground = mezclar(appBarForeground, o.appBarForeground, t);
    r.tabIndicator = mezclar(tabIndicator, o.tabIndicator, t);
    r.tabSelected = mezclar(tabSelected, o.tabSelected, t);
    r.tabUnselected = mezclar(tabUnselected, o.tabUnselected, t);
    r.snackBarBackground = mezclar(snackBarBackground, o.snackBarBackground, t);
    r.snackBarText = mezclar(snackBarText, o.snackBarText, t);
    return r;
}

// Names match exactly, case included. The status tones, the accent, "tenue" and the default come
// from this value, so on a blended theme they glide too; "tinta" and "apagado" are constants.
QColor Tema::colorDeTono(const QString &tono) const {
    if (tono == QLatin1String("ok")) return estados.ok;
    if (tono == QLatin1String("aviso")) return estados.aviso;
    if (tono == QLatin1String("alerta")) return estados.alerta;
    if (tono == QLatin1String("acento")) return accent;
    if (tono == QLatin1String("tinta")) return AppTheme::kInk;
    if (tono == QLatin1String("apagado")) return kTabNoSeleccionada;
    if (tono == QLatin1String("tenue")) {
        QColor c = text;
        c.setAlphaF(0.4f);
        return c;
    }
    return text;
}

AppTheme::AppTheme(AparienciaProvider &apariencia, SistemaOscuro sistemaOscuro, QObject *parent)
    : QObject(parent), m_apariencia(apariencia), m_sistemaOscuro(std::move(sistemaOscuro)),
      m_transicion(new QVariantAnimation(this)) {
    // Noted before the default is filled in, because afterwards m_sistemaOscuro is set in both
    // cases. With a function supplied by the caller the system signal is not connected, and the
    // caller reports changes through revisarSistema().
    const bool delSistema = !m_sistemaOscuro;
    if (delSistema) m_sistemaOscuro = sistemaPideOscuro;
    m_transicion->setStartValue(0.0);
    m_transicion->setEndValue(1.0);
    connect(m_transicion, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
        m_actual = m_desde.lerp(destino(), t.toDouble());
        emit colorsChanged();
    });
    connect(&m_apariencia, &AparienciaProvider::changed, this, &AppTheme::seguirModo);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (delSistema)
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
                &AppTheme::revisarSistema);
#endif
    // The starting state is set directly instead of through seguirModo(), which for a dark start
    // would glide from a Tema with no colours yet. Preferences loaded after this point arrive as a
    // change and do glide.
    m_escala = m_apariencia.escala();
    m_destinoOscuro = m_apariencia.themeMode() == AparienciaProvider::kOscuro ||
                      (m_apariencia.themeMode() == AparienciaProvider::kSistema && m_sistemaOscuro());
    m_actual = destino();
}

AppTheme::~AppTheme() = default;

const Tema &AppTheme::light() {
    static const Tema tema = construir(kPielClara);
    return tema;
}

const Tema &AppTheme::dark() {
    static const Tema tema = construir(kPielOscura);
    return tema;
}

// Depends on the flag alone, which after construction changes only in seguirModo(), so every step
// of a glide has the same target.
const Tema &AppTheme::destino() const {
    return m_destinoOscuro ? dark() : light();
}

// With a fixed mode the result is the same as before, so nothing is emitted.
void AppTheme::revisarSistema() {
    seguirModo();
}

// changed() does not say which preference moved, so colours and scale are each compared with the
// current state and signalled on their own. Going from "sistema" to "oscuro" on a dark system
// therefore emits nothing.
void AppTheme::seguirModo() {
    const QString &modo = m_apariencia.themeMode();
    const bool oscuro =
        modo == AparienciaProvider::kOscuro || (modo == AparienciaProvider::kSistema && m_sistemaOscuro());
    if (oscuro != m_destinoOscuro) {
        m_destinoOscuro = oscuro;
        // Stopped first: a glide still running would go on overwriting m_actual, even after an
        // immediate switch.
        m_transicion->stop();
        if (m_duracionMs > 0) {
            // From whatever is on screen, so a change in the middle of a glide does not jump.
            m_desde = m_actual;
            m_transicion->setDuration(m_duracionMs);
            m_transicion->start();
        } else {
            m_actual = destino();
        }
        // Sent at the start of a glide as well, because oscuro() reads destino() and has already
        // changed.
        emit colorsChanged();
    }
    // qFuzzyCompare is relative and unreliable near zero; the scale has a minimum of 1.0, well
    // away from it.
    if (!qFuzzyCompare(m_escala, m_apariencia.escala())) {
        m_escala = m_apariencia.escala();
        emit fontsChanged();
    }
}

QString AppTheme::familiaTitulos() {
    return kTitulos;
}
QString AppTheme::familiaTexto() {
    return kTexto;
}
double AppTheme::escala() const {
    return m_escala;
}

int AppTheme::fuente(double px) const {
    // 14 px at scale 1.3 is 18.2, so 18. The floor of 1 is there because QFont does not accept a
    // pixel size of zero or less.
    return std::max(1, int(std::lround(px * m_escala)));
}

QFont AppTheme::letra(double px, int peso, bool titular) const {
    QFont font(titular ? kTitulos : kTexto);
    font.setPixelSize(fuente(px));
    // Keeps the cast between QFont's Thin and Black: 1000 becomes 900, and 650 passes as it is.
    font.setWeight(QFont::Weight(std::clamp(peso, 100, 900)));
    // Said explicitly so it wins over the style's capitals on buttons: texts show as written.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

EstadosQml::EstadosQml(AppTheme &tema, QObject *parent) : QObject(parent), m_tema(&tema) {
    connect(&tema, &AppTheme::colorsChanged, this, &EstadosQml::changed);
}

Estados EstadosQml::actuales() const {
    // m_tema is a QPointer and turns null if the theme is destroyed first; bindings evaluated
    // after that get the light palette.
    return m_tema ? m_tema->estados() : AppTheme::light().estados;
}

EstadosQml *EstadosQml::create(QQmlEngine *qmlEngine, QJSEngine *) {
    // AppTheme must already be registered as a singleton under this module name and version when
    // QML first uses Estados, since the constructor takes it by reference.
    const int tipo = qmlTypeId("Fogonaro", 1, 0, "AppTheme");
    auto *tema = qmlEngine->singletonInstance<AppTheme *>(tipo);
    Q_ASSERT(tema);
    // Created without a parent: the QML engine owns the singleton it receives from create().
    return new EstadosQml(*tema);
}

namespace {

// Material's attached object lives as a child of the object it is attached to.
QObject *materialDe(const QObject *objeto) {
    for (QObject *hijo : objeto->children())
        if (hijo->inherits("QQuickMaterialStyle")) return hijo;
    return nullptr;
}

// One step up for de(). An item goes to its visual parent, a root item to its window, and other
// objects to their QObject parent; null ends the walk.
QObject *contenedor(QObject *objeto) {
    if (auto *item = qobject_cast<QQuickItem *>(objeto))
        return item->parentItem() ? static_cast<QObject *>(item->parentItem()) : item->window();
    return objeto->parent();
}

} // namespace

Estados EstadosQml::de(QObject *lugar) const {
    if (!lugar) return AppTheme::light().estados;
    // Starts at the place itself and goes outwards, so the nearest Material setting wins: an item
    // inside a dark dialog gets the dark colours even when the window is light. The result is a
    // finished palette; only the fallback to actuales() can be a blend.
    for (QObject *o = lugar; o; o = contenedor(o)) {
        if (QObject *material = materialDe(o)) {
            // Material resolves "System" to Light or Dark itself; 1 is Dark.
            return material->property("theme").toInt() == 1 ? AppTheme::dark().estados
                                                            : AppTheme::light().estados;
        }
    }
    return actuales();
}

// Needs the QGuiApplication to exist, as the font database does.
bool cargarFuentes() {
    static const char *const archivos[] = {
        "SpaceGrotesk_500Medium.ttf", "SpaceGrotesk_600SemiBold.ttf", "SpaceGrotesk_700Bold.ttf",
        "IBMPlexSans_400Regular.ttf", "IBMPlexSans_500Medium.ttf",    "IBMPlexSans_600SemiBold.ttf",
        "IBMPlexSans_700Bold.ttf",
    };
    bool todas = true;
    for (const char *archivo : archivos) {
        const QString ruta = QStringLiteral(":/fogonaro/fuentes/") + QLatin1String(archivo);
        // A negative id means the file did not load. The loop goes on, so one bad file costs only
        // its own weight, and the caller learns of it from the false result.
        if (QFontDatabase::addApplicationFont(ruta) < 0) {
            qCWarning(lcUi) << "No se pudo cargar la fuente" << ruta;
            todas = false;
        }
    }
    // The files call the families "Space Grotesk" and "IBM Plex Sans"; the short names reach them too.
    QFont::insertSubstitution(QStringLiteral("SpaceGrotesk"), kTitulos);
    QFont::insertSubstitution(QStringLiteral("IBMPlexSans"), kTexto);
    return todas;
}

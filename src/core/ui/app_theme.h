#pragma once
// AppTheme: the one theme object every QML file reads (`import Fogonaro`, then `AppTheme.name`).
// Never write a colour, a font family or a font size as a literal in QML: read them from here.
//
// Colours of the theme in force. They follow AparienciaProvider and glide over 200 ms on a change:
//   background (pages, chips), surface (cards, dialogs), appBarBackground, text (all text, icons),
//   outline (borders, dividers), inputFill (text fields), accent (#FB4C13 in both themes).
// Derived roles: onPrimary, secondary (= estados.ok), onSecondary, error (= estados.alerta), onError,
//   divider, icon, chipBackground, appBarForeground, tabIndicator, tabSelected, tabUnselected,
//   snackBarBackground, snackBarText; ink: the fixed dark ink #2B2724, the same in both themes;
//   onAccent: the light text #F7F7F5 on the accent colour (offer labels), the same in both themes.
// Status colours: estados.ok / .aviso / .alerta, or the `Estados` singleton: Estados.ok / .aviso / .alerta
//   (the theme in force), Estados.de(item) (the theme set at that item by Material.theme, if any).
// Tones: a screen state names a row's colour by a tone and the screen writes
//   `AppTheme.actual.colorDeTono(tono)` (actual: the theme on screen now, so the binding follows a change
//   of mode): "ok", "aviso", "alerta" (the status colours), "acento", "tinta" (ink), "tenue" (text at 40%),
//   "apagado" (#E4E1DA in both themes), anything else the text colour.
// Mode: oscuro (true when the dark theme is in force; the shell writes
//   `Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light`);
//   light, dark: the two themes as values with the same colour names (AppTheme.dark.surface), built once.
// Type: familiaTitulos ("SpaceGrotesk": headings, titles, app bars, dialog titles), familiaTexto
//   ("IBMPlexSans": everything else); escala: the text scale of AparienciaProvider.
//   fuente(px): px * escala, rounded. EVERY font.pixelSize written in QML goes through it.
//   letra(px, peso, titular): a whole font (family, weight, scaled size); titular picks familiaTitulos.
//   Every font here is in mixed case, so buttons show their texts as written, not in capitals.
//   Ready fonts, already scaled: displayLarge displayMedium displaySmall headlineLarge headlineMedium
//   headlineSmall titleLarge titleMedium titleSmall bodyLarge bodyMedium bodySmall labelLarge labelMedium
//   labelSmall, appBarTitle (20, 600), dialogTitle (18, 600). The shell sets `font: AppTheme.bodyMedium`.
// Shapes (logical pixels): radioBoton 8, radioTarjeta 10, radioChip 6, radioCampo 8, botonAlto 44,
//   botonAnchoMinimo 64, tarjetaMargen 6 (above and below a card), grosorDivisor 1, bordeEnfocado 2.
// Layout: esPantallaAngosta(Window.width): true below 720 (anchoAngosto); pass the width so that the
//   binding follows the window as it is resized.
// Start-up: main() calls cargarFuentes() (below) before the first window.
// Shared pieces (src/core/ui, all `import Fogonaro`): SnackBar.mostrar(texto, segundos) from any screen;
//   the navigator is reached from any item through Navegacion (abrir(desde, pagina, props, alCerrar),
//   cerrar(desde, resultado)); a page opened over another starts from PaginaBase (back arrow, title,
//   `acciones`, cerrar()); BotonAcento (the busy main action), BotonDeTexto, BotonContorneado,
//   BotonDeIcono (its help text is tooltip and accessible name), CampoDeTexto (named by its placeholder);
//   Calendario (day helpers), DialogoDeConfirmacion, HojaInferior (mostrar(alCerrar), cerrarCon(valor)),
//   SelectorDeFecha/Rango/Hora, BotonSegmentado, ChipSeleccionable, ChipDeEntrada, AccentCard, NavTile,
//   ColumnasOLista + GrupoDeFilas, DesplazamientoHorizontal, LogoFogonaro, IsotipoFogonaro; each named.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AparienciaProvider;
class QQmlEngine;
class QJSEngine;
class QVariantAnimation;

// The three status colours of a theme: ok (a good or running state), aviso (a warning, something still
// to come), alerta (a failure, something overdue, a destructive action).
class Estados {
    Q_GADGET
    QML_VALUE_TYPE(estados)
    Q_PROPERTY(QColor ok MEMBER ok CONSTANT)
    Q_PROPERTY(QColor aviso MEMBER aviso CONSTANT)
    Q_PROPERTY(QColor alerta MEMBER alerta CONSTANT)

public:
    QColor ok;
    QColor aviso;
    QColor alerta;

    // Each colour interpolated linearly (channel by channel, alpha included) from this one's at 0 to other's
    // at 1.
    [[nodiscard]] Estados lerp(const Estados &other, double t) const;
    // From QML: another `estados` value interpolates; anything else gives this one unchanged.
    Q_INVOKABLE Estados lerp(const QVariant &other, double t) const;

    friend bool operator==(const Estados &, const Estados &) = default;
};

// One complete theme: the palette it was built from and every colour role derived from it.
class Tema {
    Q_GADGET
    QML_VALUE_TYPE(tema)
    Q_PROPERTY(bool oscuro MEMBER oscuro CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor appBarBackground MEMBER appBarBackground CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor inputFill MEMBER inputFill CONSTANT)
    Q_PROPERTY(Estados estados MEMBER estados CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor chipBackground MEMBER chipBackground CONSTANT)
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground CONSTANT)
    Q_PROPERTY(QColor tabIndicator MEMBER tabIndicator CONSTANT)
    Q_PROPERTY(QColor tabSelected MEMBER tabSelected CONSTANT)
    Q_PROPERTY(QColor tabUnselected MEMBER tabUnselected CONSTANT)
    Q_PROPERTY(QColor snackBarBackground MEMBER snackBarBackground CONSTANT)
    Q_PROPERTY(QColor snackBarText MEMBER snackBarText CONSTANT)

public:
    bool oscuro = false;
    QColor background, surface, appBarBackground, text, outline, inputFill;
    Estados estados;
    QColor accent, onPrimary, secondary, onSecondary, error, onError, divider, icon, chipBackground,
        appBarForeground, tabIndicator, tabSelected, tabUnselected, snackBarBackground, snackBarText;

    // Every colour interpolated; the brightness is other's from t > 0 on.
    [[nodiscard]] Tema lerp(const Tema &other, double t) const;
    // The colour of a tone (see the tones above).
    Q_INVOKABLE QColor colorDeTono(const QString &tono) const;

    friend bool operator==(const Tema &, const Tema &) = default;
};

class AppTheme final : public QObject {
    Q_OBJECT

    Q_PROPERTY(Tema light READ light CONSTANT)
    Q_PROPERTY(Tema dark READ dark CONSTANT)
    Q_PROPERTY(bool oscuro READ oscuro NOTIFY colorsChanged)
    Q_PROPERTY(Tema actual READ actual NOTIFY colorsChanged)

    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor text READ text NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY colorsChanged)
    Q_PROPERTY(Estados estados READ estados NOTIFY colorsChanged)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY colorsChanged)
    Q_PROPERTY(QColor icon READ icon NOTIFY colorsChanged)
    Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY colorsChanged)
    Q_PROPERTY(QColor tabIndicator READ tabIndicator NOTIFY colorsChanged)
    Q_PROPERTY(QColor tabSelected READ tabSelected NOTIFY colorsChanged)
    Q_PROPERTY(QColor tabUnselected READ tabUnselected NOTIFY colorsChanged)
    Q_PROPERTY(QColor snackBarBackground READ snackBarBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor snackBarText READ snackBarText NOTIFY colorsChanged)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)

    Q_PROPERTY(QString familiaTitulos READ familiaTitulos CONSTANT)
    Q_PROPERTY(QString familiaTexto READ familiaTexto CONSTANT)
    Q_PROPERTY(double escala READ escala NOTIFY fontsChanged)
    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY fontsChanged)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY fontsChanged)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY fontsChanged)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY fontsChanged)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY fontsChanged)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY fontsChanged)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY fontsChanged)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY fontsChanged)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY fontsChanged)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY fontsChanged)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY fontsChanged)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY fontsChanged)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY fontsChanged)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY fontsChanged)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY fontsChanged)
    Q_PROPERTY(QFont appBarTitle READ appBarTitle NOTIFY fontsChanged)
    Q_PROPERTY(QFont dialogTitle READ dialogTitle NOTIFY fontsChanged)

    Q_PROPERTY(int radioBoton READ radioBoton CONSTANT)
    Q_PROPERTY(int radioTarjeta READ radioTarjeta CONSTANT)
    Q_PROPERTY(int radioChip READ radioChip CONSTANT)
    Q_PROPERTY(int radioCampo READ radioCampo CONSTANT)
    Q_PROPERTY(int botonAlto READ botonAlto CONSTANT)
    Q_PROPERTY(int botonAnchoMinimo READ botonAnchoMinimo CONSTANT)
    Q_PROPERTY(int tarjetaMargen READ tarjetaMargen CONSTANT)
    Q_PROPERTY(int grosorDivisor READ grosorDivisor CONSTANT)
    Q_PROPERTY(int bordeEnfocado READ bordeEnfocado CONSTANT)
    Q_PROPERTY(int anchoAngosto READ anchoAngosto CONSTANT)

public:
    // Whether the operating system asks for dark colours; consulted in the "sistema" mode.
    using SistemaOscuro = std::function<bool()>;

    // `sistemaOscuro` defaults to the operating system's colour scheme where Qt reports it (light otherwise).
    explicit AppTheme(AparienciaProvider &apariencia, SistemaOscuro sistemaOscuro = {},
                      QObject *parent = nullptr);
    ~AppTheme() override;

    // The two themes, built from their palettes by one routine on first use.
    [[nodiscard]] static const Tema &light();
    [[nodiscard]] static const Tema &dark();

    // The theme the current mode asks for (the end of a running transition).
    [[nodiscard]] const Tema &destino() const;
    // The colours on screen now: destino(), or a blend while a change of mode is gliding.
    [[nodiscard]] const Tema &actual() const { return m_actual; }
    // Length of the glide between themes; 0 switches at once.
    void setDuracionTransicion(int ms) { m_duracionMs = ms; }
    // The operating system changed its colour scheme: follow it when the mode is "sistema".
    void revisarSistema();

    [[nodiscard]] bool oscuro() const { return destino().oscuro; }
    [[nodiscard]] QColor background() const { return m_actual.background; }
    [[nodiscard]] QColor surface() const { return m_actual.surface; }
    [[nodiscard]] QColor appBarBackground() const { return m_actual.appBarBackground; }
    [[nodiscard]] QColor text() const { return m_actual.text; }
    [[nodiscard]] QColor outline() const { return m_actual.outline; }
    [[nodiscard]] QColor inputFill() const { return m_actual.inputFill; }
    [[nodiscard]] Estados estados() const { return m_actual.estados; }
    [[nodiscard]] QColor accent() const { return kAccent; }
    [[nodiscard]] QColor onPrimary() const { return m_actual.onPrimary; }
    [[nodiscard]] QColor secondary() const { return m_actual.secondary; }
    [[nodiscard]] QColor onSecondary() const { return m_actual.onSecondary; }
    [[nodiscard]] QColor error() const { return m_actual.error; }
    [[nodiscard]] QColor onError() const { return m_actual.onError; }
    [[nodiscard]] QColor divider() const { return m_actual.divider; }
    [[nodiscard]] QColor icon() const { return m_actual.icon; }
    [[nodiscard]] QColor chipBackground() const { return m_actual.chipBackground; }
    [[nodiscard]] QColor appBarForeground() const { return m_actual.appBarForeground; }
    [[nodiscard]] QColor tabIndicator() const { return m_actual.tabIndicator; }
    [[nodiscard]] QColor tabSelected() const { return m_actual.tabSelected; }
    [[nodiscard]] QColor tabUnselected() const { return m_actual.tabUnselected; }
    [[nodiscard]] QColor snackBarBackground() const { return m_actual.snackBarBackground; }
    [[nodiscard]] QColor snackBarText() const { return m_actual.snackBarText; }
    [[nodiscard]] QColor ink() const { return kInk; }
    [[nodiscard]] QColor onAccent() const { return kOnAccent; }

    // The families as the font database knows them (the files name them "Space Grotesk", "IBM Plex Sans").
    [[nodiscard]] static QString familiaTitulos();
    [[nodiscard]] static QString familiaTexto();
    [[nodiscard]] double escala() const;

    Q_INVOKABLE int fuente(double px) const;
    Q_INVOKABLE QFont letra(double px, int peso = 400, bool titular = false) const;
    Q_INVOKABLE static bool esPantallaAngosta(double anchoDeVentana) {
        return anchoDeVentana < kAnchoAngosto;
    }

    [[nodiscard]] QFont displayLarge() const { return letra(57, 700, true); }
    [[nodiscard]] QFont displayMedium() const { return letra(45, 700, true); }
    [[nodiscard]] QFont displaySmall() const { return letra(36, 600, true); }
    [[nodiscard]] QFont headlineLarge() const { return letra(32, 700, true); }
    [[nodiscard]] QFont headlineMedium() const { return letra(28, 600, true); }
    [[nodiscard]] QFont headlineSmall() const { return letra(24, 600, true); }
    [[nodiscard]] QFont titleLarge() const { return letra(22, 600, true); }
    [[nodiscard]] QFont titleMedium() const { return letra(16, 600, true); }
    [[nodiscard]] QFont titleSmall() const { return letra(14, 500, true); }
    [[nodiscard]] QFont bodyLarge() const { return letra(16, 400); }
    [[nodiscard]] QFont bodyMedium() const { return letra(14, 400); }
    [[nodiscard]] QFont bodySmall() const { return letra(12, 400); }
    [[nodiscard]] QFont labelLarge() const { return letra(14, 600); }
    [[nodiscard]] QFont labelMedium() const { return letra(12, 500); }
    [[nodiscard]] QFont labelSmall() const { return letra(11, 500); }
    [[nodiscard]] QFont appBarTitle() const { return letra(20, 600, true); }
    [[nodiscard]] QFont dialogTitle() const { return letra(18, 600, true); }

    [[nodiscard]] int radioBoton() const { return kRadioBoton; }
    [[nodiscard]] int radioTarjeta() const { return kRadioTarjeta; }
    [[nodiscard]] int radioChip() const { return kRadioChip; }
    [[nodiscard]] int radioCampo() const { return kRadioCampo; }
    [[nodiscard]] int botonAlto() const { return kBotonAlto; }
    [[nodiscard]] int botonAnchoMinimo() const { return kBotonAnchoMinimo; }
    [[nodiscard]] int tarjetaMargen() const { return kTarjetaMargen; }
    [[nodiscard]] int grosorDivisor() const { return kGrosorDivisor; }
    [[nodiscard]] int bordeEnfocado() const { return kBordeEnfocado; }
    [[nodiscard]] int anchoAngosto() const { return kAnchoAngosto; }

    static constexpr QColor kAccent{0xFB, 0x4C, 0x13};
    static constexpr QColor kInk{0x2B, 0x27, 0x24};
    static constexpr QColor kOnAccent{0xF7, 0xF7, 0xF5};
    static constexpr int kRadioBoton = 8;
    static constexpr int kRadioTarjeta = 10;
    static constexpr int kRadioChip = 6;
    static constexpr int kRadioCampo = 8;
    static constexpr int kBotonAlto = 44;
    static constexpr int kBotonAnchoMinimo = 64;
    static constexpr int kTarjetaMargen = 6;
    static constexpr int kGrosorDivisor = 1;
    static constexpr int kBordeEnfocado = 2;
    static constexpr int kAnchoAngosto = 720;

signals:
    void colorsChanged();
    void fontsChanged();

private:
    void seguirModo();

    AparienciaProvider &m_apariencia;
    SistemaOscuro m_sistemaOscuro;
    bool m_destinoOscuro = false;
    Tema m_actual;
    Tema m_desde;
    QVariantAnimation *m_transicion = nullptr;
    int m_duracionMs = 200;
    double m_escala = 1.0;
};

// `Estados` as QML sees it: the status colours of the theme in force.
class EstadosQml final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Estados)
    QML_SINGLETON
    Q_PROPERTY(QColor ok READ ok NOTIFY changed)
    Q_PROPERTY(QColor aviso READ aviso NOTIFY changed)
    Q_PROPERTY(QColor alerta READ alerta NOTIFY changed)

public:
    explicit EstadosQml(AppTheme &tema, QObject *parent = nullptr);
    static EstadosQml *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] QColor ok() const { return actuales().ok; }
    [[nodiscard]] QColor aviso() const { return actuales().aviso; }
    [[nodiscard]] QColor alerta() const { return actuales().alerta; }

    // The status colours of the theme in force at `lugar` (an item or window): the Material theme set
    // at or above it when one is, else the application's; with no place at all, the light palette's.
    Q_INVOKABLE Estados de(QObject *lugar) const;

signals:
    void changed();

private:
    [[nodiscard]] Estados actuales() const;
    QPointer<AppTheme> m_tema;
};

// Registers the brand typefaces compiled into the program; true when every file loaded.
bool cargarFuentes();

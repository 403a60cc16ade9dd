/*
 * Feeds the appearance page from the current configuration of the public menu and sends each
 * choice back as a separate save. The getters read through the holder on each call, with fixed
 * values to fall back on while there is none, and one changed signal covers them all. The setters
 * go through cambiar, which lets a save start only when the holder is loaded and idle, and then
 * through enviar, which reports a failure as a notice. The cover and logo take another path,
 * through operation objects built in the constructor. The swatches and typefaces offered are fixed
 * lists.
 */
#include "features/menu_publico/apariencia_del_menu_state.h"

#include "core/app_exceptions.h"
#include "core/lista_para_qml.h"
#include "features/menu_publico/operacion_del_menu.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace {
// The first of the families this computer has, the generic "serif" and "sans-serif" resolved to the
// system's own; the label of each typeface choice is drawn in it.
QString familiaEnUso(const QStringList &familias) {
    // Order is preference. A generic name returns at once, so a list that ends in one, as those in
    // letras do, never reaches the empty result. With Georgia, Times New Roman, serif, a computer
    // that has neither named family gets whatever QFontInfo resolves for serif.
    for (const QString &familia : familias) {
        if (familia == QLatin1String("serif") || familia == QLatin1String("sans-serif")) {
            QFont generica;
            generica.setStyleHint(familia == QLatin1String("serif") ? QFont::Serif : QFont::SansSerif);
            generica.setFamily(familia);
            return QFontInfo(generica).family();
        }
        if (QFontDatabase::hasFamily(familia)) return familia;
    }
    return QString();
}

// The position here is the index indiceDeTema returns, so the order must match the segments of the
// control.
const QStringList kTemas{QStringLiteral("auto"), QStringLiteral("claro"), QStringLiteral("oscuro")};
// Drawn for the default colour, which the server stores as none.
const QString kColorPorDefecto = QStringLiteral("#FB4C13");
} // namespace

namespace {
// The co_return is never reached, but it makes this a coroutine. The exception is therefore kept
// in the Task and surfaces where it is awaited, not at the call.
QCoro::Task<std::optional<QString>> sinDueno() {
    throw AppException(QStringLiteral("El menú digital no está listo."));
    co_return std::nullopt;
}
} // namespace

AparienciaDelMenuState::AparienciaDelMenuState(QObject *parent) : QObject(parent) {
    // ocupado and puedeCambiar depend on this send, so its changes must be forwarded for bindings
    // on them to update.
    connect(&m_envio, &Envio::changed, this, &AparienciaDelMenuState::changed);
    // The operations reach the holder set at the time of the tap. They belong to this object, which
    // they cannot outlive.
    m_portada = new OperacionesDeFotoConFunciones(
        [this](QByteArray bytes, QString nombre) -> QCoro::Task<std::optional<QString>> {
            // The lambda has no co_await of its own: it only passes on another coroutine's Task,
            // so its captured pointer is not needed once it returns.
            if (!m_menu) return sinDueno();
            return m_menu->subirPortada(std::move(bytes), std::move(nombre));
        },
        {},
        [this]() -> QCoro::Task<void> {
            if (!m_menu) throw AppException(QStringLiteral("El menú digital no está listo."));
            return m_menu->quitarPortada();
        },
        this);
    // The third argument, which holds the removal for the cover, stays empty here.
    m_logo = new OperacionesDeFotoConFunciones(
        [this](QByteArray bytes, QString nombre) -> QCoro::Task<std::optional<QString>> {
            if (!m_menu) return sinDueno();
            return m_menu->subirLogo(std::move(bytes), std::move(nombre));
        },
        {}, {}, this);
}

AparienciaDelMenuState::~AparienciaDelMenuState() = default;

// Drops the old holder's connection before taking the new one, so only the current holder can
// trigger changed. Null is accepted and puts the getters on their fallback values. Setting the
// same holder again does nothing.
void AparienciaDelMenuState::setMenu(MenuPublicoProvider *menu) {
    if (menu == m_menu) return;
    disconnect(m_alCambiar);
    m_menu = menu;
    if (m_menu)
        m_alCambiar = connect(m_menu, &MenuPublicoProvider::changed, this, &AparienciaDelMenuState::changed);
    emit changed();
}

QString AparienciaDelMenuState::tema() const {
    return m_menu ? m_menu->config().apariencia.tema : QStringLiteral("auto");
}

int AparienciaDelMenuState::indiceDeTema() const {
    // indexOf gives -1 for an unknown value and the maximum turns it into 0: "oscuro" gives 2, an
    // unlisted theme gives 0.
    return std::max<qsizetype>(0, kTemas.indexOf(tema()));
}

QString AparienciaDelMenuState::textoDelTema() const {
    return tema() == QLatin1String("auto")
               ? QStringLiteral(
                     "Automático sigue al celular de cada comensal: blanco de día, negro si tiene el "
                     "modo oscuro puesto.")
               : QStringLiteral(
                     "Tu menú se va a ver siempre así, sin importar cómo tenga el celular quien lo abra.");
}

QString AparienciaDelMenuState::color() const {
    return m_menu ? m_menu->config().apariencia.color.value_or(QString()) : QString();
}

int AparienciaDelMenuState::muestraElegida() const {
    // The default colour is "", the first entry, so no stored colour selects 0, and "#2F7D55"
    // selects 3. The comparison is exact, letter case included.
    return int(valoresDeColor().indexOf(color()));
}

QString AparienciaDelMenuState::tipografia() const {
    return m_menu ? m_menu->config().apariencia.tipografia : QStringLiteral("moderna");
}

bool AparienciaDelMenuState::mostrarFotos() const {
    return m_menu ? m_menu->config().apariencia.mostrarFotos : true;
}

QString AparienciaDelMenuState::portada() const {
    return m_menu ? m_menu->config().negocio.portada.value_or(QString()) : QString();
}

QString AparienciaDelMenuState::logo() const {
    return m_menu ? m_menu->config().negocio.logo.value_or(QString()) : QString();
}

// Both muestraElegida and muestras take their positions from this list, so reordering it moves the
// swatches and the selected index together.
QStringList AparienciaDelMenuState::valoresDeColor() {
    return {QString(),
            QStringLiteral("#C0392B"),
            QStringLiteral("#B7791F"),
            QStringLiteral("#2F7D55"),
            QStringLiteral("#1F6F8B"),
            QStringLiteral("#6B4E9B"),
            QStringLiteral("#B5527E"),
            QStringLiteral("#3E3A36")};
}

QList<MuestraDeColor> AparienciaDelMenuState::muestras() {
    QList<MuestraDeColor> out;
    // The empty value stays as what is saved, while the drawn colour is replaced: the first swatch
    // saves "" and shows #FB4C13.
    for (const QString &valor : valoresDeColor())
        out << MuestraDeColor(valor, valor.isEmpty() ? kColorPorDefecto : valor,
                              valor.isEmpty() ? QStringLiteral("Color por defecto")
                                              : QStringLiteral("Color ") + valor);
    return out;
}

QList<LetraDelMenu> AparienciaDelMenuState::letras() {
    const auto letra = [](const char *valor, const QString &etiqueta, const QString &descripcion,
                          const char *familia, QStringList respaldos) {
        const QString laFamilia = QString::fromLatin1(familia);
        // Resolved in its own statement because the next one moves respaldos away, and the order
        // in which arguments are evaluated is not fixed.
        const QString enUso = familiaEnUso(QStringList{laFamilia} + respaldos);
        return LetraDelMenu(QString::fromLatin1(valor), etiqueta, descripcion, laFamilia,
                            std::move(respaldos), enUso);
    };
    return {letra("moderna", QStringLiteral("Moderna"),
                  QStringLiteral("Palo seco. La más neutra y la que mejor se lee en pantalla."), "Segoe UI",
                  {QStringLiteral("Roboto"), QStringLiteral("sans-serif")}),
            letra("clasica", QStringLiteral("Clásica"),
                  QStringLiteral("Con serifas, como una carta impresa. Para lugares de mantel."), "Georgia",
                  {QStringLiteral("Times New Roman"), QStringLiteral("serif")}),
            letra("redonda", QStringLiteral("Redonda"),
                  QStringLiteral("Amable y de trazo suave. Para lugares informales."), "Trebuchet MS",
                  {QStringLiteral("Verdana"), QStringLiteral("sans-serif")})};
}

QVariantList AparienciaDelMenuState::muestrasParaQml() {
    return listaParaQml(muestras());
}

QVariantList AparienciaDelMenuState::letrasParaQml() {
    return listaParaQml(letras());
}

void AparienciaDelMenuState::cambiar(CambiosDelMenu cambios, const QString &que) {
    // This check also guarantees the non-null holder that enviar dereferences. A change that
    // arrives during a save is dropped, not queued.
    if (!puedeCambiar()) return;
    // The returned Task is not kept: a QCoro coroutine starts at once and runs on without it. The
    // parameters of enviar are taken by value so that they live in its frame across the wait.
    enviar(std::move(cambios), que);
}

QCoro::Task<void> AparienciaDelMenuState::enviar(CambiosDelMenu cambios, QString que) {
    // The end of the write notifies, also after a refusal: the control the person moved goes back to
    // the stored value.
    auto envio = m_envio.correr(m_menu->guardar(std::move(cambios)));
    const Respuesta<void> r = co_await std::move(envio);
    // The action text completes the message, so each setter passes a phrase beginning with a verb,
    // such as "cambiar el color".
    if (r.vigente() && r.fallo()) emit aviso(rechazoDelMenu(r.fallo(), que));
}

void AparienciaDelMenuState::ponerTema(const QString &tema) {
    // Only the named field is set, here and in the setters below; the others keep the defaults of
    // CambiosDelMenu.
    cambiar({.tema = tema}, QStringLiteral("cambiar el fondo"));
}

void AparienciaDelMenuState::ponerColor(const QString &color) {
    cambiar({.color = color}, QStringLiteral("cambiar el color"));
}

void AparienciaDelMenuState::ponerTipografia(const QString &tipografia) {
    cambiar({.tipografia = tipografia}, QStringLiteral("cambiar la tipografía"));
}

void AparienciaDelMenuState::ponerMostrarFotos(bool mostrar) {
    cambiar({.mostrarFotos = mostrar}, QStringLiteral("cambiar las fotos de los platos"));
}

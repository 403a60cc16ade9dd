/*
 * Turns the menu and the promotions into the sections and priced rows of the menu page, and runs
 * the page's actions. When either provider reports a change, reconstruir groups the products
 * again, reuses the section objects whose key is unchanged and tells QML only what moved. Loads
 * and deletions go through m_carga to MenuProvider; their effect is not applied here but comes
 * back through that same change signal. Both providers must be set before any section appears, and
 * either may go away, so the tasks hold the menu in a QPointer and check it.
 */
#include "features/menu/menu_screen_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/menu/grupo_de_la_carta.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotions_provider.h"

#include <QCoro/QCoroTask>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace {
// Shared by detalles and both subtitles, so that the plain and formatted lines stay alike.
const QString kEntrePartes = QStringLiteral(" · ");

// The offer's accent, the same in both themes.
const QString kColorDelPrecio = QStringLiteral("#FB4C13");
} // namespace

FilaDelMenu::FilaDelMenu(Product product, PromotionalPrice precio, QString etiquetaDeOferta)
    : m_product(std::move(product)), m_precio(precio), m_etiqueta(std::move(etiquetaDeOferta)) {}

// The text after the price: "Cocina · Término, Salsa" for a dish with two modifier groups, "Combo:
// Hamburguesa + 2x Gaseosa" for a combo without any. Any station other than "BAR" reads as
// "Cocina".
QString FilaDelMenu::detalles() const {
    QStringList piezas;
    if (m_product.isCombo())
        piezas << (m_product.comboItems().isEmpty() ? QStringLiteral("Combo sin platos")
                                                    : QStringLiteral("Combo: ") + m_product.comboResumen());
    else
        piezas << (m_product.station() == QLatin1String("BAR") ? QStringLiteral("Bar")
                                                               : QStringLiteral("Cocina"));
    QStringList grupos;
    for (const ProductModifierGroup &g : m_product.modifierGroups())
        grupos << g.name();
    // A product without groups, or with a single unnamed one, adds no piece and so no trailing
    // separator.
    if (const QString nombres = grupos.join(QStringLiteral(", ")); !nombres.isEmpty()) piezas << nombres;
    piezas.removeAll(QString());
    return piezas.join(kEntrePartes);
}

// Plain text form: with a promotion the original price comes first, then the final one.
// subtituloConFormato has to keep the same pieces in the same order.
QString FilaDelMenu::subtitulo() const {
    QString texto = m_precio.hasPromo() ? Money::format(m_precio.originalPrice()) + QLatin1Char(' ') +
                                              Money::format(m_precio.finalPrice())
                                        : Money::format(m_product.price());
    if (const QString d = detalles(); !d.isEmpty()) texto += kEntrePartes + d;
    return texto;
}

// The same line as markup, with the original price struck through and the final one bold in the
// accent colour. Only the tags written here may be live, so each inserted text is escaped.
QString FilaDelMenu::subtituloConFormato() const {
    QString texto =
        m_precio.hasPromo()
            ? QStringLiteral("<s>") + Money::format(m_precio.originalPrice()).toHtmlEscaped() +
                  QStringLiteral("</s> <font color=\"") + kColorDelPrecio + QStringLiteral("\"><b>") +
                  Money::format(m_precio.finalPrice()).toHtmlEscaped() + QStringLiteral("</b></font>")
            : Money::format(m_product.price()).toHtmlEscaped();
    // detalles carries names from the server: an "&" or "<" in a group's name would otherwise be
    // taken as markup.
    if (const QString d = detalles(); !d.isEmpty()) texto += (kEntrePartes + d).toHtmlEscaped();
    return texto;
}

QString FilaDelMenu::accionDeContenido() const {
    return m_product.isCombo() ? QStringLiteral("Qué incluye") : QStringLiteral("Receta");
}

// A missing URL and an empty one both count as having no photo.
QString FilaDelMenu::accionDeFoto() const {
    return m_product.imageUrl().value_or(QString()).isEmpty() ? QStringLiteral("Poner foto")
                                                              : QStringLiteral("Cambiar foto");
}

// Says in words what the row shows by style: a struck-through price means nothing when read aloud,
// so it becomes "antes" and "ahora". An example is "Hamburguesa, oferta 2x1, antes …, ahora …,
// Cocina". Label and promotional price are checked separately, so either can appear alone.
QString FilaDelMenu::nombreAccesible() const {
    QString texto = m_product.name();
    if (!m_etiqueta.isEmpty()) texto += QStringLiteral(", oferta ") + m_etiqueta;
    if (m_precio.hasPromo())
        texto += QStringLiteral(", antes ") + Money::format(m_precio.originalPrice()) +
                 QStringLiteral(", ahora ") + Money::format(m_precio.finalPrice());
    else
        texto += QStringLiteral(", ") + Money::format(m_product.price());
    if (const QString d = detalles(); !d.isEmpty()) texto += QStringLiteral(", ") + d;
    return texto;
}

// Recognised by its title, so the grouping has to use exactly "Promociones" for the special text
// to appear.
QString SeccionDelMenu::textoVacio() const {
    return m_titulo == QLatin1String("Promociones") ? QStringLiteral("Ninguna promoción corriendo")
                                                    : QStringLiteral("Sin platos");
}

namespace {

// A missing menu is thrown inside the task, so it reaches m_carga the same way as a failed load
// and needs no separate path.
QCoro::Task<void> cargarElMenuDeLaPantalla(QPointer<MenuProvider> menu) {
    if (!menu) throw sinMenu();
    co_await menu->loadAll();
}

// The pointer and the id are held by value in the task, so neither depends on the screen state
// once it has started.
QCoro::Task<void> eliminarDelMenu(QPointer<MenuProvider> menu, QString id, bool esCategoria) {
    if (!menu) throw sinMenu();
    if (esCategoria) {
        auto tarea = menu->deleteCategory(std::move(id));
        co_await std::move(tarea);
    } else {
        auto tarea = menu->deleteProduct(std::move(id));
        co_await std::move(tarea);
    }
}

} // namespace

MenuScreenState::MenuScreenState(QObject *parent) : QObject(parent), m_carga(QStringLiteral("el menú")) {
    // Only the menu is reloaded here; promotions are asked for in cargar or recargarPromociones.
    m_carga.alCargar([this] { recargarMenu(); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &MenuScreenState::changed);
    connect(&m_carga, &EstadoDeCarga::fallo, this, &MenuScreenState::alFallarLaCarga);
}

// Each setter rebuilds. The first does so without promotions and gives no sections; the list fills
// at the second.
MenuScreenState::MenuScreenState(MenuProvider &menu, PromotionsProvider &promociones, QObject *parent)
    : MenuScreenState(parent) {
    setMenu(&menu);
    setPromociones(&promociones);
}

MenuScreenState::~MenuScreenState() {
    // The sections may still be held by QML while the page goes: they leave with the event loop.
    for (auto &s : m_secciones)
        if (s) s.release()->deleteLater();
}

// Setting the same menu again does nothing. A null one is accepted and empties the page through
// conectar. Only this object's connections to the old menu are cut.
void MenuScreenState::setMenu(MenuProvider *menu) {
    if (m_menu == menu) return;
    if (m_menu) disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    conectar();
}

void MenuScreenState::setPromociones(PromotionsProvider *promociones) {
    if (m_promociones == promociones) return;
    if (m_promociones) disconnect(m_promociones, nullptr, this, nullptr);
    m_promociones = promociones;
    conectar();
}

// Runs after either setter and connects both sources each time. Without Qt::UniqueConnection,
// setting the promotions would connect the menu a second time and each of its changes would
// rebuild twice.
void MenuScreenState::conectar() {
    if (m_menu)
        connect(m_menu, &MenuProvider::changed, this, &MenuScreenState::reconstruir, Qt::UniqueConnection);
    if (m_promociones)
        connect(m_promociones, &PromotionsProvider::changed, this, &MenuScreenState::reconstruir,
                Qt::UniqueConnection);
    emit fuentesChanged();
    reconstruir();
}

void MenuScreenState::alFallarLaCarga(const QString &mensaje) {
    // A list already shown stays; the failure is not kept silent.
    if (!m_secciones.empty()) emit aviso(mensaje);
}

// Price and label are asked for with the same category and product ids, so both describe the same
// dish; without an offer the label is empty and the row shows none.
FilaDelMenu MenuScreenState::filaDe(const Product &p) const {
    if (!m_promociones) return FilaDelMenu(p, PromotionalPrice(p.price(), p.price()), QString());
    const std::optional<Promotion> oferta = m_promociones->ofertaDe(p.categoryId(), p.id());
    return FilaDelMenu(p, m_promociones->priceFor(p.categoryId(), p.id(), p.price()),
                       oferta ? oferta->etiquetaDeOferta() : QString());
}

// Rebuilds everything from the providers but keeps the objects QML already holds wherever it can.
// The order matters: note the old state, build the new one, compare, notify, and only then release
// what is left over.
void MenuScreenState::reconstruir() {
    std::vector<std::unique_ptr<SeccionDelMenu>> anteriores = std::move(m_secciones);
    m_secciones.clear();
    // Row counts are noted now because reused sections get their new rows below; read later, they
    // would be compared with themselves.
    std::vector<std::pair<const SeccionDelMenu *, qsizetype>> antes;
    for (const auto &s : anteriores)
        antes.emplace_back(s.get(), s->filas().size());
    // With either source missing there are no groups, so no dish is shown at a price that may lack
    // its promotion.
    const QList<GrupoDeLaCarta> grupos =
        m_menu && m_promociones
            ? agruparConPromociones(m_menu->categories(), m_menu->products(), *m_promociones, false)
            : QList<GrupoDeLaCarta>{};

    QHash<QString, size_t> porClave;
    for (size_t i = 0; i < anteriores.size(); ++i)
        porClave.insert(anteriores[i]->clave(), i);
    m_secciones.reserve(size_t(grupos.size()));
    for (const GrupoDeLaCarta &g : grupos) {
        // Categories by id and name (a renamed one is a new section); the built-in ones by title.
        const QString clave = g.categoryId()
                                  ? QStringLiteral("c:") + *g.categoryId() + QLatin1Char('\n') + g.title()
                                  : QStringLiteral("t:") + g.title();
        std::unique_ptr<SeccionDelMenu> seccion;
        // Taking a section leaves a null in anteriores, hence the second check: if two groups had
        // the same key, the first would reuse the object and the second would get a new one.
        if (const auto it = porClave.constFind(clave); it != porClave.cend() && anteriores[*it])
            seccion = std::move(anteriores[*it]);
        if (!seccion) seccion = std::make_unique<SeccionDelMenu>(clave, g.title(), g.categoryId());
        QList<FilaDelMenu> filas;
        filas.reserve(g.products().size());
        for (const Product &p : g.products())
            filas << filaDe(p);
        // Equal rows are not replaced, so a change in one section leaves the row models of the
        // others undisturbed.
        if (filas != seccion->filas().valores()) seccion->filas().reemplazar(std::move(filas));
        m_secciones.push_back(std::move(seccion));
    }

    // Same objects, in the same order, with the same row counts. A new price alone keeps this true
    // and travels through the row model; a section going from 3 to 4 dishes, or a renamed
    // category, makes it false. The old sections are still alive here, so a new one cannot share
    // an address with any of them.
    const bool mismas =
        std::equal(m_secciones.cbegin(), m_secciones.cend(), antes.cbegin(), antes.cend(),
                   [](const auto &nueva, const auto &vieja) {
                       return nueva.get() == vieja.first && nueva->filas().size() == vieja.second;
                   });
    if (!mismas) emit seccionesChanged();
    emit changed();
    // What remains are the sections nobody reused. They go after the signals and through the event
    // loop, so QML can let go of them first.
    for (auto &s : anteriores)
        if (s) s.release()->deleteLater();
}

// Gives only a count and an access by index, so QML can read the list but not change it. The
// functions read m_secciones directly, and the sections still belong to this object.
QQmlListProperty<SeccionDelMenu> MenuScreenState::seccionesParaQml() {
    using Secciones = std::vector<std::unique_ptr<SeccionDelMenu>>;
    return QQmlListProperty<SeccionDelMenu>(
        this, &m_secciones,
        [](QQmlListProperty<SeccionDelMenu> *p) {
            return qsizetype(static_cast<Secciones *>(p->data)->size());
        },
        [](QQmlListProperty<SeccionDelMenu> *p, qsizetype i) {
            return static_cast<Secciones *>(p->data)->at(size_t(i)).get();
        });
}

void MenuScreenState::cargar() {
    recargarMenu();
    recargarPromociones();
}

// The result is dropped because a failure comes back through the fallo signal, which
// alFallarLaCarga handles.
void MenuScreenState::recargarMenu() {
    (void)m_carga.correr(cargarElMenuDeLaPantalla(m_menu));
}

void MenuScreenState::recargarPromociones() {
    // Nobody waits for it: a failure leaves the list prices and is only logged.
    if (m_promociones)
        soltar(m_promociones->load(), lcUi,
               QStringLiteral("las promociones no cargaron; el menú va a precio de lista:"));
}

// Nobody awaits the task: eliminar reports its own failure through aviso.
void MenuScreenState::eliminarProducto(const QString &id) {
    eliminar(id, false);
}

void MenuScreenState::eliminarCategoria(const QString &id) {
    eliminar(id, true);
}

// Does nothing on success: the deleted entry leaves the page when MenuProvider emits changed and
// reconstruir runs. A failure that arrives after the session is over is not shown.
QCoro::Task<void> MenuScreenState::eliminar(QString id, bool esCategoria) {
    auto envio = m_carga.enLaMismaSesion<void>(eliminarDelMenu(m_menu, std::move(id), esCategoria));
    const Respuesta<void> r = co_await std::move(envio);
    if (r.fallo() && r.vigente()) emit aviso(r.error());
}

// One object per product, kept for the life of this state, so asking again for the same dish
// returns the same one. It is a child of this object, which deletes it.
OperacionesDeFoto *MenuScreenState::operacionesDeFoto(const QString &productId) {
    if (OperacionesDeFoto *hecha = m_operaciones.value(productId)) return hecha;
    // The functions capture this pointer and the id rather than the screen state, and throw
    // sinMenu() if the menu is gone when they are called.
    QPointer<MenuProvider> menu = m_menu;
    auto *operaciones = new OperacionesDeFotoConFunciones(
        [menu, productId](QByteArray bytes, QString nombre) -> QCoro::Task<std::optional<QString>> {
            if (!menu) throw sinMenu();
            co_return co_await menu->subirFotoDePlato(productId, bytes, nombre);
        },
        nullptr,
        [menu, productId]() -> QCoro::Task<void> {
            if (!menu) throw sinMenu();
            co_await menu->quitarFotoDePlato(productId);
        },
        this);
    m_operaciones.insert(productId, operaciones);
    return operaciones;
}

QString MenuScreenState::textoEliminarPlato(const QString &nombre) {
    return QStringLiteral("¿Eliminar \"") + nombre +
           QStringLiteral("\"? Los pedidos ya hechos con este plato no se ven afectados.");
}

// What it announces agrees with MenuProvider::deleteCategory, which takes out the category and
// leaves its products in the list.
QString MenuScreenState::textoEliminarCategoria(const QString &titulo) {
    return QStringLiteral("¿Eliminar \"") + titulo +
           QStringLiteral("\"? Los productos de esta categoría quedarán sin categoría.");
}

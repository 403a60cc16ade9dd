/*
 * Builds the dish catalogue of the order screens from two sources, the menu and the promotions, as
 * sections of rows plus a flat list of search matches. A change in either source runs
 * reconstruir(), which remakes the rows, reuses the section objects that stay, and ends by running
 * the search again. Typing runs just buscar(), over names already in lower case. vista() then
 * picks what to show from the loading state, the failure, the search and the sections.
 */
#include "features/orders/carta_para_pedir_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/menu/grupo_de_la_carta.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotions_provider.h"

#include <QHash>
#include <algorithm>
#include <utility>

QString FilaDePlato::textoPrecioDeLista() const {
    return Money::format(m_precio.originalPrice());
}

// Without a promotion the price comes from the product and not from m_precio.
QString FilaDePlato::textoPrecio() const {
    return Money::format(m_precio.hasPromo() ? m_precio.finalPrice() : m_product.price());
}

// The offer and the lowered price are independent parts. A dish with both reads "name, oferta 2x1,
// antes (list price), ahora (final price)"; one with neither reads "name, price".
QString FilaDePlato::nombreAccesible() const {
    QString texto = m_product.name();
    if (!m_etiqueta.isEmpty()) texto += QStringLiteral(", oferta ") + m_etiqueta;
    if (m_precio.hasPromo())
        texto +=
            QStringLiteral(", antes ") + textoPrecioDeLista() + QStringLiteral(", ahora ") + textoPrecio();
    else
        texto += QStringLiteral(", ") + textoPrecio();
    return texto;
}

namespace {

// Both requests travel together; the promotions' outcome stays with their provider (a failure leaves
// the dishes at their list prices and is only logged), the menu's is the load's.
QCoro::Task<void> cargarCarta(QPointer<MenuProvider> menu, QPointer<PromotionsProvider> promociones) {
    // QCoro tasks start running when they are created, so the menu's request is already under way
    // when the promotions' one starts. Awaiting it here would make the second wait for the first.
    // The optional is for a missing menu, in which case the task simply ends.
    std::optional<QCoro::Task<void>> deMenu;
    if (menu) deMenu.emplace(menu->loadAll());
    if (promociones) soltar(promociones->load());
    if (deMenu) co_await std::move(*deMenu);
}

} // namespace

CartaParaPedirState::CartaParaPedirState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el menú")) {
    m_carga.alCargar([this] { cargar(); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &CartaParaPedirState::changed);
}

// Each setter rebuilds. The first rebuild has no promotions yet and so yields no sections; the
// second one produces them.
CartaParaPedirState::CartaParaPedirState(MenuProvider &menu, PromotionsProvider &promociones, QObject *parent)
    : CartaParaPedirState(parent) {
    setMenu(&menu);
    setPromociones(&promociones);
}

CartaParaPedirState::~CartaParaPedirState() = default;

// Every connection from the old menu to this object is cut before the switch, so a replaced
// provider no longer triggers rebuilds.
void CartaParaPedirState::setMenu(MenuProvider *menu) {
    if (m_menu == menu) return;
    if (m_menu) disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    conectar();
}

void CartaParaPedirState::setPromociones(PromotionsProvider *promociones) {
    if (m_promociones == promociones) return;
    if (m_promociones) disconnect(m_promociones, nullptr, this, nullptr);
    m_promociones = promociones;
    conectar();
}

// Runs after either source is set, so the other may be connected already. Without the unique
// connection, one notice from it would rebuild the catalogue twice.
void CartaParaPedirState::conectar() {
    if (m_menu)
        connect(m_menu, &MenuProvider::changed, this, &CartaParaPedirState::reconstruir,
                Qt::UniqueConnection);
    if (m_promociones)
        connect(m_promociones, &PromotionsProvider::changed, this, &CartaParaPedirState::reconstruir,
                Qt::UniqueConnection);
    emit fuentesChanged();
    reconstruir();
}

// The sections do not depend on the text, so just the matches are made again. changed() is still
// needed because vista may go from the sections to the matches or back.
void CartaParaPedirState::setBusqueda(const QString &busqueda) {
    if (m_busqueda == busqueda) return;
    m_busqueda = busqueda;
    emit busquedaChanged();
    buscar();
    emit changed();
}

bool CartaParaPedirState::hayPlatos() const {
    return m_menu && !m_menu->products().isEmpty();
}

// The order of the tests sets the priority: loading hides everything else, even dishes already
// held; a failure counts just when there is no dish; then a search with visible text goes before
// the sections.
CartaParaPedirState::Vista CartaParaPedirState::vista() const {
    if (m_menu && m_menu->loading()) return Vista::Cargando;
    if (m_carga.fallida() && !hayPlatos()) return Vista::Fallo;
    if (buscando()) return m_coincidencias.isEmpty() ? Vista::SinCoincidencias : Vista::Coincidencias;
    return m_grupos.empty() ? Vista::SinPlatos : Vista::Grupos;
}

QString CartaParaPedirState::textoCentral() const {
    switch (vista()) {
    case Vista::Fallo:
        return m_carga.error();
    case Vista::SinCoincidencias:
        return QStringLiteral("Ningún plato coincide");
    case Vista::SinPlatos:
        return QStringLiteral("Sin platos en el menú");
    default:
        return {};
    }
}

// The label and the price are asked for separately, so a dish can carry an offer label while its
// unit price stays the same. Without a promotions provider, the list price stands as both the
// original and the final one.
FilaDePlato CartaParaPedirState::filaDe(const Product &p) const {
    if (!m_promociones) return FilaDePlato(p, PromotionalPrice(p.price(), p.price()), QString());
    const std::optional<Promotion> oferta = m_promociones->ofertaDe(p.categoryId(), p.id());
    return FilaDePlato(p, m_promociones->priceFor(p.categoryId(), p.id(), p.price()),
                       oferta ? oferta->etiquetaDeOferta() : QString());
}

void CartaParaPedirState::reconstruir() {
    std::vector<std::unique_ptr<GrupoParaPedir>> anteriores = std::move(m_grupos);
    // A moved-from vector has no guaranteed content, so it is cleared before it is filled again.
    // Until the end of this method the old sections belong to `anteriores`.
    m_grupos.clear();
    // The list QML holds, each section with its number of rows (the narrow list's headers show it).
    std::vector<std::pair<const GrupoParaPedir *, qsizetype>> antes;
    // The row counts are taken now because sections that stay are changed in place below; read
    // later, old and new counts would be the same number.
    for (const auto &g : anteriores)
        antes.emplace_back(g.get(), g->filas().size());
    // Both sources are needed to group; with one missing the list is empty and the existing
    // sections go away.
    const QList<GrupoDeLaCarta> secciones =
        m_menu && m_promociones
            ? agruparConPromociones(m_menu->categories(), m_menu->products(), *m_promociones, true)
            : QList<GrupoDeLaCarta>{};

    // A section that stays keeps its object (and so its rows and the view's scroll position).
    QHash<QString, size_t> porClave;
    for (size_t i = 0; i < anteriores.size(); ++i)
        porClave.insert(anteriores[i]->clave(), i);
    m_grupos.reserve(size_t(secciones.size()));
    for (const GrupoDeLaCarta &s : secciones) {
        // Categories by id and name (a renamed one is a new section); the two built-in sections by
        // their title alone.
        const QString clave = s.categoryId()
                                  ? QStringLiteral("c:") + *s.categoryId() + QLatin1Char('\n') + s.title()
                                  : QStringLiteral("t:") + s.title();
        std::unique_ptr<GrupoParaPedir> grupo;
        // Moving the section out leaves a null pointer behind. If the same key came twice, the
        // second would find that null and get a new object on the next line, and the final loop
        // deletes just the entries still holding one.
        if (const auto it = porClave.constFind(clave); it != porClave.cend())
            grupo = std::move(anteriores[*it]);
        if (!grupo) grupo = std::make_unique<GrupoParaPedir>(clave, s.title());
        QList<FilaDePlato> filas;
        filas.reserve(s.products().size());
        for (const Product &p : s.products())
            filas << filaDe(p);
        // Most notifications change nothing a row shows; comparing is far cheaper than the model's
        // keyed merge.
        if (filas != grupo->filas().valores()) grupo->filas().reemplazar(std::move(filas));
        m_grupos.push_back(std::move(grupo));
    }

    // The names are lowered again only when the menu's list is a new one.
    const QList<Product> productos = m_menu ? m_menu->products() : QList<Product>{};
    // m_productosBuscados keeps a reference to the shared data, so being shared with the menu's
    // list means that the products are the same ones. The size test keeps names and products
    // matched by index, which buscar() relies on.
    if (!m_productosBuscados.isSharedWith(productos) || m_nombresEnMinusculas.size() != productos.size()) {
        m_nombresEnMinusculas.clear();
        m_nombresEnMinusculas.reserve(productos.size());
        for (const Product &p : productos)
            m_nombresEnMinusculas << p.name().toLower();
        m_productosBuscados = productos;
    }
    // Must follow the refresh of the names it reads. It also runs when just the promotions
    // changed, because the matches show prices as well.
    buscar();
    // Compares the sections by identity, order and number of rows. A new price in a section that
    // stays is announced by its own row model, so `grupos` is not notified; a section going from 5
    // rows to 4 is.
    const bool mismos =
        std::equal(m_grupos.cbegin(), m_grupos.cend(), antes.cbegin(), antes.cend(),
                   [](const auto &nuevo, const auto &viejo) {
                       return nuevo.get() == viejo.first && nuevo->filas().size() == viejo.second;
                   });
    if (!mismos) emit gruposChanged();
    emit changed();
    // The sections that went are deleted once QML has let go of them.
    for (auto &g : anteriores)
        if (g) g.release()->deleteLater();
}

// A blank search or a missing menu leaves no matches, and the model is touched just when it has
// something to remove.
void CartaParaPedirState::buscar() {
    if (!buscando() || !m_menu) {
        if (!m_coincidencias.isEmpty()) m_coincidencias.reemplazar({});
        return;
    }
    // The text as typed, blanks included: a leading blank finds only names that hold one.
    const QString buscado = m_busqueda.toLower();
    const QList<Product> &productos = m_productosBuscados;
    QList<FilaDePlato> filas;
    // Matches the text anywhere in the name, ignoring case but not accents: "ens" finds
    // "Ensalada", while "cafe" does not find "Café". Walking by index keeps the catalogue's order.
    for (qsizetype i = 0; i < productos.size() && i < m_nombresEnMinusculas.size(); ++i)
        if (m_nombresEnMinusculas.at(i).contains(buscado)) filas << filaDe(productos.at(i));
    // Equal rows leave the model alone, so a keystroke that does not change the result does not
    // disturb the view.
    if (filas != m_coincidencias.valores()) m_coincidencias.reemplazar(std::move(filas));
}

// The list carries plain pointers and m_grupos keeps the ownership, which is why a section that
// goes is deleted later and not at once.
QVariantList CartaParaPedirState::gruposParaQml() const {
    QVariantList out;
    out.reserve(qsizetype(m_grupos.size()));
    for (const auto &g : m_grupos)
        out << QVariant::fromValue(static_cast<QObject *>(g.get()));
    return out;
}

void CartaParaPedirState::cargar() {
    // The task is dropped on purpose: the coroutine goes on by itself and its outcome is read from
    // m_carga.
    auto carga = m_carga.correr(cargarCarta(m_menu, m_promociones));
    Q_UNUSED(carga);
}

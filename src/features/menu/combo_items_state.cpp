/*
 * Holds the editing state of one combo: its components, the price text and the outcome of saving.
 * setProduct() loads a product, the editing methods work on copies of the component list and hand
 * them to ponerItems(), and totals, savings and suggestions are recomputed from the catalogue at
 * each read. guardar() checks the input and starts enviar(), which runs the requests of
 * guardarElCombo() and reports back through m_error, changed() and guardado().
 */
#include "features/menu/combo_items_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/menu/menu_provider.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <cmath>

namespace {
// Takes its arguments by value so that they live in the coroutine across its suspensions.
// Components go first and the price second: an exception from the first call skips the price,
// while one from the second comes after the components were already sent.
QCoro::Task<void> guardarElCombo(QPointer<MenuProvider> menu, Product combo, QList<ComboItem> items,
                                 std::optional<double> precio) {
    if (!menu) throw sinMenu();
    (void)co_await menu->setComboItems(combo.id(), items);
    if (!precio) co_return;
    // The provider may have been destroyed while the first call was awaited, so the QPointer is
    // tested again.
    if (!menu) throw sinMenu();
    CambiosDeProducto cambios;
    cambios.categoryId = combo.categoryId();
    (void)co_await menu->updateProduct(combo.id(), *precio, cambios);
}
} // namespace

QCoro::Task<void> ComboItemsState::enviar(Product combo, QList<ComboItem> items,
                                          std::optional<double> precio) {
    auto envio = m_guardado.correr(guardarElCombo(m_menu, std::move(combo), std::move(items), precio));
    const Respuesta<void> r = co_await std::move(envio);
    const QString error = r.fallo() ? sinPrefijoDeExcepcion(r.error()) : QString();
    if (r.fallo()) qCInfo(lcUi).noquote() << "No se pudo guardar el combo:" << error;
    // Up to here only locals are used after the await. A result that is no longer current may be
    // logged, but it neither changes m_error nor emits a signal.
    if (!r.vigente()) co_return;
    if (r.fallo()) m_error = error;
    emit changed();
    if (!r.fallo()) emit guardado();
}

ComboItemsState::ComboItemsState(QObject *parent) : QObject(parent) {
    // ocupado() is read from m_guardado, so its changes have to be passed on for the property to
    // refresh.
    connect(&m_guardado, &Envio::changed, this, &ComboItemsState::changed);
}
ComboItemsState::ComboItemsState(MenuProvider &menu, Product product, QObject *parent)
    : ComboItemsState(parent) {
    setMenu(&menu);
    setProduct(product);
}
ComboItemsState::~ComboItemsState() = default;

void ComboItemsState::setMenu(MenuProvider *menu) {
    if (m_menu == menu) return;
    if (m_menu) disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    // The separate total follows the catalogue as it changes.
    if (m_menu) connect(m_menu, &MenuProvider::changed, this, &ComboItemsState::changed);
    emit changed();
}

// Discards pending edits of components and price. Both price texts start out equal, which is what
// makes precioCambiado() false until the user types.
void ComboItemsState::setProduct(const Product &product) {
    m_product = product;
    ponerItems(product.comboItems());
    m_precio = precioParaEditar(product.price());
    m_precioInicial = m_precio;
    emit changed();
}

void ComboItemsState::setPrecio(const QString &precio) {
    if (m_precio == precio) return;
    m_precio = precio;
    emit changed();
}

QString ComboItemsState::precioParaEditar(double precio) {
    // QString::number writes a dot and no grouping whatever the locale, so the replacement touches
    // only the decimal mark: 4.5 with two decimals gives "4,50".
    QString texto = QString::number(precio, 'f', Money::decimales());
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

// Keeps m_items and the rows shown in step; the caller emits changed(). Positions are numbered
// afresh, so after the first row is removed the former row 1 becomes row 0 and still matches its
// index in m_items.
void ComboItemsState::ponerItems(QList<ComboItem> items) {
    m_items = std::move(items);
    QList<FilaDelCombo> filas;
    filas.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        filas << FilaDelCombo(int(i), m_items.at(i));
    m_filas.reemplazar(std::move(filas));
}

// Uses the catalogue's current prices. A component whose product is not in the catalogue adds
// nothing, and without a menu the total is 0.
double ComboItemsState::totalPorSeparado() const {
    if (!m_menu) return 0;
    double total = 0;
    for (const ComboItem &i : m_items) {
        for (const Product &p : m_menu->products()) {
            if (p.id() == i.componentProductId()) {
                total += i.quantity() * p.price();
                break;
            }
        }
    }
    return total;
}

double ComboItemsState::sugerido() const {
    const double total = totalPorSeparado();
    if (!(total > 0)) return 0;
    // A total of 25000 gives 22500 and then 22000. A total of 1000 gives 900, which rounds down to
    // 0, so conSugerencia() hides it.
    return std::floor(total * 0.9 / 1000.0) * 1000.0;
}

bool ComboItemsState::precioCambiado() const {
    return m_precio.trimmed() != m_precioInicial.trimmed();
}

double ComboItemsState::precioEscrito() const {
    // The text can be a rounding of the stored price: with no decimals 4.6 is shown as "5".
    // Untouched text therefore counts as the stored 4.6 and not as what it spells.
    if (!precioCambiado()) return m_product.price();
    const std::optional<double> leido = Money::parse(m_precio);
    return leido && std::isfinite(*leido) ? *leido : m_product.price();
}

QString ComboItemsState::textoPorSeparado() const {
    return Money::format(totalPorSeparado());
}

bool ComboItemsState::conSugerencia() const {
    const double s = sugerido();
    // Hides the suggestion once the price is less than one unit away from it, as it is after
    // usarSugerencia().
    return s > 0 && std::abs(s - precioEscrito()) >= 1;
}

QString ComboItemsState::textoDeSugerencia() const {
    return QStringLiteral("Usar ") + Money::format(sugerido()) +
           QStringLiteral(" · un 10% menos que por separado");
}

bool ComboItemsState::sinAhorro() const {
    // A combo that costs exactly the separate total counts as saving nothing.
    return !(totalPorSeparado() > precioEscrito());
}

QString ComboItemsState::textoDeAhorro() const {
    if (sinAhorro())
        return QStringLiteral("Así el combo no le sale más barato que pedir los platos sueltos.");
    return QStringLiteral("El cliente ahorra ") + Money::format(totalPorSeparado() - precioEscrito());
}

QList<Product> ComboItemsState::elegibles() const {
    QList<Product> out;
    if (!m_menu) return out;
    QSet<QString> incluidos;
    for (const ComboItem &i : m_items)
        incluidos.insert(i.componentProductId());
    for (const Product &p : m_menu->products())
        if (p.id() != m_product.id() && !p.isCombo() && !incluidos.contains(p.id())) out << p;
    return out;
}

QVariantList ComboItemsState::porCategoria() const {
    const QList<Product> todos = elegibles();
    auto fila = [](const Product &p) {
        return QVariant::fromValue(PlatoElegible{p.id(), p.name(), Money::format(p.price())});
    };
    QVariantList out;
    QSet<QString> conocidas;
    if (m_menu) {
        for (const MenuCategory &c : m_menu->categories()) {
            // Recorded even when the section turns out empty. Products with no category, or with
            // one the menu does not list, can then be told apart below and land in the last
            // section instead of vanishing.
            conocidas.insert(c.id());
            QVariantList platos;
            for (const Product &p : todos)
                if (p.categoryId() == c.id()) platos << fila(p);
            if (!platos.isEmpty()) out << QVariant::fromValue(SeccionDeElegibles{c.name(), platos});
        }
    }
    QVariantList sueltos;
    for (const Product &p : todos)
        if (!p.categoryId() || !conocidas.contains(*p.categoryId())) sueltos << fila(p);
    if (!sueltos.isEmpty())
        out << QVariant::fromValue(SeccionDeElegibles{QStringLiteral("Sin categoría"), sueltos});
    return out;
}

bool ComboItemsState::puedeAgregar() {
    if (!elegibles().isEmpty()) return true;
    m_error = QStringLiteral("No quedan platos para agregar");
    emit changed();
    return false;
}

// The ids only select from elegibles(), so repeated ids, unknown ones and products already in the
// combo add no extra row. Each new component starts with quantity 1.
void ComboItemsState::agregar(const QStringList &ids) {
    if (ids.isEmpty()) return;
    const QSet<QString> elegidos(ids.begin(), ids.end());
    QList<ComboItem> items = m_items;
    for (const Product &p : elegibles())
        if (elegidos.contains(p.id())) items << ComboItem(p.id(), p.name(), 1);
    ponerItems(std::move(items));
    m_error.clear();
    emit changed();
}

void ComboItemsState::cambiarCantidad(int indice, int cambio) {
    if (ocupado() || indice < 0 || indice >= m_items.size()) return;
    const ComboItem &i = m_items[indice];
    const int nueva = i.quantity() + cambio;
    // Lowering a quantity of 1 has no effect; taking a component out is left to quitar().
    if (nueva <= 0) return;
    QList<ComboItem> items = m_items;
    items[indice] = ComboItem(i.componentProductId(), i.name(), nueva);
    ponerItems(std::move(items));
    emit changed();
}

void ComboItemsState::quitar(int indice) {
    if (ocupado() || indice < 0 || indice >= m_items.size()) return;
    QList<ComboItem> items = m_items;
    items.removeAt(indice);
    ponerItems(std::move(items));
    emit changed();
}

void ComboItemsState::usarSugerencia() {
    if (ocupado()) return;
    // The cast gives plain digits such as "1500000"; a double passed directly would come out as
    // "1.5e+06".
    setPrecio(QString::number(qint64(sugerido())));
}

void ComboItemsState::guardar() {
    if (ocupado()) return;
    if (m_items.isEmpty()) {
        m_error = QStringLiteral("Un combo tiene que incluir al menos un plato");
        emit changed();
        return;
    }
    std::optional<double> precio;
    const double escrito = precioEscrito();
    // The price is sent only if the text changed and the amount differs by at least kCentavo, so
    // the same amount typed another way is not sent. Text that is no amount reads as the stored
    // price and gives no difference either.
    if (precioCambiado() && std::abs(escrito - m_product.price()) >= Money::kCentavo) precio = escrito;
    m_error.clear();
    emit changed();
    // The task starts at once and runs on without being awaited. It owns copies of the product and
    // the components, so later edits do not alter what is being sent.
    enviar(m_product, m_items, precio);
}

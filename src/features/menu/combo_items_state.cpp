#include "features/menu/combo_items_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/menu/menu_provider.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QVariantMap>
#include <cmath>

namespace {
QString sinPrefijo(QString texto) {
    if (texto.startsWith(QLatin1String("Exception: "))) texto.remove(0, 11);
    return texto;
}
} // namespace

class ComboItemsTareas {
public:
    static QCoro::Task<void> guardar(QPointer<ComboItemsState> estado, QPointer<MenuProvider> menu,
                                     Product combo, QList<ComboItem> items, std::optional<double> precio) {
        std::optional<QString> error;
        try {
            if (!menu) throw AppException(QStringLiteral("El menú no está disponible."));
            (void)co_await menu->setComboItems(combo.id(), items);
            if (precio) {
                if (!menu) throw AppException(QStringLiteral("El menú no está disponible."));
                CambiosDeProducto cambios;
                cambios.categoryId = combo.categoryId();
                (void)co_await menu->updateProduct(combo.id(), *precio, cambios);
            }
        } catch (...) {
            error = sinPrefijo(mensajeDeError(std::current_exception()));
            qCInfo(lcUi).noquote() << "No se pudo guardar el combo:" << *error;
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        if (error) estado->m_error = *error;
        emit estado->changed();
        if (!error) emit estado->guardado();
    }
};

ComboItemsState::ComboItemsState(QObject *parent) : QObject(parent) {}
ComboItemsState::ComboItemsState(MenuProvider &menu, Product product, QObject *parent) : QObject(parent) {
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

void ComboItemsState::setProduct(const Product &product) {
    m_product = product;
    m_items = product.comboItems();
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
    QString texto = QString::number(precio, 'f', Money::decimales());
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

QVariantList ComboItemsState::itemsParaQml() const {
    QVariantList out;
    for (const ComboItem &i : m_items)
        out << QVariantMap{{QStringLiteral("id"), i.componentProductId()},
                           {QStringLiteral("name"), i.name()},
                           {QStringLiteral("quantity"), i.quantity()}};
    return out;
}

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
    return std::floor(total * 0.9 / 1000.0) * 1000.0;
}

bool ComboItemsState::precioCambiado() const {
    return m_precio.trimmed() != m_precioInicial.trimmed();
}

double ComboItemsState::precioEscrito() const {
    if (!precioCambiado()) return m_product.price();
    const std::optional<double> leido = Money::parse(m_precio);
    return leido && std::isfinite(*leido) ? *leido : m_product.price();
}

QString ComboItemsState::textoPorSeparado() const {
    return Money::format(totalPorSeparado());
}

bool ComboItemsState::conSugerencia() const {
    const double s = sugerido();
    return s > 0 && std::abs(s - precioEscrito()) >= 1;
}

QString ComboItemsState::textoDeSugerencia() const {
    return QStringLiteral("Usar ") + Money::format(sugerido()) +
           QStringLiteral(" · un 10% menos que por separado");
}

bool ComboItemsState::sinAhorro() const {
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
        return QVariantMap{{QStringLiteral("id"), p.id()},
                           {QStringLiteral("name"), p.name()},
                           {QStringLiteral("precio"), Money::format(p.price())}};
    };
    QVariantList out;
    QSet<QString> conocidas;
    if (m_menu) {
        for (const MenuCategory &c : m_menu->categories()) {
            conocidas.insert(c.id());
            QVariantList platos;
            for (const Product &p : todos)
                if (p.categoryId() == c.id()) platos << fila(p);
            if (!platos.isEmpty())
                out << QVariantMap{{QStringLiteral("nombre"), c.name()}, {QStringLiteral("platos"), platos}};
        }
    }
    QVariantList sueltos;
    for (const Product &p : todos)
        if (!p.categoryId() || !conocidas.contains(*p.categoryId())) sueltos << fila(p);
    if (!sueltos.isEmpty())
        out << QVariantMap{{QStringLiteral("nombre"), QStringLiteral("Sin categoría")},
                           {QStringLiteral("platos"), sueltos}};
    return out;
}

bool ComboItemsState::puedeAgregar() {
    if (!elegibles().isEmpty()) return true;
    m_error = QStringLiteral("No quedan platos para agregar");
    emit changed();
    return false;
}

void ComboItemsState::agregar(const QStringList &ids) {
    if (ids.isEmpty()) return;
    const QSet<QString> elegidos(ids.begin(), ids.end());
    for (const Product &p : elegibles())
        if (elegidos.contains(p.id())) m_items << ComboItem(p.id(), p.name(), 1);
    m_error.clear();
    emit changed();
}

void ComboItemsState::cambiarCantidad(int indice, int cambio) {
    if (m_guardando || indice < 0 || indice >= m_items.size()) return;
    const ComboItem &i = m_items[indice];
    const int nueva = i.quantity() + cambio;
    if (nueva <= 0) return;
    QList<ComboItem> items = m_items;
    items[indice] = ComboItem(i.componentProductId(), i.name(), nueva);
    m_items = std::move(items);
    emit changed();
}

void ComboItemsState::quitar(int indice) {
    if (m_guardando || indice < 0 || indice >= m_items.size()) return;
    QList<ComboItem> items = m_items;
    items.removeAt(indice);
    m_items = std::move(items);
    emit changed();
}

void ComboItemsState::usarSugerencia() {
    if (m_guardando) return;
    setPrecio(QString::number(qint64(sugerido())));
}

void ComboItemsState::guardar() {
    if (m_guardando) return;
    if (m_items.isEmpty()) {
        m_error = QStringLiteral("Un combo tiene que incluir al menos un plato");
        emit changed();
        return;
    }
    std::optional<double> precio;
    const double escrito = precioEscrito();
    if (precioCambiado() && std::abs(escrito - m_product.price()) >= 0.01) precio = escrito;
    m_guardando = true;
    m_error.clear();
    emit changed();
    ComboItemsTareas::guardar(this, m_menu, m_product, m_items, precio);
}

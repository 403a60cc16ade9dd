/*
 * Prices one product's line as the quantity, the chosen options and the promotions change, and
 * hands the result over as a cart line. Nothing is priced until abrir() has a product, the
 * promotions and a finished construction, in whichever order they arrive. From then on sumar(),
 * restar(), tocar() and each notice from the promotions lead to recalcular(), which renews m_linea
 * and the rows and emits changed(). The texts and totals are worked out from that stored line when
 * they are read.
 */
#include "features/orders/product_picker_state.h"

#include "core/money.h"
#include "features/promotions/promotions_provider.h"

#include <algorithm>

ProductPickerState::ProductPickerState(QObject *parent) : QObject(parent) {}

// Made from C++, there is no QML engine to call componentComplete(), so m_completo starts true and
// the sheet opens here.
ProductPickerState::ProductPickerState(PromotionsProvider &promociones, Product product, QObject *parent)
    : QObject(parent), m_promociones(&promociones), m_product(std::move(product)), m_tieneProducto(true),
      m_completo(true) {
    connect(m_promociones, &PromotionsProvider::changed, this, &ProductPickerState::recalcular);
    abrir();
}

ProductPickerState::~ProductPickerState() = default;

// QML may assign the properties in any order before this call; until it comes, abrir() returns
// without opening.
void ProductPickerState::componentComplete() {
    m_completo = true;
    abrir();
}

void ProductPickerState::setPromociones(PromotionsProvider *promociones) {
    if (m_promociones == promociones) return;
    if (m_promociones) disconnect(m_promociones, nullptr, this, nullptr);
    m_promociones = promociones;
    if (m_promociones)
        connect(m_promociones, &PromotionsProvider::changed, this, &ProductPickerState::recalcular);
    // An open sheet keeps its offer, quantity and choices and is only repriced; one not yet open
    // may have been waiting for just this.
    if (m_abierta)
        recalcular();
    else
        abrir();
}

void ProductPickerState::setProduct(const Product &product) {
    // The sheet is for one product: the offer and the choices belong to it.
    if (m_abierta || (m_tieneProducto && m_product == product)) return;
    m_product = product;
    m_tieneProducto = true;
    abrir();
}

void ProductPickerState::abrir() {
    // Opens once: a second run would reset the quantity and drop the choices. The setters may call
    // this early, and it returns until the last missing piece is there.
    if (m_abierta || !m_completo || !m_tieneProducto || !m_promociones) return;
    m_abierta = true;
    m_oferta = m_promociones->ofertaDe(m_product.categoryId(), m_product.id());
    // An offer opens at its own quantity, but never below one dish: a line of none cannot be sent.
    m_cantidad = m_oferta && m_oferta->buyQuantity() ? std::max(1, *m_oferta->buyQuantity()) : 1;
    // One empty list per group, made before recalcular(), which reads m_elegidas.at(g) for each
    // group.
    m_elegidas = QList<QList<int>>(m_product.modifierGroups().size());
    recalcular();
}

void ProductPickerState::recalcular() {
    if (!m_abierta) return;
    // m_promociones is a QPointer and turns null if the provider is destroyed; the line then costs
    // the list price with no discount.
    m_linea = m_promociones ? m_promociones->lineaDe(m_cantidad, m_product.categoryId(), m_product.id(),
                                                     m_product.price())
                            : PrecioDeLinea(m_product.price(), m_product.price(), 0);
    QList<FilaDeOpcion> filas;
    const QList<ProductModifierGroup> &grupos = m_product.modifierGroups();
    for (int g = 0; g < grupos.size(); ++g) {
        const ProductModifierGroup &grupo = grupos.at(g);
        // Option -1 marks the header, so the keys of group 0 run "0:-1", "0:0", "0:1" and do not
        // change with a tick.
        filas << FilaDeOpcion(g, -1,
                              QStringLiteral("%1 (min %2, max %3)")
                                  .arg(grupo.name())
                                  .arg(grupo.minSelect())
                                  .arg(grupo.maxSelect()),
                              false);
        for (int o = 0; o < grupo.modifiers().size(); ++o) {
            const ProductModifier &m = grupo.modifiers().at(o);
            QString texto = m.name();
            if (m.priceDelta() > 0)
                texto += QStringLiteral(" (+") + Money::format(m.priceDelta()) + QLatin1Char(')');
            filas << FilaDeOpcion(g, o, std::move(texto), m_elegidas.at(g).contains(o));
        }
    }
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

QString ProductPickerState::etiquetaDeOferta() const {
    return m_oferta ? m_oferta->etiquetaDeOferta() : QString();
}

QString ProductPickerState::textoDeOferta() const {
    return m_oferta ? QStringLiteral("  ·  ") + m_oferta->name() : QString();
}

QString ProductPickerState::textoPrecioDeLista() const {
    return Money::format(m_linea.originalUnitPrice());
}

QString ProductPickerState::textoPrecio() const {
    return Money::format(conPrecioRebajado() ? m_linea.unitPrice() : m_product.price());
}

int ProductPickerState::pagadas() const {
    if (!m_oferta) return m_cantidad;
    const int lleva = m_oferta->buyQuantity().value_or(0);
    const int paga = m_oferta->payQuantity().value_or(0);
    if (lleva <= 0) return m_cantidad;
    // Only whole bundles give units away. With take 3, pay 2 and 7 units: 7 / 3 = 2 bundles, 2 *
    // (3 - 2) = 2 free, 5 paid.
    return m_cantidad - (m_cantidad / lleva) * (lleva - paga);
}

QString ProductPickerState::textoLlevanYPagan() const {
    // An offer alone is not enough: it was fixed at opening, while the discount comes from the
    // latest pricing.
    if (!m_oferta || !(m_linea.lineDiscount() > 0)) return {};
    return QStringLiteral("Se llevan %1 y se pagan %2").arg(m_cantidad).arg(pagadas());
}

QString ProductPickerState::textoFaltan() const {
    if (!m_oferta || !textoLlevanYPagan().isEmpty()) return {};
    const int faltan = m_oferta->buyQuantity().value_or(0) - m_cantidad;
    if (faltan <= 0) return {};
    if (faltan == 1) return QStringLiteral("Con una más se lleva el ") + etiquetaDeOferta();
    return QStringLiteral("Con %1 más se lleva el ").arg(faltan) + etiquetaDeOferta();
}

double ProductPickerState::extra() const {
    double suma = 0;
    for (const ProductModifier &m : elegidas())
        suma += m.priceDelta();
    return suma;
}

double ProductPickerState::total() const {
    return totalDeLinea(m_cantidad, m_linea.unitPrice(), extra(), m_linea.lineDiscount());
}

double ProductPickerState::ahorro() const {
    return ahorroDeLinea(m_cantidad, m_linea.unitPrice(), m_linea.originalUnitPrice(),
                         m_linea.lineDiscount());
}

QString ProductPickerState::textoTotal() const {
    return QStringLiteral("Total: ") + Money::format(total());
}

QString ProductPickerState::textoAhorro() const {
    const double a = ahorro();
    return a > 0 ? QStringLiteral("   ahorra ") + Money::format(a) : QString();
}

QList<ProductModifier> ProductPickerState::elegidas() const {
    QList<ProductModifier> out;
    const QList<ProductModifierGroup> &grupos = m_product.modifierGroups();
    for (int g = 0; g < grupos.size() && g < m_elegidas.size(); ++g) {
        const QList<ProductModifier> &opciones = grupos.at(g).modifiers();
        // Walks the options and not the taps, so tapping the third and then the first gives the
        // first and then the third. Before opening, m_elegidas is empty and so is the result.
        for (int o = 0; o < opciones.size(); ++o)
            if (m_elegidas.at(g).contains(o)) out << opciones.at(o);
    }
    return out;
}

void ProductPickerState::setNotas(const QString &notas) {
    if (m_notas == notas) return;
    m_notas = notas;
    emit notasChanged();
}

void ProductPickerState::sumar() {
    if (!m_abierta) return;
    ++m_cantidad;
    recalcular();
}

void ProductPickerState::restar() {
    if (!m_abierta || m_cantidad <= 1) return;
    --m_cantidad;
    recalcular();
}

void ProductPickerState::tocar(int grupo, int opcion) {
    if (!m_abierta || grupo < 0 || grupo >= m_elegidas.size()) return;
    const ProductModifierGroup &g = m_product.modifierGroups().at(grupo);
    if (opcion < 0 || opcion >= g.modifiers().size()) return;
    QList<int> &eleccion = m_elegidas[grupo];
    // The order of these cases matters: removal comes first so that a full group can still be
    // reduced, and the single choice comes before the full check so that a new tap replaces the
    // old one instead of being ignored.
    if (eleccion.contains(opcion)) {
        eleccion.removeAll(opcion);
    } else if (g.maxSelect() == 1) {
        eleccion = {opcion};
    } else if (eleccion.size() >= g.maxSelect()) {
        return;
    } else {
        eleccion << opcion;
    }
    recalcular();
}

CartLineDraft ProductPickerState::agregar() const {
    return CartLineDraft(m_product, m_cantidad, m_notas.trimmed(), elegidas(), m_linea.lineDiscount(),
                         m_linea.unitPrice());
}

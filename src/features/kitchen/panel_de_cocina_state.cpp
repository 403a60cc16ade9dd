/*
 * Splits the orders of a provider into one list per kitchen column. setOrders() subscribes to the
 * provider, and each of its changes runs mostrar(), which filters the full set of orders again for
 * every column. The headings are not stored but counted from those lists.
 */
#include "features/kitchen/panel_de_cocina_state.h"

#include "features/orders/orders_provider.h"

PanelDeCocinaState::PanelDeCocinaState(QObject *parent) : QObject(parent) {
    // The lists must exist before mostrar() or encabezados() runs, as both dereference them
    // unchecked.
    for (Lineas *&l : m_lineas)
        l = new Lineas(this);
    m_columnas.reemplazar(EstadoDeCocina::columnas());
}

OrdersProvider *PanelDeCocinaState::orders() const {
    return m_orders;
}

void PanelDeCocinaState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    // Without this, a replaced provider would go on triggering mostrar().
    disconnect(m_conexion);
    m_orders = orders;
    if (m_orders) {
        m_conexion =
            connect(m_orders, &OrdersProvider::changed, this, [this] { mostrar(m_orders->orders()); });
        // The signal tells only of later changes, so the current orders are shown here.
        mostrar(m_orders->orders());
    } else {
        mostrar({});
    }
    emit ordersChanged();
}

void PanelDeCocinaState::mostrar(const QList<OrderModel> &orders) {
    const QStringList antes = encabezados();
    const QList<EstadoDeCocina> &columnas = EstadoDeCocina::columnas();
    for (qsizetype i = 0; i < columnas.size(); ++i)
        m_lineas.at(i)->reemplazar(lineasEn(orders, columnas.at(i).estado()));
    // Compared as text: if one pending line replaces another, "Pendiente (2)" stays equal and no
    // signal goes out, although the list itself was updated.
    if (encabezados() != antes) emit changed();
}

QStringList PanelDeCocinaState::encabezados() const {
    QStringList out;
    const QList<EstadoDeCocina> &columnas = EstadoDeCocina::columnas();
    for (qsizetype i = 0; i < columnas.size(); ++i)
        out << columnas.at(i).titulo() + QStringLiteral(" (") + QString::number(m_lineas.at(i)->size()) +
                   QLatin1Char(')');
    return out;
}

ModeloDeListaBase *PanelDeCocinaState::lineas(int columna) const {
    if (columna < 0 || columna >= int(m_lineas.size())) return nullptr;
    return m_lineas.at(columna);
}

QString PanelDeCocinaState::tituloDe(const QString &status) const {
    for (const EstadoDeCocina &e : EstadoDeCocina::columnas())
        if (e.estado() == status) return e.titulo();
    return {};
}

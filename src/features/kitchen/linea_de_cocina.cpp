/*
 * Turns orders into the cards of a kitchen board. columnas() fixes the columns and the status each
 * one shows; lineasEn() filters the lines by such a status and pairs each match with its order in
 * a LineaDeCocina, whose texts are put together from that pair at each read.
 */
#include "features/kitchen/linea_de_cocina.h"

#include "core/etiqueta_de_mesa.h"

#include <QStringList>

const QList<EstadoDeCocina> &EstadoDeCocina::columnas() {
    // Built once, at the first call, so the returned reference stays valid. Each column's target
    // status is the next column's own status; PanelDeCocinaState holds exactly three lists, so a
    // fourth entry here would make its m_lineas.at() throw.
    static const QList<EstadoDeCocina> columnas{
        {QStringLiteral("Pendiente"), estados::kPendiente, estados::kPreparando},
        {QStringLiteral("Preparando"), estados::kPreparando, estados::kListo},
        {QStringLiteral("Listo"), estados::kListo, std::nullopt},
    };
    return columnas;
}

QString lugarEnCocina(const OrderModel &order) {
    return order.isDineIn() ? etiquetaDeMesa(order.tableName()) : order.displayLabel();
}

// The key reads the members, since both parameters are already moved from; this relies on m_clave
// being declared last. The newline keeps ids "a1" + "2" apart from "a" + "12".
LineaDeCocina::LineaDeCocina(OrderModel order, OrderLineModel line)
    : m_order(std::move(order)), m_line(std::move(line)),
      m_clave(m_order.id() + QLatin1Char('\n') + m_line.id()) {}

QString LineaDeCocina::titulo() const {
    return QString::number(m_line.quantity()) + QStringLiteral("x ") + m_line.productName();
}

QString LineaDeCocina::lugarYCanal() const {
    return lugarEnCocina(m_order);
}

QString LineaDeCocina::subtitulo() const {
    QStringList partes;
    partes << lugarEnCocina(m_order);
    if (!m_line.modifiers().isEmpty()) {
        QStringList opciones;
        for (const OrderLineModifierModel &m : m_line.modifiers())
            opciones << m.name();
        partes << opciones.join(QStringLiteral(", "));
    }
    partes << m_line.notes().value_or(QString());
    // Absent and empty notes both leave an empty part, which would otherwise show as a dangling
    // separator.
    partes.removeAll(QString());
    return partes.join(QStringLiteral(" · "));
}

QList<LineaDeCocina> lineasEn(const QList<OrderModel> &orders, const QString &status) {
    QList<LineaDeCocina> out;
    for (const OrderModel &o : orders)
        for (const OrderLineModel &l : o.lines())
            if (l.status() == status) out << LineaDeCocina(o, l);
    return out;
}

QString estadoEnPalabras(const QString &status) {
    if (status == estados::kPendiente) return QStringLiteral("Quedó pendiente");
    if (status == estados::kPreparando) return QStringLiteral("Quedó en preparación");
    if (status == estados::kListo) return QStringLiteral("Quedó listo");
    if (status == estados::kEntregado) return QStringLiteral("Entregado");
    if (status == estados::kCancelado) return QStringLiteral("Anulado");
    return status;
}

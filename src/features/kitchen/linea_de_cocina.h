#pragma once
#include "features/orders/order_model.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One column of the kitchen board: its title, the line status it shows and the status a line moves
// to from it (none for the last column).
class EstadoDeCocina {
    Q_GADGET
    QML_VALUE_TYPE(estadoDeCocina)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString estado READ estado CONSTANT)
    // "" for the last column.
    Q_PROPERTY(QString avanzaA READ avanzaAParaQml CONSTANT)
    Q_PROPERTY(bool avanza READ avanza CONSTANT)

public:
    EstadoDeCocina() = default;
    EstadoDeCocina(QString titulo, QString estado, std::optional<QString> avanzaA)
        : m_titulo(std::move(titulo)), m_estado(std::move(estado)), m_avanzaA(std::move(avanzaA)) {}

    // "Pendiente", "Preparando", "Listo", in this order.
    [[nodiscard]] static const QList<EstadoDeCocina> &columnas();

    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const QString &estado() const { return m_estado; }
    [[nodiscard]] const std::optional<QString> &avanzaA() const { return m_avanzaA; }
    [[nodiscard]] bool avanza() const { return m_avanzaA.has_value(); }

    friend bool operator==(const EstadoDeCocina &, const EstadoDeCocina &) = default;

private:
    [[nodiscard]] QString avanzaAParaQml() const { return m_avanzaA.value_or(QString()); }

    QString m_titulo;
    QString m_estado;
    std::optional<QString> m_avanzaA;
};

// One (order, line) pair on the board, with the texts of its card.
class LineaDeCocina {
    Q_GADGET
    QML_VALUE_TYPE(lineaDeCocina)
    // Order id and line id together: one card per line of an order.
    Q_PROPERTY(QString clave READ clave CONSTANT)
    Q_PROPERTY(QString orderId READ orderId CONSTANT)
    Q_PROPERTY(QString lineId READ lineId CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    // quantity + "x " + product name.
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // The place, the options and the notes, joined by " · ".
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)

public:
    LineaDeCocina() = default;
    LineaDeCocina(OrderModel order, OrderLineModel line);

    [[nodiscard]] const OrderModel &order() const { return m_order; }
    [[nodiscard]] const OrderLineModel &line() const { return m_line; }
    [[nodiscard]] const QString &clave() const { return m_clave; }
    [[nodiscard]] const QString &orderId() const { return m_order.id(); }
    [[nodiscard]] const QString &lineId() const { return m_line.id(); }
    [[nodiscard]] const QString &status() const { return m_line.status(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString subtitulo() const;

    friend bool operator==(const LineaDeCocina &a, const LineaDeCocina &b) {
        return a.m_clave == b.m_clave && a.m_line == b.m_line && a.lugarYCanal() == b.lugarYCanal();
    }

private:
    [[nodiscard]] QString lugarYCanal() const;

    OrderModel m_order;
    OrderLineModel m_line;
    QString m_clave;
};

// Where an order is, as the kitchen names it: the table's label for an order at a table, the
// channel's label otherwise.
[[nodiscard]] QString lugarEnCocina(const OrderModel &order);
// For each order in the given order, each of its lines with that status, in line order.
[[nodiscard]] QList<LineaDeCocina> lineasEn(const QList<OrderModel> &orders, const QString &status);
// The state of a line of a closed day in words ("Quedó listo"); an unknown status as it comes.
[[nodiscard]] QString estadoEnPalabras(const QString &status);

Q_DECLARE_METATYPE(EstadoDeCocina)
Q_DECLARE_METATYPE(LineaDeCocina)

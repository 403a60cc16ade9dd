#pragma once
#include "core/modelo_de_lista.h"
#include "features/kitchen/linea_de_cocina.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <array>

class OrdersProvider;

// The kitchen board's logic: the lines of the orders shown, one list per column, each following the
// orders row by row (a realtime event moves one card, the others stay where they are).
class PanelDeCocinaState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("features/orders/orders_provider.h")
    QML_ELEMENT
    // Set by the board: the open orders it shows.
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY ordersChanged)
    // EstadoDeCocina values, in column order.
    Q_PROPERTY(ModeloDeListaBase *columnas READ modeloDeColumnas CONSTANT)
    // Each column's title followed by " (" + its number of lines + ")".
    Q_PROPERTY(QStringList encabezados READ encabezados NOTIFY changed)
    Q_PROPERTY(QString textoVacio READ textoVacio CONSTANT)
    Q_PROPERTY(QString textoSinConexion READ textoSinConexion CONSTANT)

public:
    using Lineas = ModeloDeLista<LineaDeCocina, &LineaDeCocina::clave>;

    explicit PanelDeCocinaState(QObject *parent = nullptr);

    [[nodiscard]] OrdersProvider *orders() const;
    void setOrders(OrdersProvider *orders);
    // Shows these orders (what setOrders follows from the provider).
    void mostrar(const QList<OrderModel> &orders);

    [[nodiscard]] QStringList encabezados() const;
    [[nodiscard]] const Lineas &lineasDe(int columna) const { return *m_lineas.at(columna); }
    // The column's lines as QML reads them; null outside the three columns.
    Q_INVOKABLE ModeloDeListaBase *lineas(int columna) const;
    // The title of the column that shows `status` ("Listo" for "READY"); "" for none.
    Q_INVOKABLE QString tituloDe(const QString &status) const;

    [[nodiscard]] static QString textoVacio() { return QStringLiteral("Nada en este estado"); }
    // The advance button's help while there is no connection.
    [[nodiscard]] static QString textoSinConexion() {
        return QStringLiteral("Sin conexión — no se puede avanzar el estado");
    }

signals:
    void changed();
    void ordersChanged();

private:
    [[nodiscard]] ModeloDeListaBase *modeloDeColumnas() { return &m_columnas; }

    QPointer<OrdersProvider> m_orders;
    QMetaObject::Connection m_conexion;
    std::array<Lineas *, 3> m_lineas{}; // children
    ModeloDeFilas<EstadoDeCocina> m_columnas;
};

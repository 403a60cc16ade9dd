#pragma once
#include "features/menu/menu_models.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class MenuProvider;
Q_MOC_INCLUDE("features/menu/menu_provider.h")

// What a combo holds and what it costs: its components with their quantities, the price bought one by
// one, a suggestion 10 % below that rounded down to thousands, and the saving. Saving sends the
// components, and the price only when its text was changed (so a stored 4.50 is never resent as 5).
class ComboItemsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuProvider *menu READ menu WRITE setMenu NOTIFY changed REQUIRED)
    Q_PROPERTY(Product product READ product WRITE setProduct NOTIFY changed REQUIRED)
    // Maps with "id", "name" and "quantity", in order.
    Q_PROPERTY(QVariantList items READ itemsParaQml NOTIFY changed)
    Q_PROPERTY(bool hayItems READ hayItems NOTIFY changed)
    Q_PROPERTY(QString precio READ precio WRITE setPrecio NOTIFY changed)
    Q_PROPERTY(bool guardando READ guardando NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString textoPorSeparado READ textoPorSeparado NOTIFY changed)
    Q_PROPERTY(bool conSugerencia READ conSugerencia NOTIFY changed)
    Q_PROPERTY(QString textoDeSugerencia READ textoDeSugerencia NOTIFY changed)
    // Either the warning that the combo saves nothing, or the saving; see sinAhorro.
    Q_PROPERTY(QString textoDeAhorro READ textoDeAhorro NOTIFY changed)
    Q_PROPERTY(bool sinAhorro READ sinAhorro NOTIFY changed)

public:
    explicit ComboItemsState(QObject *parent = nullptr);
    ComboItemsState(MenuProvider &menu, Product product, QObject *parent = nullptr);
    ~ComboItemsState() override;

    [[nodiscard]] MenuProvider *menu() const { return m_menu; }
    void setMenu(MenuProvider *menu);
    [[nodiscard]] const Product &product() const { return m_product; }
    void setProduct(const Product &product);
    [[nodiscard]] const QList<ComboItem> &items() const { return m_items; }
    [[nodiscard]] bool hayItems() const { return !m_items.isEmpty(); }
    [[nodiscard]] const QString &precio() const { return m_precio; }
    void setPrecio(const QString &precio);
    [[nodiscard]] bool guardando() const { return m_guardando; }
    [[nodiscard]] const QString &error() const { return m_error; }

    [[nodiscard]] double totalPorSeparado() const;
    [[nodiscard]] double sugerido() const;
    // The price text read by Money::parse, or the stored price when it is not an amount.
    [[nodiscard]] double precioEscrito() const;
    [[nodiscard]] QString textoPorSeparado() const;
    [[nodiscard]] bool conSugerencia() const;
    [[nodiscard]] QString textoDeSugerencia() const;
    [[nodiscard]] QString textoDeAhorro() const;
    [[nodiscard]] bool sinAhorro() const;

    // The catalogue's products that may be added, in its order: not this combo, no combo, not yet in.
    [[nodiscard]] QList<Product> elegibles() const;
    // The eligible products by category ("nombre", "platos": maps with "id", "name" and "precio"), then
    // "Sin categoría"; sections without products are left out.
    Q_INVOKABLE QVariantList porCategoria() const;
    // "Agregar platos": false (with the error text set) when nothing is left to add.
    Q_INVOKABLE bool puedeAgregar();
    // Appends the chosen products, in the order of the eligible list.
    Q_INVOKABLE void agregar(const QStringList &ids);
    Q_INVOKABLE void cambiarCantidad(int indice, int cambio);
    Q_INVOKABLE void quitar(int indice);
    Q_INVOKABLE void usarSugerencia();
    Q_INVOKABLE void guardar();

    // A price as the field first shows it: the stored value with the currency's decimals and a
    // decimal comma, without grouping.
    [[nodiscard]] static QString precioParaEditar(double precio);

signals:
    void changed();
    // Saved: the page closes.
    void guardado();

private:
    friend class ComboItemsTareas;
    [[nodiscard]] QVariantList itemsParaQml() const;
    [[nodiscard]] bool precioCambiado() const;

    QPointer<MenuProvider> m_menu;
    Product m_product;
    QList<ComboItem> m_items;
    QString m_precio;
    QString m_precioInicial;
    bool m_guardando = false;
    QString m_error;
};

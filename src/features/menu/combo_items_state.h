#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/menu/menu_models.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class MenuProvider;
Q_MOC_INCLUDE("features/menu/menu_provider.h")

// One component row as the combo editor lists it; rows are known by their place in the list.
class FilaDelCombo {
    Q_GADGET
    QML_VALUE_TYPE(filaDelCombo)
    Q_PROPERTY(int posicion READ posicion CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)

public:
    FilaDelCombo() = default;
    FilaDelCombo(int posicion, ComboItem item) : m_posicion(posicion), m_item(std::move(item)) {}

    [[nodiscard]] int posicion() const { return m_posicion; }
    [[nodiscard]] const QString &id() const { return m_item.componentProductId(); }
    [[nodiscard]] const QString &name() const { return m_item.name(); }
    [[nodiscard]] int quantity() const { return m_item.quantity(); }
    friend bool operator==(const FilaDelCombo &, const FilaDelCombo &) = default;

private:
    int m_posicion = 0;
    ComboItem m_item;
};

// A product the combo editor's picker offers.
class PlatoElegible {
    Q_GADGET
    QML_VALUE_TYPE(platoElegible)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    // The price as shown.
    Q_PROPERTY(QString precio MEMBER precio CONSTANT)

public:
    QString id;
    QString name;
    QString precio;
};

// One section of the picker: a category's name (or "Sin categoría") and its PlatoElegible values.
class SeccionDeElegibles {
    Q_GADGET
    QML_VALUE_TYPE(seccionDeElegibles)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)
    Q_PROPERTY(QVariantList platos MEMBER platos CONSTANT)

public:
    QString nombre;
    QVariantList platos;
};

// What a combo holds and what it costs: its components with their quantities, the price bought one by
// one, a suggestion 10 % below that rounded down to thousands, and the saving. Saving sends the
// components, and the price only when its text was changed (so a stored 4.50 is never resent as 5).
class ComboItemsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuProvider *menu READ menu WRITE setMenu NOTIFY changed REQUIRED)
    Q_PROPERTY(Product product READ product WRITE setProduct NOTIFY changed REQUIRED)
    // FilaDelCombo rows, in order.
    Q_PROPERTY(ModeloDeListaBase *items READ itemsParaQml CONSTANT)
    Q_PROPERTY(bool hayItems READ hayItems NOTIFY changed)
    Q_PROPERTY(QString precio READ precio WRITE setPrecio NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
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
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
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
    // The eligible products by category (SeccionDeElegibles values), then "Sin categoría"; sections
    // without products are left out.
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
    [[nodiscard]] ModeloDeListaBase *itemsParaQml() { return &m_filas; }
    void ponerItems(QList<ComboItem> items);
    QCoro::Task<void> enviar(Product combo, QList<ComboItem> items, std::optional<double> precio);
    [[nodiscard]] bool precioCambiado() const;

    QPointer<MenuProvider> m_menu;
    Product m_product;
    QList<ComboItem> m_items;
    QString m_precio;
    QString m_precioInicial;
    ModeloDeLista<FilaDelCombo, &FilaDelCombo::posicion> m_filas{this};
    Envio m_guardado;
    QString m_error;
};

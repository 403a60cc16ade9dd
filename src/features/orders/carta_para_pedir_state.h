#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/menu/menu_models.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotion.h"
#include "features/promotions/promotions_provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

// One dish as the order screens list it: the product, its unit price after the promotions and the
// label of its take-X-pay-Y offer. The amounts are formatted when they are read, so a row that is
// never drawn costs no text.
class FilaDePlato {
    Q_GADGET
    QML_VALUE_TYPE(filaDePlato)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(Product product READ product CONSTANT)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    // "2x1"; "" without an offer.
    Q_PROPERTY(QString etiquetaDeOferta READ etiquetaDeOferta CONSTANT)
    // A promotion lowers the unit price: the list price is shown struck through before it.
    Q_PROPERTY(bool conPromocion READ conPromocion CONSTANT)
    Q_PROPERTY(QString textoPrecioDeLista READ textoPrecioDeLista CONSTANT)
    // The final price with a promotion; otherwise the dish's own price.
    Q_PROPERTY(QString textoPrecio READ textoPrecio CONSTANT)
    Q_PROPERTY(QString nombreAccesible READ nombreAccesible CONSTANT)

public:
    FilaDePlato() = default;
    FilaDePlato(Product product, PromotionalPrice precio, QString etiquetaDeOferta)
        : m_product(std::move(product)), m_precio(precio), m_etiqueta(std::move(etiquetaDeOferta)) {}

    [[nodiscard]] const QString &id() const { return m_product.id(); }
    [[nodiscard]] const Product &product() const { return m_product; }
    [[nodiscard]] const QString &nombre() const { return m_product.name(); }
    [[nodiscard]] const QString &etiquetaDeOferta() const { return m_etiqueta; }
    [[nodiscard]] const PromotionalPrice &precio() const { return m_precio; }
    [[nodiscard]] bool conPromocion() const { return m_precio.hasPromo(); }
    [[nodiscard]] QString textoPrecioDeLista() const;
    [[nodiscard]] QString textoPrecio() const;
    // The name, the offer and the price or prices, as a screen reader says the row.
    [[nodiscard]] QString nombreAccesible() const;

    friend bool operator==(const FilaDePlato &, const FilaDePlato &) = default;

private:
    Product m_product;
    PromotionalPrice m_precio;
    QString m_etiqueta;
};

Q_DECLARE_METATYPE(FilaDePlato)

using FilasDePlatos = ModeloDeLista<FilaDePlato, &FilaDePlato::id>;

// One section of the catalogue for ColumnasOLista: it reads like a GrupoDeFilas (titulo, filas,
// textoVacio). Kept from one rebuild to the next while its section stays, so a view keeps its scroll
// position when a price changes.
class GrupoParaPedir : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *filas READ filasParaQml CONSTANT)
    Q_PROPERTY(QString textoVacio READ textoVacio CONSTANT)

public:
    GrupoParaPedir(QString clave, QString titulo, QObject *parent = nullptr)
        : QObject(parent), m_clave(std::move(clave)), m_titulo(std::move(titulo)) {}

    [[nodiscard]] const QString &clave() const { return m_clave; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] static QString textoVacio() { return QStringLiteral("Sin platos"); }
    [[nodiscard]] FilasDePlatos &filas() { return m_filas; }
    [[nodiscard]] const FilasDePlatos &filas() const { return m_filas; }

private:
    [[nodiscard]] ModeloDeListaBase *filasParaQml() { return &m_filas; }

    QString m_clave;
    QString m_titulo;
    FilasDePlatos m_filas{this};
};

// The order screens' catalogue: the search text and what the dish area shows for it, made again
// whenever the menu or the promotions notify. It loads nothing on its own: the embedding screen
// calls cargar() after its first frame. A failed load shows only while there is no dish to show; a
// cached copy stays usable.
class CartaParaPedirState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuProvider *menu READ menu WRITE setMenu NOTIFY fuentesChanged REQUIRED)
    Q_PROPERTY(
        PromotionsProvider *promociones READ promociones WRITE setPromociones NOTIFY fuentesChanged REQUIRED)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY busquedaChanged)
    // The loads of the menu: its error is the message of the last failed one, "" when it succeeded or
    // none failed.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(Vista vista READ vista NOTIFY changed)
    // The menu holds a dish, loaded or from its copy.
    Q_PROPERTY(bool hayPlatos READ hayPlatos NOTIFY changed)
    // The centred text of the views that have one ("" for the others).
    Q_PROPERTY(QString textoCentral READ textoCentral NOTIFY changed)
    // The search's dishes (FilaDePlato values keyed by product id), in the catalogue's order.
    Q_PROPERTY(ModeloDeListaBase *coincidencias READ modeloDeCoincidencias CONSTANT)
    // GrupoParaPedir objects, in display order.
    Q_PROPERTY(QVariantList grupos READ gruposParaQml NOTIFY gruposChanged)

public:
    enum class Vista {
        Cargando,         // the menu is loading
        Fallo,            // the load failed and there is no dish: carga.error and "Reintentar"
        SinCoincidencias, // "Ningún plato coincide"
        Coincidencias,    // one flat list of the search's dishes
        SinPlatos,        // "Sin platos en el menú"
        Grupos,           // the sections in columns or a list
    };
    Q_ENUM(Vista)

    explicit CartaParaPedirState(QObject *parent = nullptr);
    CartaParaPedirState(MenuProvider &menu, PromotionsProvider &promociones, QObject *parent = nullptr);
    ~CartaParaPedirState() override;

    [[nodiscard]] MenuProvider *menu() const { return m_menu; }
    void setMenu(MenuProvider *menu);
    [[nodiscard]] PromotionsProvider *promociones() const { return m_promociones; }
    void setPromociones(PromotionsProvider *promociones);

    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &busqueda);
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    [[nodiscard]] Vista vista() const;
    [[nodiscard]] bool hayPlatos() const;
    [[nodiscard]] QString textoCentral() const;
    [[nodiscard]] const FilasDePlatos &coincidencias() const { return m_coincidencias; }
    [[nodiscard]] const std::vector<std::unique_ptr<GrupoParaPedir>> &grupos() const { return m_grupos; }

    // Loads the menu and the promotions together; the menu's failure goes to carga.error, its success
    // clears it. A failure of the promotions leaves the dishes at their list prices. "Reintentar" too.
    Q_INVOKABLE void cargar();
    // Every section and row again from the providers, then the search's rows.
    void reconstruir();

signals:
    void fuentesChanged();
    void busquedaChanged();
    void changed();
    void gruposChanged();

private:
    void conectar();
    void buscar();
    [[nodiscard]] FilaDePlato filaDe(const Product &p) const;
    [[nodiscard]] bool buscando() const { return !m_busqueda.trimmed().isEmpty(); }
    [[nodiscard]] ModeloDeListaBase *modeloDeCoincidencias() { return &m_coincidencias; }
    [[nodiscard]] QVariantList gruposParaQml() const;

    QPointer<MenuProvider> m_menu;
    QPointer<PromotionsProvider> m_promociones;
    QString m_busqueda;
    EstadoDeCarga m_carga;
    // The menu's products as last seen, and each one's name in lower case, so that a keystroke lowers
    // no name.
    QList<Product> m_productosBuscados;
    QList<QString> m_nombresEnMinusculas;
    FilasDePlatos m_coincidencias{this};
    std::vector<std::unique_ptr<GrupoParaPedir>> m_grupos;
};

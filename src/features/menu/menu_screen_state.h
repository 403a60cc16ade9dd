#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "core/ui/operaciones_de_foto.h"
#include "features/menu/menu_models.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotion.h"
#include "features/promotions/promotions_provider.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

// One product as the manager's menu lists it: its name with the offer label, the price part (the
// regular price struck through before the promotional one when a promotion lowers it), the details
// (combo contents or station, then the modifier groups) and the labels of its actions.
class FilaDelMenu {
    Q_GADGET
    QML_VALUE_TYPE(filaDelMenu)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(Product product READ product CONSTANT)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    // "2x1"; "" without an offer.
    Q_PROPERTY(QString etiquetaDeOferta READ etiquetaDeOferta CONSTANT)
    Q_PROPERTY(bool conPromocion READ conPromocion CONSTANT)
    // "Combo: …", "Combo sin platos", "Bar" or "Cocina", then the groups' names; joined with " · ".
    Q_PROPERTY(QString detalles READ detalles CONSTANT)
    // The whole line as plain text: "$ 42.000 $ 37.000 · Cocina · Término, Adiciones".
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    // The same line marked up for a Text in StyledText: the regular price struck through and the
    // promotional one in bold accent.
    Q_PROPERTY(QString subtituloConFormato READ subtituloConFormato CONSTANT)
    // "Qué incluye" for a combo, "Receta" for any other product.
    Q_PROPERTY(QString accionDeContenido READ accionDeContenido CONSTANT)
    // "Poner foto" without a photo, "Cambiar foto" with one.
    Q_PROPERTY(QString accionDeFoto READ accionDeFoto CONSTANT)
    Q_PROPERTY(QString nombreAccesible READ nombreAccesible CONSTANT)

public:
    FilaDelMenu() = default;
    FilaDelMenu(Product product, PromotionalPrice precio, QString etiquetaDeOferta);

    [[nodiscard]] const QString &id() const { return m_product.id(); }
    [[nodiscard]] const Product &product() const { return m_product; }
    [[nodiscard]] const QString &nombre() const { return m_product.name(); }
    [[nodiscard]] const QString &etiquetaDeOferta() const { return m_etiqueta; }
    [[nodiscard]] bool conPromocion() const { return m_precio.hasPromo(); }
    [[nodiscard]] QString detalles() const;
    [[nodiscard]] QString subtitulo() const;
    [[nodiscard]] QString subtituloConFormato() const;
    [[nodiscard]] QString accionDeContenido() const;
    [[nodiscard]] QString accionDeFoto() const;
    [[nodiscard]] QString nombreAccesible() const;

    friend bool operator==(const FilaDelMenu &, const FilaDelMenu &) = default;

private:
    Product m_product;
    PromotionalPrice m_precio;
    QString m_etiqueta;
};

Q_DECLARE_METATYPE(FilaDelMenu)

using FilasDelMenu = ModeloDeLista<FilaDelMenu, &FilaDelMenu::id>;

// One section of the manager's menu; it reads like a GrupoDeFilas (titulo, filas, textoVacio). Kept
// from one rebuild to the next while its section stays, so a column keeps its scroll position.
class SeccionDelMenu : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // "" for the built-in "Promociones" and "Sin categoría", which cannot be deleted.
    Q_PROPERTY(QString categoryId READ categoryIdParaQml CONSTANT)
    Q_PROPERTY(bool eliminable READ eliminable CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *filas READ filasParaQml CONSTANT)
    Q_PROPERTY(QString textoVacio READ textoVacio CONSTANT)

public:
    SeccionDelMenu(QString clave, QString titulo, std::optional<QString> categoryId,
                   QObject *parent = nullptr)
        : QObject(parent), m_clave(std::move(clave)), m_titulo(std::move(titulo)),
          m_categoryId(std::move(categoryId)) {}

    [[nodiscard]] const QString &clave() const { return m_clave; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] bool eliminable() const { return m_categoryId.has_value(); }
    // "Ninguna promoción corriendo" under a title that is exactly "Promociones", "Sin platos" otherwise.
    [[nodiscard]] QString textoVacio() const;
    [[nodiscard]] FilasDelMenu &filas() { return m_filas; }
    [[nodiscard]] const FilasDelMenu &filas() const { return m_filas; }

private:
    [[nodiscard]] QString categoryIdParaQml() const { return m_categoryId.value_or(QString()); }
    [[nodiscard]] ModeloDeListaBase *filasParaQml() { return &m_filas; }

    QString m_clave;
    QString m_titulo;
    std::optional<QString> m_categoryId;
    FilasDelMenu m_filas{this};
};

// The manager's menu screen: every section of the catalogue (empty categories included), rebuilt
// whenever the menu or the promotions notify, and the screen's loads and deletions. A failed load of
// the menu shows its message with "Reintentar" while there is no section to show; a list already shown
// stays, and the failure is told in a snack bar. A failed deletion leaves its row or section and says
// why (aviso).
class MenuScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuProvider *menu READ menu WRITE setMenu NOTIFY fuentesChanged REQUIRED)
    Q_PROPERTY(
        PromotionsProvider *promociones READ promociones WRITE setPromociones NOTIFY fuentesChanged REQUIRED)
    // The screen's load of the menu ("Actualizar", "Reintentar", a product form closing).
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // No section to show: the page's face says why ("Sin categorías ni productos todavía", the failure).
    Q_PROPERTY(bool sinSecciones READ sinSecciones NOTIFY changed)
    Q_PROPERTY(QString textoVacio READ textoVacio CONSTANT)
    // In display order.
    Q_PROPERTY(QQmlListProperty<SeccionDelMenu> secciones READ seccionesParaQml NOTIFY seccionesChanged)

public:
    explicit MenuScreenState(QObject *parent = nullptr);
    MenuScreenState(MenuProvider &menu, PromotionsProvider &promociones, QObject *parent = nullptr);
    ~MenuScreenState() override;

    [[nodiscard]] MenuProvider *menu() const { return m_menu; }
    void setMenu(MenuProvider *menu);
    [[nodiscard]] PromotionsProvider *promociones() const { return m_promociones; }
    void setPromociones(PromotionsProvider *promociones);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool sinSecciones() const { return m_secciones.empty(); }
    [[nodiscard]] static QString textoVacio() {
        return QStringLiteral("Sin categorías ni productos todavía");
    }
    [[nodiscard]] const std::vector<std::unique_ptr<SeccionDelMenu>> &secciones() const {
        return m_secciones;
    }

    // The screen's first frame: the menu and the promotions, neither awaited.
    Q_INVOKABLE void cargar();
    // "Actualizar", "Reintentar", and a product form closing: the menu again.
    Q_INVOKABLE void recargarMenu();
    // The promotions page closing: the promotions again. Their failure leaves the list prices.
    Q_INVOKABLE void recargarPromociones();
    // Sent at once (the confirmation is the screen's); a refusal keeps the row and tells why.
    Q_INVOKABLE void eliminarProducto(const QString &id);
    Q_INVOKABLE void eliminarCategoria(const QString &id);
    // What the photo dialog of this product may do: upload to it and remove its photo. Owned by the
    // state, one per product, and kept while the state lives: an upload still running when its dialog
    // closes finishes on an object that is still there.
    Q_INVOKABLE OperacionesDeFoto *operacionesDeFoto(const QString &productId);

    // The confirmations' texts.
    Q_INVOKABLE static QString textoEliminarPlato(const QString &nombre);
    Q_INVOKABLE static QString textoEliminarCategoria(const QString &titulo);

    // Every section and row again from the providers.
    void reconstruir();

signals:
    void fuentesChanged();
    void changed();
    void seccionesChanged();
    // A failure to tell in a snack bar.
    void aviso(const QString &mensaje);

private:
    void conectar();
    void alFallarLaCarga(const QString &mensaje);
    QCoro::Task<void> eliminar(QString id, bool esCategoria);
    [[nodiscard]] FilaDelMenu filaDe(const Product &p) const;
    [[nodiscard]] QQmlListProperty<SeccionDelMenu> seccionesParaQml();

    QPointer<MenuProvider> m_menu;
    QPointer<PromotionsProvider> m_promociones;
    EstadoDeCarga m_carga;
    std::vector<std::unique_ptr<SeccionDelMenu>> m_secciones;
    QHash<QString, OperacionesDeFoto *> m_operaciones;
};

#pragma once
#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/menu/menu_models.h"

#include <QByteArray>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <optional>

class ApiClient;
class AppDatabase;
class AuthProvider;
class BranchProvider;

// What a product change may carry besides its price; an absent field is not sent, except the
// category, which is always sent (null when there is none).
struct CambiosDeProducto {
    std::optional<QString> name;
    std::optional<QString> station;
    std::optional<QString> description;
    std::optional<bool> visibleEnMenuPublico;
    std::optional<QString> categoryId;
};

// The catalogue for the whole application: categories and products in the server's order, with the
// last good copy of both in the local cache so that the menu can still be read without the server.
// Changes are online only: each is one REST call whose reply replaces the record it names. Every
// failure reaches the caller and leaves the lists as they were.
//
// The lists belong to one session: a sign-out empties them (the cached copy stays) and drops replies
// that arrive after it, so the next user never sees another restaurant's menu while theirs loads.
// The copy is kept per restaurant (restaurante()): nobody is ever shown another restaurant's copy.
class MenuProvider : public QObject {
    Q_OBJECT
    // MenuCategory values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *categories READ modeloDeCategorias CONSTANT)
    // Product values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *products READ modeloDeProductos CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    // The cache keys of one restaurant's copy.
    [[nodiscard]] static QString claveDeCategorias(const QString &restaurante);
    [[nodiscard]] static QString claveDeProductos(const QString &restaurante);

    using Categorias = ModeloDeLista<MenuCategory, &MenuCategory::id>;
    using Productos = ModeloDeLista<Product, &Product::id>;

    MenuProvider(ApiClient &api, AppDatabase &database, AuthProvider &auth, BranchProvider &branches,
                 QObject *parent = nullptr);
    ~MenuProvider() override;

    [[nodiscard]] const QList<MenuCategory> &categories() const { return m_categories; }
    [[nodiscard]] const QList<Product> &products() const { return m_products; }
    // While any load runs, also an older one whose answer will not be shown.
    [[nodiscard]] bool loading() const { return m_carga.enCurso(); }
    // Whose copy is read and written: the signed-in person's tenant when the user record names one,
    // else the branches this session loaded (branch ids are one restaurant's); none before that.
    [[nodiscard]] std::optional<QString> restaurante() const;

    // Both lists at once, then the restaurant's copy in the cache. Without an answer from the server
    // that copy is read instead (none yet, or no restaurant known: the lists stay as they are) and the
    // load succeeds. Any other failure reaches the caller and writes no copy: an unreadable categories
    // reply changes neither list, an unreadable products reply leaves the new categories beside the
    // products shown before. When loads overlap, only the latest one's answer is shown.
    QCoro::Task<void> loadAll();
    QCoro::Task<MenuCategory> createCategory(QString name);
    // The category leaves the list; its products keep its id (and so show without a category).
    QCoro::Task<void> deleteCategory(QString id);
    // "description" is always sent; "isCombo" only when set; "categoryId" only when given.
    QCoro::Task<Product> createProduct(QString name, double price, QString station, QString description,
                                       std::optional<QString> categoryId = std::nullopt,
                                       bool isCombo = false);
    QCoro::Task<Product> updateProduct(QString id, double price, CambiosDeProducto cambios = {});
    // The products as the server lists them now, for a form looking for what it may have created; the
    // lists shown and the offline copy stay as they are, and no copy stands in for the server.
    QCoro::Task<QList<Product>> productosDelServidor();
    QCoro::Task<void> deleteProduct(QString id);
    QCoro::Task<Product> setComboItems(QString comboId, QList<ComboItem> items);
    // `modifiers` are the option objects {"name", "priceDelta"} the editor made.
    QCoro::Task<void> createModifierGroupForProduct(QString productId, QString name, int minSelect,
                                                    int maxSelect, QJsonArray modifiers);
    // Multipart POST of the photo (field "foto"); returns the product's new "imageUrl".
    QCoro::Task<std::optional<QString>> subirFotoDePlato(QString productId, QByteArray bytes,
                                                         QString fileName);
    QCoro::Task<void> quitarFotoDePlato(QString productId);

    // Both lists from replies of "/menu/categories" and "/menu/products", then one notification; or a
    // DecodingException and nothing changed.
    void aplicar(const QJsonValue &categorias, const QJsonValue &productos);

    // For QML: each resolves to {ok, error}.
    Q_INVOKABLE QCoro::QmlTask loadAllDesdeQml();
    Q_INVOKABLE QCoro::QmlTask deleteCategoryDesdeQml(const QString &id);
    Q_INVOKABLE QCoro::QmlTask deleteProductDesdeQml(const QString &id);
    Q_INVOKABLE QCoro::QmlTask quitarFotoDePlatoDesdeQml(const QString &productId);

signals:
    void changed();

private:
    void ponerCategorias(QList<MenuCategory> categorias);
    void ponerProductos(QList<Product> productos);
    // The reply read as a product takes the place of every product with `id` (while the session
    // lasts); returns it.
    QCoro::Task<Product> reemplazarConLaRespuesta(QString id, QCoro::Task<QJsonValue> pedido);
    void limpiar();
    [[nodiscard]] ModeloDeListaBase *modeloDeCategorias() { return &m_filasDeCategorias; }
    [[nodiscard]] ModeloDeListaBase *modeloDeProductos() { return &m_filasDeProductos; }

    ApiClient &m_api;
    AppDatabase &m_database;
    AuthProvider &m_auth;
    BranchProvider &m_branches;
    QList<MenuCategory> m_categories;
    QList<Product> m_products;
    Categorias m_filasDeCategorias;
    Productos m_filasDeProductos;
    // The load, and the session every change belongs to: a reply after a sign-out changes nothing.
    EstadoDeCarga m_carga;
};

// What an operation says when the menu holder it needs is gone.
[[nodiscard]] inline AppException sinMenu() {
    return AppException(QStringLiteral("El menú no está disponible."));
}

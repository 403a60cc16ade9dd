/*
 * Reads the catalogue over REST, sends its changes and keeps the lists, their QML rows and a
 * cached copy. A load runs from loadAll through leerLaCarta, which asks for both lists at once and
 * turns to leerCopia when no answer comes; the result is applied in a callback and, if it came
 * from the server and is still current, written to the cache. A change sends its request tied to
 * the session through m_carga, then edits a copy of the list as it stands after the wait. Lists
 * are replaced only through ponerCategorias and ponerProductos, and changes never write the cache.
 */
#include "features/menu/menu_provider.h"

#include "core/app_exceptions.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>
#include <exception>

namespace {

QList<MenuCategory> leerCategorias(const QJsonValue &lista) {
    return leerLista<MenuCategory>(lista, QStringLiteral("lista de categorías"), &MenuCategory::fromJson);
}

QList<Product> leerProductos(const QJsonValue &lista) {
    return leerLista<Product>(lista, QStringLiteral("lista de productos"), &Product::fromJson);
}

// Compact JSON of the reply as it came, not of the parsed records, so a copy read later goes
// through the same fromJson rules as a server reply. toArray() gives an empty array for a value
// that is not one, which would be stored as "[]".
QString listaComoTexto(const QJsonValue &lista) {
    return QString::fromUtf8(QJsonDocument(lista.toArray()).toJson(QJsonDocument::Compact));
}

// One request of a pair, settled: its value or its failure, and when it settled among the two.
struct Asentada {
    // Null when the request failed; read it only after checking fallo.
    QJsonValue valor;
    std::exception_ptr fallo;
    // 0 while pending, then 1 for the request that settled first and 2 for the other.
    int orden = 0;
};

// Turns a failure into data, so that awaiting this task never throws and ambas can always go on to
// wait for the second request. *out and *asentadas belong to the caller and must outlive the task.
QCoro::Task<void> asentar(QCoro::Task<QJsonValue> tarea, Asentada *out, int *asentadas) {
    try {
        out->valor = co_await std::move(tarea);
    } catch (...) {
        out->fallo = std::current_exception();
    }
    out->orden = ++*asentadas;
}

// Both requests are already in flight; waits for both and throws the failure that came first.
QCoro::Task<std::pair<QJsonValue, QJsonValue>> ambas(QCoro::Task<QJsonValue> a, QCoro::Task<QJsonValue> b) {
    // These live in the coroutine frame and both tasks write to them through pointers, which is
    // why no path may leave before both waits below are over.
    Asentada ra, rb;
    int asentadas = 0;
    // Both wrappers are created before either is awaited; awaiting the first straight away would
    // hide which request settled first.
    QCoro::Task<void> esperaA = asentar(std::move(a), &ra, &asentadas);
    QCoro::Task<void> esperaB = asentar(std::move(b), &rb, &asentadas);
    co_await std::move(esperaA);
    co_await std::move(esperaB);
    // The first failure decides what the load does next. If products is refused by the server
    // first (orden 1) and categories then gets no answer (orden 2), the refusal is thrown and
    // leerLaCarta does not fall back to the copy; in the opposite order the NetworkException wins
    // and it does.
    if (ra.fallo && rb.fallo) std::rethrow_exception(ra.orden < rb.orden ? ra.fallo : rb.fallo);
    if (ra.fallo) std::rethrow_exception(ra.fallo);
    if (rb.fallo) std::rethrow_exception(rb.fallo);
    co_return std::pair<QJsonValue, QJsonValue>{std::move(ra.valor), std::move(rb.valor)};
}

// The cached copy, for each key that has one; a copy that is not a list of readable records fails.
using Copia = std::pair<std::optional<QList<MenuCategory>>, std::optional<QList<Product>>>;
// The restaurant is taken by value because the coroutine still needs it after its first
// suspension. A key without a copy leaves its half empty, which loadAll takes as "keep the list
// shown".
QCoro::Task<Copia> leerCopia(AppDatabase &db, QString restaurante) {
    const QString claveDeCategorias = MenuProvider::claveDeCategorias(restaurante);
    const QString claveDeProductos = MenuProvider::claveDeProductos(restaurante);
    const std::optional<QString> categorias = co_await db.readCache(claveDeCategorias);
    const std::optional<QString> productos = co_await db.readCache(claveDeProductos);
    // The key goes into the message so that a damaged copy can be told apart: categories and
    // products are stored, and can be damaged, separately.
    const auto decodificar = [](const QString &texto, const QString &clave) {
        std::optional<QJsonValue> valor = leerValorJson(texto);
        if (!valor || !valor->isArray())
            throw DecodingException(
                QStringLiteral("La copia guardada del menú está dañada (\"%1\" no es una lista).")
                    .arg(clave));
        return *valor;
    };
    Copia copia;
    if (categorias) copia.first = leerCategorias(decodificar(*categorias, claveDeCategorias));
    if (productos) copia.second = leerProductos(decodificar(*productos, claveDeProductos));
    co_return copia;
}

// What one load read: both lists from the server (with their replies, for the copy), or the
// restaurant's copy when the server did not answer (none, or no restaurant known: nothing). When
// only the products reply could not be read, the categories come alone with that failure.
struct CartaLeida {
    // An empty optional means "leave the list on screen alone"; an empty list means "the menu has
    // none" and does replace it.
    std::optional<QList<MenuCategory>> categorias;
    std::optional<QList<Product>> productos;
    // Set only when both lists could be read, so a reply that fails to parse never reaches the
    // cache.
    std::optional<std::pair<QJsonValue, QJsonValue>> respuestas;
    std::exception_ptr falloDeProductos;
};

// Only a NetworkException leads to the copy. Any other failure of the requests, or of reading the
// categories, leaves through here to the caller, so an old copy never hides an error the server
// did report.
QCoro::Task<CartaLeida> leerLaCarta(ApiClient &api, AppDatabase &db, std::optional<QString> dueno) {
    bool sinRespuesta = false;
    try {
        // Both requests are started before waiting, so the load takes about as long as the slower
        // one rather than the sum of the two.
        QCoro::Task<QJsonValue> pedirCategorias = api.get(QStringLiteral("/menu/categories"));
        QCoro::Task<QJsonValue> pedirProductos = api.get(QStringLiteral("/menu/products"));
        auto [categorias, productos] = co_await ambas(std::move(pedirCategorias), std::move(pedirProductos));
        CartaLeida leida;
        // Unreadable categories leave both lists as they were; unreadable products still let the
        // categories just read replace the old ones, and the load fails after that.
        leida.categorias = leerCategorias(categorias);
        // Caught here instead of thrown, because an exception would discard the categories already
        // in leida.
        try {
            leida.productos = leerProductos(productos);
        } catch (...) {
            leida.falloDeProductos = std::current_exception();
        }
        // The replies are moved out only now, after both lists were parsed from them.
        if (!leida.falloDeProductos) leida.respuestas.emplace(std::move(categorias), std::move(productos));
        co_return leida;
    } catch (const NetworkException &) {
        // No answer: the copy stands in for the server (a copy can only be read outside the handler).
        sinRespuesta = true;
    }
    // With no known restaurant there is no key to read: the empty result changes neither list and
    // the load still counts as a success.
    if (!sinRespuesta || !dueno) co_return CartaLeida{};
    auto [categorias, productos] = co_await leerCopia(db, *dueno);
    co_return CartaLeida{std::move(categorias), std::move(productos), std::nullopt};
}

} // namespace

MenuProvider::MenuProvider(ApiClient &api, AppDatabase &database, AuthProvider &auth,
                           BranchProvider &branches, QObject *parent)
    : QObject(parent), m_api(api), m_database(database), m_auth(auth), m_branches(branches),
      m_carga(QStringLiteral("el menú")) {
    // loadAll emits nothing itself; its listeners hear of the load through this forwarded signal.
    connect(&m_carga, &EstadoDeCarga::changed, this, &MenuProvider::changed);
    connect(&auth, &AuthProvider::sesionCerrada, this, &MenuProvider::limpiar);
}
// The prefix keeps the two lists of one restaurant apart: for "tenant/t1" the keys are
// "menu.categories@tenant/t1" and "menu.products@tenant/t1". Changing either prefix leaves the
// copies already stored out of reach.
QString MenuProvider::claveDeCategorias(const QString &restaurante) {
    return QStringLiteral("menu.categories@") + restaurante;
}

QString MenuProvider::claveDeProductos(const QString &restaurante) {
    return QStringLiteral("menu.products@") + restaurante;
}

// The "tenant/" and "sucursales/" prefixes keep a tenant id from ever matching a branch id.
// Without a tenant, branches b2 and b1 give "sucursales/b1,b2" whatever order they arrive in; a
// branch added or removed gives a new key, and so a new copy.
std::optional<QString> MenuProvider::restaurante() const {
    if (!m_auth.signedIn()) return std::nullopt;
    if (const std::optional<QString> tenant = m_auth.tenantId()) return QStringLiteral("tenant/") + *tenant;
    // The list empties at every sign-out: loaded, it is this person's. Sorted, so that the server's
    // order does not make another copy.
    if (!m_branches.loaded() || m_branches.branches().isEmpty()) return std::nullopt;
    QStringList ids;
    for (const Branch &b : m_branches.branches())
        ids << b.id();
    ids.sort();
    return QStringLiteral("sucursales/") + ids.join(QLatin1Char(','));
}

MenuProvider::~MenuProvider() = default;

// Keeps m_categories and the QML rows equal, so nothing else should assign either one. It does not
// notify: the caller emits changed once its whole edit is in place.
void MenuProvider::ponerCategorias(QList<MenuCategory> categorias) {
    m_categories = std::move(categorias);
    m_filasDeCategorias.reemplazar(m_categories);
}

// The same pairing for the products, also without a notification.
void MenuProvider::ponerProductos(QList<Product> productos) {
    m_products = std::move(productos);
    m_filasDeProductos.reemplazar(m_products);
}

// Both replies are parsed before the first list is replaced; parsing the products after
// ponerCategorias would leave new categories beside old products when that parse throws.
void MenuProvider::aplicar(const QJsonValue &categorias, const QJsonValue &productos) {
    QList<MenuCategory> c = leerCategorias(categorias);
    QList<Product> p = leerProductos(productos);
    ponerCategorias(std::move(c));
    ponerProductos(std::move(p));
    emit changed();
}

QCoro::Task<void> MenuProvider::loadAll() {
    // The services outlive every state holder; they stay usable if this one goes meanwhile.
    AppDatabase &db = m_database;
    // Whose copy this load writes or reads, fixed when it starts.
    const std::optional<QString> dueno = restaurante();
    // The callback is the only part of the load that touches the lists. The reading itself gets
    // references to the services and a copy of dueno, and no pointer to this object.
    auto lectura = m_carga.correr<CartaLeida>(leerLaCarta(m_api, db, dueno), [this](const CartaLeida &leida) {
        if (leida.categorias) ponerCategorias(*leida.categorias);
        if (leida.productos) ponerProductos(*leida.productos);
        // The categories stay shown; the load is failed, and the copy is not written.
        if (leida.falloDeProductos) std::rethrow_exception(leida.falloDeProductos);
    });
    // From here on only locals, db and static functions are used, no member, which is what lets
    // the rest run if this object goes during the wait.
    const Respuesta<CartaLeida> r = co_await std::move(lectura);
    r.relanzar();
    // A load overtaken by a newer one applies nothing, but its caller still hears the failure.
    if (const CartaLeida &leida = r.entregar(); leida.falloDeProductos)
        std::rethrow_exception(leida.falloDeProductos);
    // Only the answer shown becomes the copy: a late one of an older load, or of the session before a
    // sign-out, must not replace it.
    if (!r.vigente() || !dueno || !r.siVigente()->respuestas) co_return;
    // Both replies are present together or not at all. They are written one after the other under
    // dueno as it was at the start, so a user change during the load cannot file them under
    // another restaurant.
    const auto &[categorias, productos] = *r.siVigente()->respuestas;
    co_await db.putCache(claveDeCategorias(*dueno), listaComoTexto(categorias));
    co_await db.putCache(claveDeProductos(*dueno), listaComoTexto(productos));
}

QCoro::Task<MenuCategory> MenuProvider::createCategory(QString name) {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    auto envio = m_carga.enLaMismaSesion(m_api.post(QStringLiteral("/menu/categories"), body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    // Parsed before the session check, so the caller gets its record even after a sign-out, and a
    // reply that cannot be read throws before the list is touched.
    MenuCategory nueva = MenuCategory::fromJson(r.entregar());
    if (r.vigente()) {
        // Copied after the wait, so categories loaded or changed in the meantime are kept. The new
        // one goes at the end until a load brings the server's order.
        QList<MenuCategory> lista = m_categories;
        lista << nueva;
        ponerCategorias(std::move(lista));
        emit changed();
    }
    co_return nueva;
}

// Deleting is a PATCH that sets "active" to false, not a DELETE. The reply's content is not read:
// success alone takes the category out of the list.
QCoro::Task<void> MenuProvider::deleteCategory(QString id) {
    QJsonObject body;
    body.insert(QStringLiteral("active"), false);
    auto envio = m_carga.enLaMismaSesion(m_api.patch(QStringLiteral("/menu/categories/") + id, body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return;
    // Filtering by id is harmless when a load has already dropped the category: the list stays
    // equal and only the notification is extra.
    QList<MenuCategory> lista;
    for (const MenuCategory &c : std::as_const(m_categories))
        if (c.id() != id) lista << c;
    ponerCategorias(std::move(lista));
    emit changed();
}

QCoro::Task<Product> MenuProvider::createProduct(QString name, double price, QString station,
                                                 QString description, std::optional<QString> categoryId,
                                                 bool isCombo) {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("price"), price);
    body.insert(QStringLiteral("station"), station);
    body.insert(QStringLiteral("description"), description);
    // False is left out rather than sent, so a plain product's body has no "isCombo" at all.
    if (isCombo) body.insert(QStringLiteral("isCombo"), true);
    if (categoryId) body.insert(QStringLiteral("categoryId"), *categoryId);
    auto envio = m_carga.enLaMismaSesion(m_api.post(QStringLiteral("/menu/products"), body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    Product nuevo = Product::fromJson(r.entregar());
    if (r.vigente()) {
        // Same order as in createCategory: the current list is copied after the wait and the new
        // product is put last.
        QList<Product> lista = m_products;
        lista << nuevo;
        ponerProductos(std::move(lista));
        emit changed();
    }
    co_return nuevo;
}

// Goes past m_carga on purpose of its contract: it does not count as loading, is not dropped at a
// sign-out, and a missing answer reaches the caller as an exception.
QCoro::Task<QList<Product>> MenuProvider::productosDelServidor() {
    const QJsonValue reply = co_await m_api.get(QStringLiteral("/menu/products"));
    co_return leerProductos(reply);
}

// Shared end of every change whose reply is the whole product. The request arrives already built,
// so callers differ only in verb, path and body.
QCoro::Task<Product> MenuProvider::reemplazarConLaRespuesta(QString id, QCoro::Task<QJsonValue> pedido) {
    auto envio = m_carga.enLaMismaSesion(std::move(pedido));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    Product nuevo = Product::fromJson(r.entregar());
    if (!r.vigente()) co_return nuevo;
    // The loop detaches this copy from m_products, so the shown list stays intact until
    // ponerProductos. Matching uses the id asked for; when no product has it any more, nothing is
    // added and the record is only returned.
    QList<Product> lista = m_products;
    for (Product &p : lista)
        if (p.id() == id) p = nuevo;
    ponerProductos(std::move(lista));
    emit changed();
    co_return nuevo;
}

QCoro::Task<Product> MenuProvider::updateProduct(QString id, double price, CambiosDeProducto cambios) {
    QJsonObject body;
    if (cambios.name) body.insert(QStringLiteral("name"), *cambios.name);
    body.insert(QStringLiteral("price"), price);
    if (cambios.station) body.insert(QStringLiteral("station"), *cambios.station);
    if (cambios.description) body.insert(QStringLiteral("description"), *cambios.description);
    if (cambios.visibleEnMenuPublico)
        body.insert(QStringLiteral("visibleEnMenuPublico"), *cambios.visibleEnMenuPublico);
    // Null is sent explicitly because leaving the key out would not say "no category". A caller
    // changing only the price must therefore pass the present category too: updateProduct(id,
    // 18000) sends {"price": 18000, "categoryId": null}.
    body.insert(QStringLiteral("categoryId"),
                cambios.categoryId ? QJsonValue(*cambios.categoryId) : QJsonValue(QJsonValue::Null));
    return reemplazarConLaRespuesta(id, m_api.patch(QStringLiteral("/menu/products/") + id, body));
}

// Deactivates with the same PATCH as deleteCategory. Combos in the list that have this product as
// a component are not edited here.
QCoro::Task<void> MenuProvider::deleteProduct(QString id) {
    QJsonObject body;
    body.insert(QStringLiteral("active"), false);
    auto envio = m_carga.enLaMismaSesion(m_api.patch(QStringLiteral("/menu/products/") + id, body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return;
    QList<Product> lista;
    for (const Product &p : std::as_const(m_products))
        if (p.id() != id) lista << p;
    ponerProductos(std::move(lista));
    emit changed();
}

// Sends the complete list, not a difference, so an empty one sends "items": []. Component names
// are not sent; those shown afterwards come from the reply.
QCoro::Task<Product> MenuProvider::setComboItems(QString comboId, QList<ComboItem> items) {
    QJsonArray lista;
    for (const ComboItem &item : std::as_const(items))
        lista.append(QJsonObject{{QStringLiteral("componentProductId"), item.componentProductId()},
                                 {QStringLiteral("quantity"), item.quantity()}});
    QJsonObject body;
    body.insert(QStringLiteral("items"), lista);
    return reemplazarConLaRespuesta(
        comboId,
        m_api.put(QStringLiteral("/menu/products/") + comboId + QStringLiteral("/combo-items"), body));
}

QCoro::Task<void> MenuProvider::createModifierGroupForProduct(QString productId, QString name, int minSelect,
                                                              int maxSelect, QJsonArray modifiers) {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("minSelect"), minSelect);
    body.insert(QStringLiteral("maxSelect"), maxSelect);
    body.insert(QStringLiteral("modifiers"), modifiers);
    // The reply has to be the whole product with its groups, not just the new group, since it is
    // read with Product::fromJson.
    auto cambio = reemplazarConLaRespuesta(
        productId,
        m_api.post(QStringLiteral("/menu/products/") + productId + QStringLiteral("/modifier-groups"), body));
    (void)co_await std::move(cambio);
}

QCoro::Task<std::optional<QString>> MenuProvider::subirFotoDePlato(QString productId, QByteArray bytes,
                                                                   QString fileName) {
    auto cambio = reemplazarConLaRespuesta(
        productId, m_api.postArchivo(QStringLiteral("/menu/products/") + productId + QStringLiteral("/foto"),
                                     bytes, QStringLiteral("foto"), fileName));
    // The URL comes from the reply and not from m_products, so it is right even if the product has
    // left the list or the session has ended.
    const Product nuevo = co_await std::move(cambio);
    co_return nuevo.imageUrl();
}

QCoro::Task<void> MenuProvider::quitarFotoDePlato(QString productId) {
    // This DELETE also has to answer with the product, whose new record replaces the one with the
    // photo.
    auto cambio = reemplazarConLaRespuesta(
        productId, m_api.del(QStringLiteral("/menu/products/") + productId + QStringLiteral("/foto")));
    (void)co_await std::move(cambio);
}

// The tasks started by these wrappers take their strings by value, so the ids QML passes by
// reference need not outlive the call.
QCoro::QmlTask MenuProvider::loadAllDesdeQml() {
    return comoResultado(loadAll());
}
QCoro::QmlTask MenuProvider::deleteCategoryDesdeQml(const QString &id) {
    return comoResultado(deleteCategory(id));
}
QCoro::QmlTask MenuProvider::deleteProductDesdeQml(const QString &id) {
    return comoResultado(deleteProduct(id));
}
QCoro::QmlTask MenuProvider::quitarFotoDePlatoDesdeQml(const QString &productId) {
    return comoResultado(quitarFotoDePlato(productId));
}

// Runs at sign-out. m_carga is cleared before the lists, and the cache is not touched.
void MenuProvider::limpiar() {
    {
        // One notification for the whole sign-out.
        const QSignalBlocker callada(&m_carga);
        m_carga.limpiar();
    }
    ponerCategorias({});
    ponerProductos({});
    emit changed();
}

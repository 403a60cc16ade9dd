/*
 * Holds the fields of the product form and turns a save into calls on the menu provider. guardar
 * checks the form and takes a snapshot of it; editar then sends one change to an existing product,
 * while crear runs crearPasoAPaso for a new one. m_creado, m_fotoIntentada and m_gruposEnviados
 * record how far a creation got, so a repeated save resumes instead of starting again. When the
 * creation itself fails, m_incierto may check the server through hallar, and a dish found there
 * leads back into guardar. Fields come from setProducto or from QML, and group texts stay unparsed
 * until the groups are sent.
 */
#include "features/menu/create_product_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/menu/combo_items_state.h"
#include "features/menu/menu_provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace {
// The form marks "no category" with an empty string, while the calls take an absent value; this
// turns one into the other.
std::optional<QString> categoriaDe(const QString &id) {
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// The form's calls, each on the menu while it is there; none touches the form.
QCoro::Task<Product> crearElPlato(QPointer<MenuProvider> menu, CreateProductState::Datos d) {
    // The QPointer turns null if the provider is destroyed. A throw inside a coroutine is kept in
    // its task and surfaces where that is awaited, so a missing menu is reported like a failed
    // call.
    if (!menu) throw sinMenu();
    co_return co_await menu->createProduct(d.nombre, d.precio, d.estacion, d.descripcion, d.categoria,
                                           d.esCombo);
}

QCoro::Task<void> cambiarElPlato(QPointer<MenuProvider> menu, QString id, double precio,
                                 CambiosDeProducto cambios) {
    if (!menu) throw sinMenu();
    (void)co_await menu->updateProduct(std::move(id), precio, std::move(cambios));
}

QCoro::Task<void> subirLaFotoDelPlato(QPointer<MenuProvider> menu, QString id, QByteArray bytes,
                                      QString nombre) {
    if (!menu) throw sinMenu();
    (void)co_await menu->subirFotoDePlato(std::move(id), std::move(bytes), std::move(nombre));
}

QCoro::Task<void> crearElGrupoDelPlato(QPointer<MenuProvider> menu, QString id, GrupoDeModificadores g) {
    if (!menu) throw sinMenu();
    // Text that is not a whole number falls back to 0 for the minimum and 1 for the maximum: an
    // empty "Mínimo" with "3" as "Máximo" sends 0 and 3.
    co_await menu->createModifierGroupForProduct(
        std::move(id), g.nombre.trimmed(), CreateProductState::enteroO(g.minimo, 0),
        CreateProductState::enteroO(g.maximo, 1), CreateProductState::opcionesDe(g));
}

QCoro::Task<QList<Product>> platosDelServidor(QPointer<MenuProvider> menu) {
    if (!menu) throw sinMenu();
    co_return co_await menu->productosDelServidor();
}

QCoro::Task<MenuCategory> crearLaCategoria(QPointer<MenuProvider> menu, QString nombre) {
    if (!menu) throw sinMenu();
    co_return co_await menu->createCategory(std::move(nombre));
}
} // namespace

QCoro::Task<void> CreateProductState::editar(QString id, double precio, CambiosDeProducto cambios) {
    auto envio = m_guardado.correr(cambiarElPlato(m_menu, std::move(id), precio, std::move(cambios)));
    const Respuesta<void> r = co_await std::move(envio);
    // Nothing may be emitted for a reply that no longer counts, so this test comes before the
    // failure test.
    if (!r.vigente()) co_return;
    if (r.fallo())
        emit aviso(QStringLiteral("No se pudo guardar: ") + r.error());
    else
        emit terminado();
}

// Looks in the server's own list for a dish that matches what was sent and whose id is not in
// `antes`. With ids {a, b} in `antes` and a, b, c on the server, only c can match, so an older
// dish of the same name and price is not mistaken for the new one.
QCoro::Task<bool> CreateProductState::hallar(QSet<QString> antes, QString nombre, double precio) {
    auto lectura = m_guardado.enLaMismaSesion(platosDelServidor(m_menu));
    const Respuesta<QList<Product>> r = co_await std::move(lectura);
    // A failed read is thrown on, so that it is not taken for the answer "not found".
    r.relanzar();
    for (const Product &p : r.entregar()) {
        // Names are compared without regard to case or outer blanks, and prices within half a
        // cent, since doubles that passed through JSON and the server need not be bit for bit
        // equal.
        if (antes.contains(p.id()) || p.name().trimmed().compare(nombre, Qt::CaseInsensitive) != 0 ||
            std::abs(p.price() - precio) >= Money::kMedioCentavo)
            continue;
        // m_creado has to be set before true is returned: the save that follows a found dish takes
        // the update branch only if it is there, and would otherwise create a second one.
        if (r.vigente()) m_creado = p;
        co_return true;
    }
    co_return false;
}

// Runs the steps in order: create or update the dish, upload its photo, then send its groups.
// Returning `fin` untouched means the reply no longer counts, and crear then stays silent.
QCoro::Task<CreateProductState::FinDeCreacion> CreateProductState::crearPasoAPaso(Datos d) {
    FinDeCreacion fin;
    if (!m_creado) {
        if (!m_menu) throw sinMenu();
        // The ids are collected before the send, because hallar needs to know what the menu held
        // before this dish could exist.
        for (const Product &p : m_menu->products())
            fin.antes.insert(p.id());
        auto creacion = m_guardado.enLaMismaSesion(crearElPlato(m_menu, d));
        const Respuesta<Product> r = co_await std::move(creacion);
        if (!r.vigente()) co_return fin;
        if (r.fallo()) {
            // The failure is returned, not thrown, so that crear can tell "the dish may or may not
            // exist" from a failure in a later step, when it surely exists.
            fin.sinCrear = r.fallo();
            co_return fin;
        }
        // Stored before any later step can fail. From here on another save goes to the update
        // branch and cannot create the dish twice.
        m_creado = *r.siVigente();
        emit changed();
        // The new product stays off the public menu when the box says so.
        if (!d.visible) {
            CambiosDeProducto cambios;
            cambios.categoryId = d.categoria;
            cambios.visibleEnMenuPublico = false;
            auto oculto =
                m_guardado.enLaMismaSesion(cambiarElPlato(m_menu, m_creado->id(), d.precio, cambios));
            const Respuesta<void> o = co_await std::move(oculto);
            if (!o.vigente()) co_return fin;
            // Thrown out to crear, which shows the notice. m_creado stays set, so the next save
            // writes the visibility again.
            o.relanzar();
        }
    } else {
        // A second press after a failure: the dish exists; what the form says now is written to it,
        // and the steps still missing follow.
        CambiosDeProducto cambios;
        cambios.name = d.nombre;
        cambios.station = d.estacion;
        cambios.description = d.descripcion;
        cambios.visibleEnMenuPublico = d.visible;
        cambios.categoryId = d.categoria;
        auto cambio = m_guardado.enLaMismaSesion(cambiarElPlato(m_menu, m_creado->id(), d.precio, cambios));
        const Respuesta<void> c = co_await std::move(cambio);
        if (!c.vigente()) co_return fin;
        c.relanzar();
    }
    // A copy, so the id and combo flag used by the remaining steps do not depend on the member
    // across the suspensions.
    const Product creado = *m_creado;
    if (!m_fotoBytes.isEmpty() && !m_fotoIntentada) {
        // Marked before the upload, so a failed photo is tried once and not again by later saves.
        // Choosing another photo clears the mark.
        m_fotoIntentada = true;
        const QString nombre = m_fotoNombre.isEmpty() ? QStringLiteral("foto.jpg") : m_fotoNombre;
        auto subida =
            m_guardado.enLaMismaSesion(subirLaFotoDelPlato(m_menu, creado.id(), m_fotoBytes, nombre));
        const Respuesta<void> f = co_await std::move(subida);
        if (!f.vigente()) co_return fin;
        // A failed photo only gives a notice; the groups are still sent and the save can still end
        // as done.
        if (f.fallo())
            emit aviso(QStringLiteral("El plato se creó, pero la foto no se pudo subir: ") + f.error());
    }
    // Combos end here and no modifier groups are sent for them; crear opens the combo editor with
    // the dish put in `fin`.
    if (creado.isCombo() || d.esCombo) {
        fin.combo = creado;
        fin.listo = true;
        co_return fin;
    }
    // Starts at the first group not yet dealt with. If the second of three groups fails,
    // m_gruposEnviados stays at 1 and the next save begins with index 1, leaving the first group
    // alone.
    for (int i = m_gruposEnviados; i < d.grupos.size(); ++i) {
        if (!d.grupos[i].nombre.trimmed().isEmpty()) {
            auto grupo = m_guardado.enLaMismaSesion(crearElGrupoDelPlato(m_menu, creado.id(), d.grupos[i]));
            const Respuesta<void> g = co_await std::move(grupo);
            if (!g.vigente()) co_return fin;
            g.relanzar();
        }
        // Groups without a name are counted too, though nothing is sent for them, so the counter
        // remains an index into the list.
        m_gruposEnviados = i + 1;
    }
    fin.listo = true;
    co_return fin;
}

QCoro::Task<void> CreateProductState::crear(Datos d) {
    // The sequence gets its own copy of `d`, because the name and price are needed again below if
    // the creation fails.
    auto envio = m_guardado.correr(crearPasoAPaso(d));
    const Respuesta<FinDeCreacion> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        qCInfo(lcUi).noquote() << "No se pudo guardar el producto:" << r.error();
        emit aviso(QStringLiteral("No se pudo guardar: ") + r.error());
        co_return;
    }
    const FinDeCreacion &fin = *r.siVigente();
    if (fin.sinCrear) {
        // The dish's own reply may have been lost: whether it was stored is read before another send.
        ResultadoIncierto::Comprobacion comprobar = [this, antes = fin.antes, nombre = d.nombre,
                                                     precio = d.precio]() {
            return hallar(antes, nombre, precio);
        };
        // trasFallo says whether it took charge of the failure; only when it did not is the plain
        // notice shown.
        if (!m_incierto->trasFallo(fin.sinCrear, std::move(comprobar)))
            emit aviso(QStringLiteral("No se pudo guardar: ") + mensajeDeError(fin.sinCrear));
        co_return;
    }
    if (!fin.listo) co_return;
    if (fin.combo)
        emit abrirCombo(*fin.combo);
    else
        emit terminado();
}

QCoro::Task<void> CreateProductState::categoria(QString nombre) {
    auto creacion = m_guardado.enLaMismaSesion(crearLaCategoria(m_menu, std::move(nombre)));
    const Respuesta<MenuCategory> r = co_await std::move(creacion);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        emit aviso(QStringLiteral("No se pudo crear la categoría: ") + r.error());
        co_return;
    }
    // The new category becomes the selected one at once, and camposChanged lets the bound selector
    // follow.
    m_categoriaId = r.siVigente()->id();
    emit camposChanged();
}

// No product is set at this point, so the photo operations are built for a new dish; setMenu and
// setProducto rebuild them later.
CreateProductState::CreateProductState(QObject *parent) : QObject(parent) {
    connect(&m_guardado, &Envio::changed, this, &CreateProductState::changed);
    conectarIncierto();
    hacerOperaciones();
}
CreateProductState::CreateProductState(MenuProvider &menu, std::optional<Product> producto, QObject *parent)
    : QObject(parent), m_menu(&menu) {
    connect(&m_guardado, &Envio::changed, this, &CreateProductState::changed);
    conectarIncierto();
    // This also builds the photo operations, so they need no separate call here.
    setProducto(std::move(producto));
}

void CreateProductState::conectarIncierto() {
    m_incierto = new ResultadoIncierto(this);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateProductState::changed);
    // The dish is on the server: the menu learns of it, and the steps after its creation (what the
    // form says now, the photo, the groups or the combo editor) follow as after a second press.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        // The reload is started without waiting for it. The save below does not depend on it,
        // since hallar has already stored the dish in m_creado.
        if (m_menu) soltar(m_menu->loadAll());
        guardar();
    });
}
CreateProductState::~CreateProductState() = default;

void CreateProductState::setMenu(MenuProvider *menu) {
    if (m_menu == menu) return;
    m_menu = menu;
    // The photo operations hold their own pointer to the menu, so they are rebuilt for the new
    // one. `changed` has to follow, because QML reads the replaced object through a property.
    hacerOperaciones();
    emit changed();
}

QVariant CreateProductState::productoParaQml() const {
    return m_producto ? QVariant::fromValue(*m_producto) : QVariant();
}

void CreateProductState::setProducto(const QVariant &producto) {
    // Any value that is not exactly a Product, an undefined one included, opens the form for a new
    // dish.
    if (producto.metaType() == QMetaType::fromType<Product>())
        setProducto(std::optional<Product>(producto.value<Product>()));
    else
        setProducto(std::optional<Product>());
}

void CreateProductState::setProducto(std::optional<Product> producto) {
    // The form takes its product once, as it opens.
    if (m_productoPuesto && m_producto == producto) return;
    // Tells "never set" from "set to nothing". Without it a first call with no product would equal
    // the empty m_producto and return before the defaults are filled in. A repeated equal product
    // does return early, which keeps what has been typed.
    m_productoPuesto = true;
    m_producto = std::move(producto);
    if (m_producto) {
        m_nombre = m_producto->name();
        m_precio = ComboItemsState::precioParaEditar(m_producto->price());
        m_descripcion = m_producto->description().value_or(QString());
        m_esCombo = m_producto->isCombo();
        m_estacion = m_producto->station();
        m_categoriaId = m_producto->categoryId().value_or(QString());
        m_visible = m_producto->visibleEnMenuPublico();
    } else {
        m_nombre.clear();
        m_precio.clear();
        m_descripcion.clear();
        m_esCombo = false;
        m_estacion = QStringLiteral("KITCHEN");
        m_categoriaId.clear();
        m_visible = true;
    }
    // Kept as the reference by which precioLeido sees whether the price text was touched.
    m_precioInicial = m_precio;
    hacerOperaciones();
    emit camposChanged();
    emit changed();
}

// An existing dish has an id, so its photo is uploaded or removed on the server directly. A new
// one has none yet, so the photo is kept in the form until crearPasoAPaso can send it.
void CreateProductState::hacerOperaciones() {
    if (m_producto) {
        QPointer<MenuProvider> menu = m_menu;
        const QString id = m_producto->id();
        m_operaciones = std::make_unique<OperacionesDeFotoConFunciones>(
            [menu, id](QByteArray bytes, QString nombre) -> QCoro::Task<std::optional<QString>> {
                if (!menu) throw sinMenu();
                co_return co_await menu->subirFotoDePlato(id, bytes, nombre);
            },
            nullptr,
            [menu, id]() -> QCoro::Task<void> {
                if (!menu) throw sinMenu();
                co_await menu->quitarFotoDePlato(id);
            });
    } else {
        m_operaciones = std::make_unique<OperacionesDeFotoConFunciones>(
            nullptr,
            // The operations belong to this form and go with it: they never outlive it.
            [this](const QByteArray &bytes, const QString &nombre) {
                m_fotoBytes = bytes;
                m_fotoNombre = nombre;
                // Another photo deserves its own attempt, even if the previous one was already
                // tried.
                m_fotoIntentada = false;
            },
            nullptr);
    }
}

QString CreateProductState::urlDeFoto() const {
    return m_producto ? m_producto->imageUrl().value_or(QString()) : QString();
}

void CreateProductState::ponerCampos(QString nombre, QString precio, QString descripcion) {
    m_nombre = std::move(nombre);
    m_precio = std::move(precio);
    m_descripcion = std::move(descripcion);
    emit camposChanged();
}

QVariantList GrupoDeModificadores::opcionesParaQml() const {
    return listaParaQml(opciones);
}

// Copies the groups into the model that QML shows. It is called when rows are added or removed,
// not on typing, as refreshed rows could cost the text field its focus.
void CreateProductState::mostrarGrupos() {
    m_filasDeGrupos.reemplazar(m_grupos);
    emit gruposChanged();
}

void CreateProductState::agregarGrupo() {
    GrupoDeModificadores nuevo;
    // The number comes from a counter that only grows: after adding two groups and removing the
    // second, the next one gets 3, so the model does not confuse it with the removed card.
    nuevo.numero = ++m_gruposAgregados;
    m_grupos << nuevo;
    mostrarGrupos();
}

void CreateProductState::quitarGrupo(int grupo) {
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    m_grupos.removeAt(grupo);
    mostrarGrupos();
}

// Writes to m_grupos alone, without touching the shown rows or emitting a signal. An index out of
// range or an unknown field name is ignored.
void CreateProductState::ponerDelGrupo(int grupo, const QString &campo, const QString &texto) {
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    GrupoDeModificadores &g = m_grupos[grupo];
    if (campo == QLatin1String("nombre"))
        g.nombre = texto;
    else if (campo == QLatin1String("minimo"))
        g.minimo = texto;
    else if (campo == QLatin1String("maximo"))
        g.maximo = texto;
}

void CreateProductState::agregarOpcion(int grupo) {
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    m_grupos[grupo].opciones << FilaDeModificador{};
    mostrarGrupos();
}

void CreateProductState::ponerDeOpcion(int grupo, int opcion, const QString &campo, const QString &texto) {
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    auto &opciones = m_grupos[grupo].opciones;
    if (opcion < 0 || opcion >= opciones.size()) return;
    if (campo == QLatin1String("nombre"))
        opciones[opcion].nombre = texto;
    else if (campo == QLatin1String("precio"))
        opciones[opcion].precio = texto;
}

QJsonArray CreateProductState::opcionesDe(const GrupoDeModificadores &grupo) {
    QJsonArray out;
    for (const FilaDeModificador &o : grupo.opciones) {
        const QString nombre = o.nombre.trimmed();
        // The form starts each group with one blank row, so rows without a name are dropped
        // instead of being sent as options.
        if (nombre.isEmpty()) continue;
        const std::optional<double> precio = Money::parse(o.precio.trimmed());
        QJsonObject fila;
        fila.insert(QStringLiteral("name"), nombre);
        fila.insert(QStringLiteral("priceDelta"), precio && std::isfinite(*precio) ? *precio : 0.0);
        out.append(fila);
    }
    return out;
}

int CreateProductState::enteroO(const QString &texto, int siNo) {
    bool ok = false;
    // toInt accepts whole numbers only: " 3 " gives 3, while "", "2.5" or a number too large for
    // int gives `siNo`.
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : siNo;
}

std::optional<double> CreateProductState::precioLeido() const {
    // An untouched text returns the stored price itself, so changing only the name cannot alter
    // the price by way of its formatted text.
    if (m_producto && m_precio.trimmed() == m_precioInicial.trimmed()) return m_producto->price();
    const std::optional<double> leido = Money::parse(m_precio.trimmed());
    if (!leido || !std::isfinite(*leido)) return std::nullopt;
    return leido;
}

void CreateProductState::crearCategoria(const QString &nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty()) return;
    categoria(limpio);
}

void CreateProductState::guardar() {
    // While a save runs or an uncertain result blocks sending, a press is ignored; this keeps two
    // creations from overlapping.
    if (ocupado() || m_incierto->bloqueaEnvio()) return;
    const QString nombre = m_nombre.trimmed();
    const std::optional<double> precio = precioLeido();
    // An empty name or a price that is not an amount: "Guardar" does nothing.
    if (nombre.isEmpty() || !precio) return;
    // Reached only once the form is valid, so a press that sends nothing leaves the earlier
    // uncertain result as it was.
    m_incierto->olvidar();
    const QString descripcion = m_descripcion.trimmed();
    if (m_producto) {
        CambiosDeProducto cambios;
        cambios.name = nombre;
        cambios.station = m_estacion;
        cambios.categoryId = categoriaDe(m_categoriaId);
        // The description is assigned even when empty, so clearing the text is part of the change.
        cambios.description = descripcion;
        cambios.visibleEnMenuPublico = m_visible;
        editar(m_producto->id(), *precio, cambios);
        return;
    }
    // A snapshot by value: what is typed while the steps run does not mix into them and is read by
    // the next save.
    Datos d;
    d.nombre = nombre;
    d.precio = *precio;
    d.estacion = m_estacion;
    d.descripcion = descripcion;
    d.categoria = categoriaDe(m_categoriaId);
    d.esCombo = m_esCombo;
    d.visible = m_visible;
    d.grupos = m_grupos;
    crear(std::move(d));
}

#include "features/menu/create_product_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/menu/combo_items_state.h"
#include "features/menu/menu_provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QSet>
#include <QVariantMap>
#include <cmath>

namespace {
AppException sinMenu() {
    return AppException(QStringLiteral("El menú no está disponible."));
}
std::optional<QString> categoriaDe(const QString &id) {
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}
} // namespace

class CreateProductTareas {
public:
    static QCoro::Task<void> editar(QPointer<CreateProductState> estado, QPointer<MenuProvider> menu,
                                    QString id, double precio, CambiosDeProducto cambios) {
        std::optional<QString> error;
        try {
            if (!menu) throw sinMenu();
            (void)co_await menu->updateProduct(id, precio, cambios);
        } catch (...) {
            error = mensajeDeError(std::current_exception());
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        emit estado->changed();
        if (error)
            emit estado->aviso(QStringLiteral("No se pudo guardar: ") + *error);
        else
            emit estado->terminado();
    }

    struct Datos {
        QString nombre;
        double precio = 0;
        QString estacion;
        QString descripcion;
        std::optional<QString> categoria;
        bool esCombo = false;
        bool visible = true;
        QList<GrupoDeModificadores> grupos;
    };

    // After the product's reply was lost: the server lists a product of that name and price that the
    // menu did not hold when it was sent. It is kept as the one created.
    static QCoro::Task<bool> hallar(QPointer<CreateProductState> estado, QPointer<MenuProvider> menu,
                                    QSet<QString> antes, QString nombre, double precio) {
        if (!menu) throw sinMenu();
        QCoro::Task<QList<Product>> lectura = menu->productosDelServidor();
        const QList<Product> productos = co_await std::move(lectura);
        for (const Product &p : productos) {
            if (antes.contains(p.id()) || p.name().trimmed().compare(nombre, Qt::CaseInsensitive) != 0 ||
                std::abs(p.price() - precio) >= 0.005)
                continue;
            if (estado) estado->m_creado = p;
            co_return true;
        }
        co_return false;
    }

    static QCoro::Task<void> crear(QPointer<CreateProductState> estado, QPointer<MenuProvider> menu,
                                   Datos d) {
        std::optional<QString> error;
        try {
            if (!menu) throw sinMenu();
            if (!estado->m_creado) {
                QSet<QString> antes;
                for (const Product &p : menu->products())
                    antes.insert(p.id());
                std::optional<Product> respuesta;
                std::exception_ptr sinCrear;
                try {
                    respuesta = co_await menu->createProduct(d.nombre, d.precio, d.estacion, d.descripcion,
                                                             d.categoria, d.esCombo);
                } catch (...) {
                    sinCrear = std::current_exception();
                }
                if (!estado) co_return;
                if (sinCrear) {
                    estado->m_guardando = false;
                    emit estado->changed();
                    ResultadoIncierto::Comprobacion comprobar = [estado, menu, antes, d]() {
                        return hallar(estado, menu, antes, d.nombre, d.precio);
                    };
                    if (!estado->m_incierto->trasFallo(sinCrear, std::move(comprobar)))
                        emit estado->aviso(QStringLiteral("No se pudo guardar: ") + mensajeDeError(sinCrear));
                    co_return;
                }
                const Product nuevo = *respuesta;
                estado->m_creado = nuevo;
                emit estado->changed();
                // The new product stays off the public menu when the box says so.
                if (!d.visible) {
                    if (!menu) throw sinMenu();
                    CambiosDeProducto cambios;
                    cambios.categoryId = d.categoria;
                    cambios.visibleEnMenuPublico = false;
                    (void)co_await menu->updateProduct(nuevo.id(), d.precio, cambios);
                    if (!estado) co_return;
                }
            } else {
                // A second press after a failure: the dish exists; what the form says now is written
                // to it, and the steps still missing follow.
                CambiosDeProducto cambios;
                cambios.name = d.nombre;
                cambios.station = d.estacion;
                cambios.description = d.descripcion;
                cambios.visibleEnMenuPublico = d.visible;
                cambios.categoryId = d.categoria;
                (void)co_await menu->updateProduct(estado->m_creado->id(), d.precio, cambios);
                if (!estado) co_return;
            }
            const Product creado = *estado->m_creado;
            if (!estado->m_fotoBytes.isEmpty() && !estado->m_fotoIntentada) {
                estado->m_fotoIntentada = true;
                try {
                    if (!menu) throw sinMenu();
                    const QString nombre =
                        estado->m_fotoNombre.isEmpty() ? QStringLiteral("foto.jpg") : estado->m_fotoNombre;
                    (void)co_await menu->subirFotoDePlato(creado.id(), estado->m_fotoBytes, nombre);
                } catch (...) {
                    const QString texto = mensajeDeError(std::current_exception());
                    if (estado)
                        emit estado->aviso(
                            QStringLiteral("El plato se creó, pero la foto no se pudo subir: ") + texto);
                }
                if (!estado) co_return;
            }
            if (creado.isCombo() || d.esCombo) {
                estado->m_guardando = false;
                emit estado->changed();
                emit estado->abrirCombo(creado);
                co_return;
            }
            for (int i = estado->m_gruposEnviados; i < d.grupos.size(); ++i) {
                const GrupoDeModificadores &g = d.grupos[i];
                const QString nombre = g.nombre.trimmed();
                if (!nombre.isEmpty()) {
                    if (!menu) throw sinMenu();
                    co_await menu->createModifierGroupForProduct(
                        creado.id(), nombre, CreateProductState::enteroO(g.minimo, 0),
                        CreateProductState::enteroO(g.maximo, 1), CreateProductState::opcionesDe(g));
                    if (!estado) co_return;
                }
                estado->m_gruposEnviados = i + 1;
            }
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "No se pudo guardar el producto:" << *error;
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        emit estado->changed();
        if (error)
            emit estado->aviso(QStringLiteral("No se pudo guardar: ") + *error);
        else
            emit estado->terminado();
    }

    static QCoro::Task<void> categoria(QPointer<CreateProductState> estado, QPointer<MenuProvider> menu,
                                       QString nombre) {
        try {
            if (!menu) throw sinMenu();
            const MenuCategory nueva = co_await menu->createCategory(nombre);
            if (!estado) co_return;
            estado->m_categoriaId = nueva.id();
            emit estado->camposChanged();
        } catch (...) {
            const QString texto = mensajeDeError(std::current_exception());
            if (estado) emit estado->aviso(QStringLiteral("No se pudo crear la categoría: ") + texto);
        }
    }
};

CreateProductState::CreateProductState(QObject *parent) : QObject(parent) {
    conectarIncierto();
    hacerOperaciones();
}
CreateProductState::CreateProductState(MenuProvider &menu, std::optional<Product> producto, QObject *parent)
    : QObject(parent), m_menu(&menu) {
    conectarIncierto();
    setProducto(std::move(producto));
}

void CreateProductState::conectarIncierto() {
    m_incierto = new ResultadoIncierto(this);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateProductState::changed);
    // The dish is on the server: the menu learns of it, and the steps after its creation (what the
    // form says now, the photo, the groups or the combo editor) follow as after a second press.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        if (m_menu) {
            auto recarga = comoResultado(m_menu->loadAll());
            Q_UNUSED(recarga);
        }
        guardar();
    });
}
CreateProductState::~CreateProductState() = default;

void CreateProductState::setMenu(MenuProvider *menu) {
    if (m_menu == menu) return;
    m_menu = menu;
    hacerOperaciones();
    emit changed();
}

QVariant CreateProductState::productoParaQml() const {
    return m_producto ? QVariant::fromValue(*m_producto) : QVariant();
}

void CreateProductState::setProducto(const QVariant &producto) {
    if (producto.metaType() == QMetaType::fromType<Product>())
        setProducto(std::optional<Product>(producto.value<Product>()));
    else
        setProducto(std::optional<Product>());
}

void CreateProductState::setProducto(std::optional<Product> producto) {
    // The form takes its product once, as it opens.
    if (m_productoPuesto && m_producto == producto) return;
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
    m_precioInicial = m_precio;
    hacerOperaciones();
    emit camposChanged();
    emit changed();
}

void CreateProductState::hacerOperaciones() {
    QPointer<CreateProductState> self(this);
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
            [self](const QByteArray &bytes, const QString &nombre) {
                if (!self) return;
                self->m_fotoBytes = bytes;
                self->m_fotoNombre = nombre;
                self->m_fotoIntentada = false;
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

QVariantList CreateProductState::gruposParaQml() const {
    QVariantList out;
    for (const GrupoDeModificadores &g : m_grupos) {
        QVariantList opciones;
        for (const FilaDeModificador &o : g.opciones)
            opciones << QVariantMap{{QStringLiteral("nombre"), o.nombre},
                                    {QStringLiteral("precio"), o.precio}};
        out << QVariantMap{{QStringLiteral("nombre"), g.nombre},
                           {QStringLiteral("minimo"), g.minimo},
                           {QStringLiteral("maximo"), g.maximo},
                           {QStringLiteral("opciones"), opciones}};
    }
    return out;
}

void CreateProductState::agregarGrupo() {
    m_grupos << GrupoDeModificadores{};
    emit gruposChanged();
}

void CreateProductState::quitarGrupo(int grupo) {
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    m_grupos.removeAt(grupo);
    emit gruposChanged();
}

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
    emit gruposChanged();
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
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : siNo;
}

std::optional<double> CreateProductState::precioLeido() const {
    if (m_producto && m_precio.trimmed() == m_precioInicial.trimmed()) return m_producto->price();
    const std::optional<double> leido = Money::parse(m_precio.trimmed());
    if (!leido || !std::isfinite(*leido)) return std::nullopt;
    return leido;
}

void CreateProductState::crearCategoria(const QString &nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty()) return;
    CreateProductTareas::categoria(this, m_menu, limpio);
}

void CreateProductState::guardar() {
    if (m_guardando || m_incierto->bloqueaEnvio()) return;
    const QString nombre = m_nombre.trimmed();
    const std::optional<double> precio = precioLeido();
    // An empty name or a price that is not an amount: "Guardar" does nothing.
    if (nombre.isEmpty() || !precio) return;
    m_guardando = true;
    m_incierto->olvidar();
    emit changed();
    const QString descripcion = m_descripcion.trimmed();
    if (m_producto) {
        CambiosDeProducto cambios;
        cambios.name = nombre;
        cambios.station = m_estacion;
        cambios.categoryId = categoriaDe(m_categoriaId);
        cambios.description = descripcion;
        cambios.visibleEnMenuPublico = m_visible;
        CreateProductTareas::editar(this, m_menu, m_producto->id(), *precio, cambios);
        return;
    }
    CreateProductTareas::Datos d;
    d.nombre = nombre;
    d.precio = *precio;
    d.estacion = m_estacion;
    d.descripcion = descripcion;
    d.categoria = categoriaDe(m_categoriaId);
    d.esCombo = m_esCombo;
    d.visible = m_visible;
    d.grupos = m_grupos;
    CreateProductTareas::crear(this, m_menu, d);
}

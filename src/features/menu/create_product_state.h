#pragma once
#include "core/resultado_incierto.h"
#include "core/ui/operaciones_de_foto.h"
#include "features/menu/menu_models.h"

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class MenuProvider;
Q_MOC_INCLUDE("features/menu/menu_provider.h")

// One new modifier group as the form holds it, with its option rows (`_ModifierGroupBuilder`,
// `_ModifierRow`): texts as typed, read only when the product is saved.
struct FilaDeModificador {
    QString nombre;
    QString precio = QStringLiteral("0");
};
struct GrupoDeModificadores {
    QString nombre;
    QString minimo = QStringLiteral("0");
    QString maximo = QStringLiteral("1");
    QList<FilaDeModificador> opciones{FilaDeModificador{}};
};

// The product form, creating ("Nuevo producto") or editing ("Editar producto"). Creating is a
// sequence (the product, its visibility, its photo, its modifier groups): once the product exists the
// form keeps it, so a press of "Guardar" after a later failure finishes the missing steps instead of
// making a second dish. When the product's own reply is lost, the server's products are read: a new
// one of that name and price is kept as created and the missing steps follow.
class CreateProductState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuProvider *menu READ menu WRITE setMenu NOTIFY changed REQUIRED)
    // Set once, by the page: the product to edit, or nothing to create one.
    Q_PROPERTY(QVariant producto READ productoParaQml WRITE setProducto NOTIFY changed)
    Q_PROPERTY(bool editando READ editando NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)

    Q_PROPERTY(QString nombre MEMBER m_nombre NOTIFY camposChanged)
    Q_PROPERTY(QString precio MEMBER m_precio NOTIFY camposChanged)
    Q_PROPERTY(QString descripcion MEMBER m_descripcion NOTIFY camposChanged)
    Q_PROPERTY(bool esCombo MEMBER m_esCombo NOTIFY camposChanged)
    Q_PROPERTY(QString estacion MEMBER m_estacion NOTIFY camposChanged)
    // "" for no category.
    Q_PROPERTY(QString categoriaId MEMBER m_categoriaId NOTIFY camposChanged)
    Q_PROPERTY(bool visibleEnMenuPublico MEMBER m_visible NOTIFY camposChanged)

    // Maps with "nombre", "minimo", "maximo" and "opciones" (maps with "nombre" and "precio"); changes
    // only when a group or an option row is added or removed, so typing keeps the focus.
    Q_PROPERTY(QVariantList grupos READ gruposParaQml NOTIFY gruposChanged)
    Q_PROPERTY(OperacionesDeFoto *operacionesDeFoto READ operacionesDeFoto NOTIFY changed)
    Q_PROPERTY(QString urlDeFoto READ urlDeFoto NOTIFY changed)
    Q_PROPERTY(bool guardando READ guardando NOTIFY changed)
    Q_PROPERTY(bool creado READ creado NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit CreateProductState(QObject *parent = nullptr);
    CreateProductState(MenuProvider &menu, std::optional<Product> producto, QObject *parent = nullptr);
    ~CreateProductState() override;

    [[nodiscard]] MenuProvider *menu() const { return m_menu; }
    void setMenu(MenuProvider *menu);
    void setProducto(const QVariant &producto);
    void setProducto(std::optional<Product> producto);
    [[nodiscard]] bool editando() const { return m_producto.has_value(); }
    [[nodiscard]] QString titulo() const {
        return editando() ? QStringLiteral("Editar producto") : QStringLiteral("Nuevo producto");
    }
    [[nodiscard]] OperacionesDeFoto *operacionesDeFoto() const { return m_operaciones.get(); }
    [[nodiscard]] QString urlDeFoto() const;
    [[nodiscard]] bool guardando() const { return m_guardando; }
    [[nodiscard]] bool creado() const { return m_creado.has_value(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    [[nodiscard]] const std::optional<Product> &productoCreado() const { return m_creado; }
    [[nodiscard]] const QList<GrupoDeModificadores> &grupos() const { return m_grupos; }
    [[nodiscard]] bool hayFotoGuardada() const { return !m_fotoBytes.isEmpty(); }

    void ponerCampos(QString nombre, QString precio, QString descripcion);

    Q_INVOKABLE void agregarGrupo();
    Q_INVOKABLE void quitarGrupo(int grupo);
    // `campo` is "nombre", "minimo" or "maximo".
    Q_INVOKABLE void ponerDelGrupo(int grupo, const QString &campo, const QString &texto);
    Q_INVOKABLE void agregarOpcion(int grupo);
    // `campo` is "nombre" or "precio".
    Q_INVOKABLE void ponerDeOpcion(int grupo, int opcion, const QString &campo, const QString &texto);

    // "Crear" of "Nueva categoría": the name trimmed; an empty one asks for nothing.
    Q_INVOKABLE void crearCategoria(const QString &nombre);
    Q_INVOKABLE void guardar();

    // The option objects a group form sends: rows with a name, trimmed, each with its "+Precio" read
    // by Money::parse (0 when it is not an amount).
    [[nodiscard]] static QJsonArray opcionesDe(const GrupoDeModificadores &grupo);
    // A whole number typed in "Mínimo" / "Máximo", or `siNo`.
    [[nodiscard]] static int enteroO(const QString &texto, int siNo);

signals:
    void changed();
    void camposChanged();
    void gruposChanged();
    void aviso(const QString &texto);
    // Saved: the form closes.
    void terminado();
    // A new combo was created: the form gives way to its combo editor.
    void abrirCombo(const Product &combo);

private:
    friend class CreateProductTareas;
    [[nodiscard]] QVariant productoParaQml() const;
    [[nodiscard]] QVariantList gruposParaQml() const;
    void hacerOperaciones();
    void conectarIncierto();
    // The price to send: the stored one while its text is as prefilled, else the typed amount.
    [[nodiscard]] std::optional<double> precioLeido() const;

    QPointer<MenuProvider> m_menu;
    std::optional<Product> m_producto;
    bool m_productoPuesto = false;
    QString m_nombre;
    QString m_precio;
    QString m_precioInicial;
    QString m_descripcion;
    bool m_esCombo = false;
    QString m_estacion = QStringLiteral("KITCHEN");
    QString m_categoriaId;
    bool m_visible = true;
    QList<GrupoDeModificadores> m_grupos;
    std::unique_ptr<OperacionesDeFoto> m_operaciones;
    QByteArray m_fotoBytes;
    QString m_fotoNombre;
    bool m_guardando = false;

    // What the create sequence has done so far.
    std::optional<Product> m_creado;
    bool m_fotoIntentada = false;
    int m_gruposEnviados = 0;
    ResultadoIncierto *m_incierto = nullptr;
};

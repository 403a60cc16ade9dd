#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "core/resultado_incierto.h"
#include "core/ui/operaciones_de_foto.h"
#include "features/menu/menu_models.h"
#include "features/menu/menu_provider.h"

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// One new modifier group as the form holds it, with its option rows (`_ModifierGroupBuilder`,
// `_ModifierRow`): texts as typed, read only when the product is saved.
struct FilaDeModificador {
    Q_GADGET
    QML_VALUE_TYPE(filaDeModificador)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)
    Q_PROPERTY(QString precio MEMBER precio CONSTANT)

public:
    QString nombre;
    QString precio = QStringLiteral("0");

    friend bool operator==(const FilaDeModificador &, const FilaDeModificador &) = default;
};
struct GrupoDeModificadores {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeModificadores)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)
    Q_PROPERTY(QString minimo MEMBER minimo CONSTANT)
    Q_PROPERTY(QString maximo MEMBER maximo CONSTANT)
    // FilaDeModificador values, in order.
    Q_PROPERTY(QVariantList opciones READ opcionesParaQml CONSTANT)

public:
    QString nombre;
    QString minimo = QStringLiteral("0");
    QString maximo = QStringLiteral("1");
    QList<FilaDeModificador> opciones{FilaDeModificador{}};
    // Which card of the form it is: given as the group is added, never reused within the form.
    int numero = 0;

    [[nodiscard]] int clave() const { return numero; }
    [[nodiscard]] QVariantList opcionesParaQml() const;
    friend bool operator==(const GrupoDeModificadores &, const GrupoDeModificadores &) = default;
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

    // GrupoDeModificadores rows; they change only when a group or an option row is added or removed,
    // so typing keeps the focus.
    Q_PROPERTY(ModeloDeListaBase *grupos READ gruposParaQml CONSTANT)
    Q_PROPERTY(OperacionesDeFoto *operacionesDeFoto READ operacionesDeFoto NOTIFY changed)
    Q_PROPERTY(QString urlDeFoto READ urlDeFoto NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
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
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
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

    // What a new product's save sends, read from the form as "Guardar" is pressed.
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
    // How the create sequence ended when nothing failed on the way: done (`listo`, with the combo to
    // open next for a combo), or the product's own send failed (`sinCrear`, with the ids the menu held
    // before it), or the form went meanwhile (neither).
    struct FinDeCreacion {
        bool listo = false;
        std::optional<Product> combo;
        std::exception_ptr sinCrear;
        QSet<QString> antes;
    };
    QCoro::Task<void> editar(QString id, double precio, CambiosDeProducto cambios);
    QCoro::Task<void> crear(Datos d);
    // The steps not yet done, in order; each one's progress stays on the form as it ends, so that a
    // later press goes on from there. A failure after the product exists is thrown.
    QCoro::Task<FinDeCreacion> crearPasoAPaso(Datos d);
    // After the product's reply was lost: the server lists a product of that name and price that the
    // menu did not hold when it was sent. It is kept as the one created.
    QCoro::Task<bool> hallar(QSet<QString> antes, QString nombre, double precio);
    QCoro::Task<void> categoria(QString nombre);
    [[nodiscard]] QVariant productoParaQml() const;
    [[nodiscard]] ModeloDeListaBase *gruposParaQml() { return &m_filasDeGrupos; }
    void mostrarGrupos();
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
    ModeloDeLista<GrupoDeModificadores, &GrupoDeModificadores::clave> m_filasDeGrupos{this};
    int m_gruposAgregados = 0;
    std::unique_ptr<OperacionesDeFoto> m_operaciones;
    QByteArray m_fotoBytes;
    QString m_fotoNombre;
    Envio m_guardado;

    // What the create sequence has done so far.
    std::optional<Product> m_creado;
    bool m_fotoIntentada = false;
    int m_gruposEnviados = 0;
    ResultadoIncierto *m_incierto = nullptr;
};

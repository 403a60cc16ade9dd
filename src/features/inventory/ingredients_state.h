#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "core/resultado_incierto.h"
#include "features/inventory/inventory_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>

// One ingredient's tile of the catalogue.
class FilaDeInsumo {
    Q_GADGET
    QML_VALUE_TYPE(filaDeInsumo)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    // "" without a stock row.
    Q_PROPERTY(QString subtitulo MEMBER subtitulo CONSTANT)
    Q_PROPERTY(bool bajo MEMBER bajo CONSTANT)

public:
    QString id;
    QString name;
    QString unit;
    QString subtitulo;
    bool bajo = false;

    friend bool operator==(const FilaDeInsumo &, const FilaDeInsumo &) = default;
};

using FilasDeInsumo = ModeloDeLista<FilaDeInsumo, &FilaDeInsumo::id>;

// One group of the catalogue: a category (every one, an empty one too) or "Sin categoría". Its rows
// live in a model of their own that outlasts the group's changes, so an open tile stays open.
class GrupoDeInsumos {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeInsumos)
    // "" for "Sin categoría".
    Q_PROPERTY(QString categoryId MEMBER categoryId CONSTANT)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    // FilaDeInsumo values.
    Q_PROPERTY(ModeloDeListaBase *filas MEMBER filas CONSTANT)

public:
    QString categoryId;
    QString titulo;
    ModeloDeListaBase *filas = nullptr;

    friend bool operator==(const GrupoDeInsumos &, const GrupoDeInsumos &) = default;
};

// One lot of an opened tile: a shortage line (only `texto`), or the date it came in, what is left of it
// and what it cost.
class LoteDelPanel {
    Q_GADGET
    QML_VALUE_TYPE(loteDelPanel)
    Q_PROPERTY(bool faltante MEMBER faltante CONSTANT)
    Q_PROPERTY(QString texto MEMBER texto CONSTANT)
    Q_PROPERTY(QString fecha MEMBER fecha CONSTANT)
    Q_PROPERTY(bool agotado MEMBER agotado CONSTANT)
    // "" without an expiry.
    Q_PROPERTY(QString vence MEMBER vence CONSTANT)
    Q_PROPERTY(bool vencido MEMBER vencido CONSTANT)
    Q_PROPERTY(QString costo MEMBER costo CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)

public:
    bool faltante = false;
    QString texto;
    QString fecha;
    bool agotado = false;
    QString vence;
    bool vencido = false;
    QString costo;
    QString total;

    friend bool operator==(const LoteDelPanel &, const LoteDelPanel &) = default;
};

// The lots panel of an opened tile: busy until its lots are known, then the lots and the note on the
// average cost.
class PanelDeLotes {
    Q_GADGET
    QML_VALUE_TYPE(panelDeLotes)
    Q_PROPERTY(bool cargando MEMBER cargando CONSTANT)
    Q_PROPERTY(QList<LoteDelPanel> lotes MEMBER lotes CONSTANT)
    Q_PROPERTY(bool conLotes READ conLotes CONSTANT)
    Q_PROPERTY(QString nota MEMBER nota CONSTANT)

public:
    bool cargando = true;
    QList<LoteDelPanel> lotes;
    QString nota;

    [[nodiscard]] bool conLotes() const { return !lotes.isEmpty(); }
    friend bool operator==(const PanelDeLotes &, const PanelDeLotes &) = default;
};

// What the edit dialog starts with; nothing is `hallado` for an ingredient that is gone.
class DatosDeInsumo {
    Q_GADGET
    QML_VALUE_TYPE(datosDeInsumo)
    Q_PROPERTY(bool hallado MEMBER hallado CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    // "2500.0".
    Q_PROPERTY(QString costo MEMBER costo CONSTANT)
    // "" for none.
    Q_PROPERTY(QString categoryId MEMBER categoryId CONSTANT)

public:
    bool hallado = false;
    QString name;
    QString unit;
    QString costo;
    QString categoryId;
};

// The ingredient catalogue: its groups by category with each ingredient's stock line, the lots of an
// opened ingredient as rows ready to show, and the edit, the deactivation and the category deletion
// with what they say when they fail.
class IngredientsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    // GrupoDeInsumos values, one per category in its order, then "Sin categoría" when it has rows.
    // A row changes only when what it shows does, so a lots load leaves the open tiles as they are.
    Q_PROPERTY(ModeloDeListaBase *grupos READ modeloDeGrupos CONSTANT)
    // The ingredients and the categories: a failure shows only while none was shown.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // Moves on with every change of the holder, for bindings on the lots to be evaluated again.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    explicit IngredientsState(QObject *parent = nullptr);
    ~IngredientsState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &valor);
    using Grupos = ModeloDeLista<GrupoDeInsumos, &GrupoDeInsumos::categoryId>;
    [[nodiscard]] const Grupos &grupos() const { return m_grupos; }
    // The rows of the group with that key; none while there is no such group.
    [[nodiscard]] const FilasDeInsumo *filasDe(const QString &categoryId) const;
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] int revision() const { return m_revision; }

    // The ingredients, the categories and, with a branch, every stock row; side by side.
    Q_INVOKABLE void cargar();
    Q_INVOKABLE void recargarInsumos();
    // A tile opened: its lots, when a branch is selected and none are stored for it.
    Q_INVOKABLE void abrirLotes(const QString &ingredientId);
    // The lots panel of an ingredient. `revision` is only there for bindings.
    Q_INVOKABLE PanelDeLotes panelDeLotes(const QString &ingredientId, int revision = 0) const;

    // What the edit dialog starts with.
    Q_INVOKABLE DatosDeInsumo paraEditar(const QString &ingredientId) const;
    // Checks the typed values; false (and the notice) when the name is empty or the cost is not a
    // number of at least 0, otherwise the change is sent. categoryId "" takes the category away.
    Q_INVOKABLE bool editar(const QString &ingredientId, const QString &categoryId, const QString &nombre,
                            const QString &costo);
    Q_INVOKABLE void eliminar(const QString &ingredientId);
    Q_INVOKABLE void eliminarCategoria(const QString &categoryId);

    // The edit dialog's cost: trimmed, "," read as ".", a finite number of at least 0.
    [[nodiscard]] static std::optional<double> costoEditado(const QString &texto);
    // "Low": nothing left, or at or below the alert when there is one.
    [[nodiscard]] static bool esBajo(const IngredientStockModel &fila);
    // "5 ene".
    Q_INVOKABLE static QString fechaCorta(const QDateTime &fecha);
    // One lot as its row shows it, the unit being the ingredient's.
    [[nodiscard]] static LoteDelPanel filaDeLote(const LoteDeInsumo &lote, const QString &unidad,
                                                 const QDateTime &ahora);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    void reconstruir();
    [[nodiscard]] ModeloDeListaBase *modeloDeGrupos() { return &m_grupos; }
    QCoro::Task<void> cargarCatalogo(QCoro::Task<void> carga);
    QCoro::Task<void> cambio(QCoro::Task<void> tarea, QString alTerminar);
    QCoro::Task<void> leerCatalogo();
    [[nodiscard]] std::optional<Ingredient> insumo(const QString &id) const;

    QPointer<InventoryProvider> m_inventory;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    QString m_busqueda;
    Grupos m_grupos;
    // The rows of each group, by its key; kept while the group is.
    std::map<QString, std::unique_ptr<FilasDeInsumo>> m_filas;
    EstadoDeCarga m_carga;
    Envio m_cambio;
    int m_revision = 0;
};

// The new-ingredient form: the typed fields, the chosen category and the save. After a lost reply
// the ingredients are reloaded and a new one of that name and unit counts as saved.
class CreateIngredientState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString nombre MEMBER m_nombre NOTIFY changed)
    Q_PROPERTY(QString unidad MEMBER m_unidad NOTIFY changed)
    Q_PROPERTY(QString costo MEMBER m_costo NOTIFY changed)
    // "" while none is chosen.
    Q_PROPERTY(QString categoryId MEMBER m_categoryId NOTIFY changed)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The categories, when none are known yet.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit CreateIngredientState(QObject *parent = nullptr);
    ~CreateIngredientState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    // The categories, when none are known yet.
    Q_INVOKABLE void iniciar();
    // Creates the category and chooses it; an empty name does nothing.
    Q_INVOKABLE void crearCategoria(const QString &nombre);
    // Nothing happens unless the name and the unit are filled and the cost is a number written with
    // a point. `guardado` follows a stored ingredient; a failure says why and keeps what was typed.
    Q_INVOKABLE void guardar();

    // The form's cost: trimmed, a finite number written with a point; no sign check.
    [[nodiscard]] static std::optional<double> costoNuevo(const QString &texto);

signals:
    void changed();
    void serviciosCambiaron();
    void guardado();
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> enviar(QString nombre, QString unidad, double costo, std::optional<QString> categoria);
    QCoro::Task<void> crear(QString nombre);
    QCoro::Task<void> leerCategorias();

    QPointer<InventoryProvider> m_inventory;
    QString m_nombre;
    QString m_unidad;
    QString m_costo = QStringLiteral("0");
    QString m_categoryId;
    EstadoDeCarga m_carga;
    Envio m_guardado;
    ResultadoIncierto *m_incierto;
};

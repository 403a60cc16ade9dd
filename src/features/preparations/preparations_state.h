#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/inventory/inventory_provider.h"
#include "features/inventory/product_recipe_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One chip of a card: what a batch takes of one component ("Tomate · 1.5 kg").
class ComponenteDeLaTarjeta {
    Q_GADGET
    QML_VALUE_TYPE(componenteDeLaTarjeta)
    Q_PROPERTY(QString componentId MEMBER componentId CONSTANT)
    Q_PROPERTY(QString texto MEMBER texto CONSTANT)

public:
    QString componentId;
    QString texto;
    friend bool operator==(const ComponenteDeLaTarjeta &, const ComponenteDeLaTarjeta &) = default;
};

// One preparation's card: what a batch yields, takes and costs, and what the branch has of it.
class FichaDePreparacion {
    Q_GADGET
    QML_VALUE_TYPE(fichaDePreparacion)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    // The yield of a batch, or null without one.
    Q_PROPERTY(QVariant rinde MEMBER rinde CONSTANT)
    // "Una tanda rinde 3 l", or that the yield is missing.
    Q_PROPERTY(QString rindeTexto MEMBER rindeTexto CONSTANT)
    // The yield as a plain decimal ("3.0"), "?" without one.
    Q_PROPERTY(QString rindePlano MEMBER rindePlano CONSTANT)
    // ComponenteDeLaTarjeta values, in the recipe's order.
    Q_PROPERTY(QVariantList componentes READ componentesParaQml CONSTANT)
    Q_PROPERTY(int numeroDeComponentes READ numeroDeComponentes CONSTANT)
    Q_PROPERTY(bool tieneComponentes READ tieneComponentes CONSTANT)
    // The branch's stock, 0 without a row for it.
    Q_PROPERTY(double stock MEMBER stock CONSTANT)
    Q_PROPERTY(QString stockTexto MEMBER stockTexto CONSTANT)
    // What a batch costs, rounded once to minor units.
    Q_PROPERTY(double costo MEMBER costo CONSTANT)
    // What each unit of the yield comes to, or null without a yield above 0.
    Q_PROPERTY(QVariant costoPorUnidad MEMBER costoPorUnidad CONSTANT)
    // How many components have no cost.
    Q_PROPERTY(int sinCosto MEMBER sinCosto CONSTANT)

public:
    QString id;
    QString name;
    QString unit;
    QVariant rinde;
    QString rindeTexto;
    QString rindePlano;
    QList<ComponenteDeLaTarjeta> componentes;
    double stock = 0;
    QString stockTexto;
    double costo = 0;
    QVariant costoPorUnidad;
    int sinCosto = 0;

    [[nodiscard]] int numeroDeComponentes() const { return int(componentes.size()); }
    [[nodiscard]] bool tieneComponentes() const { return !componentes.isEmpty(); }
    [[nodiscard]] QVariantList componentesParaQml() const;
    friend bool operator==(const FichaDePreparacion &, const FichaDePreparacion &) = default;
};

// One line of the recipe being edited: a component and how much of it a batch takes.
class ComponenteDeReceta {
    Q_GADGET
    QML_VALUE_TYPE(componenteDeReceta)
    Q_PROPERTY(QString componentId MEMBER componentId CONSTANT)
    Q_PROPERTY(double quantity MEMBER quantity CONSTANT)

public:
    QString componentId;
    double quantity = 0;
    friend bool operator==(const ComponenteDeReceta &, const ComponenteDeReceta &) = default;
};

// The preparations of the restaurant with their stock in the selected branch and the cost of a
// batch, and what the screen does with them: create, give a recipe, produce batches, deactivate.
// Everything is online; the server spends the components and enters the yield. A creation or a
// production whose reply was lost is looked for (a new preparation of that name and unit; the
// preparation's stock grown by the batches' yield) before anything else is created or produced.
class PreparationsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // On from the start, so the empty text never shows before the first load.
    // The preparations, the ingredients and the branch's stock, in that order; a failure says why in
    // place of the list.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // FichaDePreparacion values, in the server's order.
    Q_PROPERTY(QVariantList tarjetas READ tarjetasParaQml NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit PreparationsState(QObject *parent = nullptr);
    ~PreparationsState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] QList<FichaDePreparacion> tarjetas() const;
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    // The key of the production last tried and not yet confirmed: the same batches of the same
    // preparation are sent under it again.
    [[nodiscard]] const QString &claveDeProduccion() const { return m_claveDeProduccion; }

    Q_INVOKABLE void cargar();
    // The branch stock of one preparation, or none when the branch has no row for it.
    [[nodiscard]] std::optional<double> stockDe(const QString &preparationId) const;

    // What may go into a preparation: every ingredient and preparation except the preparation itself
    // and those that already use it, directly or through others, so no batch ever needs itself.
    [[nodiscard]] QList<CandidatoDeReceta> candidatosDe(const QString &preparationId) const;
    // The same for the recipe dialog: CandidatoDeReceta values.
    Q_INVOKABLE QVariantList candidatos(const QString &preparationId) const;
    // The candidates (CandidatoDeReceta) not yet in the working list (ComponenteDeReceta), in order.
    Q_INVOKABLE static QVariantList disponibles(const QVariantList &candidatos, const QVariantList &lista);
    Q_INVOKABLE static int cuantosDisponibles(const QVariantList &candidatos, const QVariantList &lista) {
        return int(disponibles(candidatos, lista).size());
    }
    // The working list a recipe edit starts with: ComponenteDeReceta values, in order.
    Q_INVOKABLE QVariantList componentesDe(const QString &preparationId) const;
    // A line the dialog adds to the working list.
    Q_INVOKABLE static ComponenteDeReceta componente(const QString &componentId, double quantity) {
        return {componentId, quantity};
    }

    // Each action reports through `aviso`; invalid input sends nothing.
    Q_INVOKABLE void crearPreparacion(const QString &nombre, const QString &unidad, const QString &rinde);
    // False when nothing was sent because the list is empty (the snack bar says so).
    // The list is taken as it comes from QML (a script array or a list set from C++): a typed list
    // parameter refuses an empty list handed over from C++, and the edit would then be lost silently.
    Q_INVOKABLE bool editarReceta(const QString &preparationId, const QVariant &lista, const QString &rinde);
    Q_INVOKABLE void producir(const QString &preparationId, const QString &tandas);
    Q_INVOKABLE void eliminar(const QString &preparationId);

    // A typed number: trimmed, "," read as ".", finite; none otherwise.
    [[nodiscard]] static std::optional<double> leerNumero(const QString &texto);
    Q_INVOKABLE static QVariant numero(const QString &texto);
    // 3 -> "3", 2.5 -> "2.5": the shortest text that reads back as the same number.
    Q_INVOKABLE static QString limpio(double valor);
    // As a plain decimal: a whole number keeps its ".0" (3 -> "3.0").
    Q_INVOKABLE static QString plano(double valor);
    // The cost of one batch, rounded once to minor units.
    [[nodiscard]] static double costoDeLaTanda(const Ingredient &p);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    [[nodiscard]] std::optional<Ingredient> preparacion(const QString &id) const;
    [[nodiscard]] QVariantList tarjetasParaQml() const;
    QCoro::Task<void> cargarTodo();
    QCoro::Task<void> enviarCreacion(QString nombre, QString unidad, std::optional<double> rinde);
    QCoro::Task<void> enviarReceta(QString id, InventoryProvider::Componentes lista,
                                   std::optional<double> rinde);
    QCoro::Task<void> enviarProduccion(QString branchId, QString id, QString unidad, double tandas,
                                       std::optional<double> rinde, QString clave);
    QCoro::Task<void> enviarEliminacion(QString id, QString nombre);

    QPointer<InventoryProvider> m_inventory;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    EstadoDeCarga m_carga;
    ResultadoIncierto *m_incierto;
    QString m_claveDeProduccion;
    QString m_produccionPendiente; // preparation id + "|" + batches of that key
    // What the snack bar says once a lost action is found.
    QString m_avisoSiSeHalla;
};

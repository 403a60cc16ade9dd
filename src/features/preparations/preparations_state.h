#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/inventory/inventory_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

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
    // One map per preparation, in the server's order: {id, name, unit, rinde, componentes: [{name,
    // texto}], tieneComponentes, stock (number), stockTexto, costo, costoPorUnidad (null without a
    // yield above 0), sinCosto}.
    Q_PROPERTY(QVariantList tarjetas READ tarjetas NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit PreparationsState(QObject *parent = nullptr);
    ~PreparationsState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] QVariantList tarjetas() const;
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    // The key of the production last tried and not yet confirmed: the same batches of the same
    // preparation are sent under it again.
    [[nodiscard]] const QString &claveDeProduccion() const { return m_claveDeProduccion; }

    Q_INVOKABLE void cargar();
    // The branch stock of one preparation, or none when the branch has no row for it.
    [[nodiscard]] std::optional<double> stockDe(const QString &preparationId) const;

    // What may go into a preparation: every ingredient and preparation except the preparation itself
    // and those that already use it, directly or through others, so no batch ever needs itself.
    // Maps {id, name, unit, isPreparation, etiqueta}.
    Q_INVOKABLE QVariantList candidatos(const QString &preparationId) const;
    // The candidates not yet in the working list, in order.
    Q_INVOKABLE static QVariantList disponibles(const QVariantList &candidatos, const QVariantList &lista);
    Q_INVOKABLE static int cuantosDisponibles(const QVariantList &candidatos, const QVariantList &lista) {
        return int(disponibles(candidatos, lista).size());
    }
    // The working list a recipe edit starts with: {componentId, quantity}, in order.
    Q_INVOKABLE QVariantList componentesDe(const QString &preparationId) const;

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

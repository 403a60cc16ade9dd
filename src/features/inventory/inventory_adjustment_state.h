#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/inventory/inventory_provider.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One ingredient's row of the count, under the title of its group.
class FilaDelConteo {
    Q_GADGET
    QML_VALUE_TYPE(filaDelConteo)
    Q_PROPERTY(QString ingredientId MEMBER ingredientId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    // "Registrado: 7.750 kg".
    Q_PROPERTY(QString registrado MEMBER registrado CONSTANT)
    // The category's name, or "Sin categoría": the list's section.
    Q_PROPERTY(QString grupo MEMBER grupo CONSTANT)

public:
    QString ingredientId;
    QString name;
    QString unit;
    QString registrado;
    QString grupo;

    friend bool operator==(const FilaDelConteo &, const FilaDelConteo &) = default;
};

// A row's mark: the difference against the recorded stock ("+2", "-0.250"), "" when there is none.
class MarcaDelConteo {
    Q_GADGET
    QML_VALUE_TYPE(marcaDelConteo)
    Q_PROPERTY(QString texto MEMBER texto CONSTANT)
    Q_PROPERTY(bool negativa MEMBER negativa CONSTANT)

public:
    QString texto;
    bool negativa = false;
};

// One line of the confirmation: an ingredient and how its stock changes ("7.750 → 5 kg").
class LineaDeAjuste {
    Q_GADGET
    QML_VALUE_TYPE(lineaDeAjuste)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString texto MEMBER texto CONSTANT)
    Q_PROPERTY(bool sube MEMBER sube CONSTANT)

public:
    QString name;
    QString texto;
    bool sube = false;
};

// The physical count of a branch: what was typed per ingredient (kept across searches and reloads
// until an adjustment is stored), the differences against the recorded stock, the list's groups by
// category, and the save with its confirmation lines and outcome.
class InventoryAdjustmentState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    Q_PROPERTY(QString motivo READ motivo WRITE setMotivo NOTIFY motivoCambio)
    // FilaDelConteo values top to bottom, group after group. Changed when the stock, the categories
    // or the search change, never by typing, so the fields keep their focus.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    // Moves on with every count typed, for the marks to follow.
    Q_PROPERTY(int revision READ revision NOTIFY conteoCambio)
    Q_PROPERTY(int numeroDeDiferencias READ numeroDeDiferencias NOTIFY conteoCambio)
    Q_PROPERTY(QString resumen READ resumen NOTIFY conteoCambio)
    Q_PROPERTY(bool puedeGuardar READ puedeGuardar NOTIFY conteoCambio)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY conteoCambio)
    // LineaDeAjuste values: the confirmation's lines.
    Q_PROPERTY(ModeloDeListaBase *lineasDeConfirmacion READ modeloDeLineas CONSTANT)
    // The branch's stock: busy and failed only until it was shown once.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    explicit InventoryAdjustmentState(QObject *parent = nullptr);
    ~InventoryAdjustmentState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &valor);
    [[nodiscard]] const QString &motivo() const { return m_motivo; }
    void setMotivo(const QString &valor);

    using Filas = ModeloDeLista<FilaDelConteo, &FilaDelConteo::ingredientId>;
    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int numeroDeDiferencias() const { return int(diferencias().size()); }
    [[nodiscard]] QString resumen() const;
    [[nodiscard]] bool puedeGuardar() const { return !ocupado() && !diferencias().isEmpty(); }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] const ModeloDeFilas<LineaDeAjuste> &lineasDeConfirmacion() const { return m_lineas; }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // The first loads: every stock row of the branch, and the categories when none are known; also
    // "Reintentar".
    Q_INVOKABLE void iniciar();

    // What is typed for an ingredient ("" when nothing).
    Q_INVOKABLE QString textoDe(const QString &ingredientId) const;
    Q_INVOKABLE void fijarContado(const QString &ingredientId, const QString &texto);
    // The counted value: the trimmed text with "," read as ".", when it is a number of at least 0.
    [[nodiscard]] std::optional<double> valor(const QString &ingredientId) const;
    // The row's mark. A binding passes `revision` and the rows' count so that it is evaluated again
    // when either moves.
    Q_INVOKABLE MarcaDelConteo marcaDe(const QString &ingredientId, int revision = 0, int filas = 0) const;

    // Every stock row with a counted value that differs from its stock by at least 0.0005, searched
    // or not, in the stock's order: the ingredient id and the counted value.
    [[nodiscard]] InventoryProvider::Conteo diferencias() const;

    // Takes the differences for the confirmation and returns how many there are; 0 leaves nothing to
    // confirm. The lines to show are then in lineasDeConfirmacion.
    Q_INVOKABLE int prepararAjuste();
    // Sends the differences taken by prepararAjuste. On success every count and the reason are
    // emptied and `aviso` says how many were adjusted; any failure says why and keeps the counts.
    Q_INVOKABLE void guardar();

    // The quantity as the count writes it: 2, 2.500, -0.250.
    Q_INVOKABLE static QString cantidad(double valor);

signals:
    void changed();
    void serviciosCambiaron();
    void motivoCambio();
    void conteoCambio();
    void aviso(const QString &mensaje);
    // The counts were stored: the fields show nothing now.
    void vaciado();

private:
    void reconstruir();
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }
    [[nodiscard]] ModeloDeListaBase *modeloDeLineas() { return &m_lineas; }
    QCoro::Task<void> cargarStock();
    QCoro::Task<void> enviar(QString branchId, InventoryProvider::Conteo contados, QString reason);

    QPointer<InventoryProvider> m_inventory;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    QString m_busqueda;
    QString m_motivo;
    QHash<QString, QString> m_textos;
    Filas m_filas;
    int m_revision = 0;
    EstadoDeCarga m_carga;
    Envio m_guardado;
    InventoryProvider::Conteo m_aConfirmar;
    ModeloDeFilas<LineaDeAjuste> m_lineas;
};

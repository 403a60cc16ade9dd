#pragma once
#include "core/carga.h"
#include "features/inventory/inventory_provider.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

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
    // Top to bottom: {tipo: "grupo", titulo} heads each group, followed by its rows {tipo: "fila",
    // ingredientId, name, unit, registrado}. Rebuilt when the stock, the categories or the search
    // change, never by typing, so the fields keep their focus.
    Q_PROPERTY(QVariantList filas READ filas NOTIFY filasCambiaron)
    // Moves on with every count typed, for the marks to follow.
    Q_PROPERTY(int revision READ revision NOTIFY conteoCambio)
    Q_PROPERTY(int numeroDeDiferencias READ numeroDeDiferencias NOTIFY conteoCambio)
    Q_PROPERTY(QString resumen READ resumen NOTIFY conteoCambio)
    Q_PROPERTY(bool puedeGuardar READ puedeGuardar NOTIFY conteoCambio)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY conteoCambio)
    // The confirmation's lines: {name, texto ("7.750 → 5 kg"), sube}.
    Q_PROPERTY(QVariantList lineasDeConfirmacion READ lineasDeConfirmacion NOTIFY conteoCambio)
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

    [[nodiscard]] const QVariantList &filas() const { return m_filas; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int numeroDeDiferencias() const { return int(diferencias().size()); }
    [[nodiscard]] QString resumen() const;
    [[nodiscard]] bool puedeGuardar() const { return !ocupado() && !diferencias().isEmpty(); }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] const QVariantList &lineasDeConfirmacion() const { return m_lineas; }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // The first loads: every stock row of the branch, and the categories when none are known; also
    // "Reintentar".
    Q_INVOKABLE void iniciar();

    // What is typed for an ingredient ("" when nothing).
    Q_INVOKABLE QString textoDe(const QString &ingredientId) const;
    Q_INVOKABLE void fijarContado(const QString &ingredientId, const QString &texto);
    // The counted value: the trimmed text with "," read as ".", when it is a number of at least 0.
    [[nodiscard]] std::optional<double> valor(const QString &ingredientId) const;
    // The row's mark: {texto, negativa}; texto "" when there is no difference to show. A binding
    // passes `revision` and the rows' count so that it is evaluated again when either moves.
    Q_INVOKABLE QVariantMap marcaDe(const QString &ingredientId, int revision = 0, int filas = 0) const;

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
    void filasCambiaron();
    void conteoCambio();
    void aviso(const QString &mensaje);
    // The counts were stored: the fields show nothing now.
    void vaciado();

private:
    void reconstruir();
    QCoro::Task<void> cargarStock();
    QCoro::Task<void> enviar(QString branchId, InventoryProvider::Conteo contados, QString reason);

    QPointer<InventoryProvider> m_inventory;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    QString m_busqueda;
    QString m_motivo;
    QHash<QString, QString> m_textos;
    QVariantList m_filas;
    int m_revision = 0;
    EstadoDeCarga m_carga;
    Envio m_guardado;
    InventoryProvider::Conteo m_aConfirmar;
    QVariantList m_lineas;
};

#pragma once
#include "features/inventory/inventory_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The stock of the selected branch as the stock view shows it: the groups by category with their
// rows' texts and low marks, the banner of the lots about to expire, the "Solo stock bajo" switch (the
// server filters), the search, and the change of a minimum alert.
class StockState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    Q_PROPERTY(bool lowStockOnly READ lowStockOnly NOTIFY changed)
    // Only with it a row's tap edits its alert.
    Q_PROPERTY(bool puedeEditarAlerta READ puedeEditarAlerta WRITE setPuedeEditarAlerta NOTIFY changed)
    // {titulo, textoVacio, filas: [{ingredientId, name, unit, subtitulo, cantidad, bajo}]}, one per
    // category in the categories' order (empty ones too), then "Sin categoría" when it has rows.
    Q_PROPERTY(QVariantList grupos READ grupos NOTIFY changed)
    // {visible, vencido (some lot has expired), titulo, filas: [{texto, cuando, vencido}] (at most
    // six), resto ("y N más" or "")}.
    Q_PROPERTY(QVariantMap banner READ banner NOTIFY changed)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    // Why the stock could not be loaded while none has ever been shown; "" otherwise.
    Q_PROPERTY(QString errorDeCarga READ errorDeCarga NOTIFY changed)
    // Why the reload after a stored change (a movement, an alert) failed: the list shown is older.
    Q_PROPERTY(QString errorDeRecarga READ errorDeRecarga NOTIFY changed)

public:
    explicit StockState(QObject *parent = nullptr);
    ~StockState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &valor);
    [[nodiscard]] bool lowStockOnly() const { return m_lowStockOnly; }
    [[nodiscard]] bool puedeEditarAlerta() const { return m_puedeEditarAlerta; }
    void setPuedeEditarAlerta(bool valor);

    [[nodiscard]] const QVariantList &grupos() const { return m_grupos; }
    [[nodiscard]] const QVariantMap &banner() const { return m_banner; }
    [[nodiscard]] bool cargando() const { return m_inventory && m_inventory->loading(); }
    [[nodiscard]] QString errorDeCarga() const;
    [[nodiscard]] QString errorDeRecarga() const;

    // The first load, and the categories when none are known.
    Q_INVOKABLE void iniciar();
    // The branch's stock (following the switch) and its expiring lots, side by side.
    Q_INVOKABLE void cargar();
    // Sets the switch and loads again.
    Q_INVOKABLE void fijarSoloStockBajo(bool valor);

    // What the alert dialog is pre-filled with: the shortest plain decimal ("5.0", "2.5"), or "".
    Q_INVOKABLE QString textoDeAlerta(const QString &ingredientId) const;
    // Reads the dialog's text (a point is the only separator) and, when it is a number, sends it;
    // after the change the list is loaded again. A refusal or no answer is said through `aviso`.
    // False when nothing was sent.
    Q_INVOKABLE bool guardarAlerta(const QString &ingredientId, const QString &texto);

    // The readings and writings the view uses.
    [[nodiscard]] static std::optional<double> leerAlerta(const QString &texto);
    [[nodiscard]] static QString dosDecimales(double valor);
    [[nodiscard]] static QString cantidadDelBanner(double valor);
    [[nodiscard]] static QString cuandoVence(int diasParaVencer);
    [[nodiscard]] static bool estaBajo(double currentStock, const std::optional<double> &minStockAlert);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    void reconstruir();
    QCoro::Task<void> cargarStock(QString branchId, bool lowStockOnly);
    QCoro::Task<void> enviarAlerta(QString ingredientId, QString branchId, double valor);

    QPointer<InventoryProvider> m_inventory;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    QString m_busqueda;
    bool m_lowStockOnly = false;
    bool m_puedeEditarAlerta = false;
    QVariantList m_grupos;
    QVariantMap m_banner;
    // Set once a stock load of this screen succeeded: after that a failure leaves the list shown.
    bool m_cargado = false;
    QString m_errorDeCarga;
    // The latest stock load started here, so an older one's outcome does not overwrite it.
    quint64 m_carga = 0;
};

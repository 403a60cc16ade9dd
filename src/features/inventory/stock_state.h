#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/inventory/inventory_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>

// One ingredient's row of the stock view, its texts ready to show.
class FilaDeStock {
    Q_GADGET
    QML_VALUE_TYPE(filaDeStock)
    Q_PROPERTY(QString ingredientId MEMBER ingredientId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(QString subtitulo MEMBER subtitulo CONSTANT)
    Q_PROPERTY(QString cantidad MEMBER cantidad CONSTANT)
    Q_PROPERTY(bool bajo MEMBER bajo CONSTANT)

public:
    QString ingredientId;
    QString name;
    QString unit;
    QString subtitulo;
    QString cantidad;
    bool bajo = false;

    friend bool operator==(const FilaDeStock &, const FilaDeStock &) = default;
};

using FilasDeStock = ModeloDeLista<FilaDeStock, &FilaDeStock::ingredientId>;

// One group of the stock view: a category (every one, an empty one too) or "Sin categoría". Its rows
// live in a model of their own that outlasts the group's changes, so a column keeps its scroll.
class GrupoDeStock {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeStock)
    // The category's id; "" for "Sin categoría".
    Q_PROPERTY(QString clave MEMBER clave CONSTANT)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString textoVacio MEMBER textoVacio CONSTANT)
    // FilaDeStock values.
    Q_PROPERTY(ModeloDeListaBase *filas MEMBER filas CONSTANT)

public:
    QString clave;
    QString titulo;
    QString textoVacio;
    ModeloDeListaBase *filas = nullptr;

    friend bool operator==(const GrupoDeStock &, const GrupoDeStock &) = default;
};

// The banner of the lots about to expire: shown only while some lot is listed.
class BannerDeVencimientos {
    Q_GADGET
    QML_VALUE_TYPE(bannerDeVencimientos)
    Q_PROPERTY(bool visible MEMBER visible CONSTANT)
    // Some lot has expired.
    Q_PROPERTY(bool vencido MEMBER vencido CONSTANT)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    // "y N más", or "".
    Q_PROPERTY(QString resto MEMBER resto CONSTANT)

public:
    bool visible = false;
    bool vencido = false;
    QString titulo;
    QString resto;
};

// A lot of the expiring banner.
class LoteDelBanner {
    Q_GADGET
    QML_VALUE_TYPE(loteDelBanner)
    Q_PROPERTY(QString texto MEMBER texto CONSTANT)
    Q_PROPERTY(QString cuando MEMBER cuando CONSTANT)
    Q_PROPERTY(bool vencido MEMBER vencido CONSTANT)

public:
    QString texto;
    QString cuando;
    bool vencido = false;
};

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
    // GrupoDeStock values, one per category in the categories' order (empty ones too), then
    // "Sin categoría" when it has rows.
    Q_PROPERTY(ModeloDeListaBase *grupos READ modeloDeGrupos CONSTANT)
    Q_PROPERTY(BannerDeVencimientos banner READ banner NOTIFY changed)
    // LoteDelBanner values: at most six.
    Q_PROPERTY(ModeloDeListaBase *lotesDelBanner READ modeloDeLotes CONSTANT)
    // The stock of the branch as this screen asked for it: a failure shows only while none was shown.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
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

    using Grupos = ModeloDeLista<GrupoDeStock, &GrupoDeStock::clave>;
    [[nodiscard]] const Grupos &grupos() const { return m_grupos; }
    [[nodiscard]] const BannerDeVencimientos &banner() const { return m_banner; }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] QString errorDeRecarga() const;

    // The first load, and the categories when none are known: when the page opens and from
    // "Reintentar".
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
    [[nodiscard]] ModeloDeListaBase *modeloDeGrupos() { return &m_grupos; }
    [[nodiscard]] ModeloDeListaBase *modeloDeLotes() { return &m_lotes; }
    QCoro::Task<void> cargarStock(QString branchId, bool lowStockOnly);
    QCoro::Task<void> enviarAlerta(QString ingredientId, QString branchId, double valor);

    QPointer<InventoryProvider> m_inventory;
    QMetaObject::Connection m_conexion;
    QString m_branchId;
    QString m_busqueda;
    bool m_lowStockOnly = false;
    bool m_puedeEditarAlerta = false;
    Grupos m_grupos;
    // The rows of each group, by its key; kept while the group is.
    std::map<QString, std::unique_ptr<FilasDeStock>> m_filas;
    BannerDeVencimientos m_banner;
    ModeloDeFilas<LoteDelBanner> m_lotes;
    EstadoDeCarga m_carga;
    Envio m_alerta;
};

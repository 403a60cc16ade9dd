#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "core/resultado_incierto.h"
#include "features/inventory/inventory_models.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

#include "features/auth/auth_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"
#include "features/inventory/inventory_provider.h"

// One choice of the page's drop-downs: a category, an ingredient ("Arroz (kg)") or a supplier.
class OpcionDeMovimiento {
    Q_GADGET
    QML_VALUE_TYPE(opcionDeMovimiento)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)

public:
    QString id;
    QString nombre;
    friend bool operator==(const OpcionDeMovimiento &, const OpcionDeMovimiento &) = default;
};

// A type of movement the person may record: "ENTRADA", "AJUSTE" or "MERMA" and its label.
class TipoDeMovimiento {
    Q_GADGET
    QML_VALUE_TYPE(tipoDeMovimiento)
    Q_PROPERTY(QString codigo MEMBER codigo CONSTANT)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)

public:
    QString codigo;
    QString nombre;
    friend bool operator==(const TipoDeMovimiento &, const TipoDeMovimiento &) = default;
};

// A dish of the price notice and how its cost moved ("$5.350 → $5.500").
class PlatoDelAviso {
    Q_GADGET
    QML_VALUE_TYPE(platoDelAviso)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString cambio MEMBER cambio CONSTANT)

public:
    QString name;
    QString cambio;
    friend bool operator==(const PlatoDelAviso &, const PlatoDelAviso &) = default;
};

// The price notice as its dialog shows it; without a title there is no notice.
class AvisoDeMovimiento {
    Q_GADGET
    QML_VALUE_TYPE(avisoDeMovimiento)
    Q_PROPERTY(bool subio MEMBER subio CONSTANT)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString linea MEMBER linea CONSTANT)
    // "" without dishes.
    Q_PROPERTY(QString encabezado MEMBER encabezado CONSTANT)
    Q_PROPERTY(QList<PlatoDelAviso> platos MEMBER platos CONSTANT)

public:
    bool subio = false;
    QString titulo;
    QString linea;
    QString encabezado;
    QList<PlatoDelAviso> platos;
    friend bool operator==(const AvisoDeMovimiento &, const AvisoDeMovimiento &) = default;
};

// One stock movement of one ingredient in the branch: an entry (which may carry its lot's expiry and
// be booked as a purchase, paid or owed), a count correction or waste. Once the server took the
// movement the page closes, whatever the reloads after it did, so a second press never books the
// entry and its expense twice. Every attempt carries the page's one clientRequestId; when a reply is
// lost the page reloads the stock and looks for the movement before it lets "Registrar" send again.
class RecordMovementState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(ExpensesProvider *expenses READ expenses WRITE setExpenses NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(
        SuppliersProvider *suppliers READ suppliers WRITE setSuppliers NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)

    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool canWaste READ canWaste NOTIFY changed)
    Q_PROPERTY(bool puedeRegistrarGastos READ puedeRegistrarGastos NOTIFY changed)

    // OpcionDeMovimiento values; "Sin categoría" ("__sin_categoria__") last, only while some
    // ingredient has none.
    Q_PROPERTY(QVariantList categorias READ categoriasParaQml NOTIFY changed)
    Q_PROPERTY(QString categoria READ categoria WRITE setCategoria NOTIFY changed)
    // OpcionDeMovimiento values of the chosen category's ingredients.
    Q_PROPERTY(QVariantList insumos READ insumosParaQml NOTIFY changed)
    Q_PROPERTY(QString ingredientId READ ingredientId WRITE setIngredientId NOTIFY changed)
    Q_PROPERTY(QString unidad READ unidad NOTIFY changed)
    // TipoDeMovimiento values, by permission.
    Q_PROPERTY(QVariantList tipos READ tiposParaQml NOTIFY changed)
    Q_PROPERTY(QString tipo READ tipo WRITE setTipo NOTIFY changed)
    Q_PROPERTY(QString notaDeCantidad READ notaDeCantidad NOTIFY changed)

    Q_PROPERTY(QString cantidad READ cantidad WRITE setCantidad NOTIFY changed)
    Q_PROPERTY(QString motivo READ motivo WRITE setMotivo NOTIFY changed)
    Q_PROPERTY(QString monto READ monto WRITE setMonto NOTIFY montoCambio)
    Q_PROPERTY(bool montoAMano READ montoAMano NOTIFY changed)
    Q_PROPERTY(QString recibo READ recibo WRITE setRecibo NOTIFY changed)
    Q_PROPERTY(QString factura READ factura WRITE setFactura NOTIFY changed)

    // The lot's expiry row: only for an entry with an ingredient chosen.
    Q_PROPERTY(bool verVencimiento READ verVencimiento NOTIFY changed)
    Q_PROPERTY(bool conVencimiento READ conVencimiento NOTIFY changed)
    Q_PROPERTY(QString tituloDeVencimiento READ tituloDeVencimiento NOTIFY changed)
    Q_PROPERTY(QString subtituloDeVencimiento READ subtituloDeVencimiento NOTIFY changed)

    // The purchase box: only for an entry by someone who books expenses.
    Q_PROPERTY(bool verCompra READ verCompra NOTIFY changed)
    Q_PROPERTY(bool esCompra READ esCompra WRITE setEsCompra NOTIFY changed)
    Q_PROPERTY(QString nombreDeLaCategoriaDeInsumos READ nombreDeLaCategoriaDeInsumos NOTIFY changed)
    // OpcionDeMovimiento values: "Sin proveedor" ("") first.
    Q_PROPERTY(QVariantList proveedores READ proveedoresParaQml NOTIFY changed)
    Q_PROPERTY(QString supplierId READ supplierId WRITE setSupplierId NOTIFY changed)
    Q_PROPERTY(bool aCredito READ aCredito WRITE setACredito NOTIFY changed)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    Q_PROPERTY(bool paidFromCash READ paidFromCash WRITE setPaidFromCash NOTIFY changed)
    Q_PROPERTY(bool conPlazo READ conPlazo NOTIFY changed)
    Q_PROPERTY(QString tituloDePlazo READ tituloDePlazo NOTIFY changed)
    // "$ 2.000", "" when there is no per-unit line to show.
    Q_PROPERTY(QString precioPorUnidad READ textoDePrecioPorUnidad NOTIFY changed)

    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The choices (ingredients, categories, expense categories, suppliers) when none are known.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    static inline const QString kSinCategoria = QStringLiteral("__sin_categoria__");

    explicit RecordMovementState(QObject *parent = nullptr);
    ~RecordMovementState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] ExpensesProvider *expenses() const { return m_expenses; }
    void setExpenses(ExpensesProvider *valor);
    [[nodiscard]] SuppliersProvider *suppliers() const { return m_suppliers; }
    void setSuppliers(SuppliersProvider *valor);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);

    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool canWaste() const;
    [[nodiscard]] bool puedeRegistrarGastos() const;

    [[nodiscard]] QList<OpcionDeMovimiento> categorias() const;
    [[nodiscard]] const QString &categoria() const { return m_categoria; }
    // Clears the chosen ingredient: it belongs to the category left.
    void setCategoria(const QString &valor);
    [[nodiscard]] QList<Ingredient> ingredientsInCategory() const;
    [[nodiscard]] bool sinCategoriaConocida(const Ingredient &i) const;
    [[nodiscard]] QList<OpcionDeMovimiento> insumos() const;
    [[nodiscard]] const QString &ingredientId() const { return m_ingredientId; }
    void setIngredientId(const QString &valor);
    [[nodiscard]] std::optional<Ingredient> insumoElegido() const;
    [[nodiscard]] QString unidad() const;
    [[nodiscard]] QList<TipoDeMovimiento> tipos() const;
    [[nodiscard]] const QString &tipo() const { return m_tipo; }
    void setTipo(const QString &valor);
    [[nodiscard]] QString notaDeCantidad() const;

    [[nodiscard]] const QString &cantidad() const { return m_cantidad; }
    // Proposes the amount, then the per-unit line follows.
    void setCantidad(const QString &valor);
    [[nodiscard]] const QString &motivo() const { return m_motivo; }
    void setMotivo(const QString &valor);
    [[nodiscard]] const QString &monto() const { return m_monto; }
    // Written by the page itself (the proposal): not typing by hand.
    void setMonto(const QString &valor);
    // What a person typed in the amount: from then on the proposal leaves it alone.
    Q_INVOKABLE void escribirMonto(const QString &valor);
    [[nodiscard]] bool montoAMano() const { return m_montoAMano; }
    [[nodiscard]] const QString &recibo() const { return m_recibo; }
    void setRecibo(const QString &valor);
    [[nodiscard]] const QString &factura() const { return m_factura; }
    void setFactura(const QString &valor);

    [[nodiscard]] bool verVencimiento() const;
    [[nodiscard]] bool conVencimiento() const { return m_vencimiento.has_value(); }
    [[nodiscard]] QString tituloDeVencimiento() const;
    [[nodiscard]] QString subtituloDeVencimiento() const;
    [[nodiscard]] bool verCompra() const;
    [[nodiscard]] bool esCompra() const { return m_esCompra; }
    // Ticking it proposes the amount.
    void setEsCompra(bool valor);
    [[nodiscard]] QString nombreDeLaCategoriaDeInsumos() const;
    [[nodiscard]] QList<OpcionDeMovimiento> proveedores() const;
    [[nodiscard]] const QString &supplierId() const { return m_supplierId; }
    void setSupplierId(const QString &valor);
    [[nodiscard]] bool aCredito() const { return m_aCredito; }
    void setACredito(bool valor);
    [[nodiscard]] const QString &paymentMethod() const { return m_paymentMethod; }
    void setPaymentMethod(const QString &valor);
    [[nodiscard]] bool paidFromCash() const { return m_paidFromCash; }
    void setPaidFromCash(bool valor);
    [[nodiscard]] bool conPlazo() const { return m_plazo.has_value(); }
    [[nodiscard]] QString tituloDePlazo() const;
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    // The one key of this page's movement, made at the first press and kept until it is recorded.
    [[nodiscard]] const QString &clientRequestId() const { return m_clientRequestId; }

    // The quantity field read: trimmed, "," as ".", a finite number of any sign; none otherwise.
    [[nodiscard]] std::optional<double> cantidadLeida() const;
    // Amount ÷ quantity when both are above 0.
    [[nodiscard]] std::optional<double> precioPorUnidad() const;
    [[nodiscard]] QString textoDePrecioPorUnidad() const;
    // What goes under "compra" for the current fields, whatever the box says.
    [[nodiscard]] ObjetoJsonOrdenado compra() const;

    // The loads a first frame needs, not awaited: their failures leave the lists empty.
    Q_INVOKABLE void iniciar();
    // A picked day: its local midnight.
    Q_INVOKABLE void elegirVencimiento(const QDateTime &dia);
    Q_INVOKABLE void quitarVencimiento();
    Q_INVOKABLE QDateTime vencimientoInicial() const;
    Q_INVOKABLE QDateTime primerDiaDeVencimiento() const;
    Q_INVOKABLE QDateTime ultimoDiaDeVencimiento() const;
    Q_INVOKABLE void elegirPlazoDePago(const QDateTime &dia);
    Q_INVOKABLE void quitarPlazoDePago();
    Q_INVOKABLE QDateTime plazoInicial() const;
    Q_INVOKABLE QDateTime primerDiaDePlazo() const;
    Q_INVOKABLE QDateTime ultimoDiaDePlazo() const;

    // "Registrar": the checks in order, then the movement.
    Q_INVOKABLE void guardar();

    // The price notice as the dialog shows it.
    [[nodiscard]] static AvisoDeMovimiento avisoParaMostrar(const AvisoDePrecio &aviso);
    // 05/03/2026.
    [[nodiscard]] static QString fechaLarga(const QDateTime &dia);

signals:
    void changed();
    void serviciosCambiaron();
    void montoCambio();
    // The movement is recorded: the page shows the notice when there is one (no title otherwise),
    // then closes.
    void registrado(const AvisoDeMovimiento &aviso);

private:
    [[nodiscard]] QVariantList categoriasParaQml() const;
    [[nodiscard]] QVariantList insumosParaQml() const;
    [[nodiscard]] QVariantList tiposParaQml() const;
    [[nodiscard]] QVariantList proveedoresParaQml() const;
    void proponerMonto();
    void ponerError(const QString &texto);
    QCoro::Task<void> leerOpciones(std::vector<QCoro::Task<void>> cargas);
    QCoro::Task<void> enviar(QString ingredientId, QString tipo, double cantidad, QString motivo,
                             std::optional<ObjetoJsonOrdenado> compra, std::optional<QDateTime> venceEl);

    QPointer<InventoryProvider> m_inventory;
    QPointer<ExpensesProvider> m_expenses;
    QPointer<SuppliersProvider> m_suppliers;
    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conInventario;
    QMetaObject::Connection m_conGastos;
    QMetaObject::Connection m_conProveedores;
    QMetaObject::Connection m_conAuth;
    QString m_branchId;
    QString m_categoria;
    QString m_ingredientId;
    QString m_tipo;
    bool m_tipoElegido = false;
    QString m_cantidad;
    QString m_motivo;
    QString m_monto;
    QString m_recibo;
    QString m_factura;
    bool m_esCompra = false;
    bool m_aCredito = false;
    QString m_paymentMethod = QStringLiteral("CASH");
    bool m_paidFromCash = false;
    QString m_supplierId;
    std::optional<QDateTime> m_plazo;
    std::optional<QDateTime> m_vencimiento;
    bool m_montoAMano = false;
    EstadoDeCarga m_carga;
    Envio m_guardado;
    QString m_error;
    QString m_clientRequestId;
    ResultadoIncierto *m_incierto;
};

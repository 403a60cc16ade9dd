#pragma once
#include "core/modelo_de_lista.h"
#include "features/menu/menu_models.h"
#include "features/orders/order_model.h"
#include "features/promotions/promotion.h"
#include "features/promotions/promotions_provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One row of the picker's options: a group's header ("Término (min 1, max 1)") or one option of it
// ("Aguacate (+$ 3.500)") with its tick.
class FilaDeOpcion {
    Q_GADGET
    QML_VALUE_TYPE(filaDeOpcion)
    Q_PROPERTY(QString clave READ clave CONSTANT)
    Q_PROPERTY(bool esGrupo READ esGrupo CONSTANT)
    // Positions in the product's groups and in the group's options (-1 on a header).
    Q_PROPERTY(int grupo READ grupo CONSTANT)
    Q_PROPERTY(int opcion READ opcion CONSTANT)
    Q_PROPERTY(QString texto READ texto CONSTANT)
    Q_PROPERTY(bool elegida READ elegida CONSTANT)

public:
    FilaDeOpcion() = default;
    FilaDeOpcion(int grupo, int opcion, QString texto, bool elegida)
        : m_grupo(grupo), m_opcion(opcion), m_texto(std::move(texto)), m_elegida(elegida) {}

    [[nodiscard]] QString clave() const { return QStringLiteral("%1:%2").arg(m_grupo).arg(m_opcion); }
    [[nodiscard]] bool esGrupo() const { return m_opcion < 0; }
    [[nodiscard]] int grupo() const { return m_grupo; }
    [[nodiscard]] int opcion() const { return m_opcion; }
    [[nodiscard]] const QString &texto() const { return m_texto; }
    [[nodiscard]] bool elegida() const { return m_elegida; }

    friend bool operator==(const FilaDeOpcion &, const FilaDeOpcion &) = default;

private:
    int m_grupo = -1;
    int m_opcion = -1;
    QString m_texto;
    bool m_elegida = false;
};

Q_DECLARE_METATYPE(FilaDeOpcion)

// The product picker's sheet: how many, which options, a note, and what the line will cost under the
// promotions in force. The take-X-pay-Y offer is fixed when the sheet opens; the prices follow the
// promotions every time they notify. The picker never makes a request.
class ProductPickerState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PromotionsProvider *promociones READ promociones WRITE setPromociones NOTIFY changed REQUIRED)
    Q_PROPERTY(Product product READ product WRITE setProduct NOTIFY changed REQUIRED)

    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(bool conOferta READ conOferta NOTIFY changed)
    // "2x1"; "" without an offer.
    Q_PROPERTY(QString etiquetaDeOferta READ etiquetaDeOferta NOTIFY changed)
    // "  ·  " and the offer's name; "" without an offer.
    Q_PROPERTY(QString textoDeOferta READ textoDeOferta NOTIFY changed)
    // A promotion lowers the unit price: the list unit price is shown struck through before it.
    Q_PROPERTY(bool conPrecioRebajado READ conPrecioRebajado NOTIFY changed)
    Q_PROPERTY(QString textoPrecioDeLista READ textoPrecioDeLista NOTIFY changed)
    Q_PROPERTY(QString textoPrecio READ textoPrecio NOTIFY changed)

    Q_PROPERTY(int cantidad READ cantidad NOTIFY changed)
    Q_PROPERTY(bool puedeRestar READ puedeRestar NOTIFY changed)
    // "Se llevan 7 y se pagan 5"; "" when the offer gives nothing at this quantity.
    Q_PROPERTY(QString textoLlevanYPagan READ textoLlevanYPagan NOTIFY changed)
    // "Con una más se lleva el 2x1"; "" when it does not apply.
    Q_PROPERTY(QString textoFaltan READ textoFaltan NOTIFY changed)
    Q_PROPERTY(QString textoTotal READ textoTotal NOTIFY changed)
    // "   ahorra $ 4.500"; "" without a saving.
    Q_PROPERTY(QString textoAhorro READ textoAhorro NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(double ahorro READ ahorro NOTIFY changed)

    // FilaDeOpcion values: each group's header followed by its options, in the product's order.
    Q_PROPERTY(ModeloDeListaBase *opciones READ modeloDeOpciones CONSTANT)
    Q_PROPERTY(QString notas READ notas WRITE setNotas NOTIFY notasChanged)

public:
    explicit ProductPickerState(QObject *parent = nullptr);
    // Opens at once, as a sheet opening on that product.
    ProductPickerState(PromotionsProvider &promociones, Product product, QObject *parent = nullptr);
    ~ProductPickerState() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] PromotionsProvider *promociones() const { return m_promociones; }
    void setPromociones(PromotionsProvider *promociones);
    [[nodiscard]] const Product &product() const { return m_product; }
    void setProduct(const Product &product);

    [[nodiscard]] const QString &titulo() const { return m_product.name(); }
    [[nodiscard]] const std::optional<Promotion> &oferta() const { return m_oferta; }
    [[nodiscard]] bool conOferta() const { return m_oferta.has_value(); }
    [[nodiscard]] QString etiquetaDeOferta() const;
    [[nodiscard]] QString textoDeOferta() const;
    [[nodiscard]] const PrecioDeLinea &linea() const { return m_linea; }
    [[nodiscard]] bool conPrecioRebajado() const { return m_linea.unitPrice() < m_linea.originalUnitPrice(); }
    [[nodiscard]] QString textoPrecioDeLista() const;
    [[nodiscard]] QString textoPrecio() const;

    [[nodiscard]] int cantidad() const { return m_cantidad; }
    [[nodiscard]] bool puedeRestar() const { return m_cantidad > 1; }
    // The units paid under the offer at this quantity: a missing buy or pay quantity counts 0, and
    // with nothing to buy nothing is free.
    [[nodiscard]] int pagadas() const;
    [[nodiscard]] QString textoLlevanYPagan() const;
    [[nodiscard]] QString textoFaltan() const;
    [[nodiscard]] QString textoTotal() const;
    [[nodiscard]] QString textoAhorro() const;
    // The sum of the chosen options' deltas.
    [[nodiscard]] double extra() const;
    [[nodiscard]] double total() const;
    [[nodiscard]] double ahorro() const;

    [[nodiscard]] const ModeloDeLista<FilaDeOpcion, &FilaDeOpcion::clave> &opciones() const {
        return m_filas;
    }
    // The chosen options, group by group in the product's order and, within a group, in its own.
    [[nodiscard]] QList<ProductModifier> elegidas() const;
    [[nodiscard]] const QString &notas() const { return m_notas; }
    void setNotas(const QString &notas);

    Q_INVOKABLE void sumar();
    // Never below 1.
    Q_INVOKABLE void restar();
    // A tap on option `opcion` of group `grupo`: a chosen one leaves; a group of at most one takes it
    // alone; a full group ignores it; otherwise it joins. The minimum is only shown.
    Q_INVOKABLE void tocar(int grupo, int opcion);
    // "Agregar": the cart line as the sheet shows it now, with a new clientRequestId. The note is
    // trimmed; the discount and unit price are those of the last pricing shown.
    Q_INVOKABLE CartLineDraft agregar() const;

signals:
    void changed();
    void notasChanged();

private:
    void abrir();
    // The line priced again for the quantity shown, and the rows with their ticks.
    void recalcular();
    [[nodiscard]] ModeloDeListaBase *modeloDeOpciones() { return &m_filas; }

    QPointer<PromotionsProvider> m_promociones;
    Product m_product;
    bool m_tieneProducto = false;
    bool m_completo = false;
    bool m_abierta = false;
    std::optional<Promotion> m_oferta;
    int m_cantidad = 1;
    PrecioDeLinea m_linea;
    // For each of the product's groups, the positions of its chosen options.
    QList<QList<int>> m_elegidas;
    QString m_notas;
    ModeloDeLista<FilaDeOpcion, &FilaDeOpcion::clave> m_filas{this};
};

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "core/resultado_incierto.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotion.h"
#include "features/promotions/promotions_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One chip of the form: a dish or a weekday (`clave`: its id, or "1" to "7" from Monday), its label
// and whether it is chosen.
class OpcionDeChip {
    Q_GADGET
    QML_VALUE_TYPE(opcionDeChip)
    Q_PROPERTY(QString clave READ clave CONSTANT)
    Q_PROPERTY(QString texto READ texto CONSTANT)
    Q_PROPERTY(bool elegido READ elegido CONSTANT)

public:
    OpcionDeChip() = default;
    OpcionDeChip(QString clave, QString texto, bool elegido)
        : m_clave(std::move(clave)), m_texto(std::move(texto)), m_elegido(elegido) {}

    [[nodiscard]] const QString &clave() const { return m_clave; }
    [[nodiscard]] const QString &texto() const { return m_texto; }
    [[nodiscard]] bool elegido() const { return m_elegido; }

    friend bool operator==(const OpcionDeChip &, const OpcionDeChip &) = default;

private:
    QString m_clave;
    QString m_texto;
    bool m_elegido = false;
};

// What the preview card shows of the saving on one dish; empty (no `linea`) when there is none.
class VistaPreviaDePromocion {
    Q_GADGET
    QML_VALUE_TYPE(vistaPreviaDePromocion)
    Q_PROPERTY(QString icono READ icono CONSTANT)
    Q_PROPERTY(QString linea READ linea CONSTANT)
    Q_PROPERTY(QString ahorro READ ahorro CONSTANT)

public:
    VistaPreviaDePromocion() = default;
    VistaPreviaDePromocion(QString icono, QString linea, QString ahorro)
        : m_icono(std::move(icono)), m_linea(std::move(linea)), m_ahorro(std::move(ahorro)) {}

    [[nodiscard]] const QString &icono() const { return m_icono; }
    [[nodiscard]] const QString &linea() const { return m_linea; }
    [[nodiscard]] const QString &ahorro() const { return m_ahorro; }
    [[nodiscard]] bool hay() const { return !m_linea.isEmpty(); }

private:
    QString m_icono;
    QString m_linea;
    QString m_ahorro;
};

// The promotion form's logic: a new promotion (a percentage, on chosen dishes, every day, without
// dates) or an edit of a given one, whose target stays locked; the readings of the typed numbers, the
// live preview of the saving on one dish, the calendar's bounds, and the save with its checks in
// order. Every typed text lives here, so switching the kind or the target loses none of them.
class CreatePromotionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        PromotionsProvider *promotions READ promotions WRITE setPromotions NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(MenuProvider *menu READ menu WRITE setMenu NOTIFY serviciosCambiaron REQUIRED)
    // Set once, before the form shows, to edit that promotion.
    Q_PROPERTY(QVariant promocion READ promocionParaQml WRITE setPromocion NOTIFY changed)
    Q_PROPERTY(bool editando READ editando NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)

    Q_PROPERTY(QString nombre READ nombre WRITE setNombre NOTIFY changed)
    // "PERCENTAGE", "FIXED" or "BUY_X_PAY_Y"; indiceDeTipo is its segment.
    Q_PROPERTY(QString tipo READ tipo WRITE setTipo NOTIFY changed)
    Q_PROPERTY(int indiceDeTipo READ indiceDeTipo NOTIFY changed)
    Q_PROPERTY(QString valorTexto READ valorTexto WRITE setValorTexto NOTIFY changed)
    Q_PROPERTY(QString llevarTexto READ llevarTexto WRITE setLlevarTexto NOTIFY changed)
    Q_PROPERTY(QString pagarTexto READ pagarTexto WRITE setPagarTexto NOTIFY changed)
    Q_PROPERTY(QString etiquetaDelValor READ etiquetaDelValor NOTIFY changed)
    Q_PROPERTY(QString sufijoDelValor READ sufijoDelValor NOTIFY changed)

    Q_PROPERTY(bool paraCategoria READ paraCategoria WRITE setParaCategoria NOTIFY changed)
    Q_PROPERTY(QString categoriaId READ categoriaId WRITE setCategoriaId NOTIFY changed)
    // {id, nombre} of the catalogue's categories, in its order; indiceDeCategoria is the chosen one
    // (-1 for none).
    Q_PROPERTY(QVariantList opcionesDeCategoria READ opcionesDeCategoria NOTIFY changed)
    Q_PROPERTY(int indiceDeCategoria READ indiceDeCategoria NOTIFY changed)
    // OpcionDeChip values of the catalogue's products ("name · price"), in its order.
    Q_PROPERTY(ModeloDeListaBase *opcionesDeProducto READ modeloDeProductos CONSTANT)
    // In the order they were chosen.
    Q_PROPERTY(QStringList productosElegidos READ productosElegidos NOTIFY changed)
    Q_PROPERTY(QString textoDeElegidos READ textoDeElegidos NOTIFY changed)
    // When editing: the target the promotion keeps.
    Q_PROPERTY(QString objetivoFijo READ objetivoFijo NOTIFY changed)

    // OpcionDeChip values of the weekdays, "Lun" to "Dom".
    Q_PROPERTY(ModeloDeListaBase *opcionesDeDia READ modeloDeDias CONSTANT)
    Q_PROPERTY(QString textoDeDias READ textoDeDias NOTIFY changed)

    Q_PROPERTY(VistaPreviaDePromocion vistaPrevia READ vistaPrevia NOTIFY changed)

    // Invalid when not set.
    Q_PROPERTY(QDateTime inicio READ inicio NOTIFY changed)
    Q_PROPERTY(QDateTime fin READ fin NOTIFY changed)
    Q_PROPERTY(QString textoDesde READ textoDesde NOTIFY changed)
    Q_PROPERTY(QString textoHasta READ textoHasta NOTIFY changed)
    // The catalogue, read as the form opens; the choices follow it.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // A new promotion whose reply was lost: the list is read again and a new one of that name counts
    // as created.
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    static inline const QString kPorcentaje = QStringLiteral("PERCENTAGE");
    static inline const QString kFijo = QStringLiteral("FIXED");
    static inline const QString kLlevaPaga = QStringLiteral("BUY_X_PAY_Y");
    using Opciones = ModeloDeLista<OpcionDeChip, &OpcionDeChip::clave>;

    explicit CreatePromotionState(QObject *parent = nullptr);
    ~CreatePromotionState() override;

    [[nodiscard]] PromotionsProvider *promotions() const { return m_promotions; }
    void setPromotions(PromotionsProvider *valor);
    [[nodiscard]] MenuProvider *menu() const { return m_menu; }
    void setMenu(MenuProvider *valor);
    [[nodiscard]] QVariant promocionParaQml() const;
    void setPromocion(const QVariant &valor);
    void ponerPromocion(const Promotion &promo);

    [[nodiscard]] bool editando() const { return m_promocion.has_value(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    void setNombre(const QString &valor);
    [[nodiscard]] const QString &tipo() const { return m_tipo; }
    void setTipo(const QString &valor);
    [[nodiscard]] int indiceDeTipo() const;
    [[nodiscard]] const QString &valorTexto() const { return m_valorTexto; }
    void setValorTexto(const QString &valor);
    [[nodiscard]] const QString &llevarTexto() const { return m_llevarTexto; }
    void setLlevarTexto(const QString &valor);
    [[nodiscard]] const QString &pagarTexto() const { return m_pagarTexto; }
    void setPagarTexto(const QString &valor);
    [[nodiscard]] QString etiquetaDelValor() const;
    [[nodiscard]] QString sufijoDelValor() const;

    [[nodiscard]] bool paraCategoria() const { return m_paraCategoria; }
    void setParaCategoria(bool valor);
    [[nodiscard]] const QString &categoriaId() const { return m_categoriaId; }
    void setCategoriaId(const QString &valor);
    [[nodiscard]] QVariantList opcionesDeCategoria() const;
    [[nodiscard]] int indiceDeCategoria() const;
    [[nodiscard]] const Opciones &opcionesDeProducto() const { return m_opcionesDeProducto; }
    [[nodiscard]] const QStringList &productosElegidos() const { return m_productos; }
    [[nodiscard]] QString textoDeElegidos() const;
    [[nodiscard]] QString objetivoFijo() const;
    [[nodiscard]] const Opciones &opcionesDeDia() const { return m_opcionesDeDia; }
    [[nodiscard]] QString textoDeDias() const;
    [[nodiscard]] VistaPreviaDePromocion vistaPrevia() const;
    [[nodiscard]] const QDateTime &inicio() const { return m_inicio; }
    [[nodiscard]] const QDateTime &fin() const { return m_fin; }
    [[nodiscard]] QString textoDesde() const;
    [[nodiscard]] QString textoHasta() const;
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carta; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    // The kind of the segment: 0 "Porcentaje", 1 "Monto fijo", 2 "2x1".
    Q_INVOKABLE void elegirTipo(int indice);
    Q_INVOKABLE void alternarProducto(const QString &productId);
    Q_INVOKABLE void alternarDia(int dia);
    // The calendar offers from 365 days ago to 1 095 days ahead, and opens on the bound being picked
    // (today when it is not set), brought inside that range.
    Q_INVOKABLE QDateTime primerDia() const;
    Q_INVOKABLE QDateTime ultimoDia() const;
    Q_INVOKABLE QDateTime diaParaElCalendario(bool delInicio) const;
    // The picked day from 00:00:00 or until 23:59:59, local time.
    Q_INVOKABLE void elegirInicio(const QDateTime &dia);
    Q_INVOKABLE void elegirFin(const QDateTime &dia);
    Q_INVOKABLE void quitarInicio();
    Q_INVOKABLE void quitarFin();
    // The catalogue, not awaited: the choices follow it. The page starts it as it opens.
    Q_INVOKABLE void cargarCarta();
    // "Crear promoción": the first failed check says why through aviso() and nothing is sent.
    Q_INVOKABLE void guardar();

    // The first check that fails, in order, or none.
    [[nodiscard]] std::optional<QString> revisar() const;
    // What would be sent now.
    [[nodiscard]] PromocionAEnviar datos() const;

    // A percentage as typed ("12,5" is 12.5); an amount by the currency's reading ("1.500" is 1 500).
    // 0 when the text holds no finite number.
    [[nodiscard]] static double valorDe(const QString &texto, const QString &tipo);
    // A whole number as typed, trimmed; 0 when it is not one.
    [[nodiscard]] static int enteroDe(const QString &texto);
    // The value field of an edited promotion: a percentage with "." and 2 decimals when it has a
    // fraction (12.50) and none when whole (15); an amount with the currency's decimals and a decimal
    // comma, so that it reads back as the same amount.
    [[nodiscard]] static QString textoDelValor(const Promotion &promo);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);
    // Stored: the form closes.
    void guardada();

private:
    QCoro::Task<void> leerCarta();
    QCoro::Task<void> enviar(QCoro::Task<void> tarea, ResultadoIncierto::Comprobacion comprobar);
    // The chips again, after any change: only those whose label or choice changed are touched.
    void rehacerOpciones();
    [[nodiscard]] const Product *producto(const QString &id) const;
    [[nodiscard]] ModeloDeListaBase *modeloDeProductos() { return &m_opcionesDeProducto; }
    [[nodiscard]] ModeloDeListaBase *modeloDeDias() { return &m_opcionesDeDia; }

    QPointer<PromotionsProvider> m_promotions;
    QPointer<MenuProvider> m_menu;
    QMetaObject::Connection m_conCarta;
    std::optional<Promotion> m_promocion;
    QString m_nombre;
    QString m_tipo = kPorcentaje;
    QString m_valorTexto;
    QString m_llevarTexto = QStringLiteral("2");
    QString m_pagarTexto = QStringLiteral("1");
    bool m_paraCategoria = false;
    QString m_categoriaId;
    QStringList m_productos;
    QList<int> m_dias;
    QDateTime m_inicio;
    QDateTime m_fin;
    EstadoDeCarga m_carta;
    Envio m_guardado;
    ResultadoIncierto *m_incierto;
    Opciones m_opcionesDeProducto{this};
    Opciones m_opcionesDeDia{this};
};

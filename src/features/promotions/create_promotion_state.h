#pragma once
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
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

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
    // {id, texto: "name · price", elegido} of the catalogue's products, in its order.
    Q_PROPERTY(QVariantList opcionesDeProducto READ opcionesDeProducto NOTIFY changed)
    // In the order they were chosen.
    Q_PROPERTY(QStringList productosElegidos READ productosElegidos NOTIFY changed)
    Q_PROPERTY(QString textoDeElegidos READ textoDeElegidos NOTIFY changed)
    // When editing: the target the promotion keeps.
    Q_PROPERTY(QString objetivoFijo READ objetivoFijo NOTIFY changed)

    // {dia: 1..7, texto: "Lun"…"Dom", elegido}.
    Q_PROPERTY(QVariantList opcionesDeDia READ opcionesDeDia NOTIFY changed)
    Q_PROPERTY(QString textoDeDias READ textoDeDias NOTIFY changed)

    // {icono, linea, ahorro}, or empty when there is no preview.
    Q_PROPERTY(QVariantMap vistaPrevia READ vistaPrevia NOTIFY changed)

    // Invalid when not set.
    Q_PROPERTY(QDateTime inicio READ inicio NOTIFY changed)
    Q_PROPERTY(QDateTime fin READ fin NOTIFY changed)
    Q_PROPERTY(QString textoDesde READ textoDesde NOTIFY changed)
    Q_PROPERTY(QString textoHasta READ textoHasta NOTIFY changed)
    Q_PROPERTY(bool guardando READ guardando NOTIFY changed)
    // A new promotion whose reply was lost: the list is read again and a new one of that name counts
    // as created.
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    static inline const QString kPorcentaje = QStringLiteral("PERCENTAGE");
    static inline const QString kFijo = QStringLiteral("FIXED");
    static inline const QString kLlevaPaga = QStringLiteral("BUY_X_PAY_Y");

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
    [[nodiscard]] QVariantList opcionesDeProducto() const;
    [[nodiscard]] const QStringList &productosElegidos() const { return m_productos; }
    [[nodiscard]] QString textoDeElegidos() const;
    [[nodiscard]] QString objetivoFijo() const;
    [[nodiscard]] QVariantList opcionesDeDia() const;
    [[nodiscard]] QString textoDeDias() const;
    [[nodiscard]] QVariantMap vistaPrevia() const;
    [[nodiscard]] const QDateTime &inicio() const { return m_inicio; }
    [[nodiscard]] const QDateTime &fin() const { return m_fin; }
    [[nodiscard]] QString textoDesde() const;
    [[nodiscard]] QString textoHasta() const;
    [[nodiscard]] bool guardando() const { return m_guardando; }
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
    // The catalogue, not awaited: the choices follow it.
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
    void terminar(bool hecha, std::exception_ptr fallo, ResultadoIncierto::Comprobacion comprobar);
    [[nodiscard]] const Product *producto(const QString &id) const;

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
    bool m_guardando = false;
    ResultadoIncierto *m_incierto;
};

#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/carga.h"
#include "core/ui/operaciones_de_foto.h"
#include "features/menu_publico/menu_publico_provider.h"

// One accent colour offered: what is saved for it ("" for the default), the colour drawn and its name
// as a screen reader says it.
class MuestraDeColor {
    Q_GADGET
    QML_VALUE_TYPE(muestraDeColor)
    Q_PROPERTY(QString valor READ valor CONSTANT)
    Q_PROPERTY(QString color READ color CONSTANT)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)

public:
    MuestraDeColor() = default;
    MuestraDeColor(QString valor, QString color, QString nombre)
        : m_valor(std::move(valor)), m_color(std::move(color)), m_nombre(std::move(nombre)) {}

    [[nodiscard]] const QString &valor() const { return m_valor; }
    [[nodiscard]] const QString &color() const { return m_color; }
    [[nodiscard]] const QString &nombre() const { return m_nombre; }

    friend bool operator==(const MuestraDeColor &, const MuestraDeColor &) = default;

private:
    QString m_valor;
    QString m_color;
    QString m_nombre;
};

Q_DECLARE_METATYPE(MuestraDeColor)

// One typeface offered: what is saved for it, its label and line, the family it asks for with its
// fallbacks, and the first of them this computer has (the label is drawn in it).
class LetraDelMenu {
    Q_GADGET
    QML_VALUE_TYPE(letraDelMenu)
    Q_PROPERTY(QString valor READ valor CONSTANT)
    Q_PROPERTY(QString etiqueta READ etiqueta CONSTANT)
    Q_PROPERTY(QString descripcion READ descripcion CONSTANT)
    Q_PROPERTY(QString familia READ familia CONSTANT)
    Q_PROPERTY(QStringList respaldos READ respaldos CONSTANT)
    Q_PROPERTY(QString familiaEnUso READ familiaEnUso CONSTANT)

public:
    LetraDelMenu() = default;
    LetraDelMenu(QString valor, QString etiqueta, QString descripcion, QString familia, QStringList respaldos,
                 QString familiaEnUso)
        : m_valor(std::move(valor)), m_etiqueta(std::move(etiqueta)), m_descripcion(std::move(descripcion)),
          m_familia(std::move(familia)), m_respaldos(std::move(respaldos)),
          m_familiaEnUso(std::move(familiaEnUso)) {}

    [[nodiscard]] const QString &valor() const { return m_valor; }
    [[nodiscard]] const QString &etiqueta() const { return m_etiqueta; }
    [[nodiscard]] const QString &descripcion() const { return m_descripcion; }
    [[nodiscard]] const QString &familia() const { return m_familia; }
    [[nodiscard]] const QStringList &respaldos() const { return m_respaldos; }
    [[nodiscard]] const QString &familiaEnUso() const { return m_familiaEnUso; }

    friend bool operator==(const LetraDelMenu &, const LetraDelMenu &) = default;

private:
    QString m_valor;
    QString m_etiqueta;
    QString m_descripcion;
    QString m_familia;
    QStringList m_respaldos;
    QString m_familiaEnUso;
};

Q_DECLARE_METATYPE(LetraDelMenu)

// The appearance page's logic. It keeps no copy: every value it gives is the holder's current
// configuration, so after a save (or a refusal) each control shows what the server stored. Each
// change is saved at once, and only once a load of the holder has succeeded: a change saved over the
// start configuration would be measured against values the restaurant never had.
class AparienciaDelMenuState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPublicoProvider *menu READ menu WRITE setMenu NOTIFY changed REQUIRED)
    Q_PROPERTY(QString tema READ tema NOTIFY changed)
    // Index of "auto", "claro", "oscuro" in the segmented control; "auto" for anything else.
    Q_PROPERTY(int indiceDeTema READ indiceDeTema NOTIFY changed)
    Q_PROPERTY(QString textoDelTema READ textoDelTema NOTIFY changed)
    // "" for none.
    Q_PROPERTY(QString color READ color NOTIFY changed)
    // The swatch that matches the stored colour; -1 for a colour that is not offered.
    Q_PROPERTY(int muestraElegida READ muestraElegida NOTIFY changed)
    Q_PROPERTY(QString tipografia READ tipografia NOTIFY changed)
    Q_PROPERTY(bool mostrarFotos READ mostrarFotos NOTIFY changed)
    // Addresses as the server stores them; "" for none.
    Q_PROPERTY(QString portada READ portada NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    // A change is being saved.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The holder has loaded and no change is being saved: the controls take a change.
    Q_PROPERTY(bool puedeCambiar READ puedeCambiar NOTIFY changed)
    // What the two picture fields may do: the cover is uploaded and removed, the logo only uploaded
    // (it is the receipt's logo too). Each works by itself, with its own busy state.
    Q_PROPERTY(OperacionesDeFoto *operacionesDePortada READ operacionesDePortada CONSTANT)
    Q_PROPERTY(OperacionesDeFoto *operacionesDeLogo READ operacionesDeLogo CONSTANT)
    // The swatches (MuestraDeColor), in their order.
    Q_PROPERTY(QVariantList muestras READ muestrasParaQml CONSTANT)
    // The typefaces (LetraDelMenu), in their order.
    Q_PROPERTY(QVariantList letras READ letrasParaQml CONSTANT)

public:
    explicit AparienciaDelMenuState(QObject *parent = nullptr);
    ~AparienciaDelMenuState() override;

    [[nodiscard]] MenuPublicoProvider *menu() const { return m_menu; }
    void setMenu(MenuPublicoProvider *menu);

    [[nodiscard]] QString tema() const;
    [[nodiscard]] int indiceDeTema() const;
    [[nodiscard]] QString textoDelTema() const;
    [[nodiscard]] QString color() const;
    [[nodiscard]] int muestraElegida() const;
    [[nodiscard]] QString tipografia() const;
    [[nodiscard]] bool mostrarFotos() const;
    [[nodiscard]] QString portada() const;
    [[nodiscard]] QString logo() const;
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] bool puedeCambiar() const { return m_menu && m_menu->cargado() && !ocupado(); }
    [[nodiscard]] OperacionesDeFoto *operacionesDePortada() const { return m_portada; }
    [[nodiscard]] OperacionesDeFoto *operacionesDeLogo() const { return m_logo; }
    [[nodiscard]] static QList<MuestraDeColor> muestras();
    [[nodiscard]] static QList<LetraDelMenu> letras();
    // The colours offered, the default first as "".
    [[nodiscard]] static QStringList valoresDeColor();

    Q_INVOKABLE void ponerTema(const QString &tema);
    // "" for the default colour.
    Q_INVOKABLE void ponerColor(const QString &color);
    Q_INVOKABLE void ponerTipografia(const QString &tipografia);
    Q_INVOKABLE void ponerMostrarFotos(bool mostrar);

signals:
    void changed();
    // Why a change did not go through (a refusal, or no answer), for the window's notice.
    void aviso(const QString &mensaje);

private:
    void cambiar(CambiosDelMenu cambios, const QString &que);
    QCoro::Task<void> enviar(CambiosDelMenu cambios, QString que);
    [[nodiscard]] static QVariantList muestrasParaQml();
    [[nodiscard]] static QVariantList letrasParaQml();

    QPointer<MenuPublicoProvider> m_menu;
    QMetaObject::Connection m_alCambiar;
    Envio m_envio;
    OperacionesDeFoto *m_portada;
    OperacionesDeFoto *m_logo;
};

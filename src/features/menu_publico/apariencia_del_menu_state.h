#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/ui/operaciones_de_foto.h"
#include "features/menu_publico/menu_publico_provider.h"

// The appearance page's logic. It keeps no copy: every value it gives is the holder's current
// configuration, so after a save (or a refusal) each control shows what the server stored. Each
// change is saved at once.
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
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // What the two picture fields may do: the cover is uploaded and removed, the logo only uploaded
    // (it is the receipt's logo too). Each works by itself, with its own busy state.
    Q_PROPERTY(OperacionesDeFoto *operacionesDePortada READ operacionesDePortada CONSTANT)
    Q_PROPERTY(OperacionesDeFoto *operacionesDeLogo READ operacionesDeLogo CONSTANT)
    // {valor ("" for the default), color, nombre (its accessible name)}, in their order.
    Q_PROPERTY(QVariantList muestras READ muestras CONSTANT)
    // {valor, etiqueta, descripcion, familia, respaldos, familiaEnUso (the first of them this
    // computer has)}, in their order.
    Q_PROPERTY(QVariantList letras READ letras CONSTANT)

public:
    explicit AparienciaDelMenuState(QObject *parent = nullptr);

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
    [[nodiscard]] bool ocupado() const { return m_ocupado; }
    [[nodiscard]] OperacionesDeFoto *operacionesDePortada() const { return m_portada; }
    [[nodiscard]] OperacionesDeFoto *operacionesDeLogo() const { return m_logo; }
    [[nodiscard]] static QVariantList muestras();
    [[nodiscard]] static QVariantList letras();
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

    QPointer<MenuPublicoProvider> m_menu;
    QMetaObject::Connection m_alCambiar;
    bool m_ocupado = false;
    OperacionesDeFoto *m_portada;
    OperacionesDeFoto *m_logo;
};

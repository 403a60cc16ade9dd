#pragma once
#include "features/home/quien_mira.h"
#include "features/home/seccion.h"

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The wide panel's navigation: the panel places it around its content area, so that a section screen
// shown there finds it above itself, and keeps in it the only state the panel has, the chosen title.
// Choosing a title the visible sections do not hold shows the first section; the title is kept, and
// the panel returns to it should that section become visible again. A page pushed over the panel,
// or a screen opened from the narrow home, has none above it: sections open there as pages.
class NavegacionDelPanel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The sections the panel lists (Seccion values in catalogue order, as SeccionesDelUsuario gives).
    Q_PROPERTY(QVariantList secciones READ seccionesParaQml WRITE setSecciones NOTIFY changed)
    // The signed-in user's role, which decides the section shown while nothing was chosen.
    Q_PROPERTY(QString rol READ rol WRITE setRol NOTIFY changed)
    // The last chosen title, or null while nothing was chosen.
    Q_PROPERTY(QVariant tituloElegido READ tituloElegidoParaQml NOTIFY changed)
    // The section whose screen fills the content area (an empty value when there are no sections).
    // The content is keyed by its title: mostradaCambio is emitted only when the shown section
    // changes, so choosing the section already shown keeps its screen and that screen's state.
    Q_PROPERTY(Seccion seccionMostrada READ seccionMostradaParaQml NOTIFY mostradaCambio)
    Q_PROPERTY(QString tituloMostrado READ tituloMostrado NOTIFY mostradaCambio)

public:
    explicit NavegacionDelPanel(QQuickItem *parent = nullptr);

    // The nearest panel navigation above `contexto`: through its visual parents, and from inside a
    // popup or dialog through the item the popup was declared in. Null when there is none.
    [[nodiscard]] static NavegacionDelPanel *of(const QObject *contexto);

    [[nodiscard]] const QList<Seccion> &secciones() const { return m_secciones; }
    void setSecciones(const QList<Seccion> &secciones);
    void setSecciones(const QVariantList &secciones);
    [[nodiscard]] const QString &rol() const { return m_rol; }
    void setRol(const QString &rol);
    [[nodiscard]] const std::optional<QString> &tituloElegido() const { return m_tituloElegido; }
    [[nodiscard]] const std::optional<Seccion> &seccionMostrada() const { return m_mostrada; }
    [[nodiscard]] QString tituloMostrado() const { return m_mostrada ? m_mostrada->titulo() : QString(); }

    // The panel's open-by-title: a side-bar tap or abrirSeccion from a section screen.
    Q_INVOKABLE void abrir(const QString &titulo);

signals:
    void changed();
    void mostradaCambio();

private:
    [[nodiscard]] QVariantList seccionesParaQml() const;
    [[nodiscard]] QVariant tituloElegidoParaQml() const;
    [[nodiscard]] Seccion seccionMostradaParaQml() const { return m_mostrada.value_or(Seccion()); }
    void recalcular();

    QList<Seccion> m_secciones;
    QString m_rol;
    std::optional<QString> m_tituloElegido;
    std::optional<Seccion> m_mostrada;
};

// Opens the section titled `titulo` from `contexto`. Inside the wide panel's content area it switches
// the panel to that section (to its first section when none visible has the title) and returns true;
// `abrirComoPagina` is not called. Anywhere else it calls `abrirComoPagina`, which pushes the
// section's screen as a page of its own, and returns false.
bool abrirSeccion(const QObject *contexto, const QString &titulo,
                  const std::function<void()> &abrirComoPagina);

// The page that shows the section titled `titulo` outside the panel, as `quien` sees the catalogue:
// its screen, or the plain page that says it is not built yet (also for a title the viewer does not
// see), which takes the title.
struct PaginaDeSeccion {
    QUrl pantalla;
    QVariantMap propiedades;
};
[[nodiscard]] PaginaDeSeccion paginaDeSeccion(const QString &titulo, const QuienMira &quien);

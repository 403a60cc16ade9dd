#pragma once
#include "features/home/quien_mira.h"

#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class NavegacionDelPanel;
class QQuickItem;

// The home catalogue's rules as QML calls them. Stateless, so each engine may build its own.
class Secciones final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "Operación", "Catálogo", "Inventario", "Administración".
    Q_PROPERTY(QStringList grupos READ grupos CONSTANT)
    Q_PROPERTY(QString encabezadoDeFijadas READ encabezadoDeFijadas CONSTANT)
    // The line of the plain page of a section whose screen is not built yet.
    Q_PROPERTY(QString textoNoDisponible READ textoNoDisponible CONSTANT)

public:
    explicit Secciones(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QStringList grupos();
    [[nodiscard]] static QString encabezadoDeFijadas();
    [[nodiscard]] static QString textoNoDisponible();

    // A viewer from a role and a list of permission keys (the staff preview's employee).
    Q_INVOKABLE QuienMira quienMira(const QString &role, const QStringList &permissions) const;
    // Seccion values for that viewer, in catalogue order, without the hideable ones in `ocultas`.
    Q_INVOKABLE QVariantList seccionesPara(const QuienMira &quien, const QStringList &ocultas = {}) const;
    // The title a role starts in, or "" (null and undefined count as no role).
    Q_INVOKABLE QString seccionInicialParaRol(const QVariant &role) const;
    Q_INVOKABLE QString encabezadoDeGrupo(const QString &grupo) const;

    // Inside the wide panel's content area: switches the panel to `titulo` and returns true.
    // Elsewhere: calls `abrirComoPagina()` (a function that pushes the section's screen as a page of
    // its own) and returns false. A failure inside that function goes to the debug console.
    Q_INVOKABLE bool abrirSeccion(QQuickItem *contexto, const QString &titulo,
                                  const QJSValue &abrirComoPagina) const;
    // A section screen's way to another section: from `pagina` (an item on a stack of pages), inside
    // the wide panel the panel switches to `titulo` and the result is true; anywhere else the
    // section's screen as `quien` sees the catalogue (paginaDeSeccion) opens as a page over it, and
    // the result is false. Nothing opens while that stack is still sliding a page in or out.
    Q_INVOKABLE bool abrirSeccionDesde(QQuickItem *pagina, const QString &titulo,
                                       const QuienMira &quien) const;
    // The panel navigation above `contexto`, or null (the narrow home, a page over the panel).
    Q_INVOKABLE NavegacionDelPanel *navegacionDe(QQuickItem *contexto) const;
};

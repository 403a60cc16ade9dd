#pragma once
// What a screen reader can say: every control on show that a person can use, with the name assistive
// technology reads for it, and the checks that every one has a name (a field, the text it asks for).
// `oir` walks what a screen reader itself walks, the accessibility tree of a window with accessibility
// switched on, and also checks the roles and states of choice rows and that nothing undrawn shows.
#include <QAccessible>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace nombres_accesibles {

// The kinds of item a person operates: buttons of every sort (tool buttons, chips, check boxes,
// switches), text entry and the pickers of values.
inline bool esControl(const QQuickItem *item) {
    static const char *const clases[] = {"QQuickAbstractButton", "QQuickTextInput", "QQuickTextEdit",
                                         "QQuickComboBox",       "QQuickSpinBox",   "QQuickSlider",
                                         "QQuickRangeSlider",    "QQuickDial",      "QQuickTumbler"};
    return std::any_of(std::begin(clases), std::end(clases),
                       [item](const char *clase) { return item->inherits(clase); });
}

// The name assistive technology reads, through the same interface it uses.
inline QString nombreAccesible(QQuickItem *item) {
    QAccessibleInterface *interfaz = QAccessible::queryAccessibleInterface(item);
    return interfaz ? interfaz->text(QAccessible::Name) : QString();
}

// How a control shows in a failure: its QML type, object name and whatever text it carries.
inline QString descripcion(const QQuickItem *item) {
    QString tipo = QString::fromLatin1(item->metaObject()->className());
    tipo = tipo.left(tipo.indexOf(QLatin1Char('_')));
    QString texto = item->property("text").toString();
    if (texto.isEmpty()) texto = item->property("placeholderText").toString();
    return QStringLiteral("%1 \"%2\" (%3)").arg(tipo, item->objectName(), texto);
}

struct Control {
    QQuickItem *item;
    QString nombre;
};

// Every control on show and usable below `desde`, in the order of the item tree.
inline void recorrer(QQuickItem *desde, QList<Control> &controles) {
    for (QQuickItem *hijo : desde->childItems()) {
        if (!hijo->isVisible()) continue;
        if (esControl(hijo) && hijo->isEnabled()) controles.append({hijo, nombreAccesible(hijo)});
        recorrer(hijo, controles);
    }
}

// What is wrong with the names of the controls below `desde` (empty when nothing is), and in `nombres`
// every name that was read.
struct Revision {
    QStringList sinNombre;
    QStringList malNombrados;
    QStringList nombres;
    // Controls heard as something other than they look: a choice row heard as a plain button or with
    // another state than the one drawn, a hidden-echo field not heard as a password.
    QStringList malOidos;
    // What is reported as on show though nothing of it is drawn.
    QStringList noDibujados;
};
inline void anotarNombre(Revision &r, const Control &c) {
    r.nombres << c.nombre;
    // A field is named by what it asks for.
    const QString indicacion = c.item->property("placeholderText").toString();
    if (c.nombre.trimmed().isEmpty())
        r.sinNombre << descripcion(c.item);
    else if (!indicacion.isEmpty() && c.nombre != indicacion)
        r.malNombrados << descripcion(c.item) + QStringLiteral(" is named ") + c.nombre;
}
inline Revision revisar(QQuickItem *desde) {
    QList<Control> controles;
    recorrer(desde, controles);
    Revision r;
    for (const Control &c : controles)
        anotarNombre(r, c);
    return r;
}

// Whether any of the item is drawn: it and every item above it are shown and not fully transparent.
inline bool dibujado(const QQuickItem *item) {
    if (!item->isVisible()) return false;
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (qFuzzyIsNull(i->opacity())) return false;
    return true;
}

// Items that draw a choice (a tick, a dot, a switch) or show one made.
inline bool muestraEleccion(const QQuickItem *item) {
    static const char *const clases[] = {"QQuickCheckBox",      "QQuickRadioButton",
                                         "QQuickSwitch",        "QQuickCheckDelegate",
                                         "QQuickRadioDelegate", "QQuickSwitchDelegate"};
    return std::any_of(std::begin(clases), std::end(clases),
                       [item](const char *clase) { return item->inherits(clase); }) ||
           (item->inherits("QQuickAbstractButton") && item->property("checked").toBool());
}

inline void oirDesde(QAccessibleInterface *interfaz, Revision &r) {
    for (int n = 0; n < interfaz->childCount(); ++n) {
        QAccessibleInterface *hijo = interfaz->child(n);
        if (!hijo) continue;
        auto *item = qobject_cast<QQuickItem *>(hijo->object());
        const QAccessible::State estado = hijo->state();
        if (item && !estado.invisible) {
            if (!dibujado(item)) r.noDibujados << descripcion(item);
            if (esControl(item)) anotarNombre(r, {item, hijo->text(QAccessible::Name)});
            if (muestraEleccion(item)) {
                const QAccessible::Role rol = hijo->role();
                const bool elegida = item->property("checked").toBool();
                // A tab is heard as a tab, chosen or not.
                const bool deEleccion =
                    rol == QAccessible::PageTab ||
                    ((rol == QAccessible::CheckBox || rol == QAccessible::RadioButton) && estado.checkable);
                if (!deEleccion)
                    r.malOidos << descripcion(item) + QStringLiteral(" is heard as a plain button");
                else if (rol != QAccessible::PageTab && bool(estado.checked) != elegida)
                    r.malOidos << descripcion(item) + QStringLiteral(" is heard as ") +
                                      (estado.checked ? QStringLiteral("chosen")
                                                      : QStringLiteral("not chosen"));
            }
            const QVariant eco = item->property("echoMode");
            if (eco.isValid() && eco.toInt() != 0 && !estado.passwordEdit)
                r.malOidos << descripcion(item) + QStringLiteral(" is not heard as a password");
        }
        oirDesde(hijo, r);
    }
}

// What a screen reader that starts over the window meets there. Switching accessibility on makes each
// control built so far set its role, name and flags as it does for assistive technology. This platform
// has none, so Qt still takes accessibility for off: controls built later need another call, and the
// states a control copies only while it is on (a tab's) are not kept; check boxes' and radio buttons'
// are read from the control itself, so theirs are compared.
inline Revision oir(QQuickWindow *ventana) {
    QAccessible::setActive(true);
    Revision r;
    if (QAccessibleInterface *raiz = QAccessible::queryAccessibleInterface(ventana)) oirDesde(raiz, r);
    return r;
}

// What a filled field shows of what it asks for: the shared field keeps its placeholder on show as a
// label above its text once it holds some, still named by it. Empty when all is well; otherwise what
// a person would miss.
inline QString faltaLaEtiqueta(QQuickItem *campo) {
    if (!campo) return QStringLiteral("no field");
    const QString pide = campo->property("placeholderText").toString();
    const QString lleva = campo->property("text").toString();
    const QString quien = descripcion(campo);
    if (pide.isEmpty() || lleva.isEmpty())
        return quien + QStringLiteral(" asks for nothing or holds nothing");
    if (nombreAccesible(campo) != pide) return quien + QStringLiteral(" is named ") + nombreAccesible(campo);
    QQuickItem *etiqueta = nullptr;
    for (QQuickItem *hijo : campo->childItems())
        if (hijo->objectName() == QLatin1String("etiqueta")) etiqueta = hijo;
    if (!etiqueta || !etiqueta->isVisible() || etiqueta->opacity() <= 0 || etiqueta->width() <= 0)
        return quien + QStringLiteral(" shows no label");
    if (etiqueta->property("text").toString() != pide)
        return quien + QStringLiteral(" is labelled ") + etiqueta->property("text").toString();
    // Above the text, inside the field.
    const qreal arribaDelTexto = campo->property("topPadding").toReal();
    if (etiqueta->y() < 0 || etiqueta->y() + etiqueta->height() > arribaDelTexto)
        return quien + QStringLiteral(" has its label over its text");
    return {};
}

} // namespace nombres_accesibles

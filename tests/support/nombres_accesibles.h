#pragma once
// What a screen reader can say: every control on show that a person can use, with the name assistive
// technology reads for it, and the checks that every one has a name (a field, the text it asks for).
#include <QAccessible>
#include <QList>
#include <QQuickItem>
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
};
inline Revision revisar(QQuickItem *desde) {
    QList<Control> controles;
    recorrer(desde, controles);
    Revision r;
    for (const Control &c : controles) {
        r.nombres << c.nombre;
        // A field is named by what it asks for.
        const QString indicacion = c.item->property("placeholderText").toString();
        if (c.nombre.trimmed().isEmpty())
            r.sinNombre << descripcion(c.item);
        else if (!indicacion.isEmpty() && c.nombre != indicacion)
            r.malNombrados << descripcion(c.item) + QStringLiteral(" is named ") + c.nombre;
    }
    return r;
}

} // namespace nombres_accesibles

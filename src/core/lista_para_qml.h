#pragma once
#include <QList>
#include <QVariant>
#include <QVariantList>

// A list of values as QML reads it from a property or a call: each value whole, in the list's order
// (a gadget keeps its type, so QML reads its properties by name).
template <class T> [[nodiscard]] QVariantList listaParaQml(const QList<T> &valores) {
    QVariantList out;
    out.reserve(valores.size());
    for (const T &v : valores)
        out.push_back(QVariant::fromValue(v));
    return out;
}

#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// One dish of a kitchen ticket as the cook reads it, without prices; whoever prints makes it from its
// own order lines.
struct LineaDeComanda {
    int cantidad = 0;
    QString producto;
    // The names of the chosen options, in their order.
    QStringList opciones;
    std::optional<QString> nota;
};

#pragma once
#include <QString>
#include <optional>

// The label a table is shown under: "7" -> "Mesa 7", "mesa 7" stays, "" or none -> "Mesa".
// A null QString counts as none.
[[nodiscard]] QString etiquetaDeMesa(const QString &nombre);
[[nodiscard]] inline QString etiquetaDeMesa(const std::optional<QString> &nombre) {
    return etiquetaDeMesa(nombre.value_or(QString()));
}

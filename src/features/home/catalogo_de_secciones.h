#pragma once
// The home section catalogue and its rules: which sections a viewer sees, in which order, which the
// restaurant may hide, which a user pinned, and where the panel starts. Pure functions over plain
// data; the panel, the staff preview and the section settings all read it from here.
#include "features/home/quien_mira.h"
#include "features/home/seccion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class AuthProvider;

namespace grupo_de_seccion {
inline const QString kOperacion = QStringLiteral("Operación");
inline const QString kCatalogo = QStringLiteral("Catálogo");
inline const QString kInventario = QStringLiteral("Inventario");
inline const QString kAdministracion = QStringLiteral("Administración");
} // namespace grupo_de_seccion

// The groups in the order the panel shows them.
inline const QStringList kGruposDeSecciones = {grupo_de_seccion::kOperacion, grupo_de_seccion::kCatalogo,
                                               grupo_de_seccion::kInventario,
                                               grupo_de_seccion::kAdministracion};
// Heading of the side bar's pinned group.
inline const QString kEncabezadoDeFijadas = QStringLiteral("TUS ACCESOS");
// The line of the plain page a section shows while its screen is not built.
inline const QString kTextoDeSeccionNoDisponible = QStringLiteral("Esta sección todavía no está disponible.");

// A group's heading in the side bar: its name in capitals ("OPERACIÓN").
[[nodiscard]] QString encabezadoDeGrupo(const QString &grupo);

// The viewer's catalogue in its order, without the hideable sections whose key is in `ocultas`.
// A hidden key of a section that may not be hidden changes nothing.
[[nodiscard]] QList<Seccion> seccionesPara(const QuienMira &quien, const QStringList &ocultas = {});
// seccionesPara for the signed-in user; the home screens pass the restaurant's hidden keys.
[[nodiscard]] QList<Seccion> seccionesVisibles(const AuthProvider &auth, const QStringList &ocultas = {});

// The visible sections the user pinned, in the user's order: keys of sections not among `visibles`
// are skipped, and a key given twice counts once.
[[nodiscard]] QList<Seccion> seccionesFijadas(const QList<Seccion> &visibles, const QStringList &claves);

// The title a role starts in: "WAITER" "Mesas", "KITCHEN" "Cocina", "CASHIER" "Caja"; none otherwise.
[[nodiscard]] std::optional<QString> seccionInicialParaRol(const std::optional<QString> &role);

// The section the panel shows: the first visible one titled `tituloElegido` or, while nothing was
// chosen, titled after the role's initial section; the first visible one when none has that title.
// None only when `visibles` is empty.
[[nodiscard]] std::optional<Seccion> seccionMostrada(const QList<Seccion> &visibles,
                                                     const std::optional<QString> &tituloElegido,
                                                     const std::optional<QString> &role);

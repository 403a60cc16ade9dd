/*
 * Turns a movement code into its display name by exact, case-sensitive comparison, so "entrada"
 * matches nothing and comes back unchanged from the last line.
 */
#include "core/tipos_de_movimiento.h"

QString nombreDeTipoDeMovimiento(const QString &tipo) {
    if (tipo == QLatin1String("ENTRADA")) return QStringLiteral("Entrada");
    if (tipo == QLatin1String("SALIDA")) return QStringLiteral("Salida por venta");
    if (tipo == QLatin1String("AJUSTE")) return QStringLiteral("Ajuste");
    if (tipo == QLatin1String("MERMA")) return QStringLiteral("Merma");
    if (tipo == QLatin1String("PRODUCCION")) return QStringLiteral("Producción");
    return tipo;
}

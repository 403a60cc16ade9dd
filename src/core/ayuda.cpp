/*
 * Opens the fixed help page through the given NavegadorWeb, turning a false result into a message
 * with the address.
 */
#include "core/ayuda.h"

#include "core/platform/navegador_web.h"

QString direccionDeAyuda() {
    return QStringLiteral("https://fogonaro.co/ayuda/");
}

std::optional<QString> abrirAyuda(NavegadorWeb &navegador) {
    if (navegador.abrirEnElNavegador(direccionDeAyuda())) return std::nullopt;
    return QStringLiteral("Abre ") + direccionDeAyuda() + QStringLiteral(" en tu navegador");
}

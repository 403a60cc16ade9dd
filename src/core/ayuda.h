#pragma once
#include <QString>
#include <optional>

class NavegadorWeb;

// The help page on the service's web site. It is fixed: it does not follow the configured server
// address.
[[nodiscard]] QString direccionDeAyuda();

// How long the page that asked shows the message of a help page that did not open.
inline constexpr int kDuracionDelAvisoDeAyuda = 4000;

// Opens the help page in the browser. nullopt when the system opened it; otherwise the message for
// the page that asked: "Abre <address> en tu navegador".
[[nodiscard]] std::optional<QString> abrirAyuda(NavegadorWeb &navegador);

#pragma once

class QuienMira;

// Whether the settings hub offers this viewer at least one entry; the home catalogue lists
// "Configuración" only then. Reads nothing but the viewer.
[[nodiscard]] bool hayConfiguracion(const QuienMira &quien);

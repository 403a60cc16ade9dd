/*
 * Decides whether the viewer has settings, by asking for the visible entries.
 */
#include "features/home/hay_configuracion.h"

#include "features/home/quien_mira.h"
#include "features/settings/configuracion_screen.h"

bool hayConfiguracion(const QuienMira &quien) {
    return !ajustesVisibles(quien).isEmpty();
}

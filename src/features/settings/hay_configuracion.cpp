#include "features/settings/hay_configuracion.h"

#include "features/home/quien_mira.h"

bool hayConfiguracion(const QuienMira &) {
    // The hub's personal group always holds the viewer's own pinned sections ("Mis accesos"), whatever
    // the role, so every viewer has an entry. When the hub's groups are built, this becomes the test
    // that they are not empty for the viewer.
    return true;
}

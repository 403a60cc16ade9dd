#pragma once
// The busy night's programs draw nothing: on a machine without a display they take the offscreen
// platform by themselves (as CTest sets it), instead of stopping at the xcb plugin. A platform chosen
// in the environment is left alone.
#include <QByteArray>
#include <QtGlobal>

inline void plataformaSinPantalla() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

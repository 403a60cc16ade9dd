#pragma once

#include <QQmlAbstractUrlInterceptor>

class QQmlEngine;
class QQuickWindow;

// Where the display offers no direct rendering (a virtual X server, a remote session, a machine with
// no graphics device), OpenGL is Mesa's software rasterizer, which generates machine code for every
// drawing state the first time it is used: most of the first frame's time. Qt Quick's own software
// renderer draws the same scenes with the raster engine, without that code generation and without
// loading the OpenGL driver. Elsewhere (Windows, a display with direct rendering) Qt's choice stays.
namespace DibujoSinAceleracion {

// Whether to draw with the software renderer: never when the environment names a renderer itself
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND), else when the display has no direct rendering.
bool conviene(bool elEntornoLoElige, bool sinDibujoDirecto);

// An X display that offers neither DRI3 nor DRI2 (nor NVIDIA's own direct rendering), so every OpenGL
// drawing would be done in software, or a platform that draws into memory (offscreen, minimal). False
// on any other platform or when the display cannot be asked.
bool pantallaSinDibujoDirecto();

// Call after the application object and before the first window: makes the choice above.
void elegir();

// The renderer a window draws with, once it has drawn: "software", "opengl", "vulkan", "metal",
// "direct3d11", "null" or "otro". The start-up benchmark compares the program with its baseline
// only when both name the same one.
[[nodiscard]] const char *nombreDelDibujo(const QQuickWindow &ventana);

// The style's raised surfaces (menus, dialogs, pop-ups, raised buttons, switch handles, tool bars)
// are drawn through a shader effect that the software renderer cannot run: the surface itself would
// not be drawn at all. This points the style's effect at one without shaders.
class SombrasSinShaders : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl &url, DataType tipo) override;
};

// The effect drawn instead of the style's under the software renderer.
QUrl sombraSinShaders();

// Call before the engine reads any file: under the software renderer, gives it the interceptor above.
void prepararMotor(QQmlEngine &motor);

} // namespace DibujoSinAceleracion

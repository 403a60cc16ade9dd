#include "core/ui/dibujo_sin_aceleracion.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdlib>

#if defined(FOGONARO_CON_XCB)
#include <xcb/xcb.h>
#endif

namespace DibujoSinAceleracion {

bool conviene(bool elEntornoLoElige, bool sinDibujoDirecto) {
    return !elEntornoLoElige && sinDibujoDirecto;
}

bool pantallaSinDibujoDirecto() {
    // These draw into memory: any OpenGL they find is a software one.
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == u"offscreen" || plataforma == u"minimal") return true;
#if defined(FOGONARO_CON_XCB) && QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *conexion = x11 ? x11->connection() : nullptr;
    if (!conexion) return false;
    // The questions travel together: one round trip to the server. NVIDIA's own driver renders
    // directly without DRI and says so with an extension of its own.
    const xcb_query_extension_cookie_t preguntas[] = {xcb_query_extension(conexion, 4, "DRI3"),
                                                      xcb_query_extension(conexion, 4, "DRI2"),
                                                      xcb_query_extension(conexion, 6, "NV-GLX")};
    bool respondio = true, alguna = false;
    for (const xcb_query_extension_cookie_t &pregunta : preguntas) {
        xcb_query_extension_reply_t *respuesta = xcb_query_extension_reply(conexion, pregunta, nullptr);
        if (!respuesta) {
            respondio = false;
            continue;
        }
        alguna = alguna || respuesta->present;
        free(respuesta);
    }
    // A server that did not answer is left to Qt's own choice.
    return respondio && !alguna;
#else
    return false;
#endif
}

namespace {

bool elEntornoLoElige() {
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ||
           !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

// Asked by setGraphicsApi(Software), or by the environment, which sceneGraphBackend() only reflects
// once a window exists (graphicsApi() goes on naming OpenGL either way).
bool dibujaElSoftware() {
    return QQuickWindow::sceneGraphBackend() == u"software" ||
           qEnvironmentVariable("QT_QUICK_BACKEND") == u"software";
}

} // namespace

void elegir() {
    if (conviene(elEntornoLoElige(), pantallaSinDibujoDirecto()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

const char *nombreDelDibujo(const QQuickWindow &ventana) {
    const QSGRendererInterface *dibujo = ventana.rendererInterface();
    if (!dibujo) return "otro";
    switch (dibujo->graphicsApi()) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "opengl";
    case QSGRendererInterface::Vulkan:
        return "vulkan";
    case QSGRendererInterface::Metal:
        return "metal";
    case QSGRendererInterface::Direct3D11:
        return "direct3d11";
    case QSGRendererInterface::Null:
        return "null";
    default:
        return "otro";
    }
}

QUrl sombraSinShaders() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/core/ui/SombraDeElevacion.qml"));
}

QUrl SombrasSinShaders::intercept(const QUrl &url, DataType tipo) {
    // The style's file, wherever its module is read from (the plugin's resources or the disk).
    if (tipo == QmlFile && url.path().endsWith(u"/QtQuick/Controls/Material/impl/ElevationEffect.qml"))
        return sombraSinShaders();
    return url;
}

void prepararMotor(QQmlEngine &motor) {
    if (!dibujaElSoftware()) return;
    // Stateless, so one serves every engine, from any thread the engine reads files on.
    static SombrasSinShaders sombras;
    motor.addUrlInterceptor(&sombras);
}

} // namespace DibujoSinAceleracion

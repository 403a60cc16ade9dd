// A developer's window with the order-taking catalogue and the product picker over the test menu
// (tests/support/carta_de_prueba.h), to look at them apart from the order screens that embed them; it
// also takes the pictures in docs/screenshots. Nothing reaches the real profile: the root runs over fakes of
// the machine.
//
//   ventana_de_pedido [--ancho 1180] [--alto 760] [--tema claro|oscuro] [--escala 1.3]
//                     [--abrir p-hamburguesa] [--buscar texto] [--captura salida.png]
#include "app/fogonaro_app.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotions_provider.h"
#include "support/carta_de_prueba.h"
#include "support/plataforma_de_prueba.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroQml>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

namespace {
// Compiled from memory by main, which fills `abrir` and `buscar` as initial properties: both have
// to be declared on the root object, and both are set by the time Component.onCompleted reads
// them. The search for `abrir` compares ids, so one that is not on the menu opens nothing. A
// product chosen in the catalogue logs the resulting line, or that none was added; the one opened
// from the command line passes no callback.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property string abrir: ""
    property string buscar: ""
    visible: true
    title: "Fogonaro: carta para pedir"
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    CartaParaPedir {
        id: carta
        anchors.fill: parent
        onProduct: producto => picker.showProductPicker(producto, linea => {
            if (linea)
                console.log("Agregado:", linea.productName, "x" + linea.quantity, linea.modifierNames.join(", "),
                            "[" + linea.notes + "]", Money.format(linea.total))
            else
                console.log("Sin agregar")
        })
    }
    ProductPicker {
        id: picker
    }

    Component.onCompleted: {
        if (buscar.length > 0)
            carta.estado.busqueda = buscar
        if (abrir.length > 0) {
            for (let i = 0; i < MenuProvider.products.count; ++i) {
                const p = MenuProvider.products.get(i)
                if (p.id === abrir)
                    picker.showProductPicker(p, null)
            }
        }
    }
}
)";
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({{"ancho", "Ancho de la ventana.", "px", "1180"},
                    {"alto", "Alto de la ventana.", "px", "760"},
                    {"tema", "claro u oscuro.", "tema", "claro"},
                    {"escala", "Escala del texto.", "factor", "1"},
                    {"abrir", "Abre el selector de ese plato.", "id"},
                    {"buscar", "Escribe eso en la búsqueda.", "texto"},
                    {"captura", "Guarda una imagen de la ventana y termina.", "archivo"}});
    // Ends the process by itself on --help or an unknown option, so nothing below runs with a bad
    // command line.
    cli.process(app);

    // The style has to be chosen before the engine loads QML that imports Qt Quick Controls.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    cargarIconos();
    cargarFuentes();
    // Declared before the root so that it is destroyed after it: the folder outlasts what was
    // built over it.
    QTemporaryDir carpeta;
    FogonaroApp root(plataformaDePrueba(carpeta));
    root.get<AparienciaProvider>()->ponerTema(cli.value("tema"));
    root.get<AparienciaProvider>()->ponerEscala(cli.value("escala").toDouble());
    // The menu has to be in place before the window is created, since onCompleted looks for the
    // `--abrir` product only once.
    root.get<MenuProvider>()->aplicar(carta_de_prueba::categorias(), carta_de_prueba::platos());
    root.get<PromotionsProvider>()->aplicar(carta_de_prueba::promociones());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent componente(&engine);
    // The text has no file of its own, so this URL is its base for relative paths and its name in
    // QML errors.
    componente.setData(kVentana, QUrl(QStringLiteral("qrc:/ventana_de_pedido/Ventana.qml")));
    // Declared after the engine, so the window is destroyed before the engine it runs on.
    std::unique_ptr<QObject> raiz(
        componente.createWithInitialProperties({{"width", cli.value("ancho").toInt()},
                                                {"height", cli.value("alto").toInt()},
                                                {"abrir", cli.value("abrir")},
                                                {"buscar", cli.value("buscar")}}));
    auto *window = qobject_cast<QQuickWindow *>(raiz.get());
    // Null when the QML did not compile or its root is not a window; the component's error text
    // goes to the log.
    if (!window) {
        qWarning().noquote() << componente.errorString();
        return 1;
    }
    // The exit code tells a script how it went: 0 when the image was saved, 2 when it could not be
    // written, and 1 above when there was no window. Without the option the window stays until it
    // is closed.
    if (cli.isSet("captura")) {
        const QString out = cli.value("captura");
        // Long enough for the sheet's rise and the theme's glide.
        QTimer::singleShot(900, &app,
                           [window, out] { QCoreApplication::exit(window->grabWindow().save(out) ? 0 : 2); });
    }
    return QApplication::exec();
}

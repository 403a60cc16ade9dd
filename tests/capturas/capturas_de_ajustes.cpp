// Developer tool, not a test: the restaurant's settings pages over the fake back end, saved as
// pictures to the folder given (docs/screenshots): the business data (light), the currency page with
// its dialog (dark), the customer options with points on at text scale 1.3, and the electronic
// invoicing with stored credentials, and the electronic invoicing when its load failed. Run under Xvfb
// with QT_QPA_PLATFORM=xcb.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/invoicing/invoice_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

namespace {
// `oscuro`, `escala` and `pagina` are filled from the map that main hands to `abrir`; a page name
// not listed below shows the business data. The appearance belongs to the root and outlives each
// window, so every window sets both theme and scale on completion. Without that, the dark theme of
// the currency picture would carry over to the next one.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property bool oscuro: false
    property real escala: 1.0
    property string pagina
    width: 900
    height: 800
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.appBarBackground
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Component.onCompleted: {
        AparienciaProvider.ponerTema(oscuro ? "oscuro" : "claro")
        AparienciaProvider.ponerEscala(escala)
    }

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.pagina === "moneda" ? moneda
                   : ventana.pagina === "clientes" ? clientes
                   : ventana.pagina === "facturacion" ? facturacion : negocio
    }
    Component { id: negocio; BusinessSettingsScreen {} }
    Component { id: moneda; CurrencySettingsScreen {} }
    Component { id: clientes; ClientesSettingsScreen {} }
    Component { id: facturacion; InvoicingSettingsScreen {} }
    SnackBarHost {}
}
)";

// Returns false when the window gave no image or the file could not be written, for instance
// because the folder does not exist; main turns that into exit code 3. The picture format follows
// from the file's suffix.
bool guardar(VentanaQml &v, const QString &archivo) {
    QTest::qWait(700); // animations and the theme's transition settle
    const QImage imagen = v.window->grabWindow();
    if (imagen.isNull() || !imagen.save(archivo)) return false;
    qInfo().noquote() << "guardada" << archivo;
    return true;
}
} // namespace

// The exit code tells which step failed: 1 a window did not open, 2 an expected item did not show
// in time, 3 a picture was not saved, 4 the currency dialog did not open, 5 the invoicing data was
// not stored. A failed start, sign-in or settings load stops earlier through qFatal.
int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QString carpetaDeSalida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Qt Quick Controls takes its style when it is first loaded, so this has to come before any
    // window is opened.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    cargarIconos();
    cargarFuentes();

    TestBackend b;
    if (!b.start()) qFatal("%s", qPrintable(b.error()));
    // The back end must be running before its address can be handed on, and the address must be in
    // place before the root signs in.
    ServerAddress::set(b.address());
    QTemporaryDir carpeta;
    FogonaroApp root(plataformaDePrueba(carpeta));
    // A login that gave no value and one that answered false both stop the run here.
    if (!esperar(root.get<AuthProvider>()->login(kAdmin, kClaveDemo)).valor.value_or(false))
        qFatal("no se pudo entrar");
    if (!esperar(root.get<TenantSettingsProvider>()->load()).ok()) qFatal("no se cargó la configuración");
    const QString url = QStringLiteral("qrc:/capturas/Ajustes.qml");

    {
        // Each picture has its own block, so its window is destroyed before the next one opens,
        // while the root, the session and the back end's data carry on from block to block.
        VentanaQml v;
        if (!v.abrir(kVentana, url, {{"pagina", "negocio"}}, true)) return 1;
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/ajustes-datos-del-restaurante.png"))) return 3;
    }
    {
        VentanaQml v;
        if (!v.abrir(kVentana, url, {{"pagina", "moneda"}, {"oscuro", true}}, true)) return 1;
        v.pulsar(QStringLiteral("monedaUSD"));
        QObject *dialogo = v.raiz->findChild<QObject *>(QStringLiteral("dialogoDeMoneda"));
        // The null check comes first, so the lambda never reads from a missing dialog. `opened`
        // turns true once the popup's opening transition has ended, not when it starts.
        if (!dialogo || !QTest::qWaitFor([&] { return dialogo->property("opened").toBool(); }, 5000))
            return 4;
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/ajustes-moneda-oscuro.png"))) return 3;
    }
    {
        // Points are switched on in the back end before the window exists, so the page finds them
        // on when it opens; the wait for `campoMonto` below depends on it.
        esperar(root.api().put(
            QStringLiteral("/loyalty-config"),
            QJsonObject{{"active", true}, {"usarSaldoAlCobrar", true}, {"amountPerPoint", 1000}}));
        VentanaQml v;
        if (!v.abrir(kVentana, url, {{"pagina", "clientes"}, {"escala", 1.3}}, true)) return 1;
        if (!QTest::qWaitFor([&] { return v.visible(QStringLiteral("campoMonto")); }, 10000)) return 2;
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/ajustes-clientes-puntos-escala-1.3.png")))
            return 3;
    }
    {
        CambioDeFacturacion c;
        c.active = true;
        c.factusClientId = QStringLiteral("fogonaro-demo-7731");
        c.factusClientSecret = QStringLiteral("solo-para-la-captura");
        c.factusNumberingRangeId = QStringLiteral("18764");
        // The credentials are stored before the page opens, so the picture shows them as already
        // saved data and not as text typed into the form.
        if (!esperar(root.get<InvoiceProvider>()->updateConfig(c)).ok()) return 5;
        VentanaQml v;
        if (!v.abrir(kVentana, url, {{"pagina", "facturacion"}, {"escala", 1.0}}, true)) return 1;
        if (!QTest::qWaitFor([&] { return v.visible(QStringLiteral("formulario")); }, 10000)) return 2;
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/ajustes-facturacion-con-credenciales.png")))
            return 3;
    }
    {
        // One 500 reply is laid down for the next GET of this path, and `times` 1 means later ones
        // are answered normally. It is scripted right before its window opens, so no request of
        // the earlier pictures can use it up.
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/tenants/invoicing-config"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "El servidor no respondió a tiempo."}}},
                             {"times", 1}});
        VentanaQml v;
        if (!v.abrir(kVentana, url, {{"pagina", "facturacion"}, {"escala", 1.0}}, true)) return 1;
        if (!QTest::qWaitFor([&] { return v.visible(QStringLiteral("falloDeCarga")); }, 10000)) return 2;
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/fallo-de-carga-invoicing-settings.png"))) return 3;
    }
    // Reached only after all five pictures have been written.
    return 0;
}

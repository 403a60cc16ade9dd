/*
 * Shows the sign-in screens over a session owned by the test while the root lends its REST client.
 * Back end and root last the whole run; each case gets a reseeded server, a client without a
 * token, an emptied call record, an empty store and a new AuthProvider, which cleanup drops.
 */
#include "support/pantallas_de_acceso.h"

#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "support/plataforma_de_prueba.h"

#include <QCoro/QCoroQml>
#include <QQuickStyle>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {
// `anidada` picks the first page: false makes LoginScreen the page itself, true lets it fill a
// Page named "raiz".
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property AuthProvider auth
    property bool anidada: false
    width: 1000
    height: 900
    visible: true

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.anidada ? raiz : sola
    }
    Component {
        id: sola
        LoginScreen { auth: ventana.auth }
    }
    Component {
        id: raiz
        Page {
            objectName: "raiz"
            LoginScreen {
                anchors.fill: parent
                auth: ventana.auth
            }
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";
} // namespace

bool PantallasDeAcceso::Ventana::abrir(AuthProvider *auth, bool anidada) {
    return VentanaQml::abrir(kVentana, QStringLiteral("qrc:/pantallas_de_acceso/Ventana.qml"),
                             {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth)},
                              {QStringLiteral("anidada"), anidada}},
                             true);
}

QJsonArray PantallasDeAcceso::pedidos(const QString &method, const QString &path) {
    return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
}

void PantallasDeAcceso::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    cargarIconos();
    cargarFuentes();
    QVERIFY2(b.start(), qPrintable(b.error()));
    root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
}

void PantallasDeAcceso::cleanupTestCase() {
    // The screens were given the test's session: the application's own (over the machine's real
    // protected store) must never have been built.
    QVERIFY(!root->construidos().contains(QStringLiteral("AuthProvider")));
    // The session works over the root's ApiClient, so it goes first. If the check above returns
    // early the order still holds, since `auth` is declared after `root` and is destroyed before
    // it.
    auth.reset();
    root.reset();
}

void PantallasDeAcceso::init() {
    b.reset();
    ServerAddress::set(b.address());
    api().setAccessToken(std::nullopt);
    // The client outlives the case, so limits that an earlier case changed are put back here.
    api().setTimeLimits(8s, 60s);
    canal.llamadas.clear();
    // No provider is alive at this point, so the store can be replaced before the new one is built
    // over it.
    almacen = AlmacenEnMemoria();
    auth = std::make_unique<AuthProvider>(api(), canal, almacen);
}

void PantallasDeAcceso::cleanup() {
    auth.reset();
}

/*
 * Decides from the viewer's role which settings entries exist and keeps the groups in a list model
 * that follows the session. ajustesVisibles builds the whole list anew from the viewer;
 * reconstruir compares it with the model's rows and replaces them only when they differ. setAuth
 * ties the session's signals to reconstruir. An entry carries its screen's file path, from which
 * both the URL and the availability check are made.
 */
#include "features/settings/configuracion_screen.h"

#include "core/lista_para_qml.h"
#include "features/auth/auth_provider.h"
#include "features/home/seccion.h"

#include <QFile>

namespace {

const QString kElRestaurante = QStringLiteral("El restaurante");
const QString kVos = QStringLiteral("Vos");
const QString kEsteDispositivo = QStringLiteral("Este dispositivo");

// Names for the bool that entrada takes, so a row shows its icon style in words.
constexpr bool kDelineado = true;
constexpr bool kRelleno = false;

// Takes the screen's bare name: "AspectoScreen" becomes "features/settings/AspectoScreen.qml".
// Titles and subtitles come as UTF-16 because they hold accents; the icon and screen names are
// read as Latin-1.
Ajuste entrada(const char *icono, bool delineado, const char16_t *titulo, const char16_t *subtitulo,
               const char *pantalla) {
    return Ajuste(QString::fromLatin1(icono), delineado, QString::fromUtf16(titulo),
                  QString::fromUtf16(subtitulo),
                  QStringLiteral("features/settings/%1.qml").arg(QLatin1String(pantalla)));
}

} // namespace

QUrl Ajuste::pantalla() const {
    // Joined without a separator, so the root has to end in its own slash.
    return QUrl(Seccion::kRaizDelModulo + m_archivo);
}

// A default entry has no file. Without the empty test the lookup would be for the module's folder,
// not for a screen.
bool Ajuste::disponible() const {
    // The module's files are compiled in under the same root the URL names, minus the scheme.
    return !m_archivo.isEmpty() && QFile::exists(QStringLiteral(":/qt/qml/Fogonaro/") + m_archivo);
}

QVariantList GrupoDeAjustes::ajustesParaQml() const {
    return listaParaQml(m_ajustes);
}

// An "ADMIN" gets six restaurant entries, one personal and two for the device; an "ACCOUNTANT"
// gets one personal and one for the device. Any other role, or none, gets one personal and two for
// the device.
QList<GrupoDeAjustes> ajustesVisibles(const QuienMira &quien) {
    const bool administrador = quien.role() == QLatin1String("ADMIN");
    const bool contador = quien.role() == QLatin1String("ACCOUNTANT");

    // Stays empty for everyone but an administrator; its group is then dropped at the end.
    QList<Ajuste> restaurante;
    if (administrador) {
        restaurante = {
            entrada("storefront", kDelineado, u"Datos del restaurante",
                    u"Nombre, NIT, dirección y teléfono. Es lo que sale impreso en el recibo.",
                    "BusinessSettingsScreen"),
            entrada("payments", kDelineado, u"Moneda",
                    u"Con qué símbolo y cuántos decimales se muestran todos los montos.",
                    "CurrencySettingsScreen"),
            entrada("description", kDelineado, u"Facturación electrónica",
                    u"Las credenciales para emitir factura ante la DIAN.", "InvoicingSettingsScreen"),
            entrada("people", kDelineado, u"Clientes",
                    u"Si llevas cuentas de clientes y si das puntos. Todo arranca apagado.",
                    "ClientesSettingsScreen"),
            entrada("dashboard_customize", kDelineado, u"Secciones",
                    u"Qué usa este restaurante. Lo que no use deja de aparecer en el panel.",
                    "SeccionesScreen"),
            entrada("download", kDelineado, u"Descargar mis datos",
                    u"Una copia de todo, fotos incluidas. Es tuya y te la puedes llevar.",
                    "DescargarDatosScreen"),
        };
    }
    const QList<Ajuste> vos = {
        entrada("push_pin", kDelineado, u"Mis accesos",
                u"Qué secciones te aparecen primero en el panel. Solo cambia el tuyo.", "MisAccesosScreen"),
    };
    QList<Ajuste> dispositivo = {
        entrada("contrast", kRelleno, u"Aspecto",
                u"Tema claro u oscuro y tamaño de la letra. Solo en este equipo.", "AspectoScreen"),
    };
    // Appended after the list is made, so the printers come last in their group.
    if (!contador)
        dispositivo.push_back(entrada("print", kDelineado, u"Impresoras",
                                      u"La impresora de comandas y la de recibos de este punto.",
                                      "PrinterSettingsScreen"));

    QList<GrupoDeAjustes> grupos = {GrupoDeAjustes(kElRestaurante, restaurante), GrupoDeAjustes(kVos, vos),
                                    GrupoDeAjustes(kEsteDispositivo, dispositivo)};
    // Keeps the promise that a group is never empty, so the hub shows no heading without rows.
    grupos.removeIf([](const GrupoDeAjustes &g) { return g.ajustes().isEmpty(); });
    return grupos;
}

ConfiguracionState::ConfiguracionState(QObject *parent) : QObject(parent) {
    // Filled for a viewer without a session, so the model has rows before auth is set.
    m_grupos.reemplazar(ajustesVisibles(QuienMira()));
}

ConfiguracionState::ConfiguracionState(AuthProvider &auth, QObject *parent) : ConfiguracionState(parent) {
    setAuth(&auth);
}

AuthProvider *ConfiguracionState::auth() const {
    return m_auth;
}

void ConfiguracionState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    // Both connections go before the pointer changes; otherwise the former session would still
    // trigger rebuilds here. On the first call they are empty and disconnecting does nothing.
    QObject::disconnect(m_conexion);
    QObject::disconnect(m_conexionDeCierre);
    m_auth = auth;
    if (m_auth) {
        m_conexion = connect(m_auth, &AuthProvider::changed, this, [this] {
            // auth itself is the same here, so the signal depends on the rows alone.
            if (reconstruir()) emit changed();
        });
        // destroyed is emitted from the QObject destructor, when the AuthProvider part is already
        // gone. With m_auth null, reconstruir builds for nobody and does not touch that object.
        m_conexionDeCierre = connect(m_auth, &QObject::destroyed, this, [this] {
            m_auth = nullptr;
            reconstruir();
            emit changed();
        });
    }
    reconstruir();
    // Sent even when the rows stay equal, because the auth property has changed.
    emit changed();
}

bool ConfiguracionState::reconstruir() {
    // Without a session object the viewer is nobody, who still has the personal and device groups.
    QList<GrupoDeAjustes> grupos = ajustesVisibles(m_auth ? QuienMira::deLaSesion(*m_auth) : QuienMira());
    // Most notifications (a new token, new pinned sections) leave the hub as it was: its rows are not
    // built again under the person's pointer for nothing.
    if (grupos == m_grupos.valores()) return false;
    // Reached only when a title, an entry or the order differs, since groups compare by all their
    // fields.
    m_grupos.reemplazar(std::move(grupos));
    return true;
}

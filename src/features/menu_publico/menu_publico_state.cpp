/*
 * Turns the holder's configuration into the texts and switches of the public menu page, and sends
 * the page's own changes back to it. Readings go through config(), which falls back to a start
 * configuration when there is no holder, so the texts can be computed at any moment. Both kinds of
 * change, address and publishing, pass through conAviso(), which checks that a change is allowed,
 * and then enviar(), which awaits the save and reports a failure as a notice. The holder's and the
 * save's changes are both forwarded as changed(), the signal the bindings follow.
 */
#include "features/menu_publico/menu_publico_state.h"

#include "core/net/server_address.h"
#include "core/platform/navegador_web.h"
#include "core/platform/portapapeles.h"
#include "features/menu_publico/operacion_del_menu.h"

#include <QUrl>

namespace {
// config() returns a reference, so the fallback has to be an object that outlives the call.
const ConfiguracionDelMenu kInicial;

bool hayTexto(const std::optional<QString> &texto) {
    return texto && !texto->isEmpty();
}
} // namespace

MenuPublicoState::MenuPublicoState(QObject *parent) : QObject(parent) {
    // ocupado, puedeCambiar and puedePublicar depend on the save in progress, so its start and end
    // must refresh the bindings too.
    connect(&m_envio, &Envio::changed, this, &MenuPublicoState::changed);
}

MenuPublicoState::~MenuPublicoState() = default;

// The previous holder's connection is cut first; otherwise its changes would keep refreshing a
// page that now shows another one. On the first call m_alCambiar is empty and the disconnect does
// nothing.
void MenuPublicoState::setMenu(MenuPublicoProvider *menu) {
    if (menu == m_menu) return;
    disconnect(m_alCambiar);
    m_menu = menu;
    if (m_menu)
        m_alCambiar = connect(m_menu, &MenuPublicoProvider::changed, this, &MenuPublicoState::changed);
    emit changed();
}

const ConfiguracionDelMenu &MenuPublicoState::config() const {
    return m_menu ? m_menu->config() : kInicial;
}

bool MenuPublicoState::cargado() const {
    return m_menu && m_menu->cargado();
}

QString MenuPublicoState::enlace() const {
    return m_menu ? m_menu->enlacePublico().value_or(QString()) : QString();
}

QString MenuPublicoState::subtituloDeDireccion() const {
    return hayEnlace() ? enlace() : QStringLiteral("Todavía sin elegir");
}

bool MenuPublicoState::publicado() const {
    return config().publicado;
}

// The missing link is tested before the published flag, so a menu marked as published but without
// an address still asks for the address.
QString MenuPublicoState::subtituloDePublicado() const {
    if (!hayEnlace()) return QStringLiteral("Elige primero la dirección");
    if (publicado()) return QStringLiteral("Cualquiera con el enlace puede ver tu carta");
    return QStringLiteral(
        "Nadie puede verlo todavía. Los códigos impresos siguen sirviendo: vuelven a funcionar "
        "apenas lo publiques.");
}

// Joins the parts that apply. Theme "oscuro" with a cover and photos off gives "Fondo negro, con
// portada, sin fotos de platos"; a theme other than "claro" or "oscuro" reads as automatic.
QString MenuPublicoState::comoSeVe() const {
    const ConfiguracionDelMenu &c = config();
    QStringList partes;
    if (c.apariencia.tema == QLatin1String("claro"))
        partes << QStringLiteral("Fondo blanco");
    else if (c.apariencia.tema == QLatin1String("oscuro"))
        partes << QStringLiteral("Fondo negro");
    else
        partes << QStringLiteral("Fondo automático");
    if (c.negocio.portada) partes << QStringLiteral("con portada");
    if (!c.apariencia.mostrarFotos) partes << QStringLiteral("sin fotos de platos");
    return partes.join(QStringLiteral(", "));
}

// Shows the address when both data are there, otherwise names what is missing: with neither,
// "Falta la dirección y el teléfono".
QString MenuPublicoState::contacto() const {
    const DatosDelMenu &n = config().negocio;
    if (hayTexto(n.direccion) && hayTexto(n.telefono)) return *n.direccion;
    QStringList faltan;
    if (!hayTexto(n.direccion)) faltan << QStringLiteral("la dirección");
    if (!hayTexto(n.telefono)) faltan << QStringLiteral("el teléfono");
    return QStringLiteral("Falta ") + faltan.join(QStringLiteral(" y "));
}

// The schedule's lines win over the free text, which is used when there are no lines.
QString MenuPublicoState::horario() const {
    const ConfiguracionDelMenu &c = config();
    if (!c.lineas.isEmpty()) return c.lineas.join(QStringLiteral(" · "));
    if (hayTexto(c.horarioTexto)) return *c.horarioTexto;
    return QStringLiteral("Sin definir — no se muestra");
}

bool MenuPublicoState::haySlug() const {
    return config().slug.has_value();
}

QString MenuPublicoState::slugParaEditar() const {
    return config().slug.value_or(config().slugSugerido);
}

// QUrl::port() is -1 when the address names no port, so one is added just when it was written:
// port 8080 gives the host followed by ":8080/m/". A root in which no host is recognised is shown
// whole.
QString MenuPublicoState::prefijoDeDireccion() {
    const QUrl sitio(kSitioBaseUrl());
    QString host = sitio.host();
    if (host.isEmpty()) return kSitioBaseUrl() + QStringLiteral("/m/");
    if (sitio.port() != -1) host += QLatin1Char(':') + QString::number(sitio.port());
    return host + QStringLiteral("/m/");
}

void MenuPublicoState::cargar() {
    // Starts the load through its own object rather than the holder's cargar(), whose task would
    // throw a failure that nobody awaits here.
    if (m_menu) m_menu->carga()->cargar();
}

void MenuPublicoState::copiar() {
    if (!hayEnlace() || !m_portapapeles) return;
    m_portapapeles->ponerTexto(enlace());
    emit aviso(QStringLiteral("Enlace copiado"));
}

void MenuPublicoState::abrir() {
    if (!hayEnlace() || !m_navegador) return;
    m_navegador->abrirEnElNavegador(enlace());
}

// Only the slug is set, so no other key is sent. "  mi-local " goes out as "mi-local", and a text
// of blanks as an empty slug, not as an absent one.
void MenuPublicoState::guardarDireccion(const QString &texto) {
    conAviso({.slug = texto.trimmed()}, QStringLiteral("guardar la dirección"));
}

void MenuPublicoState::ponerPublicado(bool publicado) {
    if (!hayEnlace()) return;
    conAviso({.publicado = publicado}, QStringLiteral("publicar"));
}

// The common gate of both changes. puedeCambiar() requires a loaded holder, which is what lets
// enviar() use m_menu without checking it, and no save in progress, so two saves from this page
// never overlap.
void MenuPublicoState::conAviso(CambiosDelMenu cambios, const QString &que) {
    if (!puedeCambiar()) return;
    enviar(std::move(cambios), que);
}

// Takes both arguments by value, since conAviso() drops the task and returns while the save may
// still be waiting.
QCoro::Task<void> MenuPublicoState::enviar(CambiosDelMenu cambios, QString que) {
    // The end of the write notifies, also after a refusal: the switch goes back to what the holder keeps.
    auto envio = m_envio.correr(m_menu->guardar(std::move(cambios)));
    const Respuesta<void> r = co_await std::move(envio);
    // A success gives no notice of its own, and neither does an outcome that is no longer current.
    if (r.vigente() && r.fallo()) emit aviso(rechazoDelMenu(r.fallo(), que));
}

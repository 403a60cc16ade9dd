/*
 * Reads, saves and clears the public menu's configuration and uploads or removes its pictures,
 * with m_config as the one copy the rest of the program sees. Loads go through leer(), where
 * m_carga tracks progress and failure and m_config is replaced only by a reply the load accepts. A
 * save takes the whole new configuration from the server's reply, while a picture change asks for
 * a reload through cargar(). Closing the session empties both the load's state and the
 * configuration, and changed() tells the listeners about it.
 */
#include "features/menu_publico/menu_publico_provider.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>

// What counts is whether an optional holds a value, not what the value is. With publicado = false
// and telefono = "" set and the rest unset, the body is {"publicado": false, "telefono": ""}.
ObjetoJsonOrdenado CambiosDelMenu::cuerpo() const {
    ObjetoJsonOrdenado body;
    const auto texto = [&body](const char *clave, const std::optional<QString> &valor) {
        if (valor) body.insert(QLatin1String(clave), *valor);
    };
    const auto booleano = [&body](const char *clave, const std::optional<bool> &valor) {
        if (valor) body.insert(QLatin1String(clave), *valor);
    };
    texto("slug", slug);
    booleano("publicado", publicado);
    texto("direccion", direccion);
    texto("telefono", telefono);
    texto("bienvenida", bienvenida);
    // A list that is set but has no days is still sent, as an empty array; an unset one leaves the
    // key out.
    if (horario) {
        QJsonArray dias;
        for (const DiaDeAtencion &d : *horario)
            dias.append(d.toJson());
        body.insert(QStringLiteral("horario"), dias);
    }
    texto("horarioTexto", horarioTexto);
    texto("tema", tema);
    texto("color", color);
    texto("tipografia", tipografia);
    booleano("mostrarFotos", mostrarFotos);
    texto("whatsapp", whatsapp);
    texto("instagram", instagram);
    texto("facebook", facebook);
    return body;
}

MenuPublicoProvider::MenuPublicoProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("el menú digital")) {
    // The hook calls leer() and not cargar(): nobody awaits the task here, so a failure has to
    // stay in the load's state instead of being thrown.
    m_carga.alCargar([this] { leer(); });
    // Busy, loaded and failed are the load's: each of its changes is one of the holder's.
    connect(&m_carga, &EstadoDeCarga::changed, this, &MenuPublicoProvider::changed);
    connect(&auth, &AuthProvider::sesionCerrada, this, &MenuPublicoProvider::limpiar);
}

MenuPublicoProvider::~MenuPublicoProvider() = default;

std::optional<QString> MenuPublicoProvider::enlacePublico() const {
    if (!m_config.slug || m_config.slug->isEmpty()) return std::nullopt;
    return kSitioBaseUrl() + QStringLiteral("/m/") + *m_config.slug;
}

namespace {
// The reply is parsed inside the task handed to the load, so an exception from fromJson ends the
// load as a failure, just as a failed request does. The reference to api must stay valid until the
// task ends.
QCoro::Task<ConfiguracionDelMenu> leerMenuPublico(ApiClient &api) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/menu-publico"));
    co_return ConfiguracionDelMenu::fromJson(reply);
}
} // namespace

QCoro::Task<Respuesta<void>> MenuPublicoProvider::leer() {
    // The configuration is in place before the load says it is loaded (one notice as it starts, one
    // as it ends).
    auto lectura = m_carga.correr<ConfiguracionDelMenu>(
        leerMenuPublico(m_api), [this](const ConfiguracionDelMenu &leida) { m_config = leida; });
    const Respuesta<ConfiguracionDelMenu> r = co_await std::move(lectura);
    // The configuration was already stored by the callback above, so callers get just the outcome.
    co_return r.sinValor();
}

// The throwing form of leer(): a failure already kept by the load is raised again for whoever
// awaits this task.
QCoro::Task<void> MenuPublicoProvider::cargar() {
    auto lectura = leer();
    const Respuesta<void> r = co_await std::move(lectura);
    r.relanzar();
}

QCoro::Task<void> MenuPublicoProvider::guardar(CambiosDelMenu cambios) {
    auto envio = m_carga.enLaMismaSesion(m_api.putEnOrden(QStringLiteral("/menu-publico"), cambios.cuerpo()));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    // Stored from here on, also when its reply cannot be read.
    if (r.vigente()) emit guardado();
    // If parsing throws, m_config still holds the previous configuration and changed() is not
    // emitted, although guardado() may already have gone out.
    ConfiguracionDelMenu config = ConfiguracionDelMenu::fromJson(r.entregar());
    // A reply that is no longer current ends quietly, without touching m_config or notifying.
    if (!r.vigente()) co_return;
    m_config = std::move(config);
    emit changed();
}

// Shared by both uploads: `campo` names the multipart field and `clave` the key of the reply that
// holds the picture's address. The parameters are taken by value because the coroutine's frame
// must own them while it is suspended.
QCoro::Task<std::optional<QString>> MenuPublicoProvider::subir(QString ruta, QString campo, QString clave,
                                                               QByteArray bytes, QString fileName) {
    // The picture is stored from here on: a failed reload must not report it as lost.
    auto subida = cambiarYRecargar(m_carga, m_api.postArchivo(ruta, bytes, campo, fileName),
                                   [this] { return cargar(); });
    const QJsonValue reply = co_await std::move(subida);
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor a la subida de la imagen no es válida."));
    const QJsonValue url = reply.toObject().value(clave);
    // A missing or null key is a valid reply without an address and gives nullopt. Text is
    // returned as it came, even when empty, while a number such as 5 under that key throws.
    if (!presente(url)) co_return std::nullopt;
    if (!url.isString())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor a la subida de la imagen no es válida."));
    co_return url.toString();
}

// Not a coroutine itself: it moves the bytes and the name into subir() and hands back that task.
QCoro::Task<std::optional<QString>> MenuPublicoProvider::subirLogo(QByteArray bytes, QString fileName) {
    return subir(QStringLiteral("/tenants/logo"), QStringLiteral("logo"), QStringLiteral("logoUrl"),
                 std::move(bytes), std::move(fileName));
}

QCoro::Task<std::optional<QString>> MenuPublicoProvider::subirPortada(QByteArray bytes, QString fileName) {
    return subir(QStringLiteral("/tenants/portada"), QStringLiteral("portada"), QStringLiteral("portada"),
                 std::move(bytes), std::move(fileName));
}

QCoro::Task<void> MenuPublicoProvider::quitarPortada() {
    auto quitada =
        cambiarYRecargar(m_carga, m_api.del(QStringLiteral("/tenants/portada")), [this] { return cargar(); });
    (void)co_await std::move(quitada);
}

// The notice comes after the reset. Whatever the load announces while it is being cleared is sent
// with the old configuration still in place, so readers need this later one to see the empty
// values.
void MenuPublicoProvider::limpiar() {
    m_carga.limpiar();
    m_config = ConfiguracionDelMenu();
    emit changed();
}

#include "features/menu_publico/menu_publico_provider.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QPointer>
#include <exception>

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
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &MenuPublicoProvider::limpiar);
}

MenuPublicoProvider::~MenuPublicoProvider() = default;

std::optional<QString> MenuPublicoProvider::enlacePublico() const {
    if (!m_config.slug || m_config.slug->isEmpty()) return std::nullopt;
    return kSitioBaseUrl() + QStringLiteral("/m/") + *m_config.slug;
}

void MenuPublicoProvider::poner(ConfiguracionDelMenu config, quint64 sesion) {
    if (sesion != m_sesion) return;
    m_config = std::move(config);
    emit changed();
}

QCoro::Task<void> MenuPublicoProvider::cargar() {
    QPointer<MenuPublicoProvider> self(this);
    const quint64 sesion = m_sesion;
    ++m_cargasEnCurso;
    emit changed();

    std::exception_ptr fallo;
    std::optional<ConfiguracionDelMenu> leida;
    try {
        const QJsonValue reply = co_await m_api.get(QStringLiteral("/menu-publico"));
        leida = ConfiguracionDelMenu::fromJson(reply);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (self && sesion == m_sesion) {
        --m_cargasEnCurso;
        if (leida) {
            m_config = std::move(*leida);
            m_cargado = true;
        }
        emit changed();
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> MenuPublicoProvider::guardar(CambiosDelMenu cambios) {
    QPointer<MenuPublicoProvider> self(this);
    const quint64 sesion = m_sesion;
    const QJsonValue reply = co_await m_api.putEnOrden(QStringLiteral("/menu-publico"), cambios.cuerpo());
    if (self && sesion == self->m_sesion) emit self->guardado();
    ConfiguracionDelMenu config = ConfiguracionDelMenu::fromJson(reply);
    if (!self) co_return;
    poner(std::move(config), sesion);
}

QCoro::Task<void> MenuPublicoProvider::recargarTrasGuardarFoto(const char *que) {
    try {
        co_await cargar();
    } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << que << "pero no se pudo recargar el menú digital:" << mensajeDeError(e);
    }
}

QCoro::Task<std::optional<QString>> MenuPublicoProvider::subir(QString ruta, QString campo, QString clave,
                                                               QByteArray bytes, QString fileName) {
    QPointer<MenuPublicoProvider> self(this);
    const QJsonValue reply = co_await m_api.postArchivo(ruta, bytes, campo, fileName);
    // The picture is stored from here on: a failed reload must not report it as lost.
    if (self)
        co_await recargarTrasGuardarFoto(campo == QLatin1String("logo") ? "El logo quedó guardado,"
                                                                        : "La portada quedó guardada,");
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor a la subida de la imagen no es válida."));
    const QJsonValue url = reply.toObject().value(clave);
    if (url.isUndefined() || url.isNull()) co_return std::nullopt;
    if (!url.isString())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor a la subida de la imagen no es válida."));
    co_return url.toString();
}

QCoro::Task<std::optional<QString>> MenuPublicoProvider::subirLogo(QByteArray bytes, QString fileName) {
    return subir(QStringLiteral("/tenants/logo"), QStringLiteral("logo"), QStringLiteral("logoUrl"),
                 std::move(bytes), std::move(fileName));
}

QCoro::Task<std::optional<QString>> MenuPublicoProvider::subirPortada(QByteArray bytes, QString fileName) {
    return subir(QStringLiteral("/tenants/portada"), QStringLiteral("portada"), QStringLiteral("portada"),
                 std::move(bytes), std::move(fileName));
}

QCoro::Task<void> MenuPublicoProvider::quitarPortada() {
    QPointer<MenuPublicoProvider> self(this);
    co_await m_api.del(QStringLiteral("/tenants/portada"));
    if (self) co_await recargarTrasGuardarFoto("La portada quedó quitada,");
}

void MenuPublicoProvider::limpiar() {
    ++m_sesion;
    m_config = ConfiguracionDelMenu();
    m_cargado = false;
    m_cargasEnCurso = 0;
    emit changed();
}

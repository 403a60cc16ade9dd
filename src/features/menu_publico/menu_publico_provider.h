#pragma once
#include "core/carga.h"
#include "features/menu_publico/configuracion_del_menu.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class ApiClient;
class AuthProvider;
class ObjetoJsonOrdenado;

// What a save of the public menu may change. A field left empty is not sent, so the server keeps
// its value; an empty text is sent, and clears it.
struct CambiosDelMenu {
    std::optional<QString> slug;
    std::optional<bool> publicado;
    std::optional<QString> direccion;
    std::optional<QString> telefono;
    std::optional<QString> bienvenida;
    // Sent as the list of the days' objects.
    std::optional<QList<DiaDeAtencion>> horario;
    std::optional<QString> horarioTexto;
    std::optional<QString> tema;
    std::optional<QString> color;
    std::optional<QString> tipografia;
    std::optional<bool> mostrarFotos;
    std::optional<QString> whatsapp;
    std::optional<QString> instagram;
    std::optional<QString> facebook;

    // The flat request body: the given keys only, in this order.
    [[nodiscard]] ObjetoJsonOrdenado cuerpo() const;
};

// The public digital menu's configuration for the whole run: read from the server, written back,
// its pictures uploaded and removed, and its public link. Nothing here catches a failure: the screen
// that called decides what to show.
//
// Two things beyond a plain holder: `cargado` says whether a load of this session has succeeded (a
// form must not save the start values over the restaurant's data), and a sign-out puts back the
// start configuration, so the next restaurant never sees the previous one's link.
class MenuPublicoProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool cargado READ cargado NOTIFY changed)
    // The same load for the shared face of the screen that starts it.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // "" when there is no link.
    Q_PROPERTY(QString enlacePublico READ enlaceParaQml NOTIFY changed)

public:
    MenuPublicoProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~MenuPublicoProvider() override;

    [[nodiscard]] const ConfiguracionDelMenu &config() const { return m_config; }
    // Some load of this session runs, also an older one whose answer will not be applied.
    [[nodiscard]] bool loading() const { return m_carga.enCurso(); }
    [[nodiscard]] bool cargado() const { return m_carga.cargado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    // The site root + "/m/" + slug, or none without a slug (or with an empty one).
    [[nodiscard]] std::optional<QString> enlacePublico() const;

    // GET "/menu-publico". `loading` is on while it runs and always off again before a failure is
    // passed on; a failure keeps the configuration. The latest load started wins: an older reply is
    // not applied.
    QCoro::Task<void> cargar();
    // PUT "/menu-publico" with the given changes; the reply is the whole new configuration.
    QCoro::Task<void> guardar(CambiosDelMenu cambios);
    // Multipart POST "/tenants/logo" (field "logo"), then a reload. Returns the reply's "logoUrl".
    QCoro::Task<std::optional<QString>> subirLogo(QByteArray bytes, QString fileName);
    // Multipart POST "/tenants/portada" (field "portada"), then a reload. Returns the reply's "portada".
    QCoro::Task<std::optional<QString>> subirPortada(QByteArray bytes, QString fileName);
    // DELETE "/tenants/portada", then a reload.
    QCoro::Task<void> quitarPortada();

signals:
    void changed();
    // A save the server stored: its business address and phone are also the restaurant's settings,
    // which receipts print, so whoever holds those reloads them.
    void guardado();

private:
    // The load; its failure is kept in the load's error and returned, never thrown.
    QCoro::Task<Respuesta<void>> leer();
    QCoro::Task<std::optional<QString>> subir(QString ruta, QString campo, QString clave, QByteArray bytes,
                                              QString fileName);
    void limpiar();
    [[nodiscard]] QString enlaceParaQml() const { return enlacePublico().value_or(QString()); }

    ApiClient &m_api;
    ConfiguracionDelMenu m_config;
    EstadoDeCarga m_carga;
};

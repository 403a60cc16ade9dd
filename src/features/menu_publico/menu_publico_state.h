#pragma once
#include "core/carga.h"
#include "features/menu_publico/menu_publico_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class NavegadorWeb;
class Portapapeles;

// The public menu page's logic over the holder: what the cards say, the load on opening, the
// address (slug) and publish changes with their notices, copying and opening the link.
//
// Until a load of this session has succeeded the page holds only the start configuration, so it
// offers "Reintentar" with the failure's message and keeps the address row, the switch and the entry
// cards disabled: saving from there would write empty contact data and hours over the restaurant's.
// The load is the holder's: the page shows it and starts it.
class MenuPublicoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPublicoProvider *menu READ menu WRITE setMenu NOTIFY changed REQUIRED)
    Q_PROPERTY(NavegadorWeb *navegador MEMBER m_navegador NOTIFY changed REQUIRED)
    Q_PROPERTY(Portapapeles *portapapeles MEMBER m_portapapeles NOTIFY changed REQUIRED)
    // The holder's load; none without a holder.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY changed)
    Q_PROPERTY(QString enlace READ enlace NOTIFY changed)
    Q_PROPERTY(bool hayEnlace READ hayEnlace NOTIFY changed)
    Q_PROPERTY(QString subtituloDeDireccion READ subtituloDeDireccion NOTIFY changed)
    Q_PROPERTY(bool publicado READ publicado NOTIFY changed)
    Q_PROPERTY(QString subtituloDePublicado READ subtituloDePublicado NOTIFY changed)
    Q_PROPERTY(QString comoSeVe READ comoSeVe NOTIFY changed)
    Q_PROPERTY(QString contacto READ contacto NOTIFY changed)
    Q_PROPERTY(QString horario READ horario NOTIFY changed)
    // A slug or publish change started here is being saved.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(bool cargado READ cargado NOTIFY changed)
    // The address row and the entry cards take a tap.
    Q_PROPERTY(bool puedeCambiar READ puedeCambiar NOTIFY changed)
    Q_PROPERTY(bool puedePublicar READ puedePublicar NOTIFY changed)
    // The address dialog: whether a slug exists, the text it starts with and the field's prefix.
    Q_PROPERTY(bool haySlug READ haySlug NOTIFY changed)
    Q_PROPERTY(QString slugParaEditar READ slugParaEditar NOTIFY changed)
    Q_PROPERTY(QString prefijoDeDireccion READ prefijoDeDireccion CONSTANT)

public:
    explicit MenuPublicoState(QObject *parent = nullptr);
    ~MenuPublicoState() override;

    [[nodiscard]] MenuPublicoProvider *menu() const { return m_menu; }
    void setMenu(MenuPublicoProvider *menu);

    [[nodiscard]] EstadoDeCarga *carga() const { return m_menu ? m_menu->carga() : nullptr; }
    [[nodiscard]] QString enlace() const;
    [[nodiscard]] bool hayEnlace() const { return !enlace().isEmpty(); }
    [[nodiscard]] QString subtituloDeDireccion() const;
    [[nodiscard]] bool publicado() const;
    [[nodiscard]] QString subtituloDePublicado() const;
    [[nodiscard]] QString comoSeVe() const;
    [[nodiscard]] QString contacto() const;
    [[nodiscard]] QString horario() const;
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] bool cargado() const;
    [[nodiscard]] bool puedeCambiar() const { return cargado() && !ocupado(); }
    [[nodiscard]] bool puedePublicar() const { return puedeCambiar() && hayEnlace(); }
    [[nodiscard]] bool haySlug() const;
    [[nodiscard]] QString slugParaEditar() const;
    // The host (and port) of the site root, then "/m/": the link without its slug.
    [[nodiscard]] static QString prefijoDeDireccion();

    // Loads the configuration through the holder's load, without waiting; its failure stays in
    // carga.error and in the debug console.
    Q_INVOKABLE void cargar();
    // "Copiar": the link on the clipboard, then the notice.
    Q_INVOKABLE void copiar();
    // "Abrir": the link in the system's browser; its outcome is not shown.
    Q_INVOKABLE void abrir();
    // The address dialog's "Guardar": the text trimmed, as typed otherwise (the server shapes it).
    Q_INVOKABLE void guardarDireccion(const QString &texto);
    Q_INVOKABLE void ponerPublicado(bool publicado);

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    void conAviso(CambiosDelMenu cambios, const QString &que);
    QCoro::Task<void> enviar(CambiosDelMenu cambios, QString que);
    [[nodiscard]] const ConfiguracionDelMenu &config() const;

    QPointer<MenuPublicoProvider> m_menu;
    QPointer<NavegadorWeb> m_navegador;
    QPointer<Portapapeles> m_portapapeles;
    QMetaObject::Connection m_alCambiar;
    // A slug or publish change.
    Envio m_envio;
};

/*
 * Backs the page that edits the menu's contact data. setMenu() copies the texts out of the
 * provider once, and guardar() takes the edited texts back as arguments and passes them to the
 * coroutine enviar(), which waits for the provider's answer. The outcome reaches the page as
 * guardado() or as a text in m_error.
 */
#include "features/menu_publico/datos_del_menu_state.h"

#include "features/menu_publico/menu_publico_provider.h"
#include "features/menu_publico/operacion_del_menu.h"

DatosDelMenuState::DatosDelMenuState(QObject *parent) : QObject(parent) {
    connect(&m_envio, &Envio::changed, this, &DatosDelMenuState::changed);
}

DatosDelMenuState::~DatosDelMenuState() = default;

void DatosDelMenuState::setMenu(MenuPublicoProvider *menu) {
    if (menu == m_menu) return;
    // Stops the previous provider from triggering changed() here; on the first call the handle is
    // empty and this does nothing.
    disconnect(m_alCambiar);
    m_menu = menu;
    if (m_menu) {
        const DatosDelMenu &n = m_menu->config().negocio;
        m_direccion = n.direccion.value_or(QString());
        m_telefono = n.telefono.value_or(QString());
        m_bienvenida = n.bienvenida.value_or(QString());
        m_whatsapp = n.whatsapp.value_or(QString());
        m_instagram = n.instagram.value_or(QString());
        m_facebook = n.facebook.value_or(QString());
        // The texts stay as the page opened them; only whether a save may go follows the holder.
        m_alCambiar = connect(m_menu, &MenuPublicoProvider::changed, this, &DatosDelMenuState::changed);
    }
    emit menuChanged();
    emit changed();
}

bool DatosDelMenuState::puedeGuardar() const {
    // m_menu is a QPointer and turns null if the provider is destroyed, so it is tested before
    // use.
    return m_menu && m_menu->cargado() && !ocupado();
}

void DatosDelMenuState::guardar(const QString &direccion, const QString &telefono, const QString &bienvenida,
                                const QString &whatsapp, const QString &instagram, const QString &facebook) {
    // This check also protects enviar(), which dereferences m_menu without testing it.
    if (!puedeGuardar()) return;
    m_error.clear();
    CambiosDelMenu cambios;
    cambios.direccion = direccion.trimmed();
    cambios.telefono = telefono.trimmed();
    cambios.bienvenida = bienvenida.trimmed();
    cambios.whatsapp = whatsapp.trimmed();
    cambios.instagram = instagram.trimmed();
    cambios.facebook = facebook.trimmed();
    enviar(std::move(cambios));
}

QCoro::Task<void> DatosDelMenuState::enviar(CambiosDelMenu cambios) {
    auto envio = m_envio.correr(m_menu->guardar(std::move(cambios)));
    const Respuesta<void> r = co_await std::move(envio);
    // An answer that is no longer current ends here, before m_error is touched or a signal goes
    // out.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        m_error = rechazoDelMenu(r.fallo(), QStringLiteral("guardar los datos de contacto"));
        emit changed();
        co_return;
    }
    emit guardado();
}

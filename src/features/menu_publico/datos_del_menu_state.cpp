#include "features/menu_publico/datos_del_menu_state.h"

#include "features/menu_publico/menu_publico_provider.h"
#include "features/menu_publico/operacion_del_menu.h"

DatosDelMenuState::DatosDelMenuState(QObject *parent) : QObject(parent) {}

void DatosDelMenuState::setMenu(MenuPublicoProvider *menu) {
    if (menu == m_menu) return;
    m_menu = menu;
    if (m_menu) {
        const DatosDelMenu &n = m_menu->config().negocio;
        m_direccion = n.direccion.value_or(QString());
        m_telefono = n.telefono.value_or(QString());
        m_bienvenida = n.bienvenida.value_or(QString());
        m_whatsapp = n.whatsapp.value_or(QString());
        m_instagram = n.instagram.value_or(QString());
        m_facebook = n.facebook.value_or(QString());
    }
    emit menuChanged();
}

void DatosDelMenuState::guardar(const QString &direccion, const QString &telefono, const QString &bienvenida,
                                const QString &whatsapp, const QString &instagram, const QString &facebook) {
    if (m_guardando || !m_menu) return;
    m_guardando = true;
    m_error.clear();
    emit changed();
    CambiosDelMenu cambios;
    cambios.direccion = direccion.trimmed();
    cambios.telefono = telefono.trimmed();
    cambios.bienvenida = bienvenida.trimmed();
    cambios.whatsapp = whatsapp.trimmed();
    cambios.instagram = instagram.trimmed();
    cambios.facebook = facebook.trimmed();
    QPointer<DatosDelMenuState> self(this);
    correrOperacion(m_menu->guardar(std::move(cambios)), QStringLiteral("guardar los datos de contacto"),
                    [self](FinDeOperacion fin) {
                        if (!self) return;
                        self->m_guardando = false;
                        if (fin.rechazo) self->m_error = *fin.rechazo;
                        emit self->changed();
                        if (fin.ok) emit self->guardado();
                    });
}

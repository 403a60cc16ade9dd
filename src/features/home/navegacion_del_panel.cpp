/*
 * Tracks which section the wide panel shows and routes open-by-title requests. Each setter stores
 * its input, emits changed and then calls recalcular, the one place that writes m_mostrada.
 * abrirSeccion climbs from the calling object to find a panel: if there is one, its chosen title
 * changes, otherwise the caller's page function runs. paginaDeSeccion supplies the target for that
 * second path.
 */
#include "features/home/navegacion_del_panel.h"

#include "core/lista_para_qml.h"
#include "features/home/catalogo_de_secciones.h"

namespace {

// One step up from `objeto` towards the panel. A popup's own item hangs from the window's overlay,
// away from where the popup was written; the popup object (its QObject parent) leads back there.
const QObject *arriba(const QObject *objeto) {
    if (const auto *item = qobject_cast<const QQuickItem *>(objeto)) {
        // Checked before parentItem, which would lead into the overlay and miss the panel. The
        // class is matched by name, so its type need not be declared here.
        if (const QObject *padre = item->parent(); padre && padre->inherits("QQuickPopup")) return padre;
        return item->parentItem();
    }
    return objeto->parent();
}

} // namespace

NavegacionDelPanel::NavegacionDelPanel(QQuickItem *parent) : QQuickItem(parent) {}

NavegacionDelPanel *NavegacionDelPanel::of(const QObject *contexto) {
    // The walk starts at `contexto` itself, so passing the panel's navigation returns it, and a
    // null `contexto` gives null.
    for (const QObject *o = contexto; o; o = arriba(o)) {
        if (const auto *navegacion = qobject_cast<const NavegacionDelPanel *>(o))
            return const_cast<NavegacionDelPanel *>(navegacion);
    }
    return nullptr;
}

void NavegacionDelPanel::setSecciones(const QList<Seccion> &secciones) {
    if (secciones == m_secciones) return;
    m_secciones = secciones;
    // Emitted before recalcular, so a listener of changed still reads the previous shown section;
    // mostradaCambio follows if it differs.
    emit changed();
    recalcular();
}

void NavegacionDelPanel::setSecciones(const QVariantList &secciones) {
    QList<Seccion> lista;
    lista.reserve(secciones.size());
    // Values that are not a Seccion are dropped, so the stored list can be shorter than the one
    // QML gave.
    for (const QVariant &valor : secciones)
        if (valor.canConvert<Seccion>()) lista.push_back(valor.value<Seccion>());
    setSecciones(lista);
}

void NavegacionDelPanel::setRol(const QString &rol) {
    if (rol == m_rol) return;
    m_rol = rol;
    emit changed();
    recalcular();
}

void NavegacionDelPanel::abrir(const QString &titulo) {
    // An unset choice equals no string, so even a first abrir("") is recorded as a choice.
    if (m_tituloElegido == titulo) return;
    m_tituloElegido = titulo;
    emit changed();
    recalcular();
}

QVariantList NavegacionDelPanel::seccionesParaQml() const {
    return listaParaQml(m_secciones);
}

QVariant NavegacionDelPanel::tituloElegidoParaQml() const {
    // A null pointer value reaches QML as null; an invalid QVariant would arrive as undefined.
    return m_tituloElegido ? QVariant(*m_tituloElegido) : QVariant::fromValue(nullptr);
}

void NavegacionDelPanel::recalcular() {
    std::optional<Seccion> mostrada = ::seccionMostrada(
        m_secciones, m_tituloElegido, m_rol.isEmpty() ? std::nullopt : std::optional(m_rol));
    // The whole section is compared, not just the title: a new icon under the same title also
    // notifies.
    if (mostrada == m_mostrada) return;
    m_mostrada = std::move(mostrada);
    emit mostradaCambio();
}

bool abrirSeccion(const QObject *contexto, const QString &titulo,
                  const std::function<void()> &abrirComoPagina) {
    if (NavegacionDelPanel *navegacion = NavegacionDelPanel::of(contexto)) {
        navegacion->abrir(titulo);
        return true;
    }
    // Calling an empty std::function would throw, so a missing one opens nothing.
    if (abrirComoPagina) abrirComoPagina();
    return false;
}

PaginaDeSeccion paginaDeSeccion(const QString &titulo, const QuienMira &quien) {
    for (const Seccion &seccion : seccionesPara(quien))
        if (seccion.titulo() == titulo && seccion.disponible()) return {seccion.pantalla(), {}};
    return {QUrl(Seccion::kRaizDelModulo + QStringLiteral("features/home/SeccionNoDisponible.qml")),
            {{QStringLiteral("titulo"), titulo}}};
}

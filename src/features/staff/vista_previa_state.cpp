/*
 * Previews what a person finds after signing in, worked out from their role, their effective
 * permissions and the hidden sections. Only the grouped sections are kept; the texts and the count
 * are computed from visibles() or the user at each read. Every input change that counts ends in
 * avisar(), which rebuilds the groups and then emits changed() so that the rest is read again.
 */
#include "features/staff/vista_previa_state.h"

#include "core/lista_para_qml.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/home/quien_mira.h"
#include "features/staff/permisos.h"
#include "features/staff/staff_provider.h"

#include <QSet>
#include <algorithm>

GrupoDeSecciones::GrupoDeSecciones(QString titulo, QList<Seccion> secciones)
    : m_titulo(std::move(titulo)), m_secciones(std::move(secciones)) {
    // operator== compares these strings instead of the sections, so a new title or icon makes the
    // group differ even under the same key. The line breaks keep the parts apart: without them
    // "ab" + "c" would equal "a" + "bc".
    for (const Seccion &s : std::as_const(m_secciones))
        m_firma << s.clave() + QLatin1Char('\n') + s.titulo() + QLatin1Char('\n') + s.icono();
}

QVariantList GrupoDeSecciones::secciones() const {
    return listaParaQml(m_secciones);
}

VistaPreviaState::VistaPreviaState(QObject *parent) : QObject(parent) {}

VistaPreviaState::~VistaPreviaState() = default;

void VistaPreviaState::avisar() {
    const QList<Seccion> secciones = visibles();
    QList<GrupoDeSecciones> grupos;
    // The outer loop fixes the group order, and the inner one keeps the catalogue order within
    // each group.
    for (const QString &grupo : kGruposDeSecciones) {
        QList<Seccion> delGrupo;
        for (const Seccion &s : secciones)
            if (s.grupo() == grupo) delGrupo << s;
        if (!delGrupo.isEmpty()) grupos << GrupoDeSecciones(grupo, std::move(delGrupo));
    }
    // The model is replaced before the signal, so whoever handles changed() finds groups that
    // match the new values.
    m_grupos.reemplazar(std::move(grupos));
    emit changed();
}

void VistaPreviaState::setUsuario(const StaffUser &usuario) {
    m_usuario = usuario;
    avisar();
}

void VistaPreviaState::setOcultas(const QStringList &ocultas) {
    if (ocultas == m_ocultas) return;
    m_ocultas = ocultas;
    avisar();
}

void VistaPreviaState::setStaff(StaffProvider *staff) {
    if (m_staff == staff) return;
    // Without this the previous provider would go on triggering avisar(). On the first call the
    // handle is empty and disconnecting it does nothing.
    QObject::disconnect(m_conexion);
    m_staff = staff;
    if (m_staff) m_conexion = connect(m_staff, &StaffProvider::changed, this, &VistaPreviaState::avisar);
    avisar();
}

QList<Seccion> VistaPreviaState::visibles() const {
    return seccionesPara(QuienMira(m_usuario.role(), m_usuario.effectivePermissions()), m_ocultas);
}

QString VistaPreviaState::titulo() const {
    return QStringLiteral("Lo que ve ") + m_usuario.fullName();
}

QString VistaPreviaState::lineaDeRol() const {
    return m_usuario.roleLabel() + QStringLiteral(" · ") + m_usuario.email();
}

QString VistaPreviaState::alEntrar() const {
    const std::optional<QString> inicial = seccionInicialParaRol(m_usuario.role());
    if (!inicial)
        return QStringLiteral(
            "El panel completo. Los roles de administración no tienen una única pantalla de trabajo.");
    // The panel falls back to its first section when the role's own is not among the person's.
    const std::optional<Seccion> abre = seccionMostrada(visibles(), std::nullopt, m_usuario.role());
    return abre ? abre->titulo() : QStringLiteral("Ninguna sección: el panel le aparece vacío.");
}

QString VistaPreviaState::tituloDeSecciones() const {
    return QStringLiteral("SECCIONES QUE LE APARECEN (") + QString::number(cuantas()) + QLatin1Char(')');
}

QString VistaPreviaState::loQueNoVe() const {
    // Everything there is to see in this restaurant: an administrator holding every key the client
    // tests and every key of the server's catalogue, without the hidden sections; matched by key, so
    // "Stock" and "Insumos" count as the same section.
    QSet<QString> todas(permiso::kTodos.cbegin(), permiso::kTodos.cend());
    if (m_staff)
        for (const PermissionDef &p : m_staff->catalog().permissions())
            todas.insert(p.key());
    // The same hidden sections are left out here as in visibles(), so a section the restaurant
    // hides is not listed as missing for this person.
    const QList<Seccion> referencia = seccionesPara(QuienMira(rol::kAdmin, todas), m_ocultas);
    QSet<QString> suyas;
    for (const Seccion &s : visibles())
        suyas.insert(s.clave());
    QStringList faltan;
    for (const Seccion &s : referencia)
        if (!suyas.contains(s.clave())) faltan << s.titulo();
    if (faltan.isEmpty()) return QStringLiteral("Nada: ve todo lo que hay.");
    // QString's < goes by code unit, not by language rules: "Zonas" comes before "Órdenes".
    std::sort(faltan.begin(), faltan.end(), [](const QString &a, const QString &b) { return a < b; });
    return faltan.join(QStringLiteral(" · "));
}

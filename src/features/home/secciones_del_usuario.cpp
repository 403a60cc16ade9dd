/*
 * Keeps the signed-in user's sections, pinned sections and side-bar rows in step with the session
 * and the hidden keys. Every input change ends in recalcular, which computes new values from
 * m_auth and m_ocultas, compares them with the stored ones and rebuilds the bar only on a
 * difference.
 */
#include "features/home/secciones_del_usuario.h"

#include "core/lista_para_qml.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"

FilaDeLaBarra::FilaDeLaBarra(QString encabezado, bool fijada, Seccion seccion)
    : m_encabezado(std::move(encabezado)), m_fijada(fijada), m_seccion(std::move(seccion)) {}

SeccionesDelUsuario::SeccionesDelUsuario(QObject *parent) : QObject(parent), m_barra(this) {
    recalcular(false);
}

SeccionesDelUsuario::SeccionesDelUsuario(AuthProvider &auth, QObject *parent) : SeccionesDelUsuario(parent) {
    setAuth(&auth);
}

void SeccionesDelUsuario::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    // Both handles belong to the previous session object; left connected, its signals would still
    // trigger recomputation, and its destruction would clear the new m_auth.
    QObject::disconnect(m_conexion);
    QObject::disconnect(m_conexionDeCierre);
    m_auth = auth;
    if (m_auth) {
        m_conexion = connect(m_auth, &AuthProvider::changed, this, [this] { recalcular(false); });
        // Gone, the session is nobody's.
        m_conexionDeCierre = connect(m_auth, &QObject::destroyed, this, [this] {
            // destroyed comes from QObject's destructor, when the AuthProvider part no longer
            // exists, so the pointer is cleared before recalcular could read it.
            m_auth = nullptr;
            recalcular(true);
        });
    }
    recalcular(true);
}

void SeccionesDelUsuario::setOcultas(const QStringList &ocultas) {
    if (ocultas == m_ocultas) return;
    m_ocultas = ocultas;
    recalcular(true);
}

void SeccionesDelUsuario::recalcular(bool avisar) {
    // Without a session object the viewer is nobody: no role, no permissions.
    QuienMira quien = m_auth ? QuienMira::deLaSesion(*m_auth) : QuienMira();
    QList<Seccion> secciones = seccionesPara(quien, m_ocultas);
    QList<Seccion> fijadas = seccionesFijadas(secciones, m_auth ? m_auth->seccionesFijadas() : QStringList());
    if (quien == m_quien && secciones == m_secciones && fijadas == m_fijadas) {
        // The derived values are the same, but auth or ocultas did change and shares this signal.
        if (avisar) emit changed();
        return;
    }

    m_quien = std::move(quien);
    m_secciones = std::move(secciones);
    m_fijadas = std::move(fijadas);

    QList<FilaDeLaBarra> filas;
    for (const Seccion &seccion : std::as_const(m_fijadas))
        filas.push_back(FilaDeLaBarra(kEncabezadoDeFijadas, true, seccion));
    // Going group by group keeps each heading's rows consecutive, as the view's grouping needs.
    // With 2 pinned among 5 visible sections of known groups, the bar has 7 rows.
    for (const QString &grupo : kGruposDeSecciones) {
        for (const Seccion &seccion : std::as_const(m_secciones))
            if (seccion.grupo() == grupo)
                filas.push_back(FilaDeLaBarra(encabezadoDeGrupo(grupo), false, seccion));
    }
    // The rows are replaced before changed goes out, so its listeners find the bar already
    // matching the sections.
    m_barra.reemplazar(std::move(filas));
    emit changed();
}

QVariantList SeccionesDelUsuario::seccionesParaQml() const {
    return listaParaQml(m_secciones);
}

QVariantList SeccionesDelUsuario::fijadasParaQml() const {
    return listaParaQml(m_fijadas);
}

#include "features/home/secciones_qml.h"

#include "core/logging.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/home/navegacion_del_panel.h"

#include <QQuickItem>

QStringList Secciones::grupos() {
    return kGruposDeSecciones;
}

QString Secciones::encabezadoDeFijadas() {
    return kEncabezadoDeFijadas;
}

QString Secciones::textoNoDisponible() {
    return kTextoDeSeccionNoDisponible;
}

QuienMira Secciones::quienMira(const QString &role, const QStringList &permissions) const {
    return QuienMira(role, permissions);
}

QVariantList Secciones::seccionesPara(const QuienMira &quien, const QStringList &ocultas) const {
    QVariantList lista;
    for (const Seccion &seccion : ::seccionesPara(quien, ocultas))
        lista.push_back(QVariant::fromValue(seccion));
    return lista;
}

QString Secciones::seccionInicialParaRol(const QVariant &role) const {
    const bool sinRol = !role.isValid() || role.isNull();
    return ::seccionInicialParaRol(sinRol ? std::nullopt : std::optional(role.toString()))
        .value_or(QString());
}

QString Secciones::encabezadoDeGrupo(const QString &grupo) const {
    return ::encabezadoDeGrupo(grupo);
}

bool Secciones::abrirSeccion(QQuickItem *contexto, const QString &titulo,
                             const QJSValue &abrirComoPagina) const {
    return ::abrirSeccion(contexto, titulo, [&] {
        if (!abrirComoPagina.isCallable()) {
            qCWarning(lcUi) << "abrirSeccion sin una forma de abrir" << titulo << "como página";
            return;
        }
        const QJSValue resultado = abrirComoPagina.call();
        if (resultado.isError())
            qCWarning(lcUi).noquote()
                << "No se pudo abrir" << titulo << "como página:" << resultado.toString();
    });
}

NavegacionDelPanel *Secciones::navegacionDe(QQuickItem *contexto) const {
    return NavegacionDelPanel::of(contexto);
}

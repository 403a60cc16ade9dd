/*
 * Exposes the catalogue and the panel navigation to QML, mostly by converting arguments and
 * forwarding to the free functions of the same names. The two ways of opening a section both end
 * in ::abrirSeccion, which prefers a panel above the item. They differ in the fallback:
 * abrirSeccion runs a script function from the caller, while abrirSeccionDesde finds the page
 * stack itself and pushes the page built by paginaDeSeccion.
 */
#include "features/home/secciones_qml.h"

#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/home/navegacion_del_panel.h"

#include <QJSEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>

namespace {
// `objeto` as a script value, its owner unchanged: newQObject alone hands an object nobody claimed to
// the script collector.
QJSValue sinCambiarDeDueno(QJSEngine &engine, QObject *objeto) {
    const QJSEngine::ObjectOwnership antes = QJSEngine::objectOwnership(objeto);
    QJSValue valor = engine.newQObject(objeto);
    // newQObject may have moved ownership to the engine; putting it back keeps garbage collection
    // from deleting a page or the navigation object.
    QJSEngine::setObjectOwnership(objeto, antes);
    return valor;
}
} // namespace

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
    return listaParaQml(::seccionesPara(quien, ocultas));
}

QString Secciones::seccionInicialParaRol(const QVariant &role) const {
    // undefined arrives as an invalid variant and null as a null one, so both tests are needed.
    const bool sinRol = !role.isValid() || role.isNull();
    return ::seccionInicialParaRol(sinRol ? std::nullopt : std::optional(role.toString()))
        .value_or(QString());
}

QString Secciones::encabezadoDeGrupo(const QString &grupo) const {
    return ::encabezadoDeGrupo(grupo);
}

bool Secciones::abrirSeccion(QQuickItem *contexto, const QString &titulo,
                             const QJSValue &abrirComoPagina) const {
    // Capturing by reference holds because ::abrirSeccion calls the function before returning, or
    // not at all. The script value is therefore checked only when no panel was found.
    return ::abrirSeccion(contexto, titulo, [&] {
        if (!abrirComoPagina.isCallable()) {
            qCWarning(lcUi) << "abrirSeccion sin una forma de abrir" << titulo << "como página";
            return;
        }
        const QJSValue resultado = abrirComoPagina.call();
        // A script exception does not cross into C++; it comes back as an error value, which would
        // go unnoticed if not tested here.
        if (resultado.isError())
            qCWarning(lcUi).noquote()
                << "No se pudo abrir" << titulo << "como página:" << resultado.toString();
    });
}

bool Secciones::abrirSeccionDesde(QQuickItem *pagina, const QString &titulo, const QuienMira &quien) const {
    // An item that QML did not create has no context, hence no engine to evaluate names or build
    // script values with.
    QQmlContext *contexto = pagina ? qmlContext(pagina) : nullptr;
    QQmlEngine *engine = contexto ? contexto->engine() : nullptr;
    if (!engine) {
        qCWarning(lcUi) << "abrirSeccionDesde sin una página de QML para abrir" << titulo;
        return false;
    }
    // The stack of pages is reached as every screen reaches it, through the page's own imports, so
    // a page opened here is closed, and reported closed, like any other.
    QQmlExpression buscar(contexto, pagina, QStringLiteral("Navegacion"));
    // The name is resolved in the page's context; if that fails, the conversion yields null and
    // the next check stops here.
    QObject *objeto = buscar.evaluate().value<QObject *>();
    if (!objeto) {
        qCWarning(lcUi) << "abrirSeccionDesde no encuentra la navegación de páginas para abrir" << titulo;
        return false;
    }
    QJSValue navegacion = sinCambiarDeDueno(*engine, objeto);
    const QJSValue desde = sinCambiarDeDueno(*engine, pagina);
    // Asked before looking for a panel, so while the stack is busy the panel does not switch
    // either. A false result thus means either that a page was requested or that nothing happened.
    if (navegacion.property(QStringLiteral("ocupado")).callWithInstance(navegacion, {desde}).toBool())
        return false;
    return ::abrirSeccion(pagina, titulo, [&] {
        // Worked out only when no panel is above `pagina`. For a section not built yet, the target
        // is the plain page and the properties carry its title.
        const PaginaDeSeccion destino = paginaDeSeccion(titulo, quien);
        const QJSValue resultado =
            navegacion.property(QStringLiteral("abrir"))
                .callWithInstance(navegacion, {desde, QJSValue(destino.pantalla.toString()),
                                               engine->toScriptValue(destino.propiedades)});
        if (resultado.isError())
            qCWarning(lcUi).noquote()
                << "No se pudo abrir" << titulo << "como página:" << resultado.toString();
    });
}

NavegacionDelPanel *Secciones::navegacionDe(QQuickItem *contexto) const {
    return NavegacionDelPanel::of(contexto);
}

/*
 * Turns the server's JSON for the public menu into value types, and shifts and days back into JSON
 * for saving. ConfiguracionDelMenu::fromJson() is the entry point: it reads its own keys and hands
 * each nested object or list to the fromJson() of the matching type. Absent parts fall back to
 * empty objects or member defaults, so a sparse reply still gives a complete configuration.
 */
#include "features/menu_publico/configuracion_del_menu.h"

#include "core/lectura_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A display line as text, whatever the server sent in its place.
QString comoTexto(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers print without a fraction or exponent, so 3.0 gives "3"; others use 17
        // significant digits, enough to read the same double back, so 2.5 gives "2.5".
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    // Both null and undefined values end here.
    default:
        return QStringLiteral("null");
    }
}

} // namespace

TurnoDeAtencion TurnoDeAtencion::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("turno"));
    TurnoDeAtencion t;
    if (auto abre = l.textoOpcional("abre")) t.m_abre = *abre;
    if (auto cierra = l.textoOpcional("cierra")) t.m_cierra = *cierra;
    return t;
}

QJsonObject TurnoDeAtencion::toJson() const {
    return {{QStringLiteral("abre"), m_abre}, {QStringLiteral("cierra"), m_cierra}};
}

// An absent argument keeps the current time, while an empty string counts as a value and replaces
// it. With 11:00 to 22:00, copyWith(std::nullopt, "23:30") gives 11:00 to 23:30.
TurnoDeAtencion TurnoDeAtencion::copyWith(std::optional<QString> abre, std::optional<QString> cierra) const {
    return {abre.value_or(m_abre), cierra.value_or(m_cierra)};
}

DiaDeAtencion DiaDeAtencion::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("día del horario"));
    const int dia = l.entero("dia", 1);
    QList<TurnoDeAtencion> turnos;
    // Without the key the list stays empty, which makes the day a closed one.
    if (l.tiene("turnos"))
        turnos = leerLista<TurnoDeAtencion>(l.valor("turnos"), QStringLiteral("turnos"),
                                            TurnoDeAtencion::fromJson);
    return {dia, std::move(turnos)};
}

QJsonObject DiaDeAtencion::toJson() const {
    QJsonArray turnos;
    for (const TurnoDeAtencion &t : m_turnos)
        turnos.append(t.toJson());
    return {{QStringLiteral("dia"), m_dia}, {QStringLiteral("turnos"), turnos}};
}

DatosDelMenu DatosDelMenu::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("negocio"));
    // The values fill the struct by position, so they must follow the declaration order of its
    // fields. All eight share one type, so a swapped pair would still compile and put a text in
    // the wrong field.
    return {l.textoOpcional("direccion"), l.textoOpcional("telefono"), l.textoOpcional("bienvenida"),
            l.textoOpcional("logo"),      l.textoOpcional("portada"),  l.textoOpcional("whatsapp"),
            l.textoOpcional("instagram"), l.textoOpcional("facebook")};
}

AparienciaDelMenu AparienciaDelMenu::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("apariencia"));
    AparienciaDelMenu a;
    // The member default survives unless the reply has a text; color stays optional, so "none
    // chosen" remains distinct from a value.
    if (auto tema = l.textoOpcional("tema")) a.tema = *tema;
    a.color = l.textoOpcional("color");
    if (auto tipografia = l.textoOpcional("tipografia")) a.tipografia = *tipografia;
    a.mostrarFotos = l.booleano("mostrarFotos", true);
    return a;
}

ConfiguracionDelMenu ConfiguracionDelMenu::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("menú digital"));
    ConfiguracionDelMenu c;
    c.publicado = l.booleano("publicado", false);
    c.slug = l.textoOpcional("slug");
    c.slugSugerido = l.textoOpcional("slugSugerido").value_or(QString());
    c.horarioTexto = l.textoOpcional("horarioTexto");
    // A missing schedule is read as an empty object, so the two list reads below need no separate
    // case.
    const LectorJson horario(l.objetoOpcional("horario").value_or(QJsonObject()), QStringLiteral("horario"));
    c.dias = leerLista<DiaDeAtencion>(horario.listaOpcional("dias"), QStringLiteral("días del horario"),
                                      DiaDeAtencion::fromJson);
    for (const QJsonValue &linea : horario.listaOpcional("lineas"))
        c.lineas << comoTexto(linea);
    c.negocio = DatosDelMenu::fromJson(l.objetoOpcional("negocio").value_or(QJsonObject()));
    c.apariencia = AparienciaDelMenu::fromJson(l.objetoOpcional("apariencia").value_or(QJsonObject()));
    return c;
}

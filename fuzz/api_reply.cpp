// Replies of the REST interface. The input's first line is the status, then optionally a space and the
// Content-Type header (no space: the reply has no such header); the rest is the body. A 2xx reply
// gives JSON that, written again, decodes to the same value, or a DecodingException; any other status
// gives an ApiException with that status and a message; nothing else escapes. The message is the body's
// "message" as the server wrote it, and when the body is a JSON number that number is also tried as
// the "message" of a refusal.
#include "core/net/api_reply.h"
#include "core/app_exceptions.h"
#include "propiedad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using ApiReply::RawReply;

namespace {

QString describir(const RawReply &r) {
    return visible(
        QStringLiteral("%1 %2 %3")
            .arg(r.status)
            .arg(r.hasContentType ? QString::fromLatin1(r.contentType) : QStringLiteral("(sin tipo)"))
            .arg(QString::fromLatin1(r.body)));
}

QByteArray escribir(const QJsonValue &v) {
    const QByteArray lista = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return lista.mid(1, lista.size() - 2);
}

int profundidad(const QJsonValue &v) {
    int mayor = 0;
    if (v.isArray())
        for (const QJsonValue &x : v.toArray())
            mayor = std::max(mayor, profundidad(x));
    else if (v.isObject())
        for (const QJsonValue &x : v.toObject())
            mayor = std::max(mayor, profundidad(x));
    else
        return 0;
    return mayor + 1;
}

// The body's text where the charset rule is plain: JSON without a charset is UTF-8, a reply without
// Content-Type is Latin-1. Others are left out of the comparison.
std::optional<std::optional<QString>> textoConocido(const RawReply &r) {
    if (!r.hasContentType) return std::optional<QString>(QString::fromLatin1(r.body));
    if (r.contentType != "application/json") return std::nullopt;
    const QString texto = QString::fromUtf8(r.body);
    if (texto.toUtf8() != r.body) return std::optional<QString>(); // not valid UTF-8: no text
    return std::optional<QString>(texto);
}

// What the user must read for a refused reply, checked against Qt's own reading of the same text.
void comprobarMensaje(const RawReply &r, const QString &mensaje) {
    const QString detalle = describir(r) + QStringLiteral(" -> ") + visible(mensaje);
    const QString porDefecto = QStringLiteral("Error de red (%1)").arg(r.status);
    const auto texto = textoConocido(r);
    if (!texto) return;
    if (!*texto) {
        exigir(mensaje == porDefecto, "un cuerpo que no es texto da el mensaje genérico", detalle);
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson("[" + (*texto)->toUtf8() + "]");
    const QJsonValue cuerpo = doc.isArray() && doc.array().size() == 1 ? doc.array().first() : QJsonValue();
    const QJsonValue m = cuerpo.toObject().value(QLatin1String("message"));
    if (!cuerpo.isObject() || m.isUndefined() || m.isNull()) {
        exigir(mensaje == porDefecto, "sin \"message\" el mensaje es el genérico", detalle);
        return;
    }
    // Deeper than this the reader gives up on the whole body, on purpose.
    if (profundidad(cuerpo) > 60) return;
    if (m.isString())
        exigir(mensaje == (m.toString().trimmed().isEmpty() ? porDefecto : m.toString()),
               "un \"message\" de texto se muestra tal cual, uno en blanco da el genérico", detalle);
    else if (m.isBool())
        exigir(mensaje == (m.toBool() ? u"true" : u"false"), "un \"message\" lógico se muestra como JSON",
               detalle);
    else if (m.isDouble()) {
        bool ok = false;
        exigir(mensaje.toDouble(&ok) == m.toDouble() && ok, "un \"message\" numérico conserva su valor",
               detalle);
    } else if (m.isArray())
        exigir(mensaje.startsWith(u'[') && mensaje.endsWith(u']'),
               "un \"message\" lista se muestra como lista", detalle);
    else
        exigir(mensaje.startsWith(u'{') && mensaje.endsWith(u'}'),
               "un \"message\" objeto se muestra como objeto", detalle);
}

void comprobarRespuesta(const RawReply &r) {
    const bool correcta = ApiReply::esRespuestaCorrecta(r.status);
    const QString detalle = describir(r);
    try {
        const QJsonValue v = ApiReply::decodificar(r);
        exigir(correcta, "solo una respuesta 2xx da JSON", detalle);
        const RawReply otra{r.status, escribir(v), "application/json", true};
        bool igual = false;
        try {
            igual = ApiReply::decodificar(otra) == v;
        } catch (...) {
        }
        exigir(igual, "el JSON leído, escrito de nuevo, se lee igual",
               detalle + QStringLiteral(" -> ") + describir(otra));
    } catch (const DecodingException &e) {
        exigir(correcta, "solo una respuesta 2xx es ilegible", detalle);
        exigir(!e.message().isEmpty(), "un cuerpo ilegible se explica", detalle);
    } catch (const ApiException &e) {
        exigir(!correcta, "una respuesta 2xx no es un rechazo", detalle);
        exigir(e.status() == r.status, "el rechazo lleva el estado de la respuesta", detalle);
        exigir(!e.message().isEmpty(), "un rechazo se explica", detalle);
        comprobarMensaje(r, e.message());
    } catch (...) {
        exigir(false, "de una respuesta solo salen DecodingException o ApiException", detalle);
    }
}

QString mensajeDeRechazo(const RawReply &r) {
    try {
        ApiReply::rechazar(r);
    } catch (const ApiException &e) {
        return e.message();
    } catch (...) {
    }
    exigir(false, "rechazar() lanza ApiException", describir(r));
    return {};
}

// A JSON number written as the "message" of a refusal is shown as the server wrote it.
void comprobarMensajeNumerico(const QByteArray &literal, int status) {
    static const QRegularExpression entero(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    const RawReply r{status, "{\"message\":" + literal + "}", "application/json", true};
    const QString mensaje = mensajeDeRechazo(r);
    const QString escrito = QString::fromLatin1(literal);
    const QString detalle = describir(r) + QStringLiteral(" -> ") + mensaje;
    if (QJsonDocument::fromJson("[" + literal + "]").isNull()) {
        // Qt's parser refuses numbers out of a double's range: the body is not JSON.
        exigir(mensaje == QStringLiteral("Error de red (%1)").arg(status),
               "un número fuera de rango deja el mensaje genérico", detalle);
        return;
    }
    if (!entero.match(escrito).hasMatch()) {
        bool ok = false;
        exigir(mensaje.toDouble(&ok) == escrito.toDouble() && ok, "un número con fracción conserva su valor",
               detalle);
        exigir(mensaje.contains(u'.') || mensaje.contains(u'e', Qt::CaseInsensitive),
               "un número con fracción no se muestra como entero", detalle);
        return;
    }
    exigir(mensaje == escrito, "un entero se muestra con sus cifras tal como vienen", detalle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray entrada(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype salto = entrada.indexOf('\n');
    if (salto < 0) return 0;
    const QByteArray cabecera = entrada.left(salto);
    const qsizetype espacio = cabecera.indexOf(' ');
    bool ok = false;
    const int status = (espacio < 0 ? cabecera : cabecera.left(espacio)).toInt(&ok);
    if (!ok || status < 0 || status > 999) return 0;

    RawReply r;
    r.status = status;
    r.body = entrada.mid(salto + 1);
    r.hasContentType = espacio >= 0;
    if (r.hasContentType) r.contentType = cabecera.mid(espacio + 1);
    comprobarRespuesta(r);

    static const QRegularExpression numeroJson(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    const QByteArray literal = r.body.trimmed();
    if (numeroJson.match(QString::fromLatin1(literal)).hasMatch())
        comprobarMensajeNumerico(literal, ApiReply::esRespuestaCorrecta(status) ? 422 : status);
    return 0;
}

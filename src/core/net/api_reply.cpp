#include "core/net/api_reply.h"

#include "core/app_exceptions.h"
#include "core/json_numeros.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace ApiReply {
namespace {

QByteArray parametroCharset(const QByteArray &contentType) {
    const auto parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0) continue;
        if (p.left(eq).trimmed().toLower() != "charset") continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

QByteArray tipoDeMedio(const QByteArray &contentType) {
    return contentType.split(';').value(0).trimmed().toLower();
}

// Text of the body by the reply's charset rule; nullopt when the bytes are not valid in it. The decoders
// are stateless: one that keeps state would hold a sequence cut short at the end of the body, waiting
// for bytes that never come, and report no error.
std::optional<QString> textoDelCuerpo(const RawReply &reply) {
    const QByteArray charset = reply.hasContentType ? parametroCharset(reply.contentType) : QByteArray();
    if (charset.isEmpty()) {
        if (reply.hasContentType && tipoDeMedio(reply.contentType) == "application/json") {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = utf8.decode(reply.body);
            if (utf8.hasError()) return std::nullopt;
            return text;
        }
        return QString::fromLatin1(reply.body);
    }
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) return QString::fromLatin1(reply.body);
    QString text = decoder.decode(reply.body);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// A small reader over the JSON text itself: Qt's parser stores 5.0 as the integer 5, but the user
// must read the number as the server wrote it.
class LectorDeTexto {
public:
    explicit LectorDeTexto(QStringView text) : m_t(text) {}

    // Text form of the top-level object's "message" (the last one wins), or nullopt when the text is
    // not an object or "message" is missing or null.
    std::optional<QString> mensaje() {
        espacios();
        if (!tomar(u'{')) return std::nullopt;
        std::optional<QString> found;
        espacios();
        if (tomar(u'}')) return std::nullopt;
        while (true) {
            espacios();
            const std::optional<QString> key = cadena();
            if (!key) return std::nullopt;
            espacios();
            if (!tomar(u':')) return std::nullopt;
            espacios();
            bool esNulo = false;
            std::optional<QString> value = valor(&esNulo);
            if (!value) return std::nullopt;
            if (*key == QLatin1String("message")) found = esNulo ? std::nullopt : value;
            espacios();
            if (tomar(u',')) continue;
            if (tomar(u'}')) break;
            return std::nullopt;
        }
        espacios();
        if (m_i != m_t.size()) return std::nullopt;
        return found;
    }

private:
    std::optional<QString> valor(bool *esNulo = nullptr, int depth = 0) {
        if (depth > 64 || m_i >= m_t.size()) return std::nullopt;
        const QChar c = m_t[m_i];
        if (c == u'"') return cadena();
        if (c == u'{') return objeto(depth);
        if (c == u'[') return lista(depth);
        if (literal(u"true")) return QStringLiteral("true");
        if (literal(u"false")) return QStringLiteral("false");
        if (literal(u"null")) {
            if (esNulo) *esNulo = true;
            return QStringLiteral("null");
        }
        return numero();
    }
    std::optional<QString> objeto(int depth) {
        tomar(u'{');
        QStringList entries;
        espacios();
        if (!tomar(u'}')) {
            while (true) {
                espacios();
                auto key = cadena();
                espacios();
                if (!key || !tomar(u':')) return std::nullopt;
                espacios();
                auto value = valor(nullptr, depth + 1);
                if (!value) return std::nullopt;
                entries << *key + QStringLiteral(": ") + *value;
                espacios();
                if (tomar(u',')) continue;
                if (tomar(u'}')) break;
                return std::nullopt;
            }
        }
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    std::optional<QString> lista(int depth) {
        tomar(u'[');
        QStringList items;
        espacios();
        if (!tomar(u']')) {
            while (true) {
                espacios();
                auto value = valor(nullptr, depth + 1);
                if (!value) return std::nullopt;
                items << *value;
                espacios();
                if (tomar(u',')) continue;
                if (tomar(u']')) break;
                return std::nullopt;
            }
        }
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    std::optional<QString> cadena() {
        const qsizetype from = m_i;
        if (!tomar(u'"')) return std::nullopt;
        while (m_i < m_t.size() && m_t[m_i] != u'"')
            m_i += (m_t[m_i] == u'\\') ? 2 : 1;
        if (!tomar(u'"')) return std::nullopt;
        // Escapes are resolved by Qt's parser on the quoted literal.
        const std::optional<QJsonValue> literal = leerValorJson(m_t.mid(from, m_i - from));
        if (!literal || !literal->isString()) return std::nullopt;
        return literal->toString();
    }
    std::optional<QString> numero() {
        const qsizetype from = m_i;
        bool fraccion = false;
        while (m_i < m_t.size()) {
            const QChar c = m_t[m_i];
            if (c == u'.' || c == u'e' || c == u'E')
                fraccion = true;
            else if (!(c.isDigit() || c == u'-' || c == u'+'))
                break;
            ++m_i;
        }
        const QString lit = m_t.mid(from, m_i - from).toString();
        if (lit.isEmpty()) return std::nullopt;
        // An integer is shown with its digits as the server wrote them: going through a number
        // would turn 12345678901234567890 into 12345678901234567000.0 and -0 into 0.
        static const QRegularExpression entero(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
        if (!fraccion && entero.match(lit).hasMatch()) return lit;
        bool ok = false;
        const double d = lit.toDouble(&ok);
        if (!ok) return std::nullopt;
        QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    bool literal(QStringView word) {
        if (m_t.mid(m_i).startsWith(word)) {
            m_i += word.size();
            return true;
        }
        return false;
    }
    bool tomar(QChar c) {
        if (m_i < m_t.size() && m_t[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    void espacios() {
        while (m_i < m_t.size() &&
               (m_t[m_i] == u' ' || m_t[m_i] == u'\n' || m_t[m_i] == u'\r' || m_t[m_i] == u'\t'))
            ++m_i;
    }
    QStringView m_t;
    qsizetype m_i = 0;
};

QString mensajeDeErrorHttp(int status, const std::optional<QString> &text) {
    // Only well-formed JSON counts: the reader is lenient in places Qt's parser is not.
    // A blank "message" explains nothing: the user reads the generic text instead of an empty one.
    if (text && leerValorJson(*text))
        if (std::optional<QString> message = LectorDeTexto(*text).mensaje();
            message && !message->trimmed().isEmpty())
            return *message;
    return QStringLiteral("Error de red (%1)").arg(status);
}

} // namespace

QJsonValue decodificar(const RawReply &reply) {
    if (!esRespuestaCorrecta(reply.status)) rechazar(reply);
    const std::optional<QString> text = textoDelCuerpo(reply);
    if (!text) throw DecodingException(QStringLiteral("La respuesta del servidor no es texto válido."));
    if (text->isEmpty()) return QJsonValue(QJsonValue::Null);
    const std::optional<QJsonValue> value = leerValorJson(*text);
    if (!value) throw DecodingException(QStringLiteral("La respuesta del servidor no es JSON válido."));
    return *value;
}

void rechazar(const RawReply &reply) {
    throw ApiException(reply.status, mensajeDeErrorHttp(reply.status, textoDelCuerpo(reply)));
}

} // namespace ApiReply

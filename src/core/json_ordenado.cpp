#include "core/json_ordenado.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Qt writes only documents: a scalar goes out inside a one-element list, whose brackets come off.
QByteArray escrito(const QJsonValue &valor) {
    const QByteArray lista = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
    return lista.mid(1, lista.size() - 2);
}
} // namespace

void ObjetoJsonOrdenado::insert(const QString &clave, const QJsonValue &valor) {
    for (Entrada &e : m_entradas) {
        if (e.clave != clave) continue;
        e.texto = escrito(valor);
        e.valor = valor;
        return;
    }
    m_entradas.push_back({clave, escrito(valor), valor});
}

void ObjetoJsonOrdenado::insert(const QString &clave, const ObjetoJsonOrdenado &objeto) {
    insert(clave, QJsonValue(objeto.toObject()));
    for (Entrada &e : m_entradas)
        if (e.clave == clave) e.texto = objeto.toJson();
}

void ObjetoJsonOrdenado::insert(const QString &clave, const QList<ObjetoJsonOrdenado> &lista) {
    QJsonArray valores;
    QByteArray texto("[");
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (i > 0) texto += ',';
        texto += lista.at(i).toJson();
        valores.append(lista.at(i).toObject());
    }
    texto += ']';
    insert(clave, QJsonValue(valores));
    for (Entrada &e : m_entradas)
        if (e.clave == clave) e.texto = texto;
}

bool ObjetoJsonOrdenado::contains(const QString &clave) const {
    for (const Entrada &e : m_entradas)
        if (e.clave == clave) return true;
    return false;
}

QStringList ObjetoJsonOrdenado::keys() const {
    QStringList out;
    for (const Entrada &e : m_entradas)
        out << e.clave;
    return out;
}

QByteArray ObjetoJsonOrdenado::toJson() const {
    QByteArray out("{");
    for (qsizetype i = 0; i < m_entradas.size(); ++i) {
        if (i > 0) out += ',';
        out += escrito(QJsonValue(m_entradas.at(i).clave));
        out += ':';
        out += m_entradas.at(i).texto;
    }
    out += '}';
    return out;
}

QJsonObject ObjetoJsonOrdenado::toObject() const {
    QJsonObject out;
    for (const Entrada &e : m_entradas)
        out.insert(e.clave, e.valor);
    return out;
}

#pragma once
#include "core/json_numeros.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Reads one record of a server reply by strict rules. Every failure is a DecodingException whose
// message names the record (and its "id" when it has a text one) and the key, so that one bad record
// fails the reading of the whole reply with a reason a person can pass on.
//
// Missing and null are the same for every optional key. A key that is present with the wrong kind
// fails, optional or not: a default only stands in for a value that is not there.
class LectorJson {
public:
    // Throws unless `valor` is an object. `registro` names the record in messages ("producto").
    LectorJson(const QJsonValue &valor, QString registro);

    [[nodiscard]] const QJsonObject &objeto() const { return m_objeto; }
    [[nodiscard]] QJsonValue valor(const char *clave) const;
    // Present and not null.
    [[nodiscard]] bool tiene(const char *clave) const;

    // A text; missing or another kind fails.
    [[nodiscard]] QString texto(const char *clave) const;
    [[nodiscard]] std::optional<QString> textoOpcional(const char *clave) const;
    [[nodiscard]] bool booleano(const char *clave, bool siFalta) const;
    // A JSON number or a decimal text (see leerNumero); missing or unreadable fails.
    [[nodiscard]] double numero(const char *clave) const;
    [[nodiscard]] std::optional<double> numeroOpcional(const char *clave) const;
    // A JSON integer within int's range; 2.5, "2" or a missing value fails.
    [[nodiscard]] int entero(const char *clave) const;
    [[nodiscard]] int entero(const char *clave, int siFalta) const;
    [[nodiscard]] std::optional<int> enteroOpcional(const char *clave) const;
    // An object; missing or null gives none, another kind fails.
    [[nodiscard]] std::optional<QJsonObject> objetoOpcional(const char *clave) const;
    // An instant the server wrote (see instanteDelServidor); missing, another kind or unreadable fails.
    [[nodiscard]] QDateTime instante(const char *clave) const;
    // Missing or null gives none; present and unreadable fails.
    [[nodiscard]] std::optional<QDateTime> instanteOpcional(const char *clave) const;
    // Missing, null, another kind or unreadable gives none: a stamp whose loss must not lose the record.
    [[nodiscard]] std::optional<QDateTime> instanteTolerante(const char *clave) const;
    // A list; missing or another kind fails.
    [[nodiscard]] QJsonArray lista(const char *clave) const;
    // Missing or null gives the empty list.
    [[nodiscard]] QJsonArray listaOpcional(const char *clave) const;

    // Fails the record with `que` as the reason.
    [[noreturn]] void fallar(const QString &que) const;

private:
    QJsonObject m_objeto;
    QString m_registro;
};

// Missing and null are the same: no value.
[[nodiscard]] bool presente(const QJsonValue &valor);
// A value as a person reads it: textoDeJson's text, and "" for missing or null.
[[nodiscard]] QString textoDeValor(const QJsonValue &valor);
// A JSON string; none for anything else, missing and null included.
[[nodiscard]] std::optional<QString> textoOpcional(const QJsonValue &valor);

// An instant as the server writes it: ISO-8601 with or without milliseconds, with "Z" or an offset
// (without either it is a local date-time), blanks around it ignored; held in local time. Invalid
// when the text is not one.
[[nodiscard]] QDateTime instanteDelServidor(const QString &texto);
// The same from a JSON value; none for one that is not a text or does not read as an instant.
[[nodiscard]] std::optional<QDateTime> instanteTolerante(const QJsonValue &valor);

// The reason of a failure that names no key, for a record that is not even an object.
[[noreturn]] void fallarLectura(const QString &registro, const QString &que);

// Every element of the list `valor`, in order, each read by `leer`; the first failure stops it. A value
// that is not a list fails, naming `registro`.
template <class T, class Leer>
QList<T> leerLista(const QJsonValue &valor, const QString &registro, Leer leer) {
    if (!valor.isArray()) fallarLectura(registro, QStringLiteral("no es una lista"));
    const QJsonArray lista = valor.toArray();
    QList<T> out;
    out.reserve(lista.size());
    for (const QJsonValue &elemento : lista)
        out.push_back(leer(elemento));
    return out;
}

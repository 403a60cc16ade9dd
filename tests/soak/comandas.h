#pragma once
// How the busy night accounts for the kitchen's paper. Every line the server holds either came out on
// a ticket, or its ticket failed and the kitchen display told the staff so (the notice "No se pudo
// imprimir: ..." with "Reimprimir"), whatever the printer's fault: a refusal, or a printer that did
// not answer within the connection limit on a starved machine. Only a line with neither is lost
// without anybody knowing, and that fails the night.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace comandas {

// The start of every notice of a ticket that did not print, as the staff reads it.
inline const QString kAvisoDeFallo = QStringLiteral("No se pudo imprimir: ");

// The kitchen's journal record of such a notice: its text and the server ids of the ticket's lines.
inline QJsonObject registroDeFallo(const QString &texto, const QStringList &lineas) {
    return {{"k", "sin_imprimir"}, {"texto", texto}, {"lineas", QJsonArray::fromStringList(lineas)}};
}

// The server ids of the lines whose failed ticket the kitchen reported, from its journal. A record
// whose text is not the staff's notice reports nothing.
inline QSet<QString> lineasAvisadas(const QList<QJsonObject> &diarioDeLaCocina) {
    QSet<QString> ids;
    for (const QJsonObject &r : diarioDeLaCocina) {
        if (r[QStringLiteral("k")].toString() != QLatin1String("sin_imprimir") ||
            !r[QStringLiteral("texto")].toString().startsWith(kAvisoDeFallo))
            continue;
        for (const QJsonValue &id : r[QStringLiteral("lineas")].toArray())
            ids.insert(id.toString());
    }
    return ids;
}

struct Cuenta {
    // Lines that came out on a ticket.
    int impresas = 0;
    // Lines of tickets that failed and were reported to the staff.
    int avisadas = 0;
    // Lines with no ticket and no notice ("createdAt notes", by creation): each one fails the night.
    QStringList sinAviso;
};

// `lineas`: the server's lines ({id, clientRequestId, notes, createdAt}); `impresas`: the
// clientRequestIds of the lines that came out on paper; `avisadas`: lineasAvisadas().
inline Cuenta contar(const QJsonArray &lineas, const QSet<QString> &impresas, const QSet<QString> &avisadas) {
    Cuenta c;
    for (const QJsonValue &v : lineas) {
        if (impresas.contains(v[QStringLiteral("clientRequestId")].toString()))
            ++c.impresas;
        else if (avisadas.contains(v[QStringLiteral("id")].toString()))
            ++c.avisadas;
        else
            c.sinAviso << v[QStringLiteral("createdAt")].toString() + QLatin1Char(' ') +
                              v[QStringLiteral("notes")].toString();
    }
    std::sort(c.sinAviso.begin(), c.sinAviso.end());
    return c;
}

} // namespace comandas

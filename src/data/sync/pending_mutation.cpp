/*
 * Turns a stored outbox row into a typed change: the kind's name is resolved first, then the
 * payload must parse as a JSON object, and a failure of either throws MutationDecodeException.
 */
#include "data/sync/pending_mutation.h"

#include "data/local_db/app_database.h"

#include <QJsonDocument>
#include <QJsonParseError>

QString mutationKindName(MutationKind kind) {
    switch (kind) {
    case MutationKind::createOrder:
        return QStringLiteral("createOrder");
    case MutationKind::addLines:
        return QStringLiteral("addLines");
    case MutationKind::addPayment:
        return QStringLiteral("addPayment");
    }
    Q_UNREACHABLE();
}

MutationKind mutationKindFromString(const QString &text) {
    // Matching goes through mutationKindName, so both directions share one spelling; a new kind
    // must join this list too, or its stored rows throw as unknown.
    for (MutationKind k : {MutationKind::createOrder, MutationKind::addLines, MutationKind::addPayment})
        if (mutationKindName(k) == text) return k;
    throw MutationDecodeException(
        QStringLiteral("No se pudo leer el cambio guardado: tipo desconocido «%1».").arg(text));
}

PendingMutation PendingMutation::fromEntry(const OutboxEntry &entry) {
    const MutationKind kind = mutationKindFromString(entry.kind());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(entry.payload().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw MutationDecodeException(
            QStringLiteral("No se pudo leer el cambio guardado: su contenido no es JSON válido (%1).")
                .arg(error.errorString()));
    // `[]` is valid JSON but an array: without this check `doc.object()` would give an empty
    // object, and the change would lose its content silently.
    if (!doc.isObject())
        throw MutationDecodeException(
            QStringLiteral("No se pudo leer el cambio guardado: su contenido no es un objeto JSON."));
    return PendingMutation(entry.id(), kind, doc.object(), entry.targetId());
}

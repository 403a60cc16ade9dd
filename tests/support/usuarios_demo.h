#pragma once
// The fake back end's demo users (tests/backend/fixture.json), and a JSON literal reader for scripted
// replies, shared by the tests that sign in.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

inline const QString kAdmin = QStringLiteral("admin@demo.fogonaro.co");
inline const QString kGerente = QStringLiteral("gerente@demo.fogonaro.co");
inline const QString kCajero = QStringLiteral("cajero@demo.fogonaro.co");
inline const QString kMesero = QStringLiteral("mesero@demo.fogonaro.co");
inline const QString kPlataforma = QStringLiteral("plataforma@fogonaro.co");
inline const QString kClaveDemo = QStringLiteral("demo1234");

// A JSON object or array written as text in the test.
inline QJsonValue json(const char *texto) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(texto));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A JSON object that keeps its keys in the order they were put, for the bodies whose order is part of
// what is agreed with the server (QJsonObject sorts its keys). A key put twice keeps its first place
// and takes the new value.
class ObjetoJsonOrdenado {
public:
    void insert(const QString &clave, const QJsonValue &valor);
    void insert(const QString &clave, const ObjetoJsonOrdenado &objeto);
    // A list of objects, each keeping its own key order.
    void insert(const QString &clave, const QList<ObjetoJsonOrdenado> &lista);

    [[nodiscard]] bool contains(const QString &clave) const;
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] bool isEmpty() const { return m_entradas.isEmpty(); }
    // Compact JSON text, keys in their order.
    [[nodiscard]] QByteArray toJson() const;
    // The same content, for readers that do not care about the order.
    [[nodiscard]] QJsonObject toObject() const;

    friend bool operator==(const ObjetoJsonOrdenado &a, const ObjetoJsonOrdenado &b) {
        return a.toJson() == b.toJson();
    }

private:
    struct Entrada {
        QString clave;
        QByteArray texto; // the value, already written
        QJsonValue valor;
    };
    QList<Entrada> m_entradas;
};

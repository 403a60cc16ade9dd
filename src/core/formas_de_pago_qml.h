#pragma once
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The stateless text helpers screens call from QML. Having no state, each engine may build its own.
class Formatos final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Formatos(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString nombreDeFormaDePago(const QVariant &codigo) const;
    Q_INVOKABLE bool esSinCobro(const QVariant &codigo) const;
    // null and undefined count as no name.
    Q_INVOKABLE QString etiquetaDeMesa(const QVariant &nombre) const;
    Q_INVOKABLE int compararNatural(const QString &a, const QString &b) const;
};

#pragma once
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// `Money` as QML sees it. The state is process-wide, so every engine gets the same object; its
// constructor is private so that QML cannot build a second one behind create()'s back.
class MoneyQml final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Money)
    QML_SINGLETON
    Q_PROPERTY(QString simbolo READ simbolo NOTIFY cambio)
    Q_PROPERTY(int decimales READ decimales NOTIFY cambio)

public:
    static MoneyQml *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The one instance, built on first use.
    static MoneyQml *instancia();
    // Called by Money's setters; notifies QML only when the object exists.
    static void avisarCambio();

    [[nodiscard]] QString simbolo() const;
    [[nodiscard]] int decimales() const;

    Q_INVOKABLE QString format(double amount) const;
    // The amount, or null when the text holds none.
    Q_INVOKABLE QVariant parse(const QString &text) const;
    // format() without the symbol, for a field that parse() reads back.
    Q_INVOKABLE QString textoParaCampo(double amount) const;

signals:
    void cambio();

private:
    MoneyQml();
    ~MoneyQml() override;
    static MoneyQml *s_instancia;
};

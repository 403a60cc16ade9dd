/*
 * Gives QML the process-wide money settings and conversions through one object owned by the
 * application. Calls are forwarded to Money, and no setting is kept here, so nothing can go stale.
 * In the other direction, Money's setters call avisarCambio(), whose signal makes bindings on the
 * symbol and decimals read them again.
 */
#include "core/money_qml.h"

#include "core/money.h"

#include <QCoreApplication>
#include <QJSEngine>

MoneyQml *MoneyQml::s_instancia = nullptr;

MoneyQml::MoneyQml() : QObject(QCoreApplication::instance()) {}

MoneyQml::~MoneyQml() {
    // A change of settings after the object is gone then finds no instance and emits nothing.
    if (s_instancia == this) s_instancia = nullptr;
}

MoneyQml *MoneyQml::instancia() {
    if (!s_instancia) s_instancia = new MoneyQml();
    return s_instancia;
}

MoneyQml *MoneyQml::create(QQmlEngine *, QJSEngine *) {
    MoneyQml *m = instancia();
    // Shared by every engine: none of them may delete it.
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void MoneyQml::avisarCambio() {
    if (s_instancia) emit s_instancia->cambio();
}

QString MoneyQml::simbolo() const {
    return Money::simbolo();
}

int MoneyQml::decimales() const {
    return Money::decimales();
}

QString MoneyQml::format(double amount) const {
    return Money::format(amount);
}

QString MoneyQml::textoParaCampo(double amount) const {
    return Money::textoParaCampo(amount);
}

QVariant MoneyQml::parse(const QString &text) const {
    const std::optional<double> v = Money::parse(text);
    // A nullptr value reaches QML as null; an invalid QVariant would arrive as undefined.
    return v ? QVariant(*v) : QVariant::fromValue(nullptr);
}

#pragma once
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Preferencias;
class QQmlEngine;
class QJSEngine;

// The receipt printer of this computer as the charge sheet reaches it from QML. Each call builds a
// PrinterService over the preferences as they are now, so a printer saved meanwhile is the one used.
class ImpresoraDeRecibos : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ImpresoraDeRecibos(Preferencias &preferencias, QObject *parent = nullptr);
    // Over the root's preferences.
    static ImpresoraDeRecibos *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<bool> hayImpresoraDeRecibos();
    // PrinterException when it cannot print.
    QCoro::Task<void> printReceipt(QJsonObject receipt);

private:
    Preferencias &m_preferencias;
};

#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Conectividad;
class QJSEngine;
class QQmlEngine;
class SyncEngine;

// The operating system's online flag for the screens that show it; coming back online starts a
// drain of the outbox.
class ConnectivityProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
public:
    ConnectivityProvider(SyncEngine &syncEngine, std::unique_ptr<Conectividad> conectividad,
                         QObject *parent = nullptr);
    ~ConnectivityProvider() override;

    static ConnectivityProvider *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool isOnline() const { return m_online; }

signals:
    void changed();

private:
    void informe(bool enLinea);

    SyncEngine &m_syncEngine;
    std::unique_ptr<Conectividad> m_conectividad;
    bool m_online = true;
};

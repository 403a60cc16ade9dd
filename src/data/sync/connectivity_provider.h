#pragma once
#include <QObject>
#include <memory>

class Conectividad;
class SyncEngine;

// The operating system's online flag for the screens that show it; coming back online starts a
// drain of the outbox.
class ConnectivityProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
public:
    ConnectivityProvider(SyncEngine &syncEngine, std::unique_ptr<Conectividad> conectividad,
                         QObject *parent = nullptr);
    ~ConnectivityProvider() override;

    [[nodiscard]] bool isOnline() const { return m_online; }

signals:
    void changed();

private:
    void informe(bool enLinea);

    SyncEngine &m_syncEngine;
    std::unique_ptr<Conectividad> m_conectividad;
    bool m_online = true;
};

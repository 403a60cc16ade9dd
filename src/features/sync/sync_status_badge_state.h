#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppDatabase;

// The sync badge's logic: how many changes wait in the outbox (pending and failed), followed for as
// long as the badge exists, and what the badge shows for that number.
class SyncStatusBadgeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int cuenta READ cuenta NOTIFY changed)
    Q_PROPERTY(bool mostrarCuenta READ mostrarCuenta NOTIFY changed)
    // A Material icon ligature.
    Q_PROPERTY(QString icono READ icono NOTIFY changed)
    Q_PROPERTY(QString textoDeAyuda READ textoDeAyuda NOTIFY changed)

public:
    // Built by QML: follows the application's database.
    explicit SyncStatusBadgeState(QObject *parent = nullptr);
    explicit SyncStatusBadgeState(AppDatabase &database, QObject *parent = nullptr);

    [[nodiscard]] int cuenta() const { return m_cuenta; }
    [[nodiscard]] bool mostrarCuenta() const { return m_cuenta > 0; }
    [[nodiscard]] QString icono() const;
    [[nodiscard]] QString textoDeAyuda() const;

signals:
    void changed();

private:
    void seguir(AppDatabase &database);
    void ponerCuenta(int cuenta);

    QPointer<AppDatabase> m_db;
    // 0 until the first count arrives.
    int m_cuenta = 0;
};

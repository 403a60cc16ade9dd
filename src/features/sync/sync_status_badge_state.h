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
    // Set by the badge: the database whose outbox it counts.
    Q_PROPERTY(AppDatabase *database READ database WRITE setDatabase NOTIFY changed REQUIRED)
    Q_PROPERTY(int cuenta READ cuenta NOTIFY changed)
    Q_PROPERTY(bool mostrarCuenta READ mostrarCuenta NOTIFY changed)
    // A Material icon ligature.
    Q_PROPERTY(QString icono READ icono NOTIFY changed)
    Q_PROPERTY(QString textoDeAyuda READ textoDeAyuda NOTIFY changed)

public:
    explicit SyncStatusBadgeState(QObject *parent = nullptr);
    explicit SyncStatusBadgeState(AppDatabase &database, QObject *parent = nullptr);

    [[nodiscard]] AppDatabase *database() const { return m_db; }
    // Follows another database from its own first count on; until then the count is 0.
    void setDatabase(AppDatabase *database);

    [[nodiscard]] int cuenta() const { return m_cuenta; }
    [[nodiscard]] bool mostrarCuenta() const { return m_cuenta > 0; }
    [[nodiscard]] QString icono() const;
    [[nodiscard]] QString textoDeAyuda() const;

signals:
    void changed();

private:
    void ponerCuenta(int cuenta);

    QPointer<AppDatabase> m_db;
    QMetaObject::Connection m_conexion;
    // 0 until the first count arrives.
    int m_cuenta = 0;
};

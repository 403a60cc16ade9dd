#pragma once
#include "core/carga.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthProvider;
class BranchProvider;
class CashSessionProvider;

// The cashier's start page ("Inicio"): the drawer of the selected branch and the shortcuts the user
// may take. It holds nothing of its own; everything is read from the shared holders.
//
// The drawer is shown as open or closed only once a load of this branch has told which; until then
// a failed load shows its message with a retry instead of a "Caja cerrada" that nobody checked.
class CashierHomeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/cash_session/cash_session_provider.h")
    Q_MOC_INCLUDE("features/auth/auth_provider.h")
    Q_MOC_INCLUDE("features/branch/branch_provider.h")
    Q_PROPERTY(CashSessionProvider *cajas READ cajas WRITE setCajas NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(BranchProvider *branches READ branches WRITE setBranches NOTIFY changed REQUIRED)

    // This page's load of the drawer. A failure shows only while this branch's drawer is unknown.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool conocida READ conocida NOTIFY changed)
    Q_PROPERTY(bool abierta READ abierta NOTIFY changed)
    // "Caja abierta · monto inicial $..." or "Caja cerrada".
    Q_PROPERTY(QString lineaDeLaCaja READ lineaDeLaCaja NOTIFY changed)
    // The shortcuts this user may take, in order: maps with "etiqueta", "icono" and "seccion".
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)

public:
    struct Tile {
        const char16_t *etiqueta;
        const char *icono;
        // "" when every user sees it.
        const char *permiso;
        const char16_t *seccion;
    };
    // Every shortcut of the home, in order; a new section adds its row here.
    [[nodiscard]] static const QList<Tile> &todasLasTiles();

    explicit CashierHomeState(QObject *parent = nullptr);

    [[nodiscard]] CashSessionProvider *cajas() const { return m_cajas; }
    void setCajas(CashSessionProvider *cajas);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] BranchProvider *branches() const { return m_branches; }
    void setBranches(BranchProvider *branches);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool conocida() const;
    [[nodiscard]] bool abierta() const;
    [[nodiscard]] QString lineaDeLaCaja() const;
    [[nodiscard]] QVariantList tiles() const;

    // Loads the selected branch's drawer, without waiting and without a message of its own; nothing
    // without a selected branch. Also from "Reintentar".
    Q_INVOKABLE void cargar();

signals:
    void changed();

private:
    [[nodiscard]] bool deEstaSucursal() const;
    void atar(QObject *fuente, QMetaObject::Connection &conexion);

    QPointer<CashSessionProvider> m_cajas;
    QPointer<AuthProvider> m_auth;
    QPointer<BranchProvider> m_branches;
    QMetaObject::Connection m_deCajas;
    QMetaObject::Connection m_deAuth;
    QMetaObject::Connection m_deBranches;
    EstadoDeCarga m_carga;
};

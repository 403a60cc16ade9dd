#pragma once
#include "core/carga.h"
#include "features/auth/estado_con_sesion.h"

#include <QCoro/QCoroTask>

// The sign-up screen's logic: a new restaurant with its first administrator, signed in at once.
class RegisterTenantState : public EstadoConSesion {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nombreRestaurante READ nombreRestaurante WRITE setNombreRestaurante NOTIFY changed)
    Q_PROPERTY(QString nit READ nit WRITE setNit NOTIFY changed)
    Q_PROPERTY(
        QString nombreAdministrador READ nombreAdministrador WRITE setNombreAdministrador NOTIFY changed)
    Q_PROPERTY(
        QString correoAdministrador READ correoAdministrador WRITE setCorreoAdministrador NOTIFY changed)
    Q_PROPERTY(QString contrasena READ contrasena WRITE setContrasena NOTIFY changed)

public:
    explicit RegisterTenantState(QObject *parent = nullptr);
    ~RegisterTenantState() override;

    [[nodiscard]] const QString &nombreRestaurante() const { return m_nombreRestaurante; }
    void setNombreRestaurante(const QString &v) { poner(m_nombreRestaurante, v); }
    [[nodiscard]] const QString &nit() const { return m_nit; }
    void setNit(const QString &v) { poner(m_nit, v); }
    [[nodiscard]] const QString &nombreAdministrador() const { return m_nombreAdministrador; }
    void setNombreAdministrador(const QString &v) { poner(m_nombreAdministrador, v); }
    [[nodiscard]] const QString &correoAdministrador() const { return m_correoAdministrador; }
    void setCorreoAdministrador(const QString &v) { poner(m_correoAdministrador, v); }
    [[nodiscard]] const QString &contrasena() const { return m_contrasena; }
    void setContrasena(const QString &v) { poner(m_contrasena, v); }

    // "Crear restaurante": nothing while a sign-in or sign-up runs.
    Q_INVOKABLE void crear();

signals:
    // The new administrator is signed in; the page should close.
    void registrado();

private:
    QCoro::Task<void> registrar(QString nombre, QString nit, QString correo, QString contrasena,
                                QString administrador);

    QString m_nombreRestaurante;
    QString m_nit;
    QString m_nombreAdministrador;
    QString m_correoAdministrador;
    QString m_contrasena;
    // The sign-up as this page waits for it: its end is not the page's once the page is gone. The
    // session's busy flag is what keeps a second press out.
    Envio m_registro;
};

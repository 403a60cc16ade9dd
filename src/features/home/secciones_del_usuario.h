#pragma once
#include "core/modelo_de_lista.h"
#include "features/home/quien_mira.h"
#include "features/home/seccion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

// One row of the panel's side bar: a section under its heading. The pinned sections come first
// under "TUS ACCESOS", then every visible section under its group's heading in capitals, so a pinned
// section has two rows. A view groups consecutive rows by `encabezado` (ListView's section.property).
class FilaDeLaBarra {
    Q_GADGET
    QML_VALUE_TYPE(filaDeLaBarra)
    // Unique in the bar: the heading and the section's key.
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString encabezado READ encabezado CONSTANT)
    Q_PROPERTY(bool fijada READ fijada CONSTANT)
    Q_PROPERTY(Seccion seccion READ seccion CONSTANT)

public:
    FilaDeLaBarra() = default;
    FilaDeLaBarra(QString encabezado, bool fijada, Seccion seccion);

    [[nodiscard]] QString id() const { return m_encabezado + QLatin1Char('/') + m_seccion.clave(); }
    [[nodiscard]] const QString &encabezado() const { return m_encabezado; }
    [[nodiscard]] bool fijada() const { return m_fijada; }
    [[nodiscard]] const Seccion &seccion() const { return m_seccion; }

    friend bool operator==(const FilaDeLaBarra &, const FilaDeLaBarra &) = default;

private:
    QString m_encabezado;
    bool m_fijada = false;
    Seccion m_seccion;
};

// The sections the signed-in user sees, for the home panel and the narrow home: recomputed whenever
// the session notifies or the hidden keys change, and notifying only when something did change.
class SeccionesDelUsuario : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    // The restaurant's hidden keys (the tenant settings' seccionesOcultas).
    Q_PROPERTY(QStringList ocultas READ ocultas WRITE setOcultas NOTIFY changed)
    Q_PROPERTY(QuienMira quien READ quien NOTIFY changed)
    // Seccion values in catalogue order: the narrow home's tiles, and what NavegacionDelPanel lists.
    Q_PROPERTY(QVariantList secciones READ seccionesParaQml NOTIFY changed)
    // The visible sections the user pinned, in the user's order.
    Q_PROPERTY(QVariantList fijadas READ fijadasParaQml NOTIFY changed)
    // FilaDeLaBarra values keyed by id, in the side bar's order.
    Q_PROPERTY(ModeloDeListaBase *barra READ modeloDeLaBarra CONSTANT)
    // The role as the session has it ("" when missing).
    Q_PROPERTY(QString rol READ rol NOTIFY changed)

public:
    using Filas = ModeloDeLista<FilaDeLaBarra, &FilaDeLaBarra::id>;

    explicit SeccionesDelUsuario(QObject *parent = nullptr);
    explicit SeccionesDelUsuario(AuthProvider &auth, QObject *parent = nullptr);

    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QStringList &ocultas() const { return m_ocultas; }
    void setOcultas(const QStringList &ocultas);

    [[nodiscard]] const QuienMira &quien() const { return m_quien; }
    [[nodiscard]] const QString &rol() const { return m_quien.role(); }
    [[nodiscard]] const QList<Seccion> &secciones() const { return m_secciones; }
    [[nodiscard]] const QList<Seccion> &fijadas() const { return m_fijadas; }
    [[nodiscard]] const Filas &barra() const { return m_barra; }

signals:
    void changed();

private:
    [[nodiscard]] QVariantList seccionesParaQml() const;
    [[nodiscard]] QVariantList fijadasParaQml() const;
    [[nodiscard]] ModeloDeListaBase *modeloDeLaBarra() { return &m_barra; }
    // Notifies when the sections changed, and also when `avisar` says an input property did.
    void recalcular(bool avisar);

    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexion;
    QMetaObject::Connection m_conexionDeCierre;
    QStringList m_ocultas;
    QuienMira m_quien;
    QList<Seccion> m_secciones;
    QList<Seccion> m_fijadas;
    Filas m_barra;
};

#pragma once
#include "core/modelo_de_lista.h"
#include "features/home/seccion.h"
#include "features/staff/staff_models.h"
#include "features/staff/staff_provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One group of the panel's sections the person sees, as chips under its title.
class GrupoDeSecciones {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeSecciones)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // Seccion values, in catalogue order.
    Q_PROPERTY(QVariantList secciones READ secciones CONSTANT)

public:
    GrupoDeSecciones() = default;
    GrupoDeSecciones(QString titulo, QList<Seccion> secciones);

    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] QVariantList secciones() const;

    // The same chips: the same sections under the same titles and icons.
    friend bool operator==(const GrupoDeSecciones &a, const GrupoDeSecciones &b) {
        return a.m_titulo == b.m_titulo && a.m_firma == b.m_firma;
    }

private:
    QString m_titulo;
    QList<Seccion> m_secciones;
    QStringList m_firma;
};

// What a person meets after signing in, read-only: the panel's sections for their role and effective
// permissions with the restaurant's hidden sections, taken from the home catalogue itself, the
// section the panel opens on, and what they do not see.
class VistaPreviaState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StaffUser usuario READ usuario WRITE setUsuario NOTIFY changed REQUIRED)
    // The restaurant's hidden section keys (the tenant settings' seccionesOcultas).
    Q_PROPERTY(QStringList ocultas READ ocultas WRITE setOcultas NOTIFY changed)
    // The catalogue's keys join the reference of what there is to see.
    Q_PROPERTY(StaffProvider *staff READ staff WRITE setStaff NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString lineaDeRol READ lineaDeRol NOTIFY changed)
    Q_PROPERTY(QString alEntrar READ alEntrar NOTIFY changed)
    Q_PROPERTY(QString tituloDeSecciones READ tituloDeSecciones NOTIFY changed)
    Q_PROPERTY(int cuantas READ cuantas NOTIFY changed)
    // GrupoDeSecciones values per group with sections, in the panel's group order.
    Q_PROPERTY(ModeloDeListaBase *grupos READ modeloDeGrupos CONSTANT)
    Q_PROPERTY(QString loQueNoVe READ loQueNoVe NOTIFY changed)

public:
    using Grupos = ModeloDeLista<GrupoDeSecciones, &GrupoDeSecciones::titulo>;

    explicit VistaPreviaState(QObject *parent = nullptr);
    ~VistaPreviaState() override;

    [[nodiscard]] const StaffUser &usuario() const { return m_usuario; }
    void setUsuario(const StaffUser &usuario);
    [[nodiscard]] const QStringList &ocultas() const { return m_ocultas; }
    void setOcultas(const QStringList &ocultas);
    [[nodiscard]] StaffProvider *staff() const { return m_staff; }
    void setStaff(StaffProvider *staff);

    [[nodiscard]] QList<Seccion> visibles() const;
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString lineaDeRol() const;
    [[nodiscard]] QString alEntrar() const;
    [[nodiscard]] QString tituloDeSecciones() const;
    [[nodiscard]] int cuantas() const { return int(visibles().size()); }
    [[nodiscard]] const Grupos &grupos() const { return m_grupos; }
    [[nodiscard]] QString loQueNoVe() const;

signals:
    void changed();

private:
    // The groups again, then changed().
    void avisar();
    [[nodiscard]] ModeloDeListaBase *modeloDeGrupos() { return &m_grupos; }

    StaffUser m_usuario;
    QStringList m_ocultas;
    QPointer<StaffProvider> m_staff;
    QMetaObject::Connection m_conexion;
    Grupos m_grupos{this};
};

#pragma once
// The settings hub: every setting the signed-in person may change, grouped by whose setting it is
// (the restaurant's, the person's own, this computer's). The same rules tell the home catalogue
// whether "Configuración" exists for a viewer (hayConfiguracion).
#include "core/modelo_de_lista.h"
#include "features/home/quien_mira.h"

#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

// One entry of the hub. The screen it opens is named by its QML file, as the home catalogue names a
// section's, so the hub is built whether or not that screen is compiled into this program.
class Ajuste {
    Q_GADGET
    QML_VALUE_TYPE(ajuste)
    Q_PROPERTY(QString icono READ icono CONSTANT)
    Q_PROPERTY(bool iconoDelineado READ iconoDelineado CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    // Relative to the module's root: "features/settings/AspectoScreen.qml".
    Q_PROPERTY(QString archivo READ archivo CONSTANT)
    Q_PROPERTY(QUrl pantalla READ pantalla CONSTANT)
    // Whether that file is in the program; an entry whose screen is missing opens the plain page
    // that says the section is not available yet instead of failing to load.
    Q_PROPERTY(bool disponible READ disponible CONSTANT)

public:
    Ajuste() = default;
    Ajuste(QString icono, bool iconoDelineado, QString titulo, QString subtitulo, QString archivo)
        : m_icono(std::move(icono)), m_iconoDelineado(iconoDelineado), m_titulo(std::move(titulo)),
          m_subtitulo(std::move(subtitulo)), m_archivo(std::move(archivo)) {}

    [[nodiscard]] const QString &icono() const { return m_icono; }
    [[nodiscard]] bool iconoDelineado() const { return m_iconoDelineado; }
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] const QString &subtitulo() const { return m_subtitulo; }
    [[nodiscard]] const QString &archivo() const { return m_archivo; }
    [[nodiscard]] QUrl pantalla() const;
    [[nodiscard]] bool disponible() const;

    friend bool operator==(const Ajuste &, const Ajuste &) = default;

private:
    QString m_icono;
    bool m_iconoDelineado = true;
    QString m_titulo;
    QString m_subtitulo;
    QString m_archivo;
};

Q_DECLARE_METATYPE(Ajuste)

// One group of the hub: its title and its entries, never none.
class GrupoDeAjustes {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeAjustes)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // The title in capitals, as the hub heads the group.
    Q_PROPERTY(QString encabezado READ encabezado CONSTANT)
    // Ajuste values in the hub's order.
    Q_PROPERTY(QVariantList ajustes READ ajustesParaQml CONSTANT)

public:
    GrupoDeAjustes() = default;
    GrupoDeAjustes(QString titulo, QList<Ajuste> ajustes)
        : m_titulo(std::move(titulo)), m_ajustes(std::move(ajustes)) {}

    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    [[nodiscard]] QString encabezado() const { return m_titulo.toUpper(); }
    [[nodiscard]] const QList<Ajuste> &ajustes() const { return m_ajustes; }

    friend bool operator==(const GrupoDeAjustes &, const GrupoDeAjustes &) = default;

private:
    [[nodiscard]] QVariantList ajustesParaQml() const;

    QString m_titulo;
    QList<Ajuste> m_ajustes;
};

Q_DECLARE_METATYPE(GrupoDeAjustes)

// The hub's groups for this viewer, in order, each holding at least one entry. The role is compared
// whole and case-sensitively: "admin" is not an administrator. Reads nothing but the viewer.
[[nodiscard]] QList<GrupoDeAjustes> ajustesVisibles(const QuienMira &quien);

// "Configuración": the groups of the signed-in user, computed again each time the session notifies (a
// profile refresh that changed the role, new pinned sections, a sign-out); `changed` only when they differ.
class ConfiguracionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    // GrupoDeAjustes rows in the hub's order, each known by its title.
    Q_PROPERTY(ModeloDeListaBase *grupos READ modeloDeGrupos CONSTANT)

public:
    explicit ConfiguracionState(QObject *parent = nullptr);
    explicit ConfiguracionState(AuthProvider &auth, QObject *parent = nullptr);

    [[nodiscard]] AuthProvider *auth() const;
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QList<GrupoDeAjustes> &grupos() const { return m_grupos.valores(); }

signals:
    void changed();

private:
    [[nodiscard]] ModeloDeListaBase *modeloDeGrupos() { return &m_grupos; }
    // Whether the groups changed.
    bool reconstruir();

    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexion;
    QMetaObject::Connection m_conexionDeCierre;
    ModeloDeLista<GrupoDeAjustes, &GrupoDeAjustes::titulo> m_grupos;
};

#pragma once
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One entry of the home catalogue, as one viewer sees it (the inventory entry's title and screen
// depend on who looks). Plain data: nothing here builds the section's screen.
class Seccion {
    Q_GADGET
    QML_VALUE_TYPE(seccion)
    // Stable key: what the restaurant hides and a user pins.
    Q_PROPERTY(QString clave READ clave CONSTANT)
    // The label, and what the panel selects a section by.
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    // "Operación", "Catálogo", "Inventario" or "Administración".
    Q_PROPERTY(QString grupo READ grupo CONSTANT)
    // A Material icon ligature; `iconoDelineado` asks for its outlined drawing where the icon font
    // has one (the font shipped today has only the filled set).
    Q_PROPERTY(QString icono READ icono CONSTANT)
    Q_PROPERTY(bool iconoDelineado READ iconoDelineado CONSTANT)
    // Whether the restaurant may switch it off.
    Q_PROPERTY(bool ocultable READ ocultable CONSTANT)
    // The QML type of the section's screen ("FloorPlanScreen"), built without arguments.
    Q_PROPERTY(QString nombreDePantalla READ nombreDePantalla CONSTANT)
    // That screen's file in the module, or empty while the screen is not built yet.
    Q_PROPERTY(QUrl pantalla READ pantalla CONSTANT)
    Q_PROPERTY(bool disponible READ disponible CONSTANT)

public:
    struct Campos {
        QString clave;
        QString titulo;
        QString grupo;
        QString icono;
        bool iconoDelineado = false;
        bool ocultable = false;
        QString nombreDePantalla;
        // Relative to the module's root ("features/tables/FloorPlanScreen.qml"); "" while not built.
        QString archivoDePantalla;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    // Where the module's QML files are compiled in.
    static inline const QString kRaizDelModulo = QStringLiteral("qrc:/qt/qml/Fogonaro/");

    Seccion() = default;
    explicit Seccion(Campos campos) : m_c(std::move(campos)) {}

    [[nodiscard]] const QString &clave() const { return m_c.clave; }
    [[nodiscard]] const QString &titulo() const { return m_c.titulo; }
    [[nodiscard]] const QString &grupo() const { return m_c.grupo; }
    [[nodiscard]] const QString &icono() const { return m_c.icono; }
    [[nodiscard]] bool iconoDelineado() const { return m_c.iconoDelineado; }
    [[nodiscard]] bool ocultable() const { return m_c.ocultable; }
    [[nodiscard]] const QString &nombreDePantalla() const { return m_c.nombreDePantalla; }
    [[nodiscard]] QUrl pantalla() const {
        return m_c.archivoDePantalla.isEmpty() ? QUrl() : QUrl(kRaizDelModulo + m_c.archivoDePantalla);
    }
    [[nodiscard]] bool disponible() const { return !m_c.archivoDePantalla.isEmpty(); }

    friend bool operator==(const Seccion &, const Seccion &) = default;

private:
    Campos m_c;
};

Q_DECLARE_METATYPE(Seccion)

#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One opening shift of a weekday: "abre" and "cierra" as HH:MM on a 24-hour clock. A shift may close
// before it opens (past midnight); the server judges that, not the client.
class TurnoDeAtencion {
public:
    TurnoDeAtencion() = default;
    TurnoDeAtencion(QString abre, QString cierra) : m_abre(std::move(abre)), m_cierra(std::move(cierra)) {}

    // Missing or null times give "11:00" and "22:00"; any other non-text fails.
    [[nodiscard]] static TurnoDeAtencion fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] TurnoDeAtencion copyWith(std::optional<QString> abre = std::nullopt,
                                           std::optional<QString> cierra = std::nullopt) const;

    [[nodiscard]] const QString &abre() const { return m_abre; }
    [[nodiscard]] const QString &cierra() const { return m_cierra; }

    friend bool operator==(const TurnoDeAtencion &, const TurnoDeAtencion &) = default;

private:
    QString m_abre = QStringLiteral("11:00");
    QString m_cierra = QStringLiteral("22:00");
};

// One weekday, 1 (Monday) to 7 (Sunday), with its shifts; closed when it has none.
class DiaDeAtencion {
public:
    DiaDeAtencion() = default;
    DiaDeAtencion(int dia, QList<TurnoDeAtencion> turnos) : m_dia(dia), m_turnos(std::move(turnos)) {}

    // "dia" a whole number (1 when missing), "turnos" a list of objects or null.
    [[nodiscard]] static DiaDeAtencion fromJson(const QJsonValue &json);
    // {"dia", "turnos": [{"abre", "cierra"}]}: the keys' own order is also their alphabetical one.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] int dia() const { return m_dia; }
    [[nodiscard]] const QList<TurnoDeAtencion> &turnos() const { return m_turnos; }
    [[nodiscard]] bool cerrado() const { return m_turnos.isEmpty(); }

    friend bool operator==(const DiaDeAtencion &, const DiaDeAtencion &) = default;

private:
    int m_dia = 1;
    QList<TurnoDeAtencion> m_turnos;
};

// The contact data and pictures the public menu shows ("negocio"); each text or none.
struct DatosDelMenu {
    std::optional<QString> direccion;
    std::optional<QString> telefono;
    std::optional<QString> bienvenida;
    std::optional<QString> logo;
    std::optional<QString> portada;
    std::optional<QString> whatsapp;
    std::optional<QString> instagram;
    std::optional<QString> facebook;

    [[nodiscard]] static DatosDelMenu fromJson(const QJsonValue &json);
    friend bool operator==(const DatosDelMenu &, const DatosDelMenu &) = default;
};

// How the public menu looks ("apariencia").
struct AparienciaDelMenu {
    // "auto", "claro" or "oscuro".
    QString tema = QStringLiteral("auto");
    // #RRGGBB, or none for the default accent.
    std::optional<QString> color;
    // "moderna", "clasica" or "redonda".
    QString tipografia = QStringLiteral("moderna");
    bool mostrarFotos = true;

    [[nodiscard]] static AparienciaDelMenu fromJson(const QJsonValue &json);
    friend bool operator==(const AparienciaDelMenu &, const AparienciaDelMenu &) = default;
};

// The whole public menu configuration as the server sends it. Default-built, it is the one before
// any load: unpublished, no slug, nothing set, the appearance defaults. Reading is strict: a key of
// the wrong kind fails the whole reply with a DecodingException.
struct ConfiguracionDelMenu {
    bool publicado = false;
    std::optional<QString> slug;
    QString slugSugerido;
    std::optional<QString> horarioTexto;
    QList<DiaDeAtencion> dias;
    // The server's display lines of the hours, one per group of days.
    QStringList lineas;
    DatosDelMenu negocio;
    AparienciaDelMenu apariencia;

    [[nodiscard]] static ConfiguracionDelMenu fromJson(const QJsonValue &json);
    friend bool operator==(const ConfiguracionDelMenu &, const ConfiguracionDelMenu &) = default;
};

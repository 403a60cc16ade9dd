#pragma once
#include <QNetworkInformation>
#include <QObject>

#include <optional>

// Whether the machine has a working network link, as the operating system reports it.
class Conectividad : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The state now; nullopt when the platform cannot tell.
    [[nodiscard]] virtual std::optional<bool> enLinea() const = 0;

signals:
    // One per report of the operating system; the same state twice in a row is reported once.
    void cambio(bool enLinea);
};

// The online flag made of reachability reports: any link counts, the local network alone included;
// a report of Unknown says nothing, and one that repeats the state is not passed on.
class ConectividadPorAlcance : public Conectividad {
    Q_OBJECT
public:
    using Conectividad::Conectividad;

    [[nodiscard]] std::optional<bool> enLinea() const override { return m_ultimo; }

    // One report of the system's monitor.
    void informarAlcance(QNetworkInformation::Reachability alcance);

private:
    std::optional<bool> m_ultimo;
};

// The operating system's monitor, through QNetworkInformation. Without a usable backend it reports
// nothing, and the machine counts as online.
class ConectividadDelSistema final : public ConectividadPorAlcance {
    Q_OBJECT
public:
    explicit ConectividadDelSistema(QObject *parent = nullptr);
};

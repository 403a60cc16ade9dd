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

// The operating system's monitor, through QNetworkInformation . Without a usable
// backend it reports nothing, and the machine counts as online.
class ConectividadDelSistema final : public Conectividad {
    Q_OBJECT
public:
    explicit ConectividadDelSistema(QObject *parent = nullptr);

    [[nodiscard]] std::optional<bool> enLinea() const override;

    // Any link counts, the local network alone included; nullopt when the system cannot tell.
    [[nodiscard]] static std::optional<bool> enLineaSegun(QNetworkInformation::Reachability reachability);

private:
    std::optional<bool> m_ultimo;
};

#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// This computer's per-user preferences (appearance, printers). Reading is lenient: a value of the
// wrong kind reads as missing, so a damaged file never reaches the interface as garbage.
class Preferencias {
public:
    virtual ~Preferencias() = default;

    // The text under `clave`; nullopt when missing or not a single text or number.
    [[nodiscard]] std::optional<QString> texto(const QString &clave) const;
    // The finite number under `clave` (a number, or a text written as one with "."); nullopt otherwise.
    [[nodiscard]] std::optional<double> numero(const QString &clave) const;

    void ponerTexto(const QString &clave, const QString &valor) { escribir(clave, QVariant(valor)); }
    void ponerNumero(const QString &clave, double valor) { escribir(clave, QVariant(valor)); }

protected:
    // The raw stored value; an invalid QVariant when nothing is stored.
    [[nodiscard]] virtual QVariant leer(const QString &clave) const = 0;
    virtual void escribir(const QString &clave, const QVariant &valor) = 0;
};

// The real store: QSettings of the organisation and application "Fogonaro" (the registry on Windows,
// an INI file under the configuration folder elsewhere). Keeps no state of its own.
class PreferenciasDelSistema final : public Preferencias {
protected:
    QVariant leer(const QString &clave) const override;
    void escribir(const QString &clave, const QVariant &valor) override;
};

#pragma once
#include "features/cash_session/cash_session_models.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// How the cashier says what is in the drawer.
namespace ModoDeConteoNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModoDeConteo)
enum ModoDeConteo { Escribir, Contar };
Q_ENUM_NS(ModoDeConteo)
} // namespace ModoDeConteoNs
using ModoDeConteo = ModoDeConteoNs::ModoDeConteo;

// The counted cash: a typed total alone, or a total with the breakdown it is the sum of.
class MontoDeCaja {
    Q_GADGET
    QML_VALUE_TYPE(montoDeCaja)
    Q_PROPERTY(bool tieneTotal READ tieneTotal CONSTANT)
    Q_PROPERTY(double total READ totalParaQml CONSTANT)
    Q_PROPERTY(bool tieneDesglose READ tieneDesglose CONSTANT)

public:
    MontoDeCaja() = default;
    MontoDeCaja(std::optional<double> total, std::optional<DesgloseDeCaja> breakdown)
        : m_total(total), m_breakdown(std::move(breakdown)) {}

    // Nothing typed, nothing counted: where the screens start.
    [[nodiscard]] static const MontoDeCaja &vacio();

    [[nodiscard]] const std::optional<double> &total() const { return m_total; }
    [[nodiscard]] const std::optional<DesgloseDeCaja> &breakdown() const { return m_breakdown; }
    [[nodiscard]] bool tieneTotal() const { return m_total.has_value(); }
    [[nodiscard]] bool tieneDesglose() const { return m_breakdown.has_value(); }

    friend bool operator==(const MontoDeCaja &, const MontoDeCaja &) = default;

private:
    [[nodiscard]] double totalParaQml() const { return m_total.value_or(0.0); }

    std::optional<double> m_total;
    std::optional<DesgloseDeCaja> m_breakdown;
};
Q_DECLARE_METATYPE(MontoDeCaja)

// The state of the cash count field: the mode, the typed total and the counts by denomination. It
// reports a MontoDeCaja after every change the user makes and never on its own. Switching modes
// keeps both the text and the counts, and count mode shows the kept counts again.
//
// Counted totals are summed in whole minor units, so a thousand coins of 0.05 are exactly 50.
class ConteoDeCajaState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The tenant's denominations in the server's order; empty until the settings load.
    Q_PROPERTY(QList<double> denominations READ denominations WRITE setDenominations NOTIFY changed)
    Q_PROPERTY(ModoDeConteoNs::ModoDeConteo modo READ modo NOTIFY changed)
    Q_PROPERTY(QString textoDelTotal READ textoDelTotal NOTIFY changed)
    // One text per denomination: Money.format of denomination x count, or "" below 1.
    Q_PROPERTY(QStringList lineas READ lineas NOTIFY changed)
    // Money.format of the counted total.
    Q_PROPERTY(QString totalContado READ textoDelTotalContado NOTIFY changed)
    Q_PROPERTY(MontoDeCaja monto READ monto NOTIFY changed)

public:
    explicit ConteoDeCajaState(QObject *parent = nullptr);

    [[nodiscard]] const QList<double> &denominations() const { return m_denominations; }
    void setDenominations(const QList<double> &denominations);
    [[nodiscard]] ModoDeConteo modo() const { return m_modo; }
    [[nodiscard]] const QString &textoDelTotal() const { return m_texto; }
    [[nodiscard]] QStringList lineas() const;
    [[nodiscard]] const DesgloseDeCaja &conteos() const { return m_conteos; }
    [[nodiscard]] double totalContado() const;
    [[nodiscard]] QString textoDelTotalContado() const;
    // The value for the current mode.
    [[nodiscard]] MontoDeCaja monto() const;

    // A keystroke in the total field.
    Q_INVOKABLE void escribir(const QString &texto);
    // A keystroke in the count field of `denomination`: the trimmed text as a whole number, 0 (which
    // removes the entry) when empty or not one.
    Q_INVOKABLE void contar(const QString &texto, double denomination);
    Q_INVOKABLE void cambiarModo(ModoDeConteoNs::ModoDeConteo modo);
    // The count kept for `denomination`, as its field shows it ("" when none).
    Q_INVOKABLE QString textoDeConteo(double denomination) const;

signals:
    void changed();
    // After every change the user made: the new value.
    void montoCambiado(const MontoDeCaja &monto);

private:
    void emitir();
    [[nodiscard]] qint64 unidadesContadas() const;

    QList<double> m_denominations;
    ModoDeConteo m_modo = ModoDeConteo::Escribir;
    QString m_texto;
    DesgloseDeCaja m_conteos;
};

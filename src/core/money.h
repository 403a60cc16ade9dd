#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// Amounts as people read and type them here: "-", the currency symbol, the integer part grouped by
// "." and the decimals after ",". The symbol and the number of decimals are process-wide; the tenant
// settings set them after sign-in, and until then they are the demo tenant's (COP: "$", 0 decimals).
class Money {
public:
    Money() = delete;

    // Rounds to `decimales()` digits to the nearest on the exact stored value, exact halves up
    // (2.5 -> 3; 1.005 with 2 decimals -> 1,00 because 1.005 is stored just below it).
    [[nodiscard]] static QString format(double amount);
    // A typed amount, or nullopt when the text holds no amount.
    [[nodiscard]] static std::optional<double> parse(const QString &text);

    // The amount in whole minor units of the current decimals, rounded as format() rounds, so that
    // totals are summed in integers and never drift (1000 coins of 0.05 are exactly 5000 cents).
    // Saturates at the ends of qint64; a non-finite amount gives 0, as format() shows it.
    [[nodiscard]] static qint64 aUnidadesMenores(double amount);
    [[nodiscard]] static double deUnidadesMenores(qint64 unidades);
    // The same at a given number of decimals (0..maxDecimales).
    [[nodiscard]] static qint64 aUnidadesMenores(double amount, int decimales);
    [[nodiscard]] static double deUnidadesMenores(qint64 unidades, int decimales);

    // The precision a bill is worked in: the hundredths every price is rounded to, or the currency's
    // own decimals when finer. Totals, what is paid and pending, a split, its change and the balance
    // check are whole units of it, so they add up exactly and compare as integers; each amount sent
    // is one of them. The one place this precision is named.
    [[nodiscard]] static int decimalesDeCobro();
    [[nodiscard]] static qint64 aUnidadesDeCobro(double amount) {
        return aUnidadesMenores(amount, decimalesDeCobro());
    }
    [[nodiscard]] static double deUnidadesDeCobro(qint64 unidades) {
        return deUnidadesMenores(unidades, decimalesDeCobro());
    }
    // The amount as it is charged and sent: rounded to whole units of decimalesDeCobro().
    [[nodiscard]] static double alCobro(double amount) { return deUnidadesDeCobro(aUnidadesDeCobro(amount)); }
    // Sums and differences of units that stop at the ends of qint64 instead of overflowing: an amount
    // typed with thirty digits saturates, and two of them must not wrap round.
    [[nodiscard]] static qint64 sumaDeUnidades(qint64 a, qint64 b);
    [[nodiscard]] static qint64 restaDeUnidades(qint64 a, qint64 b);
    [[nodiscard]] static qint64 productoDeUnidades(qint64 unidades, qint64 veces);
    // The decimals prices are rounded to (the promotions' engine works in hundredths).
    static constexpr int kDecimalesDePrecios = 2;
    // A cent: the least difference between two amounts that counts (a drawer that is off, a price
    // that was changed).
    static constexpr double kCentavo = 0.01;
    // Half a cent: amounts nearer than this are the same at the cents the server keeps.
    static constexpr double kMedioCentavo = 0.005;
    // The text a form pre-fills an amount field with: format() without the symbol, trimmed, which
    // parse() reads back as the same amount.
    [[nodiscard]] static QString textoParaCampo(double amount);

    [[nodiscard]] static const QString &simbolo();
    static void setSimbolo(const QString &simbolo);
    [[nodiscard]] static int decimales();
    // Kept within 0..maxDecimales: a damaged setting must not make every amount thousands of digits long.
    static void setDecimales(int decimales);

    // Back to the start values ("$", 0 decimals), in force until the next restaurant's settings arrive.
    static void restablecer();

    static constexpr int maxDecimales = 20;
};

/*
 * Turns promotion JSON into Promotion values and answers price queries over them.
 * Promotion::fromJson prepares the kind, the time bounds in milliseconds and a weekday mask, which
 * vigenteEn and the discount methods then read without parsing again. The free functions at the
 * end tie it together: each filters the list to the promotions that target the product, fixes one
 * instant for the whole query and hands both to the templates of motorDePrecios, which choose the
 * winner. The only state kept between calls is the cached UTC offset of each thread.
 */
#include "features/promotions/promotion.h"

#include "core/fechas.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

namespace {

const QString kPorcentaje = QStringLiteral("PERCENTAGE");
const QString kLlevaXPagaY = QStringLiteral("BUY_X_PAY_Y");

// The target label: the category's name, else up to three product names and how many more.
QString objetivoDe(const QJsonObject &o) {
    // A category object without a usable name falls through to the products instead of ending with
    // no label.
    const QJsonValue categoria = o.value(QLatin1String("category"));
    if (categoria.isObject()) {
        const QJsonValue nombre = categoria.toObject().value(QLatin1String("name"));
        if (presente(nombre)) return textoDeJson(nombre);
    }
    QStringList nombres;
    for (const QJsonValue &fila : o.value(QLatin1String("products")).toArray()) {
        // toObject() gives an empty object for anything that is not one, so a row lacking any of
        // these levels ends as an absent name and is skipped.
        const QJsonValue nombre =
            fila.toObject().value(QLatin1String("product")).toObject().value(QLatin1String("name"));
        if (!presente(nombre)) continue;
        if (QString texto = textoDeJson(nombre); !texto.isEmpty()) nombres << texto;
    }
    if (nombres.size() <= 3) return nombres.join(QStringLiteral(", "));
    // Five names A to E give "A, B, C y 2 más".
    return QStringList(nombres.mid(0, 3)).join(QStringLiteral(", ")) + QStringLiteral(" y ") +
           QString::number(nombres.size() - 3) + QStringLiteral(" más");
}

int diaTruncado(double d) {
    // Far outside 1..7 only has to stay outside it.
    const double t = std::trunc(d);
    // Converting a double outside the range of int is undefined behaviour, so large values become
    // 0, which is no weekday. Smaller ones are cut toward zero: 3.9 gives 3.
    if (t < -1000 || t > 1000) return 0;
    return int(t);
}

} // namespace

InstanteDeConsulta InstanteDeConsulta::de(const QDateTime &instante) {
    // The weekday depends on the time zone, so an instant given in UTC or another zone is
    // converted before its date is read. An invalid date has weekday 0, a bit the mask never sets,
    // so no promotion is in force then.
    const QDateTime local = instante.timeSpec() == Qt::LocalTime ? instante : instante.toLocalTime();
    return {local.toMSecsSinceEpoch(), local.date().dayOfWeek()};
}

InstanteDeConsulta InstanteDeConsulta::local(qint64 ms, int desfaseSegundos) {
    constexpr qint64 kMsPorDia = 86'400'000;
    // The offset serves only to find the weekday; the instant returned is still the unshifted
    // `ms`, comparable with the bounds.
    const qint64 msLocal = ms + qint64(desfaseSegundos) * 1000;
    // Whole days since 1 January 1970 (a Thursday), rounded down also before it.
    const qint64 dias = msLocal / kMsPorDia - (msLocal % kMsPorDia < 0 ? 1 : 0);
    // Day 0 gives 3, counted from Monday as 0, hence Thursday. The second % 7 keeps days before
    // 1970 in range: day -4 gives -1, then 6, a Sunday.
    const int desdeElLunes = int(((dias + 3) % 7 + 7) % 7);
    return {ms, desdeElLunes + 1};
}

InstanteDeConsulta InstanteDeConsulta::ahora() {
    struct Desfase {
        // Starts as an empty range (from 1 up to 0), so the first call on each thread has to fill
        // it.
        qint64 desde = 1;
        qint64 hasta = 0;
        int segundos = 0;
    };
    // Per thread, so that no lock is needed; the engine runs on the interface thread anyway.
    thread_local Desfase desfase;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // The lower test also catches a clock that was set back, when the kept offset may belong to
    // the other side of a transition.
    if (ms < desfase.desde || ms >= desfase.hasta) {
        const QDateTime aqui = QDateTime::fromMSecsSinceEpoch(ms);
        qint64 hasta = ms + 60'000;
        const QTimeZone::OffsetData siguiente = QTimeZone::systemTimeZone().nextTransition(aqui);
        // The range ends just before the transition, since `hasta` is exclusive: a change of hour
        // 20 seconds away shortens the minute to those 20 seconds.
        if (siguiente.atUtc.isValid()) hasta = std::min(hasta, siguiente.atUtc.toMSecsSinceEpoch());
        desfase = {ms, hasta, aqui.offsetFromUtc()};
    }
    return local(ms, desfase.segundos);
}

Promotion Promotion::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("promoción"));
    Promotion p;
    p.m_id = l.texto("id");
    p.m_name = l.texto("name");
    p.m_discountType = l.texto("discountType");
    // Settled before the value is read, because the kind decides whether "discountValue" is
    // required. Any text other than the two known ones is treated as a fixed amount.
    p.m_tipo = p.m_discountType == kPorcentaje    ? Tipo::Porcentaje
               : p.m_discountType == kLlevaXPagaY ? Tipo::LlevaXPagaY
                                                  : Tipo::Fijo;
    // A take-X-pay-Y offer is priced by its quantities alone; its form sends no value and the server
    // may keep none, which must not make the whole list unreadable.
    if (p.m_tipo == Tipo::LlevaXPagaY)
        p.m_discountValue = l.numeroOpcional("discountValue").value_or(0);
    else
        p.m_discountValue = l.numero("discountValue");
    p.m_buyQuantity = l.enteroOpcional("buyQuantity");
    p.m_payQuantity = l.enteroOpcional("payQuantity");

    for (const QJsonValue &fila : l.listaOpcional("products")) {
        if (!fila.isObject()) l.fallar(QStringLiteral("un elemento de \"products\" no es un objeto"));
        p.m_productIds << textoDeJson(fila.toObject().value(QLatin1String("productId")));
    }
    p.m_categoryId = l.textoOpcional("categoryId");

    for (const QJsonValue &dia : l.listaOpcional("weekdays")) {
        if (!dia.isDouble()) l.fallar(QStringLiteral("un elemento de \"weekdays\" no es un número"));
        // The list keeps what was sent, truncated, even outside 1..7; only the mask below filters
        // it.
        p.m_weekdays << diaTruncado(dia.toDouble());
    }
    if (!p.m_weekdays.isEmpty()) {
        // Days 1, 3 and 5 set bits 1, 3 and 5, which is 42. The mask starts from 0 here, so a list
        // with no value in 1..7 matches no day, unlike an empty list, which keeps the default of
        // every day.
        p.m_dias = 0;
        for (int d : std::as_const(p.m_weekdays))
            if (d >= 1 && d <= 7) p.m_dias |= quint8(1u << d);
    }

    p.m_nombreDelObjetivo = objetivoDe(l.objeto());
    // A bound that does not read is no bound at all.
    p.m_startsAt = l.instanteTolerante("startsAt");
    p.m_endsAt = l.instanteTolerante("endsAt");
    // An absent bound leaves the extreme value the field starts with, so vigenteEn compares
    // without asking whether the bound exists.
    if (p.m_startsAt) p.m_desdeMs = p.m_startsAt->toMSecsSinceEpoch();
    if (p.m_endsAt) p.m_hastaMs = p.m_endsAt->toMSecsSinceEpoch();
    p.m_active = l.booleano("active", true);
    return p;
}

QString Promotion::etiquetaDeOferta() const {
    return QString::number(m_buyQuantity.value_or(0)) + QLatin1Char('x') +
           QString::number(m_payQuantity.value_or(0));
}

bool Promotion::aplicaA(const std::optional<QString> &categoryId, const QString &productId) const {
    if (m_productIds.contains(productId)) return true;
    // Both categories must be present: comparing the optionals directly would make a product
    // without a category match a promotion that has none.
    return categoryId && m_categoryId && *categoryId == *m_categoryId;
}

bool Promotion::vigenteEn(const QDateTime &instante) const {
    return vigenteEn(InstanteDeConsulta::de(instante));
}

bool Promotion::vigenteEn(const InstanteDeConsulta &t) const {
    return m_active && t.msDesdeEpoca >= m_desdeMs && t.msDesdeEpoca <= m_hastaMs &&
           (m_dias & (1u << t.diaDeLaSemana)) != 0;
}

// The result is neither rounded nor held within the price: 15 percent of 80 is 12, but a fixed 50
// on a price of 30 is still 50. Callers that compute a price clamp it themselves. A take-X-pay-Y
// offer gives 0 because its saving depends on the quantity, so it cannot win a comparison of unit
// discounts.
double Promotion::descuentoUnitario(double p) const {
    switch (m_tipo) {
    case Tipo::LlevaXPagaY:
        return 0;
    case Tipo::Porcentaje:
        return m_discountValue * p / 100;
    case Tipo::Fijo:
        break;
    }
    return m_discountValue;
}

double Promotion::descuentoDeLinea(int quantity, double unitPrice) const {
    if (quantity <= 0) return 0;
    if (m_tipo == Tipo::LlevaXPagaY) {
        const int lleva = m_buyQuantity.value_or(0);
        const int paga = m_payQuantity.value_or(0);
        // Also keeps the division below from dividing by zero, and gives nothing when the offer
        // would leave no unit free.
        if (lleva < 1 || paga < 1 || paga >= lleva) return 0;
        // The integer division drops incomplete groups: 7 units of a 3x2 at 10 make 2 groups with
        // 1 free unit each, so 20.
        return double(quantity / lleva) * double(lleva - paga) * unitPrice;
    }
    // Written as a negation so that NaN is turned away too; std::clamp needs an upper limit not
    // below 0. A fixed 5 on 4 units at 3 is then held to 3 each, 12 in all.
    if (!(unitPrice >= 0)) return 0;
    return std::clamp(descuentoUnitario(unitPrice), 0.0, unitPrice) * quantity;
}

double redondearACentavos(double x) {
    // The scaled double is rounded, as the server rounds a discounted price, not the exact decimal the
    // double holds: 10% off 1.05 is 0.11 on both sides (the exact value, 0.10499..., would give 0.10).
    // A price that is not a number stays as it is: the engine's callers test for it.
    const double escala = std::pow(10.0, Money::kDecimalesDePrecios);
    return std::round(x * escala) / escala;
}

QString nombreDeDias(const QList<int> &weekdays) {
    // Sorted on a copy, so the words follow the week whatever order the days came in.
    QList<int> ordenados = weekdays;
    std::sort(ordenados.begin(), ordenados.end());
    QStringList dias;
    for (int d : std::as_const(ordenados))
        if (d >= 1 && d <= 7) dias << nombreDelDia(d);
    if (dias.isEmpty()) return QStringLiteral("todos los días");
    if (dias.size() == 1) return dias.first();
    // At least two names remain here, so the join before " y " is never empty.
    const QString ultimo = dias.takeLast();
    return dias.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}

using motorDePrecios::sobreLaLista;

namespace {
InstanteDeConsulta instanteDe(const std::optional<QDateTime> &ahora) {
    return ahora ? InstanteDeConsulta::de(*ahora) : InstanteDeConsulta::ahora();
}
} // namespace

// On a price of 30, 10 percent (3) against a fixed 5 gives 25: the larger discount is taken alone.
// The walk built by sobreLaLista holds references to these arguments, so it must be used up within
// the call, as it is here and in the functions below.
PromotionalPrice resolvePromotionalPrice(const std::optional<QString> &categoryId, const QString &productId,
                                         const QList<Promotion> &promotions, double price,
                                         const std::optional<QDateTime> &ahora) {
    return motorDePrecios::precio(sobreLaLista(categoryId, productId, promotions), instanteDe(ahora), price);
}

// A line offer has to beat the unit saving over the whole line. For 3 units at 10, a 2x1 saves 10:
// against 20 percent (6) it wins and the unit price stays 10 with a line discount of 10; against
// 40 percent (12) the unit price becomes 6 with no line discount.
PrecioDeLinea resolverLinea(int quantity, const std::optional<QString> &categoryId, const QString &productId,
                            const QList<Promotion> &promotions, double unitPrice,
                            const std::optional<QDateTime> &ahora) {
    return motorDePrecios::linea(sobreLaLista(categoryId, productId, promotions), instanteDe(ahora), quantity,
                                 unitPrice);
}

// The result is a copy, so it stays valid after the list changes.
std::optional<Promotion> ofertaDe(const std::optional<QString> &categoryId, const QString &productId,
                                  const QList<Promotion> &promotions, const std::optional<QDateTime> &ahora) {
    return motorDePrecios::oferta(sobreLaLista(categoryId, productId, promotions), instanteDe(ahora));
}

// Ranking on a price of 100 needs no real price, so the choice can differ from the promotion that
// lowers the price most: 20 percent ranks above a fixed 15, though on a price of 30 they take off
// 6 and 15.
std::optional<Promotion> promocionVigenteDe(const std::optional<QString> &categoryId,
                                            const QString &productId, const QList<Promotion> &promotions,
                                            const std::optional<QDateTime> &ahora) {
    return motorDePrecios::vigente(sobreLaLista(categoryId, productId, promotions), instanteDe(ahora));
}

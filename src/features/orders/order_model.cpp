/*
 * Reads orders, lines and options from the server's JSON, works out their totals, and turns cart
 * drafts into request lines and provisional order lines. Reading is all or nothing: a required
 * field that is missing or has the wrong type throws, so no half-read order gets out. Money is
 * added as integer charge units and goes back to double only at the edge, with unidadesDeLinea as
 * the one formula behind order lines and cart lines alike. Orders share constant field sets, so
 * the with... methods return another order instead of changing the one they are called on.
 */
#include "features/orders/order_model.h"

#include "core/app_exceptions.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/lista_para_qml.h"
#include "core/money.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

// How an order's JSON is read. Kept here, beside the models, until the shared reader takes them:
// its failures name the part of the order ("de una línea") rather than the record's id.

[[noreturn]] void ilegible(const QString &que) {
    throw DecodingException(QStringLiteral("Respuesta del servidor ilegible: %1.").arg(que));
}

// A required text: a JSON string, nothing else.
QString textoRequerido(const QJsonObject &o, QLatin1String clave, const char *deQue) {
    const QJsonValue v = o.value(clave);
    // Missing or null and wrongly typed fields get different messages, so the error tells which of
    // the two happened. An empty string is accepted.
    if (!v.isString())
        ilegible(!presente(v)
                     ? QStringLiteral("%1 sin \"%2\"").arg(QString::fromUtf8(deQue), clave)
                     : QStringLiteral("\"%1\" de %2 no es un texto").arg(clave, QString::fromUtf8(deQue)));
    return v.toString();
}

// An optional text: a string as it is, a number or a flag in its text form, none for null, a missing
// key, a list or an object.
std::optional<QString> textoOEscalar(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble() || v.isBool()) return textoDeJson(v);
    return std::nullopt;
}

// A whole JSON number; `siFalta` for a missing or null value.
std::optional<int> entero(const QJsonValue &v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined behaviour. 2.0 gives 2, while 2.5 and 3000000000 give none.
    if (!std::isfinite(d) || std::trunc(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}

// The objects of a list that may be missing or null (an empty list); anything else, or an element
// that is not an object, is unreadable.
QList<QJsonObject> objetosDe(const QJsonObject &o, QLatin1String clave, const char *deQue) {
    const QJsonValue v = o.value(clave);
    QList<QJsonObject> out;
    if (!presente(v)) return out;
    if (!v.isArray())
        ilegible(QStringLiteral("\"%1\" de %2 no es una lista").arg(clave, QString::fromUtf8(deQue)));
    const QJsonArray lista = v.toArray();
    out.reserve(lista.size());
    for (const QJsonValue &e : lista) {
        if (!e.isObject())
            ilegible(QStringLiteral("un elemento de \"%1\" de %2 no es un objeto")
                         .arg(clave, QString::fromUtf8(deQue)));
        out << e.toObject();
    }
    return out;
}

// The object under `clave` when there is one; none when missing or null; unreadable otherwise.
std::optional<QJsonObject> objetoDe(const QJsonObject &o, QLatin1String clave, const char *deQue) {
    const QJsonValue v = o.value(clave);
    if (!presente(v)) return std::nullopt;
    if (!v.isObject())
        ilegible(QStringLiteral("\"%1\" de %2 no es un objeto").arg(clave, QString::fromUtf8(deQue)));
    return v.toObject();
}

} // namespace

// --- options ---

OrderLineModifierModel OrderLineModifierModel::fromJson(const QJsonObject &json) {
    // The snapshot key is used only when the plain one is missing or null. With neither present,
    // the error names "nameSnapshot". The price picks its key separately, so one option may mix
    // both forms.
    const QLatin1String claveNombre(!presente(json.value(QLatin1String("name"))) ? "nameSnapshot" : "name");
    const QString name = textoRequerido(json, claveNombre, "una opción");
    const QLatin1String clavePrecio(!presente(json.value(QLatin1String("priceDelta"))) ? "priceDeltaSnapshot"
                                                                                       : "priceDelta");
    return {name, leerNumeroEstricto(json.value(clavePrecio), clavePrecio)};
}

// --- lines ---

OrderLineModel OrderLineModel::fromJson(const QJsonObject &json) {
    Campos c;
    c.id = textoRequerido(json, QLatin1String("id"), "una línea");
    c.productId = textoRequerido(json, QLatin1String("productId"), "una línea");
    // A nested product wins over the flat fields and must then carry both name and station: a gap
    // in it throws rather than falling back to productName or station.
    if (const std::optional<QJsonObject> producto = objetoDe(json, QLatin1String("product"), "una línea")) {
        c.productName = textoRequerido(*producto, QLatin1String("name"), "el producto de una línea");
        c.station = textoRequerido(*producto, QLatin1String("station"), "el producto de una línea");
    } else {
        c.productName = textoRequerido(json, QLatin1String("productName"), "una línea");
        c.station = textoRequerido(json, QLatin1String("station"), "una línea");
    }
    const std::optional<int> cantidad = entero(json.value(QLatin1String("quantity")));
    // The quantity has no default: a missing one is as unreadable as a fractional one.
    if (!cantidad) ilegible(QStringLiteral("la cantidad de una línea no es un número entero"));
    c.quantity = *cantidad;
    c.unitPrice = leerNumeroEstricto(json.value(QLatin1String("unitPrice")), QStringLiteral("unitPrice"));
    // Stays empty when the server gives no earlier price, which is different from a price of 0.
    c.originalUnitPrice = leerNumero(json.value(QLatin1String("originalUnitPrice")));
    // The 0.0 default is what makes the dereference valid when the field is missing.
    c.lineDiscount = *leerNumero(json.value(QLatin1String("lineDiscount")), 0.0);
    c.notes = textoOEscalar(json.value(QLatin1String("notes")));
    c.status = textoRequerido(json, QLatin1String("status"), "una línea");
    for (const QJsonObject &o : objetosDe(json, QLatin1String("modifiers"), "una línea"))
        c.modifiers << OrderLineModifierModel::fromJson(o);
    return OrderLineModel(std::move(c));
}

// Converts each amount to units before multiplying, so any rounding happens per dish and not on
// the product. For 3 dishes at 8000 with an extra of 500 and a discount of 1500: 8500 x 3 = 25500,
// less 1500 is 24000. A discount of 26000 on the same line gives 0, never a negative total.
qint64 unidadesDeLinea(int quantity, double unitPrice, double extra, double lineDiscount) {
    const qint64 porUnidad =
        Money::sumaDeUnidades(Money::aUnidadesDeCobro(unitPrice), Money::aUnidadesDeCobro(extra));
    const qint64 bruto = Money::productoDeUnidades(porUnidad, quantity);
    const qint64 descuento = Money::aUnidadesDeCobro(lineDiscount);
    return bruto > descuento ? Money::restaDeUnidades(bruto, descuento) : 0;
}

double totalDeLinea(int quantity, double unitPrice, double extra, double lineDiscount) {
    return Money::deUnidadesDeCobro(unidadesDeLinea(quantity, unitPrice, extra, lineDiscount));
}

// Works in plain doubles, with no rounding and no floor at zero, so callers that add several
// savings convert each one to units first. Two dishes lowered from 10000 to 8000 with a discount
// of 500 save 2000 x 2 + 500 = 4500. Extras play no part.
double ahorroDeLinea(int quantity, double unitPrice, double originalUnitPrice, double lineDiscount) {
    return (originalUnitPrice - unitPrice) * quantity + lineDiscount;
}

// Each option is converted to units on its own before adding, the same way CartLineDraft::total
// does it, so a draft and its order line reach the same amount.
qint64 OrderLineModel::lineTotalEnUnidades() const {
    qint64 deltas = 0;
    for (const OrderLineModifierModel &o : m.modifiers)
        deltas = Money::sumaDeUnidades(deltas, Money::aUnidadesDeCobro(o.priceDelta()));
    return unidadesDeLinea(m.quantity, m.unitPrice, Money::deUnidadesDeCobro(deltas), m.lineDiscount);
}

double OrderLineModel::lineTotal() const {
    return Money::deUnidadesDeCobro(lineTotalEnUnidades());
}

OrderLineModel OrderLineModel::withStatus(QString status) const {
    Campos c = m;
    c.status = std::move(status);
    return OrderLineModel(std::move(c));
}

// NaN stands for "no earlier price", since a double has no empty value. It is not equal even to
// itself, so a reader must test it with isNaN and not with a comparison.
double OrderLineModel::originalUnitPriceParaQml() const {
    return m.originalUnitPrice.value_or(std::numeric_limits<double>::quiet_NaN());
}

QVariantList OrderLineModel::modifiersParaQml() const {
    return listaParaQml(m.modifiers);
}

// --- orders ---

namespace {
// One empty field set shared by all default orders, so their accessors can read through d without
// a null check and making one copies no fields. It is built on the first call, and being const it
// can be shared.
const std::shared_ptr<const OrderModel::Campos> &camposVacios() {
    static const auto campos = std::make_shared<const OrderModel::Campos>();
    return campos;
}
} // namespace

OrderModel::OrderModel() : d(camposVacios()) {}

OrderModel::OrderModel(Campos campos) : d(std::make_shared<const Campos>(std::move(campos))) {}

OrderModel OrderModel::fromJson(const QJsonObject &json) {
    Campos c;
    c.id = textoRequerido(json, QLatin1String("id"), "un pedido");
    const QJsonValue numero = json.value(QLatin1String("orderNumber"));
    // An order may come without a number, and the field then keeps its default. A number that is
    // present but not whole makes the order unreadable.
    if (presente(numero)) {
        const std::optional<int> n = entero(numero);
        if (!n) ilegible(QStringLiteral("el número de un pedido no es un número entero"));
        c.orderNumber = *n;
    }
    c.tableId = textoOEscalar(json.value(QLatin1String("tableId")));
    // When the table object is there, only its name counts: a table without a name leaves
    // tableName empty even if the flat field has one.
    if (const std::optional<QJsonObject> mesa = objetoDe(json, QLatin1String("table"), "un pedido"))
        c.tableName = textoOEscalar(mesa->value(QLatin1String("name")));
    else
        c.tableName = textoOEscalar(json.value(QLatin1String("tableName")));
    // An order that names no channel is taken as a table order.
    c.channel = textoOEscalar(json.value(QLatin1String("channel"))).value_or(canales::kMesa);
    c.customerName = textoOEscalar(json.value(QLatin1String("customerName")));
    c.customerPhone = textoOEscalar(json.value(QLatin1String("customerPhone")));
    c.deliveryAddress = textoOEscalar(json.value(QLatin1String("deliveryAddress")));
    c.platformName = textoOEscalar(json.value(QLatin1String("platformName")));
    c.deliveredAt = instanteTolerante(json.value(QLatin1String("deliveredAt")));
    c.createdAt = instanteTolerante(json.value(QLatin1String("createdAt")));
    c.status = textoRequerido(json, QLatin1String("status"), "un pedido");
    const QList<QJsonObject> lineas = objetosDe(json, QLatin1String("lines"), "un pedido");
    c.lines.reserve(lineas.size());
    for (const QJsonObject &o : lineas)
        c.lines << OrderLineModel::fromJson(o);
    // Payments are summed in units. One without an amount counts as 0, and a missing list means
    // nothing has been paid.
    qint64 pagado = 0;
    for (const QJsonObject &pago : objetosDe(json, QLatin1String("payments"), "un pedido"))
        pagado = Money::sumaDeUnidades(
            pagado, Money::aUnidadesDeCobro(*leerNumero(pago.value(QLatin1String("amount")), 0.0)));
    c.pagado = Money::deUnidadesDeCobro(pagado);
    return OrderModel(std::move(c));
}

// Cancelled lines stay in the order but are not charged, so they are skipped here and in ahorro()
// alike.
qint64 OrderModel::totalEnUnidades() const {
    qint64 suma = 0;
    for (const OrderLineModel &l : d->lines)
        if (l.status() != estados::kCancelado) suma = Money::sumaDeUnidades(suma, l.lineTotalEnUnidades());
    return suma;
}

double OrderModel::total() const {
    return Money::deUnidadesDeCobro(totalEnUnidades());
}

// Counts line discounts only. The gap between originalUnitPrice and unitPrice, which ahorroDeLinea
// does include, is not part of this sum.
double OrderModel::ahorro() const {
    qint64 suma = 0;
    for (const OrderLineModel &l : d->lines)
        if (l.status() != estados::kCancelado)
            suma = Money::sumaDeUnidades(suma, Money::aUnidadesDeCobro(l.lineDiscount()));
    return Money::deUnidadesDeCobro(suma);
}

// What is left to pay, never below 0. A total of 24000 with 10000 paid leaves 14000, and with
// 30000 paid it leaves 0.
qint64 OrderModel::pendienteEnUnidades() const {
    const qint64 t = totalEnUnidades();
    const qint64 pagado = Money::aUnidadesDeCobro(d->pagado);
    return t > pagado ? Money::restaDeUnidades(t, pagado) : 0;
}

double OrderModel::pendiente() const {
    return Money::deUnidadesDeCobro(pendienteEnUnidades());
}

QString OrderModel::displayLabel() const {
    return channelDisplayLabel(d->channel, d->customerName, d->platformName, d->tableName);
}

OrderModel OrderModel::withLines(QList<OrderLineModel> lines) const {
    return cambiado([&](Campos &c) { c.lines = std::move(lines); });
}

OrderModel OrderModel::withPagado(double pagado) const {
    return cambiado([&](Campos &c) { c.pagado = pagado; });
}

OrderModel OrderModel::withStatus(QString status) const {
    return cambiado([&](Campos &c) { c.status = std::move(status); });
}

OrderModel OrderModel::withPendingSync(bool isPendingSync) const {
    return cambiado([&](Campos &c) { c.isPendingSync = isPendingSync; });
}

// Finds the line by id and changes it at the same index in the new order's fields, so the line
// order is kept. An unknown id returns the order unchanged.
OrderModel OrderModel::withLineStatus(const QString &lineId, const QString &status) const {
    for (qsizetype i = 0; i < d->lines.size(); ++i) {
        if (d->lines.at(i).id() != lineId) continue;
        return cambiado([&](Campos &c) { c.lines[i] = c.lines.at(i).withStatus(status); });
    }
    return *this;
}

QVariantList OrderModel::linesParaQml() const {
    return listaParaQml(d->lines);
}

// --- labels and merging ---

QString channelDisplayLabel(const std::optional<QString> &channel, const std::optional<QString> &customerName,
                            const std::optional<QString> &platformName,
                            const std::optional<QString> &tableName) {
    // An empty optional equals none of these constants, so an order without a channel falls
    // through to the "Para llevar" label, as does any channel not tested here.
    if (channel == canales::kMesa) return tableName.value_or(QString());
    if (channel == canales::kPlataforma) {
        // A name made only of spaces would show as a blank label, so it gets the generic word
        // instead.
        if (platformName && !platformName->trimmed().isEmpty()) return *platformName;
        return QStringLiteral("Plataforma");
    }
    if (channel == canales::kDomicilio)
        return QStringLiteral("Domicilio: ") + customerName.value_or(QString());
    return QStringLiteral("Para llevar: ") + customerName.value_or(QString());
}

QString channelReceiptLabel(const std::optional<QString> &channel, const std::optional<QString> &customerName,
                            const std::optional<QString> &platformName,
                            const std::optional<QString> &tableName) {
    // Unlike on screen, an order without a channel is labelled as a table here. The "Mesa: "
    // prefix is also the receipt's own, as the screen label is the bare table name.
    if (!channel || *channel == canales::kMesa)
        return QStringLiteral("Mesa: ") + tableName.value_or(QString());
    return channelDisplayLabel(channel, customerName, platformName, tableName);
}

// Keeps the existing lines in their order and appends the incoming ones whose id is new. On a
// shared id the existing line wins, so this does not refresh a line's status or quantity. Existing
// A, B with incoming B, C, C gives A, B, C.
QList<OrderLineModel> unirLineas(const QList<OrderLineModel> &existing,
                                 const QList<OrderLineModel> &incoming) {
    QList<OrderLineModel> out = existing;
    QSet<QString> vistos;
    vistos.reserve(existing.size() + incoming.size());
    for (const OrderLineModel &l : existing)
        vistos.insert(l.id());
    for (const OrderLineModel &l : incoming) {
        if (vistos.contains(l.id())) continue;
        // Recorded as it is added, so an id repeated within incoming goes in once.
        vistos.insert(l.id());
        out << l;
    }
    return out;
}

// --- cart lines ---

CartLineDraft::CartLineDraft() = default;

namespace {
// Copies the id, name and price of each option, so the draft keeps what was picked without holding
// the catalogue's objects.
QList<CartLineDraft::Opcion> opcionesDe(const QList<ProductModifier> &modifiers) {
    QList<CartLineDraft::Opcion> out;
    out.reserve(modifiers.size());
    for (const ProductModifier &m : modifiers)
        out << CartLineDraft::Opcion{m.id(), m.name(), m.priceDelta()};
    return out;
}
} // namespace

// Delegates to the constructor that takes a Producto, so the request id and the default unit price
// are set in one place.
CartLineDraft::CartLineDraft(const Product &product, int quantity, QString notes,
                             const QList<ProductModifier> &modifiers, double lineDiscount,
                             std::optional<double> unitPrice)
    : CartLineDraft(Producto{product.id(), product.name(), product.station(), product.price()}, quantity,
                    std::move(notes), opcionesDe(modifiers), lineDiscount, unitPrice) {}

QStringList CartLineDraft::modifierNames() const {
    QStringList out;
    for (const Opcion &op : m_modifiers)
        out << op.name;
    return out;
}

double CartLineDraft::total() const {
    qint64 extra = 0;
    for (const Opcion &op : m_modifiers)
        extra = Money::sumaDeUnidades(extra, Money::aUnidadesDeCobro(op.priceDelta));
    return totalDeLinea(m_quantity, m_unitPrice, Money::deUnidadesDeCobro(extra), m_lineDiscount);
}

// The product's list price acts as the original price, so a draft sold at list price saves only
// its line discount.
double CartLineDraft::ahorro() const {
    return ahorroDeLinea(m_quantity, m_unitPrice, m_product.price, m_lineDiscount);
}

// Each draft built here gets a fresh UUID as its request id, so two identical picks remain
// separate lines. The unit price falls back on m_product.price and not on product, which has been
// moved from by then. That needs m_product to be declared before m_unitPrice, as members are
// initialised in declaration order.
CartLineDraft::CartLineDraft(Producto product, int quantity, QString notes, QList<Opcion> modifiers,
                             double lineDiscount, std::optional<double> unitPrice)
    : m_product(std::move(product)), m_quantity(quantity), m_notes(std::move(notes)),
      m_modifiers(std::move(modifiers)),
      m_clientRequestId(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_lineDiscount(lineDiscount),
      m_unitPrice(unitPrice.value_or(m_product.price)) {}

// Sends no prices or discounts, only what was picked. The request id is the stored one, so sending
// the same draft again repeats the same id. Empty notes and an empty option list are left out of
// the object.
QJsonObject CartLineDraft::toRequestLine() const {
    QJsonObject o;
    o.insert(QStringLiteral("productId"), m_product.id);
    o.insert(QStringLiteral("quantity"), m_quantity);
    if (!m_notes.isEmpty()) o.insert(QStringLiteral("notes"), m_notes);
    if (!m_modifiers.isEmpty()) {
        QJsonArray ids;
        for (const Opcion &op : m_modifiers)
            ids << op.id;
        o.insert(QStringLiteral("modifierIds"), ids);
    }
    o.insert(QStringLiteral("clientRequestId"), m_clientRequestId);
    return o;
}

OrderLineModel CartLineDraft::toOptimisticLineModel() const {
    OrderLineModel::Campos c;
    // Derived from the request id, so the same draft gives the same provisional line id each time,
    // and the prefix sets it apart from the bare request id.
    c.id = kPrefijoPendiente + m_clientRequestId;
    c.productId = m_product.id;
    c.productName = m_product.name;
    c.station = m_product.station;
    c.quantity = m_quantity;
    c.unitPrice = m_unitPrice;
    // A promotional price shows the price it lowered, as the server's own lines do.
    if (m_unitPrice != m_product.price) c.originalUnitPrice = m_product.price;
    c.lineDiscount = m_lineDiscount;
    c.notes = m_notes;
    c.status = estados::kPendiente;
    for (const Opcion &op : m_modifiers)
        c.modifiers << OrderLineModifierModel(op.name, op.priceDelta);
    // MostradorState looks for this mark to charge the total the cart showed instead of the
    // order's own.
    c.isPendingSync = true;
    return OrderLineModel(std::move(c));
}

/*
 * Turns the JSON of the report replies into the value records the screens use, and fails the reply
 * when a record breaks its reading rules. Each fromJson wraps its value in a Lector, reads it key
 * by key and hands the results to a constructor, directly or through a Campos struct. Nested lists
 * call their element's own fromJson, so one bad row fails the whole reply instead of being
 * skipped. The ParaQml methods turn the typed lists into QVariantLists. exigirEnterosEscritos is
 * separate: it scans the raw bytes and has to run before parsing, because a parsed value no longer
 * shows how its number was written.
 */
#include "features/reports/report_models.h"

#include "core/etiqueta_de_mesa.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/lista_para_qml.h"
#include "core/tipos_de_movimiento.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One record of a report, read by the rules in report_models.h. Like LectorJson, but it builds nothing it
// does not keep: a year of ledgers is some fifty thousand records, and the record's name (with its "id") is
// only put together when the record fails.
class Lector {
public:
    // `registro` is kept as a bare pointer and read again only on failure, so it must outlive the
    // reader; the callers here pass string literals.
    Lector(const QJsonValue &valor, const char *registro) : m_registro(registro) {
        if (!valor.isObject()) fallarLectura(QString::fromUtf8(registro), QStringLiteral("no es un objeto"));
        m_o = valor.toObject();
    }

    // A missing key comes back as an undefined value, not as an error, which lets each reading
    // below decide what absence means.
    [[nodiscard]] QJsonValue valor(const char *clave) const { return m_o.value(QLatin1String(clave)); }
    [[nodiscard]] bool tiene(const char *clave) const {
        const QJsonValue v = valor(clave);
        return presente(v);
    }
    // Never returns, so the readings need no fallback value after a failed check. A session whose
    // id is "a1" is named "sesión de caja a1"; without a text id only the record's name is given.
    [[noreturn]] void fallar(const QString &que) const {
        QString nombre = QString::fromUtf8(m_registro);
        const QJsonValue id = m_o.value(QLatin1String("id"));
        if (id.isString()) nombre += QLatin1Char(' ') + id.toString();
        fallarLectura(nombre, que);
    }
    [[noreturn]] void fallarClave(const char *clave, const char *que) const {
        fallar(QStringLiteral("\"%1\" %2").arg(QLatin1String(clave), QString::fromUtf8(que)));
    }

    [[nodiscard]] QString texto(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (!v.isString()) fallarClave(clave, "falta o no es un texto");
        return v.toString();
    }
    // An empty text counts as present: "" stays "", and only a missing or null key gives none.
    [[nodiscard]] std::optional<QString> textoOpcional(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (!presente(v)) return std::nullopt;
        if (!v.isString()) fallarClave(clave, "no es un texto");
        return v.toString();
    }
    // Only absence becomes ""; a number or a boolean still fails through textoOpcional.
    [[nodiscard]] QString textoOVacio(const char *clave) const {
        return textoOpcional(clave).value_or(QString());
    }
    // Validated only: the kind is checked and nothing is built.
    void exigirTexto(const char *clave) const {
        if (!valor(clave).isString()) fallarClave(clave, "falta o no es un texto");
    }
    void exigirTextoOpcional(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (presente(v) && !v.isString()) fallarClave(clave, "no es un texto");
    }

    // Nothing is coerced: 0, 1 or "true" fails, and only a missing or null key falls back to
    // false.
    [[nodiscard]] bool flag(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (!presente(v)) return false;
        if (!v.isBool()) fallarClave(clave, "no es verdadero o falso");
        return v.toBool();
    }

    [[nodiscard]] int entero(const char *clave) const {
        const std::optional<qint64> n = leerEnteroJson(valor(clave));
        // The range is checked on the 64-bit value, before the cast below could cut it down to
        // some other number.
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            fallarClave(clave, "falta o no es un número entero");
        return int(*n);
    }

    // Missing or null is 0; a JSON number is truncated toward zero (and kept within int); anything
    // else fails.
    [[nodiscard]] int cuenta(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (!presente(v)) return 0;
        if (!v.isDouble()) fallarClave(clave, "no es un número");
        // Truncation drops the fraction on both sides of zero: 2.7 gives 2 and -2.7 gives -2.
        const double d = std::trunc(v.toDouble());
        if (!std::isfinite(d)) return 0;
        // The limits are compared as doubles because converting an out-of-range double to int is
        // undefined behaviour. 3000000000 therefore reads as 2147483647.
        if (d >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return int(d);
    }

    // Missing, null, a boolean or a text that is no decimal number reads as 0.
    [[nodiscard]] double num(const char *clave) const { return numero(valor(clave)); }
    // Missing or null is none; anything else is a lenient number.
    [[nodiscard]] std::optional<double> numOpcional(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (!presente(v)) return std::nullopt;
        // A present value that cannot be read, such as "abc", gives 0 and not none, so it still
        // counts as present for hasSubtotal and hasTaxes.
        return numero(v);
    }

    [[nodiscard]] QDateTime instante(const char *clave) const {
        const QDateTime t = leerInstante(clave);
        // leerInstante may return UTC; this changes how the moment is expressed, not the moment
        // itself.
        return t.toLocalTime();
    }
    // Validated only: read, never converted to local time.
    void exigirInstante(const char *clave) const { (void)leerInstante(clave); }

    // The kind is checked here so that the failure names this record and its key; `registro` is
    // passed on as the name for the list's own reading. Each element goes through T::fromJson, so
    // any T with that static method will do.
    template <class T> [[nodiscard]] QList<T> lista(const char *clave, const QString &registro) const {
        const QJsonValue v = valor(clave);
        if (!v.isArray()) fallarClave(clave, "falta o no es una lista");
        return leerLista<T>(v, registro, [](const QJsonValue &e) { return T::fromJson(e); });
    }

private:
    // The shared rule behind num and numOpcional. It never fails the record by itself: arrays and
    // objects read as 0 too, just like null and booleans.
    static double numero(const QJsonValue &v) {
        if (v.isDouble()) {
            const double d = v.toDouble();
            return std::isfinite(d) ? d : 0.0;
        }
        if (!v.isString()) return 0.0;
        // The server's usual form ("12000.50") is read here; any other text goes through the house's
        // reading, which gives the same value.
        const QString t = v.toString();
        if (const std::optional<double> d = decimalSimple(t)) return *d;
        return leerNumero(v, 0.0).value_or(0.0);
    }

    // Digits, at most one point between digits, an optional leading "-": read directly.
    static std::optional<double> decimalSimple(const QString &t) {
        const qsizetype n = t.size();
        qsizetype i = n > 0 && t.at(0) == u'-' ? 1 : 0;
        // The first test catches an empty text and a lone "-". The second keeps the text within
        // the 40-byte buffer below, so the two 40s must change together.
        if (i >= n || n > 40) return std::nullopt;
        bool punto = false;
        bool digito = false;
        for (; i < n; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c >= u'0' && c <= u'9') {
                digito = true;
            } else if (c == u'.' && !punto && digito && i + 1 < n) {
                punto = true;
            } else {
                return std::nullopt;
            }
        }
        // Read from the bytes themselves (the form above is ASCII): a year of ledgers has tens of
        // thousands of these, and going through QStringView::toDouble makes a Latin-1 copy of each.
        // from_chars rounds correctly, as Qt's reading does, so the value is the same.
        char bytes[40];
        for (qsizetype k = 0; k < n; ++k)
            bytes[k] = char(t.at(k).unicode());
        // from_chars may stop early without reporting an error, so the end pointer is compared
        // with the end of the text as well.
        double d = 0;
        const auto [fin, fallo] = std::from_chars(bytes, bytes + n, d);
        if (fallo != std::errc() || fin != bytes + n || !std::isfinite(d)) return std::nullopt;
        return d;
    }

    // Returns -1 as soon as a character is not a digit, which no real field can equal. The caller
    // guarantees that the range lies inside the text; at most four digits are asked for, so the
    // sum cannot overflow.
    static int digitos(QStringView t, qsizetype desde, qsizetype cuantos) {
        int v = 0;
        for (qsizetype i = desde; i < desde + cuantos; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + int(c - u'0');
        }
        return v;
    }

    // "YYYY-MM-DDTHH:MM:SS", optionally ".s" to ".sss", then "Z" or "+HH:MM"/"-HH:MM": the forms the
    // server writes, read without the general parser. Anything else goes to QDateTime::fromString.
    static QDateTime rapido(QStringView t) {
        // The length comes first because the positions after it are read without further checks.
        // The shortest accepted text is 19 characters of date and time plus "Z".
        if (t.size() < 20 || t.at(4) != u'-' || t.at(7) != u'-' || t.at(10) != u'T' || t.at(13) != u':' ||
            t.at(16) != u':')
            return {};
        const int y = digitos(t, 0, 4), mo = digitos(t, 5, 2), d = digitos(t, 8, 2);
        const int h = digitos(t, 11, 2), mi = digitos(t, 14, 2), s = digitos(t, 17, 2);
        if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return {};
        qsizetype i = 19;
        int ms = 0;
        // Position 19 is the first character after the seconds: a point, the "Z" or the offset's
        // sign.
        if (t.at(i) == u'.') {
            qsizetype f = i + 1;
            while (f < t.size() && t.at(f) >= u'0' && t.at(f) <= u'9')
                ++f;
            const qsizetype n = f - i - 1;
            // A point without digits, or with more than three, is left to the general reading
            // rather than rounded here.
            if (n < 1 || n > 3) return {};
            ms = digitos(t, i + 1, n);
            // Pads the fraction to milliseconds: ".5" becomes 500 and ".05" becomes 50.
            for (qsizetype k = n; k < 3; ++k)
                ms *= 10;
            i = f;
        }
        int desfase = 0;
        // The length is tested before the character, since `i` may already be at the end after a
        // fraction. Requiring an exact length also refuses anything written after the zone.
        if (i + 1 == t.size() && t.at(i) == u'Z') {
            desfase = 0;
        } else if (i + 6 == t.size() && (t.at(i) == u'+' || t.at(i) == u'-') && t.at(i + 3) == u':') {
            const int oh = digitos(t, i + 1, 2), om = digitos(t, i + 4, 2);
            if (oh < 0 || om < 0 || oh > 23 || om > 59) return {};
            // Seconds ahead of UTC: "-06:00" gives -21600 and "+05:30" gives 19800.
            desfase = (oh * 60 + om) * 60 * (t.at(i) == u'-' ? -1 : 1);
        } else {
            return {};
        }
        const QDate fecha(y, mo, d);
        const QTime hora(h, mi, s, ms);
        // The digits may still form an impossible moment, such as February 30 or minute 75, which
        // these checks turn away.
        if (!fecha.isValid() || !hora.isValid()) return {};
        // The offset is subtracted to reach UTC: 10:00 at "-06:00" becomes 16:00.
        return QDateTime(fecha, hora, Qt::UTC).addSecs(-desfase);
    }

    // Instants have no optional form: a missing or null key fails here like any other value that
    // is not a text.
    [[nodiscard]] QDateTime leerInstante(const char *clave) const {
        const QJsonValue v = valor(clave);
        if (!v.isString()) fallarClave(clave, "no es una fecha ISO-8601");
        const QString texto = v.toString();
        QDateTime t = rapido(texto);
        // The quick reading covers only the usual forms, so its refusal is not final; the key
        // fails only when instanteDelServidor cannot read the text either.
        if (!t.isValid()) t = instanteDelServidor(texto);
        if (!t.isValid()) fallarClave(clave, "no es una fecha ISO-8601");
        return t;
    }

    QJsonObject m_o;
    const char *m_registro;
};

// Nothing is kept between calls, so each read of a list property from QML converts the list again.
// C++ callers avoid that by using the typed getters.
template <class T> QVariantList paraQml(const QList<T> &valores) {
    return listaParaQml(valores);
}

} // namespace

SinCobro SinCobro::fromJson(const QJsonValue &json) {
    // Must come before the Lector, whose constructor fails on anything that is not an object. Once
    // there is an object the usual rules apply, so a "pedidos" sent as text still fails the reply.
    if (!json.isObject()) return {};
    const Lector l(json, "pedidos sin cobro");
    return SinCobro(l.num("monto"), l.cuenta("pedidos"));
}

// "supplierId" and "cuentas" are checked and then dropped, so a wrong kind in either fails the
// reply although neither is shown.
DeudaConProveedor DeudaConProveedor::fromJson(const QJsonValue &json) {
    const Lector l(json, "deuda con proveedor");
    l.exigirTextoOpcional("supplierId");
    QString nombre = l.textoOVacio("nombre");
    (void)l.cuenta("cuentas");
    return DeudaConProveedor(std::move(nombre), l.num("saldo"), l.num("vencido"));
}

ResumenPorPagar ResumenPorPagar::fromJson(const QJsonValue &json) {
    if (!json.isObject()) return {};
    const Lector l(json, "cuentas por pagar");
    Campos c;
    c.total = l.num("total");
    c.vencido = l.num("vencido");
    c.cuentas = l.cuenta("cuentas");
    c.vencidas = l.cuenta("vencidas");
    // lista refuses a missing key, so the test makes this list optional: absent or null leaves it
    // empty, while any other value that is not an array fails.
    if (l.tiene("porProveedor"))
        c.porProveedor = l.lista<DeudaConProveedor>("porProveedor", QStringLiteral("deudas por proveedor"));
    return ResumenPorPagar(std::move(c));
}

QVariantList ResumenPorPagar::porProveedorParaQml() const {
    return paraQml(m_c.porProveedor);
}

PaymentMethodAmount PaymentMethodAmount::fromJson(const QJsonValue &json) {
    const Lector l(json, "ventas por forma de pago");
    return PaymentMethodAmount(l.texto("method"), l.num("amount"));
}

// The day stays a text and is not checked as a date here, so no time zone can shift it.
DayAmount DayAmount::fromJson(const QJsonValue &json) {
    const Lector l(json, "ventas del día");
    return DayAmount(l.texto("day"), l.num("amount"));
}

// The branch's id is required even though it is not kept; a row without it fails the reply.
BranchSales BranchSales::fromJson(const QJsonValue &json) {
    const Lector l(json, "ventas por sucursal");
    l.exigirTexto("branchId");
    QString nombre = l.texto("branchName");
    const double total = l.num("totalSales");
    return BranchSales(std::move(nombre), total, l.entero("orderCount"));
}

// Totals and average are taken as sent, not recomputed from the lists. All three lists must be
// present, though the two SinCobro blocks may be missing.
SalesSummary SalesSummary::fromJson(const QJsonValue &json) {
    const Lector l(json, "resumen de ventas");
    Campos c;
    c.totalSales = l.num("totalSales");
    c.orderCount = l.entero("orderCount");
    c.averageTicket = l.num("averageTicket");
    c.byPaymentMethod =
        l.lista<PaymentMethodAmount>("byPaymentMethod", QStringLiteral("ventas por forma de pago"));
    c.byDay = l.lista<DayAmount>("byDay", QStringLiteral("ventas por día"));
    c.byBranch = l.lista<BranchSales>("byBranch", QStringLiteral("ventas por sucursal"));
    // No presence test is needed: a missing key arrives as an undefined value, which
    // SinCobro::fromJson reads as zero amount and zero orders.
    c.cortesias = SinCobro::fromJson(l.valor("cortesias"));
    c.noPagado = SinCobro::fromJson(l.valor("noPagado"));
    return SalesSummary(std::move(c));
}

QVariantList SalesSummary::byPaymentMethodParaQml() const {
    return paraQml(m_c.byPaymentMethod);
}
QVariantList SalesSummary::byDayParaQml() const {
    return paraQml(m_c.byDay);
}
QVariantList SalesSummary::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}

ProductSales ProductSales::fromJson(const QJsonValue &json) {
    const Lector l(json, "ventas por producto");
    l.exigirTexto("productId");
    QString nombre = l.texto("productName");
    const int cantidad = l.entero("quantity");
    return ProductSales(std::move(nombre), cantidad, l.num("revenue"));
}

CategoryAmount CategoryAmount::fromJson(const QJsonValue &json) {
    const Lector l(json, "gastos por categoría");
    l.exigirTexto("categoryId");
    QString nombre = l.texto("categoryName");
    return CategoryAmount(std::move(nombre), l.num("amount"));
}

// Shared by the expenses summary and the inventory valuation, hence the neutral record name in its
// failures.
BranchAmount BranchAmount::fromJson(const QJsonValue &json) {
    const Lector l(json, "importe por sucursal");
    l.exigirTexto("branchId");
    QString nombre = l.texto("branchName");
    return BranchAmount(std::move(nombre), l.num("amount"));
}

ExpensesSummary ExpensesSummary::fromJson(const QJsonValue &json) {
    const Lector l(json, "resumen de gastos");
    Campos c;
    c.total = l.num("total");
    c.byCategory = l.lista<CategoryAmount>("byCategory", QStringLiteral("gastos por categoría"));
    c.byBranch = l.lista<BranchAmount>("byBranch", QStringLiteral("gastos por sucursal"));
    // A plain number in this report. An object of the kind ProfitAndLoss reads under the same key
    // would give 0 here, without failing.
    c.porPagar = l.num("porPagar");
    return ExpensesSummary(std::move(c));
}

QVariantList ExpensesSummary::byCategoryParaQml() const {
    return paraQml(m_c.byCategory);
}
QVariantList ExpensesSummary::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}

BranchProfitAndLoss BranchProfitAndLoss::fromJson(const QJsonValue &json) {
    const Lector l(json, "balance por sucursal");
    l.exigirTexto("branchId");
    QString nombre = l.texto("branchName");
    return BranchProfitAndLoss(std::move(nombre), l.num("sales"), l.num("expenses"), l.num("netProfit"));
}

// netProfit is the sent figure, not sales minus expenses worked out here, so the three are not
// checked against each other.
ProfitAndLoss ProfitAndLoss::fromJson(const QJsonValue &json) {
    const Lector l(json, "ganancias y pérdidas");
    Campos c;
    c.sales = l.num("sales");
    c.expenses = l.num("expenses");
    c.netProfit = l.num("netProfit");
    c.byBranch = l.lista<BranchProfitAndLoss>("byBranch", QStringLiteral("balance por sucursal"));
    c.cortesias = SinCobro::fromJson(l.valor("cortesias"));
    c.noPagado = SinCobro::fromJson(l.valor("noPagado"));
    // Absent means nothing owed, but a present object is read in full, and a bad supplier row
    // inside it fails the whole balance.
    c.porPagar = ResumenPorPagar::fromJson(l.valor("porPagar"));
    return ProfitAndLoss(std::move(c));
}

QVariantList ProfitAndLoss::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}

CashSessionSummary CashSessionSummary::fromJson(const QJsonValue &json) {
    const Lector l(json, "sesión de caja");
    l.exigirTexto("id");
    l.exigirTexto("branchId");
    Campos c;
    c.branchName = l.texto("branchName");
    l.exigirInstante("openedAt");
    // Required like the opening instant, so a session with a null "closedAt" fails the reply.
    l.exigirInstante("closedAt");
    c.expectedClosingAmount = l.num("expectedClosingAmount");
    c.countedClosingAmount = l.num("countedClosingAmount");
    c.difference = l.num("difference");
    return CashSessionSummary(std::move(c));
}

// The two ids are validated and dropped; rows are told apart on screen by branch and ingredient
// names.
InventoryValuationItem InventoryValuationItem::fromJson(const QJsonValue &json) {
    const Lector l(json, "existencia valorizada");
    l.exigirTexto("branchId");
    Campos c;
    c.branchName = l.texto("branchName");
    l.exigirTexto("ingredientId");
    c.ingredientName = l.texto("ingredientName");
    c.currentStock = l.num("currentStock");
    c.unit = l.texto("unit");
    c.value = l.num("value");
    return InventoryValuationItem(std::move(c));
}

InventoryValuation InventoryValuation::fromJson(const QJsonValue &json) {
    const Lector l(json, "valor del inventario");
    Campos c;
    c.total = l.num("total");
    c.byBranch = l.lista<BranchAmount>("byBranch", QStringLiteral("inventario por sucursal"));
    c.items = l.lista<InventoryValuationItem>("items", QStringLiteral("existencias valorizadas"));
    return InventoryValuation(std::move(c));
}

QVariantList InventoryValuation::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}
QVariantList InventoryValuation::itemsParaQml() const {
    return paraQml(m_c.items);
}

CashLedgerEntry CashLedgerEntry::fromJson(const QJsonValue &json) {
    const Lector l(json, "pago recibido");
    l.exigirTexto("id");
    l.exigirInstante("createdAt");
    Campos c;
    c.method = l.texto("method");
    c.amount = l.num("amount");
    c.orderNumber = l.entero("orderNumber");
    c.branchName = l.texto("branchName");
    c.receivedByName = l.texto("receivedByName");
    // Keeps "no note" apart from an empty note for C++; the QML property shows both as "".
    c.nota = l.textoOpcional("nota");
    return CashLedgerEntry(std::move(c));
}

// The label is built from m_c, not from `campos`, which has already been moved from. This relies
// on m_c being declared before m_placeLabel in the class, since members are initialised in
// declaration order. Equality compares m_c alone, as the label follows from it.
SalesLedgerEntry::SalesLedgerEntry(Campos campos)
    : m_c(std::move(campos)), m_placeLabel(placeLabelDe(m_c.channel, m_c.tableName, m_c.customerName)) {}

SalesLedgerEntry SalesLedgerEntry::fromJson(const QJsonValue &json) {
    const Lector l(json, "línea vendida");
    Campos c;
    c.orderNumber = l.entero("orderNumber");
    l.exigirInstante("closedAt");
    c.productName = l.texto("productName");
    c.quantity = l.entero("quantity");
    c.lineTotal = l.num("lineTotal");
    c.channel = l.texto("channel");
    c.tableName = l.textoOpcional("tableName");
    c.customerName = l.textoOpcional("customerName");
    c.paymentMethods = l.textoOVacio("paymentMethods");
    l.exigirTexto("waiterName");
    l.exigirTexto("branchName");
    return SalesLedgerEntry(std::move(c));
}

// "DELIVERY" with customer "Ana" gives "Domicilio: Ana"; with no customer, or an empty name, it
// gives "Domicilio" without the colon.
QString SalesLedgerEntry::placeLabelDe(const QString &channel, const std::optional<QString> &tableName,
                                       const std::optional<QString> &customerName) {
    // Returns before the customer is looked at, so a dine-in row never shows the customer's name.
    if (channel == QLatin1String("DINE_IN")) return etiquetaDeMesa(tableName);
    QString base;
    if (channel == QLatin1String("DELIVERY"))
        base = QStringLiteral("Domicilio");
    else if (channel == QLatin1String("COUNTER"))
        base = QStringLiteral("Mostrador");
    else if (channel == QLatin1String("PLATFORM"))
        base = QStringLiteral("Plataforma");
    else
        base = QStringLiteral("Para llevar");
    if (customerName && !customerName->isEmpty()) return base + QStringLiteral(": ") + *customerName;
    return base;
}

ExpenseLedgerEntry ExpenseLedgerEntry::fromJson(const QJsonValue &json) {
    const Lector l(json, "gasto del periodo");
    Campos c;
    c.expenseDate = l.instante("expenseDate");
    c.createdAt = l.instante("createdAt");
    c.receiptNumber = l.textoOpcional("receiptNumber");
    c.categoryName = l.texto("categoryName");
    c.supplierName = l.textoOpcional("supplierName");
    c.invoiceNumber = l.textoOpcional("invoiceNumber");
    c.paymentMethod = l.textoOpcional("paymentMethod");
    c.description = l.texto("description");
    // Absent amounts stay none so that hasSubtotal and hasTaxes can be false; a sent 0 keeps them
    // true. The total below has no such distinction and reads as 0 when missing.
    c.subtotal = l.numOpcional("subtotal");
    c.taxes = l.numOpcional("taxes");
    c.total = l.num("total");
    c.createdByName = l.texto("createdByName");
    c.paidFromCash = l.flag("paidFromCash");
    l.exigirTexto("branchName");
    c.cashSessionLabel = l.textoOpcional("cashSessionLabel");
    c.aCredito = l.flag("aCredito");
    c.saldo = l.num("saldo");
    return ExpenseLedgerEntry(std::move(c));
}

// More forgiving than the other ledgers: ingredient, type and unit may be missing and then read as
// "". The id and the instant are still required.
InventoryMovementEntry InventoryMovementEntry::fromJson(const QJsonValue &json) {
    const Lector l(json, "movimiento de inventario");
    l.exigirTexto("id");
    Campos c;
    c.createdAt = l.instante("createdAt");
    l.exigirTextoOpcional("branchName");
    c.ingredientName = l.textoOVacio("ingredientName");
    c.categoryName = l.textoOpcional("categoryName");
    c.type = l.textoOVacio("type");
    c.quantity = l.num("quantity");
    c.unit = l.textoOVacio("unit");
    c.value = l.num("value");
    c.reason = l.textoOpcional("reason");
    l.exigirTextoOpcional("createdByName");
    return InventoryMovementEntry(std::move(c));
}

// The sign matters only for "AJUSTE": 0 counts as an entry and -2 does not. Every other code, the
// empty one included, is not an entry whatever its quantity.
bool InventoryMovementEntry::isEntrada() const {
    if (m_c.type == QLatin1String("ENTRADA")) return true;
    return m_c.type == QLatin1String("AJUSTE") && m_c.quantity >= 0;
}

QString InventoryMovementEntry::typeLabel() const {
    return nombreDeTipoDeMovimiento(m_c.type);
}

namespace {

// The index just past the string that opens at `i` (a '"'), or -1 when it never closes.
qsizetype finDeTexto(const char *s, qsizetype n, qsizetype i) {
    for (qsizetype j = i + 1; j < n;) {
        const void *q = std::memchr(s + j, '"', size_t(n - j));
        if (!q) return -1;
        const qsizetype k = static_cast<const char *>(q) - s;
        qsizetype barras = 0;
        // An odd run of backslashes escapes the quote, an even run is made of escaped backslashes:
        // the quote in a\" continues the text, the one in a\\" closes it. The bound stops the
        // count at the opening quote.
        while (k - 1 - barras > i && s[k - 1 - barras] == '\\')
            ++barras;
        if (barras % 2 == 0) return k + 1;
        j = k + 1;
    }
    return -1;
}

// The four characters JSON allows as blanks between tokens.
bool esEspacio(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

// Walks the reply from one text to the next without tracking nesting, which is why keys are found
// at any depth. `i` is outside any text at the top of each turn, so a key's name quoted inside a
// longer text is not taken for a key.
void exigirEnterosEscritos(QByteArrayView cuerpo, std::initializer_list<QLatin1String> claves,
                           const QString &registro) {
    const char *s = cuerpo.data();
    const qsizetype n = cuerpo.size();
    for (qsizetype i = 0; i < n;) {
        const void *q = std::memchr(s + i, '"', size_t(n - i));
        if (!q) return;
        const qsizetype inicio = static_cast<const char *>(q) - s;
        const qsizetype fin = finDeTexto(s, n, inicio);
        // A text that never closes is the parser's to refuse.
        if (fin < 0) return;
        // Set before any `continue` below, so every turn moves past the text just read and the
        // loop ends.
        i = fin;
        qsizetype k = fin;
        while (k < n && esEspacio(s[k]))
            ++k;
        // Only a text followed by a colon is a key; otherwise it is a value or an array element.
        if (k >= n || s[k] != ':') continue;
        // A view into the body without its two quotes: for "total" opening at 0, `fin` is 7 and
        // the length is 5.
        const QLatin1String clave(s + inicio + 1, fin - inicio - 2);
        bool buscada = false;
        for (const QLatin1String &c : claves)
            buscada = buscada || c == clave;
        if (!buscada) continue;
        ++k;
        while (k < n && esEspacio(s[k]))
            ++k;
        // Values that are not numbers are skipped without moving `i`, so the keys inside an object
        // or array found here are still visited.
        if (k >= n || !(s[k] == '-' || (s[k] >= '0' && s[k] <= '9'))) continue;
        qsizetype f = k;
        bool entero = true;
        // Takes the whole run of characters a number may contain without checking their order;
        // malformed numbers such as 1-2 are not judged here.
        while (f < n && (s[f] == '-' || s[f] == '+' || s[f] == '.' || s[f] == 'e' || s[f] == 'E' ||
                         (s[f] >= '0' && s[f] <= '9'))) {
            // The written form decides, not the value: 12.0 and 1e3 both fail, while 12 and -3
            // pass.
            if (s[f] == '.' || s[f] == 'e' || s[f] == 'E') entero = false;
            ++f;
        }
        if (!entero)
            fallarLectura(registro, QStringLiteral("\"%1\" no es un número entero (%2)")
                                        .arg(clave, QString::fromLatin1(s + k, f - k)));
        i = f;
    }
}

/*
 * Turns a list of kitchen lines, or a receipt's JSON, into one finished byte string for the
 * printer. Both builders take the same path: a local ComandosEscPos sized in dots for the paper,
 * rows added from top to bottom, then a feed, a cut and the collected bytes. The order of the
 * calls is the order on paper, and nothing built for one ticket outlives it. The receipt's JSON is
 * read in two ways: a list or object of the wrong shape throws and no bytes come back, while a
 * missing amount or text leaves a gap or drops its row.
 */
#include "core/printing/ticket_builder.h"

#include "core/formas_de_pago.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/money.h"
#include "core/printing/esc_pos.h"

#include <QJsonArray>

namespace {

const EstiloDeTexto kNormal{};
const EstiloDeTexto kCabecera{Alineacion::centro, true, 2, 2};
const EstiloDeTexto kCentrado{Alineacion::centro, false, 1, 1};
const EstiloDeTexto kNegrita{Alineacion::izquierda, true, 1, 1};
const EstiloDeTexto kGrande{Alineacion::izquierda, true, 2, 2};
const EstiloDeTexto kDerecha{Alineacion::derecha, false, 1, 1};
const EstiloDeTexto kDerechaNegrita{Alineacion::derecha, true, 1, 1};

// An amount as printed: a number (or a decimal text) in the tenant's money format; any other text
// as it came, so a surprise from the server still reaches the paper.
QString montoImpreso(const QJsonValue &valor) {
    // An absent amount becomes an empty text, not a zero: a receipt without "total" still prints
    // the TOTAL label with nothing beside it.
    if (!presente(valor)) return {};
    if (const std::optional<double> n = leerNumero(valor)) return Money::format(*n);
    return textoDeJson(valor);
}

// A text that is present and not empty.
std::optional<QString> textoNoVacio(const QJsonValue &valor) {
    // Nothing is trimmed, so a text of blanks counts as present; a JSON number counts as absent
    // and its row is left out.
    if (!valor.isString() || valor.toString().isEmpty()) return std::nullopt;
    return valor.toString();
}

// The 8 | 4 row of the receipt: text on the left, an amount flush right.
void filaConMonto(ComandosEscPos &esc, const QString &izquierda, const QString &derecha,
                  const EstiloDeTexto &estiloIzquierda = kNormal,
                  const EstiloDeTexto &estiloDerecha = kDerecha) {
    esc.fila({{8, estiloIzquierda, izquierda}, {4, estiloDerecha, derecha}});
}

QJsonObject objeto(const QJsonValue &v, const QString &registro) {
    // Throwing instead of skipping the element means one malformed line or payment stops the whole
    // receipt, rather than printing one with a row missing.
    if (!v.isObject()) fallarLectura(registro, QStringLiteral("no es un objeto"));
    return v.toObject();
}

} // namespace

QByteArray TicketBuilder::buildKitchenTicket(const QList<LineaDeComanda> &lines, int orderNumber,
                                             const QString &title) const {
    ComandosEscPos esc(puntos(m_papel));
    esc.lineaDeTexto(QStringLiteral("COMANDA DE COCINA"), kCabecera);
    esc.lineaDeTexto(title, kNegrita);
    // 0 and negative numbers print "Pedido (sin sincronizar)"; 1 is the first that prints as
    // "Pedido #1".
    esc.lineaDeTexto(orderNumber < 1 ? QStringLiteral("Pedido (sin sincronizar)")
                                     : QStringLiteral("Pedido #") + QString::number(orderNumber),
                     kNormal);
    esc.regla();
    for (const LineaDeComanda &line : lines) {
        esc.lineaDeTexto(QString::number(line.cantidad) + QStringLiteral("x ") + line.producto, kGrande);
        for (const QString &opcion : line.opciones)
            esc.lineaDeTexto(QStringLiteral("  - ") + opcion, kNormal);
        // A note of blanks is still a note somebody typed; only an empty one prints nothing.
        if (line.nota && !line.nota->isEmpty())
            esc.lineaDeTexto(QStringLiteral("  Nota: ") + *line.nota, kNegrita);
        esc.avanzar(1);
    }
    // Added to the feed of 1 after the last dish, this makes 3 before the cut; with no dishes it
    // is only 2.
    esc.avanzar(2);
    esc.cortar();
    return esc.bytes();
}

QByteArray TicketBuilder::buildReceiptTicket(const QJsonObject &receipt) const {
    const LectorJson recibo(receipt, QStringLiteral("recibo"));
    // An absent "business" acts as an empty object, so the heading falls back to the default name
    // and the tax number, address and phone rows drop out.
    const QJsonObject business = recibo.objetoOpcional("business").value_or(QJsonObject());
    const QJsonArray lineas = recibo.listaOpcional("lines");
    const QJsonArray pagos = recibo.listaOpcional("payments");

    ComandosEscPos esc(puntos(m_papel));

    const QJsonValue nombre = business.value(QLatin1String("name"));
    // Trimmed before the test, so a name made only of blanks gets the default heading too.
    const QString negocio = nombre.isString() ? nombre.toString().trimmed() : QString();
    esc.lineaDeTexto(negocio.isEmpty() ? QStringLiteral("Fogonaro") : negocio, kCabecera);

    if (const auto nit = textoNoVacio(business.value(QLatin1String("nit"))))
        esc.lineaDeTexto(QStringLiteral("NIT ") + *nit, kCentrado);
    // The branch's address wins over the general one, and the break keeps a second address off the
    // paper; a blank branch address falls through to "address".
    for (const char *clave : {"branchAddress", "address"}) {
        const QJsonValue v = business.value(QLatin1String(clave));
        if (v.isString() && !v.toString().trimmed().isEmpty()) {
            esc.lineaDeTexto(v.toString(), kCentrado);
            break;
        }
    }
    if (const auto tel = textoNoVacio(business.value(QLatin1String("phone"))))
        esc.lineaDeTexto(QStringLiteral("Tel. ") + *tel, kCentrado);

    // The server always sends a number and a waiter; without them the line shows what there is
    // rather than a dangling label.
    const QJsonValue numero = receipt.value(QLatin1String("orderNumber"));
    if (presente(numero)) esc.lineaDeTexto(QStringLiteral("Pedido #") + textoDeValor(numero), kCentrado);
    const QString mesa = textoDeValor(receipt.value(QLatin1String("tableName")));
    const QString mesero = textoDeValor(receipt.value(QLatin1String("waiterName")));
    esc.lineaDeTexto(mesero.isEmpty() ? mesa : mesa + QStringLiteral("   Mesero: ") + mesero, kNormal);
    esc.regla();

    for (const QJsonValue &v : lineas) {
        const QJsonObject linea = objeto(v, QStringLiteral("línea del recibo"));
        const QString cantidad = textoDeValor(linea.value(QLatin1String("quantity")));
        filaConMonto(
            esc, cantidad + QStringLiteral("x ") + textoDeValor(linea.value(QLatin1String("productName"))),
            montoImpreso(linea.value(QLatin1String("lineTotal"))));
        // The unit price gets a row only when it says more than the line total: quantity 3 prints
        // it, 1 does not. A text toInt rejects, such as "1.5", counts as 1 and prints none.
        bool ok = false;
        const int unidades = cantidad.trimmed().toInt(&ok);
        if ((ok ? unidades : 1) > 1)
            esc.lineaDeTexto(QStringLiteral("  ") + montoImpreso(linea.value(QLatin1String("unitPrice"))) +
                                 QStringLiteral(" c/u"),
                             kNormal);
        const QJsonValue original = linea.value(QLatin1String("originalUnitPrice"));
        if (presente(original))
            esc.lineaDeTexto(QStringLiteral("  Antes ") + montoImpreso(original) + QStringLiteral(" c/u"),
                             kNormal);
        const QJsonValue descuento = linea.value(QLatin1String("lineDiscount"));
        // The discount arrives as a positive amount and the label supplies the minus sign; zero,
        // negative, absent or unreadable values print nothing.
        if (leerNumero(descuento, 0.0).value_or(0) > 0)
            esc.lineaDeTexto(QStringLiteral("  Promocion -") + montoImpreso(descuento), kNormal);
        const QJsonArray modificadores =
            LectorJson(linea, QStringLiteral("línea del recibo")).listaOpcional("modifiers");
        for (const QJsonValue &m : modificadores) {
            const QJsonObject mod = objeto(m, QStringLiteral("opción de una línea del recibo"));
            esc.lineaDeTexto(QStringLiteral("  - ") + textoDeValor(mod.value(QLatin1String("name"))),
                             kNormal);
        }
    }
    esc.regla();
    // Printed as the receipt states it; it is not added up from the lines above.
    filaConMonto(esc, QStringLiteral("TOTAL"), montoImpreso(receipt.value(QLatin1String("total"))), kNegrita,
                 kDerechaNegrita);

    // Becomes true once a payment carries its own tendered amount, since its change is then
    // printed right under that payment.
    bool huboRecibido = false;
    for (const QJsonValue &v : pagos) {
        const QJsonObject pago = objeto(v, QStringLiteral("pago del recibo"));
        filaConMonto(esc, nombreDeFormaDePago(pago.value(QLatin1String("method")).toVariant()),
                     montoImpreso(pago.value(QLatin1String("amount"))));
        const QJsonValue recibido = pago.value(QLatin1String("tenderedAmount"));
        if (presente(recibido)) {
            huboRecibido = true;
            filaConMonto(esc, QStringLiteral("  Recibido"), montoImpreso(recibido));
            filaConMonto(esc, QStringLiteral("  Vuelto"),
                         montoImpreso(pago.value(QLatin1String("changeDue"))));
        }
    }
    const QJsonValue vuelto = receipt.value(QLatin1String("changeDue"));
    // The receipt's own change is a fallback: with one payment that has "tenderedAmount", "Vuelto"
    // already stands under it, and this row would show it twice.
    if (!huboRecibido && presente(vuelto)) filaConMonto(esc, QStringLiteral("Vuelto"), montoImpreso(vuelto));

    esc.avanzar(2);
    esc.cortar();
    return esc.bytes();
}

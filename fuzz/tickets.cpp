// The ticket builder over any receipt document and any text in a kitchen ticket. A document is
// either printed or refused with DecodingException, never anything else; and whatever the names,
// notes and amounts hold, the printer receives only the commands the builder itself sends: the
// stream reads as positions, styles, Kanji-off, feeds, line feeds and the final cut around text
// bytes that are never control characters.
#include "core/app_exceptions.h"
#include "core/money.h"
#include "core/printing/esc_pos.h"
#include "core/printing/ticket_builder.h"
#include "propiedad.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

bool esTexto(unsigned char b) {
    return b >= 0x20 && !(b >= 0x7F && b <= 0x9F);
}

// Walks the stream by the only commands we send; false at the first byte that is none of them.
bool soloNuestrasOrdenes(const QByteArray &bytes, QString *donde) {
    const auto at = [&](qsizetype i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u;
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned b = at(i);
        if (b == 0x1B && at(i + 1) == '$' && at(i + 3) <= 0xFF) {
            i += 4;
        } else if (b == 0x1B && at(i + 1) == 'a' && at(i + 2) >= '0' && at(i + 2) <= '2') {
            i += 3;
        } else if (b == 0x1B && at(i + 1) == 'E' && at(i + 2) <= 1) {
            i += 3;
        } else if (b == 0x1B && at(i + 1) == 'd' && at(i + 2) <= 0xFF) {
            i += 3;
        } else if (b == 0x1D && at(i + 1) == '!' && at(i + 2) <= 0xFF) {
            i += 3;
        } else if (b == 0x1C && at(i + 1) == '.') {
            i += 2;
        } else if (b == 0x1D && at(i + 1) == 'V' && at(i + 2) == 0x30 && i + 3 == bytes.size()) {
            return true; // the cut ends every ticket
        } else if (b == 0x0A || esTexto(static_cast<unsigned char>(b))) {
            ++i;
        } else {
            *donde = QStringLiteral("byte %1 (0x%2)").arg(i).arg(b, 2, 16, QLatin1Char('0'));
            return false;
        }
    }
    *donde = QStringLiteral("sin corte al final");
    return false;
}

void exigirFlujo(const QByteArray &bytes, const char *que, const QString &entrada) {
    QString donde;
    exigir(soloNuestrasOrdenes(bytes, &donde), que, donde + QStringLiteral("\n") + visible(entrada));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray crudo(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString texto = QString::fromUtf8(crudo);

    const QByteArray limpio = textoParaImpresora(texto);
    const bool sinControles = std::all_of(limpio.begin(), limpio.end(),
                                          [](char c) { return esTexto(static_cast<unsigned char>(c)); });
    exigir(sinControles, "el texto para la impresora no lleva controles", visible(texto));
    exigir(limpio.size() <= texto.normalized(QString::NormalizationForm_C).size(),
           "un carácter da a lo sumo un byte", visible(texto));

    const QList<LineaDeComanda> lineas{LineaDeComanda{int(size % 1000), texto, {texto}, texto}};
    for (const auto papel : {TicketBuilder::Papel::mm58, TicketBuilder::Papel::mm80})
        exigirFlujo(TicketBuilder(papel).buildKitchenTicket(lineas, int(size) - 2, texto),
                    "la comanda solo lleva nuestras órdenes", texto);

    const QJsonDocument doc = QJsonDocument::fromJson(crudo);
    if (!doc.isObject()) return 0;
    Money::restablecer();
    for (const auto papel : {TicketBuilder::Papel::mm58, TicketBuilder::Papel::mm80}) {
        try {
            exigirFlujo(TicketBuilder(papel).buildReceiptTicket(doc.object()),
                        "el recibo solo lleva nuestras órdenes", texto);
        } catch (const DecodingException &) {
        } catch (...) {
            exigir(false, "un recibo ilegible se rechaza con DecodingException", visible(texto));
        }
    }
    return 0;
}

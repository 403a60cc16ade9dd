/*
 * Supplies sample tickets as the values the printing code takes, and the bytes expected for them.
 * Kitchen lines are built directly through linea, while receipts are written as JSON and parsed by
 * objeto. A test prints one of them, loads the matching file with fixture and passes both streams
 * to diferencia, which returns an empty array when they agree. Broken sample JSON or a malformed
 * fixture ends the program with qFatal, so a test never compares against half-read data.
 */
#pragma once
// The inputs of the hand-written ticket fixtures under tests/fixtures/tickets, shared by the builder
// tests and the transport tests (which must deliver exactly those bytes).
#include "core/printing/linea_de_comanda.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace muestras {

inline LineaDeComanda linea(int cantidad, const QString &nombre, QStringList opciones,
                            std::optional<QString> nota) {
    return LineaDeComanda{cantidad, nombre, std::move(opciones), std::move(nota)};
}

// comanda_80mm.hex: order 57, title "Mesa: 4".
inline QList<LineaDeComanda> lineasDeCocina() {
    // The notes cover three cases: real text, blanks alone, and a null string, which still makes
    // the optional hold a value, unlike std::nullopt. The last name carries ESC @, the ESC/POS
    // command that resets the printer, and an emoji, so it shows what happens to control bytes and
    // to characters outside the printer's set.
    return {
        linea(2, QStringLiteral("Hamburguesa doble"),
              {QStringLiteral("Sin cebolla"), QStringLiteral("Extra queso")}, QStringLiteral("Bien asada")),
        linea(1, QStringLiteral("Jugo de maracuyá"), {}, QStringLiteral("   ")),
        linea(1, QStringLiteral("Pollo\x1B@ \U0001F357 ñ"), {}, QString()),
    };
}

inline QJsonObject objeto(const char *json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // Going on would return an empty object, and the test would then fail far from the typing
    // mistake that caused it.
    if (error.error != QJsonParseError::NoError)
        qFatal("JSON de muestra roto: %s", qPrintable(error.errorString()));
    return doc.object();
}

// recibo_80mm.hex
inline QJsonObject recibo80() {
    // Amounts come both as numbers and as text ("2500.00" beside 7500, quantity "2"), so the
    // reader must take either form. The figures agree: 7500 + 28000 + 18000 = 53500, paid as 50000
    // + 3500, and 60000 tendered for 50000 leaves 10000 in change. Keep them consistent when
    // editing, together with the fixture.
    return objeto(R"({
        "business": {"name": "  La Fogata de Ñuñoa  ", "branchAddress": "   ", "address": "Cra 7 # 45-10",
                     "nit": "900123456-7", "phone": "3001234567"},
        "orderNumber": 57, "channel": "DINE_IN", "tableName": "Mesa: 4", "waiterName": "Ana",
        "lines": [
            {"quantity": 3, "productName": "Empanada", "unitPrice": "2500.00", "lineTotal": 7500, "modifiers": []},
            {"quantity": 1, "productName": "Hamburguesa doble con queso azul y tocineta extra",
             "unitPrice": 28000, "originalUnitPrice": 32000, "lineDiscount": "4000.00", "lineTotal": "28000.00",
             "modifiers": [{"name": "Sin cebolla"}]},
            {"quantity": "2", "productName": "Limonada de coco", "unitPrice": 9000, "lineDiscount": 0,
             "lineTotal": 18000, "modifiers": []}
        ],
        "total": 53500,
        "payments": [
            {"method": "CASH", "amount": 50000, "tenderedAmount": 60000, "changeDue": 10000},
            {"method": "CARD", "amount": 3500}
        ],
        "changeDue": 10000
    })");
}

// recibo_58mm.hex
inline QJsonObject recibo58() {
    // Covers gaps in the data: empty name and nit, a null phone, a payment method outside the
    // usual ones and an amount that is not a number. The discounted line is 2 x 4000 - 1500 =
    // 6500, and with 32000 the total is 38500.
    return objeto(R"({
        "business": {"name": "", "nit": "", "branchAddress": "Calle 10 #5-20", "phone": null},
        "orderNumber": 12, "channel": "DELIVERY", "tableName": "Domicilio: Luis", "waiterName": "Pedro",
        "lines": [
            {"quantity": 1, "productName": "Sancocho trifásico con gallina", "unitPrice": 32000,
             "lineDiscount": "0.00", "lineTotal": 32000, "modifiers": [{"name": "Sin cilantro 🌿"}]},
            {"quantity": 2, "productName": "Arepa", "unitPrice": 4000, "lineDiscount": 1500, "lineTotal": 6500,
             "modifiers": []}
        ],
        "total": "38500.00",
        "payments": [
            {"method": "TRANSFER", "amount": "38500.00"},
            {"method": "BITCOIN", "amount": "n/d"}
        ],
        "changeDue": 0
    })");
}

// A fixture's bytes: two hex digits a byte, "..." ASCII text, # comments (see the folder's README).
inline QByteArray fixture(const QString &nombre) {
    QFile f(QStringLiteral(FOGONARO_TICKETS_DIR "/") + nombre);
    if (!f.open(QIODevice::ReadOnly)) qFatal("falta el fixture %s", qPrintable(nombre));
    const QByteArray texto = f.readAll();
    QByteArray out;
    // The loop header does not advance i, since each branch consumes a different length; a new
    // branch must move i itself or the loop never ends.
    for (qsizetype i = 0; i < texto.size();) {
        const char c = texto[i];
        if (c == '#') {
            // Stops on the newline and leaves it to the whitespace branch. A # inside quotes does
            // not get here, because the quoted branch takes its text whole.
            while (i < texto.size() && texto[i] != '\n')
                ++i;
        } else if (c == '"') {
            // There are no escapes: the text ends at the next quote, so a quote character in the
            // ticket has to be written as hex 22.
            const qsizetype fin = texto.indexOf('"', i + 1);
            if (fin < 0) qFatal("comilla sin cerrar en %s", qPrintable(nombre));
            out.append(texto.mid(i + 1, fin - i - 1));
            i = fin + 1;
        } else if (QByteArrayView(" \t\r\n").contains(c)) {
            ++i;
        } else {
            bool ok = false;
            const int byte = texto.mid(i, 2).toInt(&ok, 16);
            // toInt alone is not enough: it ignores surrounding blanks, so "4 " would pass as 4.
            // The second character must exist and be neither a blank nor the start of a comment or
            // text; the size test comes first so that texto[i + 1] stays in range.
            if (!ok || i + 1 >= texto.size() || QByteArrayView(" \t\r\n#\"").contains(texto[i + 1]))
                qFatal("byte ilegible en %s, posición %lld", qPrintable(nombre), qlonglong(i));
            out.append(char(byte));
            i += 2;
        }
    }
    return out;
}

// Where two byte streams part, with the bytes around it, for a failure message a person can read.
inline QByteArray diferencia(const QByteArray &obtenido, const QByteArray &esperado) {
    qsizetype i = 0;
    while (i < obtenido.size() && i < esperado.size() && obtenido[i] == esperado[i])
        ++i;
    // Reaching both ends means the streams are equal. If one is a prefix of the other, i is the
    // shorter length and that position is reported as the difference.
    if (i == obtenido.size() && i == esperado.size()) return {};
    // Shows up to 12 bytes before the difference in a window of 28: for i = 20 it covers bytes 8
    // to 35, and for i = 5 it starts at 0 instead of going negative.
    const qsizetype desde = std::max<qsizetype>(0, i - 12);
    return "difieren en el byte " + QByteArray::number(i) +
           "\n  obtenido: " + obtenido.mid(desde, 28).toHex(' ') +
           "\n  esperado: " + esperado.mid(desde, 28).toHex(' ');
}

} // namespace muestras

#pragma once
#include "core/printing/linea_de_comanda.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The two paper documents we print, as ESC/POS bytes for one paper width: the kitchen ticket
// ("comanda", no prices) and the customer receipt. Each build starts from a fresh style, so tickets
// never depend on one another.
class TicketBuilder {
public:
    enum class Papel { mm58, mm80 };

    explicit TicketBuilder(Papel papel) : m_papel(papel) {}

    // 58 mm for a setting of 58, 80 mm for anything else.
    [[nodiscard]] static Papel papelPara(int anchoEnMm) {
        return anchoEnMm == 58 ? Papel::mm58 : Papel::mm80;
    }
    // Printable width in dots: 384 on 58 mm paper, 576 on 80 mm.
    [[nodiscard]] static int puntos(Papel papel) { return papel == Papel::mm58 ? 384 : 576; }

    // `orderNumber` below 1 while the order has no server number; `title` is printed as the second line.
    [[nodiscard]] QByteArray buildKitchenTicket(const QList<LineaDeComanda> &lines, int orderNumber,
                                                const QString &title) const;
    // The receipt document as the server returns it, its "tableName" already the label to print.
    // Throws DecodingException when "lines" or a line's "modifiers" is not a list, or "business", a
    // line, a modifier or a payment is not an object.
    [[nodiscard]] QByteArray buildReceiptTicket(const QJsonObject &receipt) const;

private:
    Papel m_papel;
};

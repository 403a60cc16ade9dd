#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One closed sale of the history. "id" and "orderNumber" are required; the rest is lenient.
class SaleHistoryEntry {
    Q_GADGET
    QML_VALUE_TYPE(saleHistoryEntry)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(int orderNumber READ orderNumber CONSTANT)
    Q_PROPERTY(QString origen READ origen CONSTANT)
    Q_PROPERTY(QString mediosDePago READ mediosDePago CONSTANT)
    // The row's two lines and amount, as the list shows them.
    Q_PROPERTY(QString primeraLinea READ primeraLinea CONSTANT)
    Q_PROPERTY(QString segundaLinea READ segundaLinea CONSTANT)
    Q_PROPERTY(QString totalEscrito READ totalEscrito CONSTANT)

public:
    struct Campos {
        QString id;
        int orderNumber = 0;
        std::optional<QDateTime> closedAt;
        QString channel = QStringLiteral("DINE_IN");
        std::optional<QString> tableName;
        std::optional<QString> waiterName;
        std::optional<QString> customerName;
        QStringList paymentMethods;
        int articulos = 0;
        double total = 0;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    SaleHistoryEntry() = default;
    explicit SaleHistoryEntry(Campos c) : m_c(std::move(c)) {}

    [[nodiscard]] static SaleHistoryEntry fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] int orderNumber() const { return m_c.orderNumber; }
    [[nodiscard]] const Campos &campos() const { return m_c; }
    // Each method's name joined by " + ".
    [[nodiscard]] QString mediosDePago() const;
    // The table's label whatever the channel; otherwise by channel, "Mostrador" for a counter sale.
    [[nodiscard]] QString origen() const;
    [[nodiscard]] QString primeraLinea() const;
    [[nodiscard]] QString segundaLinea() const;
    [[nodiscard]] QString totalEscrito() const;

    friend bool operator==(const SaleHistoryEntry &, const SaleHistoryEntry &) = default;

private:
    Campos m_c;
};
Q_DECLARE_METATYPE(SaleHistoryEntry)

// One page of the history as the server sends it.
struct SaleHistoryPage {
    QList<SaleHistoryEntry> ventas;
    int total = 0;
    int pagina = 1;
    int porPagina = 30;

    [[nodiscard]] static SaleHistoryPage fromJson(const QJsonValue &json);
};

#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One denomination of a count: how many bills or coins of that value were in the drawer.
struct ConteoDeDenominacion {
    double denomination = 0;
    int count = 0;

    friend bool operator==(const ConteoDeDenominacion &, const ConteoDeDenominacion &) = default;
};
// A count by denominations, in the order the counts were first entered.
using DesgloseDeCaja = QList<ConteoDeDenominacion>;

// [{"denomination", "count"}, ...], as the server takes it.
[[nodiscard]] QJsonArray desgloseAJson(const DesgloseDeCaja &desglose);

namespace estados_de_caja {
inline const QString kAbierta = QStringLiteral("OPEN");
} // namespace estados_de_caja

// One cash session. Every amount is read strictly: missing, null or not a number fails the reply.
class CashSessionModel {
    Q_GADGET
    QML_VALUE_TYPE(cashSessionModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(double openingAmount READ openingAmount CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    // Local time.
    Q_PROPERTY(QDateTime openedAt READ openedAt CONSTANT)
    Q_PROPERTY(bool abierta READ abierta CONSTANT)

public:
    CashSessionModel() = default;
    CashSessionModel(QString id, double openingAmount, QString status, QDateTime openedAt)
        : m_id(std::move(id)), m_openingAmount(openingAmount), m_status(std::move(status)),
          m_openedAt(std::move(openedAt)) {}

    [[nodiscard]] static CashSessionModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] double openingAmount() const { return m_openingAmount; }
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] const QDateTime &openedAt() const { return m_openedAt; }
    [[nodiscard]] bool abierta() const { return m_status == estados_de_caja::kAbierta; }

    friend bool operator==(const CashSessionModel &, const CashSessionModel &) = default;

private:
    QString m_id;
    double m_openingAmount = 0;
    QString m_status;
    QDateTime m_openedAt;
};

// The sales of one payment method in a session; the code is kept exactly as the server sends it.
struct CashSessionMethodAmount {
    QString method;
    double amount = 0;

    [[nodiscard]] static CashSessionMethodAmount fromJson(const QJsonValue &json);
    friend bool operator==(const CashSessionMethodAmount &, const CashSessionMethodAmount &) = default;
};

// The figures of a session before it closes, as the server computes them.
struct CashSessionSummaryModel {
    double openingAmount = 0;
    QList<CashSessionMethodAmount> byMethod;
    double totalSales = 0;
    double expectedCash = 0;

    [[nodiscard]] static CashSessionSummaryModel fromJson(const QJsonValue &json);
    friend bool operator==(const CashSessionSummaryModel &, const CashSessionSummaryModel &) = default;
};

Q_DECLARE_METATYPE(CashSessionModel)

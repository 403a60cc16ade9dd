#pragma once
#include "core/json_ordenado.h"

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The document the server answers an invoice request with. Read strictly: "id", "orderId", "type"
// and "status" must be texts, "cufe", "pdfUrl", "xmlUrl" and "errorMessage" texts or null, and
// "issuedAt" an ISO-8601 date-time or null; anything else fails with DecodingException.
class InvoiceModel {
public:
    [[nodiscard]] static InvoiceModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &status() const { return m_status; }
    // The electronic invoice's unique code.
    [[nodiscard]] const std::optional<QString> &cufe() const { return m_cufe; }
    // Why it was not issued.
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool isIssued() const { return m_status == QLatin1String("ISSUED"); }

private:
    QString m_status;
    std::optional<QString> m_cufe;
    std::optional<QString> m_errorMessage;
};

// The restaurant's electronic-invoicing settings. The client secret never comes back; hasCredentials
// says whether the server holds the provider's credentials.
class InvoicingConfigModel {
    Q_GADGET
    QML_VALUE_TYPE(invoicingConfigModel)
    Q_PROPERTY(bool sandbox READ sandbox CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(bool hasCredentials READ hasCredentials CONSTANT)
    // "" when there is none.
    Q_PROPERTY(QString factusClientId READ factusClientIdParaQml CONSTANT)
    Q_PROPERTY(QString factusNumberingRangeId READ factusNumberingRangeIdParaQml CONSTANT)

public:
    InvoicingConfigModel() = default;

    // Missing or null: sandbox true, inactive, no credentials, no ids. "provider" is read (a text) and
    // not kept. A key of the wrong kind fails with DecodingException.
    [[nodiscard]] static InvoicingConfigModel fromJson(const QJsonValue &json);

    [[nodiscard]] bool sandbox() const { return m_sandbox; }
    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] bool hasCredentials() const { return m_hasCredentials; }
    [[nodiscard]] const std::optional<QString> &factusClientId() const { return m_factusClientId; }
    [[nodiscard]] const std::optional<QString> &factusNumberingRangeId() const {
        return m_factusNumberingRangeId;
    }

    friend bool operator==(const InvoicingConfigModel &, const InvoicingConfigModel &) = default;

private:
    [[nodiscard]] QString factusClientIdParaQml() const { return m_factusClientId.value_or(QString()); }
    [[nodiscard]] QString factusNumberingRangeIdParaQml() const {
        return m_factusNumberingRangeId.value_or(QString());
    }

    bool m_sandbox = true;
    bool m_active = false;
    bool m_hasCredentials = false;
    std::optional<QString> m_factusClientId;
    std::optional<QString> m_factusNumberingRangeId;
};

// The buyer of an electronic invoice, as typed: nothing is trimmed until it is sent.
class DianCustomerFormValue {
    Q_GADGET
    QML_VALUE_TYPE(dianCustomerFormValue)
    // "CC", "NIT", "CE" or "PA".
    Q_PROPERTY(QString docType READ docType CONSTANT)
    Q_PROPERTY(QString docNumber READ docNumber CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)

public:
    DianCustomerFormValue() = default;
    DianCustomerFormValue(QString docType, QString docNumber, QString name, QString email)
        : m_docType(std::move(docType)), m_docNumber(std::move(docNumber)), m_name(std::move(name)),
          m_email(std::move(email)) {}

    // The buyer for a sale without the customer's data: type "CC", number "222222222222", name
    // "Consumidor Final"; the e-mail stays as it was.
    Q_INVOKABLE [[nodiscard]] DianCustomerFormValue consumidorFinal() const;
    // A value with these four fields, as the form makes one from what its fields hold.
    Q_INVOKABLE [[nodiscard]] DianCustomerFormValue conCampos(const QString &docType,
                                                              const QString &docNumber, const QString &name,
                                                              const QString &email) const {
        return {docType, docNumber, name, email};
    }

    [[nodiscard]] const QString &docType() const { return m_docType; }
    [[nodiscard]] const QString &docNumber() const { return m_docNumber; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &email() const { return m_email; }

    // The document number and the name are both there once trimmed.
    [[nodiscard]] bool isValid() const;
    // "docType", "docNumber" trimmed, "name" trimmed and "email" trimmed only when not blank, in this
    // order.
    [[nodiscard]] ObjetoJsonOrdenado toJson() const;

    friend bool operator==(const DianCustomerFormValue &, const DianCustomerFormValue &) = default;

private:
    QString m_docType = QStringLiteral("CC");
    QString m_docNumber;
    QString m_name;
    QString m_email;
};

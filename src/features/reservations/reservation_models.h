/*
 * Holds one reservation as an immutable value shared by C++ and QML. The data sits in a plain
 * struct that is filled first and then moved into the model, which offers only getters. C++
 * callers see missing table, table name and notes as empty optionals, while QML reads them as
 * empty strings.
 */
#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace estados_de_reserva {
// These are the literal texts of the JSON. The parser keeps whatever status text it receives,
// without checking it against these four.
inline const QString kConfirmada = QStringLiteral("CONFIRMED");
inline const QString kSentada = QStringLiteral("SEATED");
inline const QString kCancelada = QStringLiteral("CANCELLED");
inline const QString kNoVino = QStringLiteral("NO_SHOW");
} // namespace estados_de_reserva

// One reservation of a branch, read strictly: a required key missing or of another kind, an optional
// one of the wrong kind, or a "reservedFor" that is not an ISO-8601 instant fails the whole reply.
class ReservationModel {
    Q_GADGET
    QML_VALUE_TYPE(reservationModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    // "" when unassigned.
    Q_PROPERTY(QString tableId READ tableIdParaQml CONSTANT)
    Q_PROPERTY(QString tableName READ tableNameParaQml CONSTANT)
    Q_PROPERTY(QString customerName READ customerName CONSTANT)
    Q_PROPERTY(QString customerPhone READ customerPhone CONSTANT)
    Q_PROPERTY(int partySize READ partySize CONSTANT)
    // Local time.
    Q_PROPERTY(QDateTime reservedFor READ reservedFor CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString notes READ notesParaQml CONSTANT)

public:
    // Open for writing so that a reader can fill it field by field; once moved into the model it
    // can no longer be changed from outside.
    struct Campos {
        QString id;
        std::optional<QString> tableId;
        std::optional<QString> tableName;
        QString customerName;
        QString customerPhone;
        int partySize = 0;
        QDateTime reservedFor;
        QString status;
        std::optional<QString> notes;

        // Compares every field, so two readings with the same id but another status are different.
        friend bool operator==(const Campos &, const Campos &) = default;
    };

    // Needed to hold the type in a QVariant. The result has an empty id, which the form's
    // ponerReserva refuses.
    ReservationModel() = default;
    explicit ReservationModel(Campos campos) : m_c(std::move(campos)) {}

    [[nodiscard]] static ReservationModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] const std::optional<QString> &tableId() const { return m_c.tableId; }
    [[nodiscard]] const std::optional<QString> &tableName() const { return m_c.tableName; }
    [[nodiscard]] const QString &customerName() const { return m_c.customerName; }
    [[nodiscard]] const QString &customerPhone() const { return m_c.customerPhone; }
    [[nodiscard]] int partySize() const { return m_c.partySize; }
    [[nodiscard]] const QDateTime &reservedFor() const { return m_c.reservedFor; }
    [[nodiscard]] const QString &status() const { return m_c.status; }
    [[nodiscard]] const std::optional<QString> &notes() const { return m_c.notes; }

    friend bool operator==(const ReservationModel &, const ReservationModel &) = default;

private:
    // QML cannot tell a missing value from an empty one through these; C++ code that needs the
    // difference uses the optional getters.
    [[nodiscard]] QString tableIdParaQml() const { return m_c.tableId.value_or(QString()); }
    [[nodiscard]] QString tableNameParaQml() const { return m_c.tableName.value_or(QString()); }
    [[nodiscard]] QString notesParaQml() const { return m_c.notes.value_or(QString()); }

    Campos m_c;
};

// Lets the form pass a reservation to and from QML inside a QVariant.
Q_DECLARE_METATYPE(ReservationModel)

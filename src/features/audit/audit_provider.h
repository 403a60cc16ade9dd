#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class ApiClient;
class AuthProvider;

// One line of the restaurant's audit log. Read strictly: "createdAt" an ISO-8601 instant, "id" a
// text, "ip" a text when present, and the other keys texts when present.
class AuditEntry {
    Q_GADGET
    QML_VALUE_TYPE(auditEntry)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QString userEmail READ userEmail CONSTANT)
    Q_PROPERTY(QString action READ action CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    // The row's subtitle: the e-mail, " · " and the local date and time.
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    // The bar's tone: "alerta" for "user.", "aviso" for "cash.", "order." and "expense.", else "tinta".
    Q_PROPERTY(QString tono READ tono CONSTANT)

public:
    AuditEntry() = default;
    AuditEntry(QDateTime createdAt, QString userEmail, QString action, QString summary)
        : m_createdAt(std::move(createdAt)), m_userEmail(std::move(userEmail)), m_action(std::move(action)),
          m_summary(std::move(summary)) {}

    [[nodiscard]] static AuditEntry fromJson(const QJsonValue &json);

    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QString &userEmail() const { return m_userEmail; }
    [[nodiscard]] const QString &action() const { return m_action; }
    [[nodiscard]] const QString &summary() const { return m_summary; }
    [[nodiscard]] QString subtitulo() const;
    [[nodiscard]] QString tono() const { return tonoDe(m_action); }

    [[nodiscard]] static QString tonoDe(const QString &action);
    // 3/4/2025, two blanks, 3:07 p. m. (local time).
    [[nodiscard]] static QString fecha(const QDateTime &instante);

    friend bool operator==(const AuditEntry &, const AuditEntry &) = default;

private:
    QDateTime m_createdAt;
    QString m_userEmail;
    QString m_action;
    QString m_summary;
};

// The audit log over a range of calendar days, kept with its range for the whole session. The range
// starts as the first of the month to the moment the holder is built; only setRange moves it. A
// sign-out empties it (the next restaurant starts its own range) and drops late replies.
class AuditProvider : public QObject {
    Q_OBJECT
    // AuditEntry values in the reply's order.
    Q_PROPERTY(ModeloDeListaBase *entries READ modeloDeEntradas CONSTANT)
    Q_PROPERTY(int cuantas READ cuantas NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    Q_PROPERTY(QDateTime rangeStart READ rangeStart NOTIFY changed)
    Q_PROPERTY(QDateTime rangeEnd READ rangeEnd NOTIFY changed)
    // The same load for the shared face of the screen.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    using Reloj = std::function<QDateTime()>;

    // `ahora` gives the present (local); tests pin it.
    AuditProvider(ApiClient &api, AuthProvider &auth, Reloj ahora = {}, QObject *parent = nullptr);
    ~AuditProvider() override;

    [[nodiscard]] const QList<AuditEntry> &entries() const { return m_entries.valores(); }
    [[nodiscard]] int cuantas() const { return int(m_entries.size()); }
    [[nodiscard]] bool isLoading() const { return m_carga.ocupado(); }
    [[nodiscard]] std::optional<QString> error() const {
        return m_carga.fallida() ? std::optional<QString>(m_carga.error()) : std::nullopt;
    }
    [[nodiscard]] bool hayError() const { return m_carga.fallida(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] const QDateTime &rangeStart() const { return m_rangeStart; }
    [[nodiscard]] const QDateTime &rangeEnd() const { return m_rangeEnd; }

    // Never fails: a failure empties the list and sets `error`. The latest load wins.
    QCoro::Task<void> load();
    QCoro::Task<void> setRange(QDateTime start, QDateTime end);
    // Today from 00:00 to the present moment.
    QCoro::Task<void> hoy();

    // For QML; none fails.
    Q_INVOKABLE void cargar();
    Q_INVOKABLE void hoyDesdeQml();
    // The picker's days (only their local calendar dates count), each at 00:00.
    Q_INVOKABLE void elegirRango(const QDateTime &desde, const QDateTime &hasta);

    // The day's own calendar date: 2025-03-05.
    [[nodiscard]] static QString dateOnly(const QDateTime &dia);
    [[nodiscard]] QString rutaDeCarga() const;

signals:
    void changed();

private:
    [[nodiscard]] ModeloDeListaBase *modeloDeEntradas() { return &m_entries; }
    [[nodiscard]] QString errorParaQml() const { return m_carga.error(); }
    [[nodiscard]] QDateTime ahora() const { return m_ahora ? m_ahora() : QDateTime::currentDateTime(); }
    void rangoInicial();
    void limpiar();

    ApiClient &m_api;
    Reloj m_ahora;
    ModeloDeFilas<AuditEntry> m_entries;
    EstadoDeCarga m_carga;
    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
};

Q_DECLARE_METATYPE(AuditEntry)

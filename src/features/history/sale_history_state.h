#pragma once
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>
#include <optional>

class BranchProvider;
class SaleHistoryProvider;

// "Historial de ventas": the criteria of the search (a range of days, or one sale number) and the
// texts that depend on them. The sales themselves live in the shared SaleHistoryProvider.
class SaleHistoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/history/sale_history_provider.h")
    Q_MOC_INCLUDE("features/branch/branch_provider.h")
    Q_PROPERTY(SaleHistoryProvider *historial READ historial WRITE setHistorial NOTIFY changed REQUIRED)
    Q_PROPERTY(BranchProvider *branches READ branches WRITE setBranches NOTIFY changed REQUIRED)
    Q_PROPERTY(QDateTime desde READ desde NOTIFY changed)
    Q_PROPERTY(QDateTime hasta READ hasta NOTIFY changed)
    Q_PROPERTY(bool buscandoPorNumero READ buscandoPorNumero NOTIFY changed)
    // The range button's label: "Buscando por número" while a number is searched.
    Q_PROPERTY(QString textoDelRango READ textoDelRango NOTIFY changed)
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)
    // "45 de 45 ventas".
    Q_PROPERTY(QString textoDelCierre READ textoDelCierre NOTIFY changed)

public:
    explicit SaleHistoryState(QObject *parent = nullptr);
    ~SaleHistoryState() override;

    [[nodiscard]] SaleHistoryProvider *historial() const { return m_historial; }
    void setHistorial(SaleHistoryProvider *historial);
    [[nodiscard]] BranchProvider *branches() const { return m_branches; }
    void setBranches(BranchProvider *branches);

    [[nodiscard]] const QDateTime &desde() const { return m_desde; }
    [[nodiscard]] const QDateTime &hasta() const { return m_hasta; }
    [[nodiscard]] const std::optional<int> &numero() const { return m_numero; }
    [[nodiscard]] bool buscandoPorNumero() const { return m_numero.has_value(); }
    [[nodiscard]] QString textoDelRango() const;
    [[nodiscard]] QString textoVacio() const;
    [[nodiscard]] QString textoDelCierre() const;

    // "7/3" for one day, "1/3 — 7/3" for several.
    [[nodiscard]] static QString rangoLegible(const QDateTime &desde, const QDateTime &hasta);
    // Local 00:00:00.000 of the first day and 23:59:59.999 of the last.
    [[nodiscard]] static std::pair<QDateTime, QDateTime> limitesDe(QDate primero, QDate ultimo);

    // The current criteria, from page 1; nothing without a selected branch.
    Q_INVOKABLE void buscar();
    // The next page, when the provider allows one.
    Q_INVOKABLE void mas();
    Q_INVOKABLE void hoy();
    void elegirRango(QDate primero, QDate ultimo);
    // The picker's days as QML hands them (local date-times).
    Q_INVOKABLE void elegirRangoDesdeQml(const QDateTime &primero, const QDateTime &ultimo) {
        elegirRango(primero.toLocalTime().date(), ultimo.toLocalTime().date());
    }
    // The trimmed text as a whole number, or the range again when it is empty or not one.
    Q_INVOKABLE void buscarPorNumero(const QString &texto);
    // The first and last days the range picker offers: 1 January 2020 and today.
    Q_INVOKABLE QDateTime primerDiaElegible() const { return QDateTime(QDate(2020, 1, 1), QTime(12, 0)); }
    Q_INVOKABLE QDateTime ultimoDiaElegible() const { return QDateTime(QDate::currentDate(), QTime(12, 0)); }

signals:
    void changed();

private:
    QPointer<SaleHistoryProvider> m_historial;
    QPointer<BranchProvider> m_branches;
    QMetaObject::Connection m_deHistorial;
    QDateTime m_desde;
    QDateTime m_hasta;
    std::optional<int> m_numero;
};

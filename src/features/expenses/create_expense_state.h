#pragma once
#include "core/carga.h"
#include "features/cash_session/cash_session_models.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "features/cash_session/cash_session_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"

// The new expense form: paid now (with a method and, when the money left a drawer, that drawer's
// session) or owed (with an optional due date). One request id per form, sent on every attempt, so a
// retry after a lost answer records the expense once.
class CreateExpenseState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses READ expenses WRITE setExpenses NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(
        SuppliersProvider *suppliers READ suppliers WRITE setSuppliers NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(CashSessionProvider *cash READ cash WRITE setCash NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // OpcionDeGasto values for the drop-downs; the chosen ids are "" while nothing is chosen.
    Q_PROPERTY(QVariantList categorias READ categorias NOTIFY changed)
    Q_PROPERTY(QVariantList proveedores READ proveedores NOTIFY changed)
    Q_PROPERTY(QVariantList sesiones READ sesiones NOTIFY changed)
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY changed)
    Q_PROPERTY(QString supplierId READ supplierId WRITE setSupplierId NOTIFY changed)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    Q_PROPERTY(QString cashSessionId READ cashSessionId WRITE setCashSessionId NOTIFY changed)
    Q_PROPERTY(bool aCredito READ aCredito WRITE setACredito NOTIFY changed)
    Q_PROPERTY(bool paidFromCash READ paidFromCash WRITE togglePaidFromCash NOTIFY changed)
    Q_PROPERTY(QDateTime expenseDate READ expenseDate NOTIFY changed)
    // Invalid while there is none.
    Q_PROPERTY(QDateTime venceEl READ venceElParaQml NOTIFY changed)
    // 2024-05-01, or "Sin fecha" for no due date.
    Q_PROPERTY(QString textoFecha READ textoFecha NOTIFY changed)
    Q_PROPERTY(QString textoVence READ textoVence NOTIFY changed)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString requestId READ requestId CONSTANT)

public:
    explicit CreateExpenseState(QObject *parent = nullptr);
    ~CreateExpenseState() override;

    [[nodiscard]] ExpensesProvider *expenses() const { return m_expenses; }
    void setExpenses(ExpensesProvider *valor);
    [[nodiscard]] SuppliersProvider *suppliers() const { return m_suppliers; }
    void setSuppliers(SuppliersProvider *valor);
    [[nodiscard]] CashSessionProvider *cash() const { return m_cash; }
    void setCash(CashSessionProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);

    [[nodiscard]] QVariantList categorias() const;
    [[nodiscard]] QVariantList proveedores() const;
    [[nodiscard]] QVariantList sesiones() const;
    [[nodiscard]] const QList<CashSessionModel> &sesionesRecientes() const { return m_sesiones; }
    [[nodiscard]] const QString &categoryId() const { return m_categoryId; }
    void setCategoryId(const QString &valor);
    [[nodiscard]] const QString &supplierId() const { return m_supplierId; }
    void setSupplierId(const QString &valor);
    [[nodiscard]] const QString &paymentMethod() const { return m_paymentMethod; }
    void setPaymentMethod(const QString &valor);
    [[nodiscard]] const QString &cashSessionId() const { return m_cashSessionId; }
    void setCashSessionId(const QString &valor);
    [[nodiscard]] bool aCredito() const { return m_aCredito; }
    // Also clears the error text.
    void setACredito(bool valor);
    [[nodiscard]] bool paidFromCash() const { return m_paidFromCash; }
    // On: the branch's recent sessions are loaded again, and the first open one is chosen if none is
    // yet. A reply that arrives after the switch went off, or after a later switch-on, chooses nothing.
    void togglePaidFromCash(bool valor);
    [[nodiscard]] const QDateTime &expenseDate() const { return m_expenseDate; }
    [[nodiscard]] const std::optional<QDateTime> &venceEl() const { return m_venceEl; }
    [[nodiscard]] QDateTime venceElParaQml() const { return m_venceEl.value_or(QDateTime()); }
    [[nodiscard]] QString textoFecha() const;
    [[nodiscard]] QString textoVence() const;
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QString &requestId() const { return m_requestId; }

    // A picked day: its local midnight.
    Q_INVOKABLE void elegirFecha(const QDateTime &dia);
    Q_INVOKABLE void elegirVencimiento(const QDateTime &dia);
    Q_INVOKABLE void quitarVencimiento();
    // The pickers' bounds and start days.
    Q_INVOKABLE QDateTime primerDiaDelGasto() const;
    Q_INVOKABLE QDateTime ultimoDiaDelGasto() const;
    Q_INVOKABLE QDateTime vencimientoInicial() const;
    Q_INVOKABLE QDateTime primerDiaDeVencimiento() const;
    Q_INVOKABLE QDateTime ultimoDiaDeVencimiento() const;

    // The total the subtotal and taxes give, written as typed input; "" when neither holds an amount
    // (the total then keeps what it has).
    Q_INVOKABLE static QString totalRecalculado(const QString &subtotal, const QString &impuestos);
    // The start loads of categories and suppliers, not awaited; a failure leaves the lists.
    Q_INVOKABLE void cargar();
    // "Guardar": the four checks in order, then the expense. Once it is recorded the form closes, even
    // when only the reload of the list after it failed (the list says so).
    Q_INVOKABLE void guardar(const QString &descripcion, const QString &total, const QString &recibo,
                             const QString &factura, const QString &subtotal, const QString &impuestos);

    // "Caja abierta · 2024-05-01 08:05".
    [[nodiscard]] static QString nombreDeSesion(const CashSessionModel &sesion);
    [[nodiscard]] static QString diaCorto(const QDateTime &instante);

signals:
    void changed();
    void serviciosCambiaron();
    // Recorded: the page closes.
    void guardado();

private:
    QCoro::Task<void> pedirSesiones();
    QCoro::Task<void> registrar(NuevoGasto gasto);

    QPointer<ExpensesProvider> m_expenses;
    QPointer<SuppliersProvider> m_suppliers;
    QPointer<CashSessionProvider> m_cash;
    QString m_branchId;
    QString m_categoryId;
    QString m_supplierId;
    QString m_paymentMethod;
    QString m_cashSessionId;
    bool m_aCredito = false;
    bool m_paidFromCash = false;
    QDateTime m_expenseDate;
    std::optional<QDateTime> m_venceEl;
    QList<CashSessionModel> m_sesiones;
    Envio m_guardado;
    QString m_error;
    QString m_requestId;
    // Each switch-on asks again, and switching off sets the question aside: only the reply to the
    // latest one may choose a session. A failure leaves the drop-down as it was.
    EstadoDeCarga m_sesionesRecientes;
    QMetaObject::Connection m_conGastos;
    QMetaObject::Connection m_conProveedores;
};

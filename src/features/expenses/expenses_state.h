#pragma once
#include "core/resultado_incierto.h"
#include "features/expenses/expense_models.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// How the expense list reads the holder's expenses: the voided ones left out, newest first, grouped
// by local day. Sums are made in minor units, so a thousand expenses of 0,10 come to exactly 100,00.
namespace gastos {
struct Dia {
    QString clave;
    QString etiqueta;
    qint64 suma = 0; // minor units
    QList<ExpenseModel> gastos;
};
[[nodiscard]] QList<Dia> porDia(const QList<ExpenseModel> &lista, const QDateTime &ahora);
// The row's detail line: category, supplier, method, what a credit purchase still owes, receipt,
// drawer.
[[nodiscard]] QString detalle(const ExpenseModel &gasto);
// "3 gastos", "1 gasto".
[[nodiscard]] QString contar(qsizetype n);
} // namespace gastos

// The expense list page: the day groups with their counts and sums, the filter bar's chips and the
// void of an expense. The filters live in the holder and outlast the page.
class ExpensesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses READ expenses WRITE setExpenses NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(bool puedeAnular READ puedeAnular WRITE setPuedeAnular NOTIFY changed)
    // {clave, etiqueta, resumen, gastos: [{id, description, detalle, monto, color, gasto}]}.
    Q_PROPERTY(QVariantList dias READ dias NOTIFY changed)
    // "3 gastos" and "Total $...", over every visible expense.
    Q_PROPERTY(QString conteo READ conteo NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(bool hayGastos READ hayGastos NOTIFY changed)
    // With no expense to show: why not, and whether "Reintentar" goes with it (a load that failed).
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)
    Q_PROPERTY(bool falloLaCarga READ falloLaCarga NOTIFY changed)
    // The category chip: {nombre, color}, or empty while the "Categoría" button shows instead.
    Q_PROPERTY(QVariantMap chipDeCategoria READ chipDeCategoria NOTIFY changed)
    // The date chip's label, or "" while the three date buttons show instead.
    Q_PROPERTY(QString chipDeFechas READ chipDeFechas NOTIFY changed)
    // {id, nombre, color} per category, for the category picker.
    Q_PROPERTY(QVariantList categorias READ categorias NOTIFY changed)

public:
    explicit ExpensesState(QObject *parent = nullptr);
    ~ExpensesState() override;

    [[nodiscard]] ExpensesProvider *expenses() const { return m_expenses; }
    void setExpenses(ExpensesProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] bool puedeAnular() const { return m_puedeAnular; }
    void setPuedeAnular(bool valor);
    [[nodiscard]] QVariantList dias() const;
    [[nodiscard]] QString conteo() const;
    [[nodiscard]] QString total() const;
    [[nodiscard]] bool hayGastos() const;
    [[nodiscard]] QString textoVacio() const;
    [[nodiscard]] bool falloLaCarga() const;
    [[nodiscard]] QVariantMap chipDeCategoria() const;
    [[nodiscard]] QString chipDeFechas() const;
    [[nodiscard]] QVariantList categorias() const;

    // The branch's expenses under the stored filter, and the categories; neither awaited.
    Q_INVOKABLE void cargar();
    Q_INVOKABLE void cargarCategorias();
    // "" clears the category filter.
    Q_INVOKABLE void filtrarCategoria(const QString &categoryId);
    Q_INVOKABLE void filtrarDias(const QDateTime &desde, const QDateTime &hasta);
    Q_INVOKABLE void filtrarHoy();
    Q_INVOKABLE void quitarFechas();
    Q_INVOKABLE QDateTime primerDia() const;
    Q_INVOKABLE QDateTime ahora() const;
    // The stored range for the pickers; invalid when none.
    Q_INVOKABLE QDateTime desdeGuardado() const;
    Q_INVOKABLE QDateTime hastaGuardado() const;
    Q_INVOKABLE void anular(const QString &expenseId);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    void seguir(QCoro::Task<void> tarea);

    QPointer<ExpensesProvider> m_expenses;
    QString m_branchId;
    bool m_puedeAnular = false;
    QMetaObject::Connection m_conGastos;
};

// The two catalogue pages: their loads and the creation of a category or a supplier, whose failure is
// said (the dialog has closed by then, and the list alone would not show it). A new supplier whose
// reply was lost is looked for by name in the reloaded list before another one can be created.
class CatalogosDeGastosState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses MEMBER m_expenses NOTIFY changed)
    Q_PROPERTY(SuppliersProvider *suppliers MEMBER m_suppliers NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *proveedorIncierto READ proveedorIncierto CONSTANT)

public:
    explicit CatalogosDeGastosState(QObject *parent = nullptr);
    [[nodiscard]] ResultadoIncierto *proveedorIncierto() const { return m_proveedorIncierto; }

    Q_INVOKABLE void cargarCategorias();
    Q_INVOKABLE void cargarProveedores();
    // A name blank after trimming creates nothing.
    Q_INVOKABLE void crearCategoria(const QString &nombre);
    Q_INVOKABLE void crearProveedor(const QString &nombre, const QString &telefono, const QString &correo);
    // "phone · e-mail", each only when present.
    Q_INVOKABLE static QString contactoDe(const QString &telefono, const QString &correo);

signals:
    void changed();
    void aviso(const QString &mensaje);

private:
    QPointer<ExpensesProvider> m_expenses;
    QPointer<SuppliersProvider> m_suppliers;
    ResultadoIncierto *m_proveedorIncierto;
};

#pragma once
#include "core/resultado_incierto.h"
#include "features/expenses/expense_models.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"

#include "core/carga.h"
#include "core/modelo_de_lista.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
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

// One expense of the list as its card shows it.
class FilaDeGasto {
    Q_GADGET
    QML_VALUE_TYPE(filaDeGasto)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)
    Q_PROPERTY(QString monto MEMBER monto CONSTANT)
    // The category's colour.
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString id;
    QString description;
    QString detalle;
    QString monto;
    QColor color;
    friend bool operator==(const FilaDeGasto &, const FilaDeGasto &) = default;
};

// One day of the list: its header ("Hoy · 10 may 2024", "2 gastos · $3.000") over its expenses.
class DiaDeGastos {
    Q_GADGET
    QML_VALUE_TYPE(diaDeGastos)
    Q_PROPERTY(QString clave MEMBER clave CONSTANT)
    Q_PROPERTY(QString etiqueta MEMBER etiqueta CONSTANT)
    Q_PROPERTY(QString resumen MEMBER resumen CONSTANT)
    Q_PROPERTY(QList<FilaDeGasto> gastos MEMBER gastos CONSTANT)

public:
    QString clave;
    QString etiqueta;
    QString resumen;
    QList<FilaDeGasto> gastos;
    friend bool operator==(const DiaDeGastos &, const DiaDeGastos &) = default;
};

// One choice of the expense pickers: a category (with its colour), a supplier or a drawer's session.
class OpcionDeGasto {
    Q_GADGET
    QML_VALUE_TYPE(opcionDeGasto)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)
    // Invalid where no colour goes with it.
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString id;
    QString nombre;
    QColor color;
    friend bool operator==(const OpcionDeGasto &, const OpcionDeGasto &) = default;
};

// The expense list page: the day groups with their counts and sums, the filter bar's chips and the
// void of an expense. The filters live in the holder and outlast the page.
class ExpensesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses READ expenses WRITE setExpenses NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(bool puedeAnular READ puedeAnular WRITE setPuedeAnular NOTIFY changed)
    // DiaDeGastos values keyed by their day, newest first.
    Q_PROPERTY(ModeloDeListaBase *dias READ modeloDeDias CONSTANT)
    // "3 gastos" and "Total $...", over every visible expense.
    Q_PROPERTY(QString conteo READ conteo NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(bool hayGastos READ hayGastos NOTIFY changed)
    // With no expense to show (and a load that did not fail): why not.
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)
    // The category chip's name and colour, or "" while the "Categoría" button shows instead.
    Q_PROPERTY(QString chipDeCategoria READ chipDeCategoria NOTIFY changed)
    Q_PROPERTY(QColor colorDelChip READ colorDelChip NOTIFY changed)
    // The date chip's label, or "" while the three date buttons show instead.
    Q_PROPERTY(QString chipDeFechas READ chipDeFechas NOTIFY changed)
    // OpcionDeGasto values, one per category with its colour, for the category picker.
    Q_PROPERTY(QVariantList categorias READ categorias NOTIFY changed)
    // The expenses' load; opening the page and "Reintentar" read the expenses and the categories.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)

public:
    using Dias = ModeloDeLista<DiaDeGastos, &DiaDeGastos::clave>;

    explicit ExpensesState(QObject *parent = nullptr);
    ~ExpensesState() override;

    [[nodiscard]] ExpensesProvider *expenses() const { return m_expenses; }
    void setExpenses(ExpensesProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] bool puedeAnular() const { return m_puedeAnular; }
    void setPuedeAnular(bool valor);
    [[nodiscard]] const Dias &dias() const { return m_dias; }
    [[nodiscard]] QString conteo() const;
    [[nodiscard]] QString total() const;
    [[nodiscard]] bool hayGastos() const;
    [[nodiscard]] QString textoVacio() const;
    [[nodiscard]] QString chipDeCategoria() const;
    [[nodiscard]] QColor colorDelChip() const;
    [[nodiscard]] QString chipDeFechas() const;
    [[nodiscard]] QVariantList categorias() const;
    [[nodiscard]] EstadoDeCarga *carga() const;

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
    QCoro::Task<void> anularGasto(QString id, QString branchId);
    // The day groups again, then changed().
    void avisar();
    [[nodiscard]] ModeloDeListaBase *modeloDeDias() { return &m_dias; }

    QPointer<ExpensesProvider> m_expenses;
    QString m_branchId;
    bool m_puedeAnular = false;
    QMetaObject::Connection m_conGastos;
    Dias m_dias{this};
    Envio m_anulaciones;
};

// The two catalogue pages, whose lists load through the holders' own pieces: the creation of a
// category or a supplier, whose failure is said (the dialog has closed by then, and the list alone
// would not show it). A new supplier whose reply was lost is looked for by name in the reloaded list
// before another one can be created.
class CatalogosDeGastosState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses MEMBER m_expenses NOTIFY changed)
    Q_PROPERTY(SuppliersProvider *suppliers MEMBER m_suppliers NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *proveedorIncierto READ proveedorIncierto CONSTANT)

public:
    explicit CatalogosDeGastosState(QObject *parent = nullptr);
    [[nodiscard]] ResultadoIncierto *proveedorIncierto() const { return m_proveedorIncierto; }

    // A name blank after trimming creates nothing.
    Q_INVOKABLE void crearCategoria(const QString &nombre);
    Q_INVOKABLE void crearProveedor(const QString &nombre, const QString &telefono, const QString &correo);
    // "phone · e-mail", each only when present.
    Q_INVOKABLE static QString contactoDe(const QString &telefono, const QString &correo);

signals:
    void changed();
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> crearCategoriaYDecir(QString nombre);
    QCoro::Task<void> crearProveedorYDecir(QString nombre, QString telefono, QString correo);

    QPointer<ExpensesProvider> m_expenses;
    QPointer<SuppliersProvider> m_suppliers;
    ResultadoIncierto *m_proveedorIncierto;
    // The creations of categories and suppliers, whose failure is said while the page is open.
    Envio m_altas;
};

Q_DECLARE_METATYPE(FilaDeGasto)
Q_DECLARE_METATYPE(DiaDeGastos)
Q_DECLARE_METATYPE(OpcionDeGasto)

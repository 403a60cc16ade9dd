#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/expenses/expense_models.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <variant>

#include "features/expenses/expenses_provider.h"

// How the payables page reads a list of payables. Every sum is made in minor units, so a thousand
// balances of one cent owe exactly ten.
namespace cuentas {
// "3 may", with the year only when it is not the current one ("28 dic 2023").
[[nodiscard]] QString dia(const QDateTime &instante, QDate hoy);
// The due status of a pending payable: "Vence hoy", "Venció hace 3 días", ...
[[nodiscard]] QString plazo(const CuentaPorPagar &cuenta, QDate hoy);
// "alerta" when pending and overdue, "aviso" when pending, "ok" when settled.
[[nodiscard]] QString tono(const CuentaPorPagar &cuenta);

struct Grupo {
    QString nombre;
    qint64 saldo = 0; // minor units
    QList<CuentaPorPagar> cuentas;
};
// By supplier ("Sin proveedor" without one), largest owed sum first; equal sums and the payables
// inside a group keep the server's order.
[[nodiscard]] QList<Grupo> agrupar(const QList<CuentaPorPagar> &lista);

struct Resumen {
    qint64 debe = 0; // minor units over the pending payables
    int pendientes = 0;
    int proveedores = 0; // groups holding a pending payable
    qint64 vencido = 0;
    int vencidas = 0;
};
[[nodiscard]] Resumen resumir(const QList<CuentaPorPagar> &lista);

// The amount typed in the payment dialog against a balance: the amount to send, or the message that
// stops it. Compared in minor units, so the balance the dialog proposes is always accepted, and an
// amount equal to the balance so rounded pays the exact balance.
[[nodiscard]] std::variant<double, QString> montoDelPago(const QString &texto, double saldo);
} // namespace cuentas

// The summary card over the payables.
class ResumenDeCuentas {
    Q_GADGET
    QML_VALUE_TYPE(resumenDeCuentas)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)
    // "" when nothing is overdue.
    Q_PROPERTY(QString vencido MEMBER vencido CONSTANT)
    // "alerta", "aviso" or "ok".
    Q_PROPERTY(QString tono MEMBER tono CONSTANT)

public:
    QString titulo;
    QString detalle;
    QString vencido;
    QString tono;
    friend bool operator==(const ResumenDeCuentas &, const ResumenDeCuentas &) = default;
};

// One payment line of a payable's card.
class LineaDeAbono {
    Q_GADGET
    QML_VALUE_TYPE(lineaDeAbono)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString texto MEMBER texto CONSTANT)
    Q_PROPERTY(bool anulado MEMBER anulado CONSTANT)
    // The person may void it and it is not voided yet.
    Q_PROPERTY(bool anulable MEMBER anulable CONSTANT)
    Q_PROPERTY(QString monto MEMBER monto CONSTANT)

public:
    QString id;
    QString texto;
    bool anulado = false;
    bool anulable = false;
    QString monto;
    friend bool operator==(const LineaDeAbono &, const LineaDeAbono &) = default;
};

// One payable's card: what it is, its due status, what is left (or what it cost, once paid) and its
// payments; `cuenta` is the payable itself, for the payment dialog.
class TarjetaDeCuenta {
    Q_GADGET
    QML_VALUE_TYPE(tarjetaDeCuenta)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)
    Q_PROPERTY(QString estado MEMBER estado CONSTANT)
    Q_PROPERTY(QString tono MEMBER tono CONSTANT)
    Q_PROPERTY(bool pendiente MEMBER pendiente CONSTANT)
    Q_PROPERTY(QString monto MEMBER monto CONSTANT)
    // "de $480.000" under a part-paid balance, else "".
    Q_PROPERTY(QString deMonto MEMBER deMonto CONSTANT)
    Q_PROPERTY(QList<LineaDeAbono> abonos MEMBER abonos CONSTANT)
    Q_PROPERTY(CuentaPorPagar cuenta MEMBER cuenta CONSTANT)

public:
    QString id;
    QString description;
    QString detalle;
    QString estado;
    QString tono;
    bool pendiente = false;
    QString monto;
    QString deMonto;
    QList<LineaDeAbono> abonos;
    CuentaPorPagar cuenta;
    friend bool operator==(const TarjetaDeCuenta &, const TarjetaDeCuenta &) = default;
};

// One supplier's group: its name, what is owed to it and its payables' cards.
class GrupoDeCuentas {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeCuentas)
    Q_PROPERTY(QString nombre MEMBER nombre CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)
    Q_PROPERTY(QList<TarjetaDeCuenta> cuentas MEMBER cuentas CONSTANT)

public:
    QString nombre;
    QString total;
    QList<TarjetaDeCuenta> cuentas;
    friend bool operator==(const GrupoDeCuentas &, const GrupoDeCuentas &) = default;
};

// The payables page: the summary, the supplier groups with their cards, the include-settled chip, a
// payment's void and the page's error text. Everything shown is worked out here from the holder's list.
class CuentasPorPagarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses READ expenses WRITE setExpenses NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    Q_PROPERTY(bool puedeAnular READ puedeAnular WRITE setPuedeAnular NOTIFY changed)
    Q_PROPERTY(ResumenDeCuentas resumen READ resumen NOTIFY changed)
    // GrupoDeCuentas values keyed by the supplier's name, the largest debt first.
    Q_PROPERTY(ModeloDeListaBase *grupos READ modeloDeGrupos CONSTANT)
    // The page's own error text: a refused or unanswered load, or the reload after a stored change.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The payables' load: the page starts it as it opens.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)

public:
    using Grupos = ModeloDeLista<GrupoDeCuentas, &GrupoDeCuentas::nombre>;

    explicit CuentasPorPagarState(QObject *parent = nullptr);
    ~CuentasPorPagarState() override;

    [[nodiscard]] ExpensesProvider *expenses() const { return m_expenses; }
    void setExpenses(ExpensesProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] bool puedeAnular() const { return m_puedeAnular; }
    void setPuedeAnular(bool valor);
    [[nodiscard]] ResumenDeCuentas resumen() const;
    [[nodiscard]] const Grupos &grupos() const { return m_grupos; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] EstadoDeCarga *carga() const;

    // The branch's payables; with `verPagadas` given (a bool) the stored switch changes too.
    Q_INVOKABLE void cargar(const QVariant &verPagadas = {});
    Q_INVOKABLE void anularAbono(const QString &expenseId, const QString &abonoId);
    // What a stored change reports when only the reload after it failed.
    Q_INVOKABLE void mostrarFallo(const QString &mensaje);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> leer(std::optional<bool> verPagadas);
    QCoro::Task<void> anularEnElServidor(QString expenseId, QString abonoId);
    // The groups again, then changed().
    void avisar();
    [[nodiscard]] ModeloDeListaBase *modeloDeGrupos() { return &m_grupos; }

    QPointer<ExpensesProvider> m_expenses;
    QString m_branchId;
    bool m_puedeAnular = false;
    QString m_error;
    QMetaObject::Connection m_conGastos;
    Grupos m_grupos{this};
    // The page's reads of the holder's load, whose failure it says as its own.
    Envio m_lecturas;
    Envio m_anulaciones;
};

// "Registrar pago" for one payable: the amount (the balance to start with), the method, whether the
// money left the open drawer (only with cash) and one request id for every attempt from this dialog.
class DialogoDePagoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesProvider *expenses READ expenses WRITE setExpenses NOTIFY changed REQUIRED)
    Q_PROPERTY(QString branchId MEMBER m_branchId NOTIFY changed)
    Q_PROPERTY(QVariant cuenta READ cuentaParaQml WRITE setCuenta NOTIFY changed)
    Q_PROPERTY(QString encabezado READ encabezado NOTIFY changed)
    Q_PROPERTY(QString seDeben READ seDeben NOTIFY changed)
    Q_PROPERTY(QString montoInicial READ montoInicial NOTIFY changed)
    Q_PROPERTY(QString metodo READ metodo WRITE setMetodo NOTIFY changed)
    Q_PROPERTY(bool deLaCaja READ deLaCaja WRITE setDeLaCaja NOTIFY changed)
    // A payment is being sent.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY changed)
    Q_PROPERTY(QString requestId READ requestId CONSTANT)

public:
    explicit DialogoDePagoState(QObject *parent = nullptr);
    ~DialogoDePagoState() override;

    [[nodiscard]] ExpensesProvider *expenses() const { return m_expenses; }
    void setExpenses(ExpensesProvider *valor);
    [[nodiscard]] QVariant cuentaParaQml() const { return QVariant::fromValue(m_cuenta); }
    void setCuenta(const QVariant &valor);
    void ponerCuenta(const CuentaPorPagar &cuenta);
    [[nodiscard]] QString encabezado() const;
    [[nodiscard]] QString seDeben() const;
    [[nodiscard]] QString montoInicial() const;
    [[nodiscard]] const QString &metodo() const { return m_metodo; }
    // Cash turns "Salió de la caja abierta" on; any other method turns it off.
    void setMetodo(const QString &valor);
    [[nodiscard]] bool deLaCaja() const { return m_deLaCaja; }
    void setDeLaCaja(bool valor);
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    void setError(const QString &valor);
    [[nodiscard]] const QString &requestId() const { return m_requestId; }

    Q_INVOKABLE void guardar(const QString &monto);

signals:
    void changed();
    // Stored; `falloDeRecarga` is why the list could not be reloaded after it, or "".
    void guardado(const QString &falloDeRecarga);

private:
    QCoro::Task<void> abonar(double monto);

    QPointer<ExpensesProvider> m_expenses;
    QString m_branchId;
    CuentaPorPagar m_cuenta;
    QString m_metodo = QStringLiteral("TRANSFER");
    bool m_deLaCaja = false;
    Envio m_guardado;
    QString m_error;
    QString m_requestId;
};

Q_DECLARE_METATYPE(ResumenDeCuentas)
Q_DECLARE_METATYPE(LineaDeAbono)
Q_DECLARE_METATYPE(TarjetaDeCuenta)
Q_DECLARE_METATYPE(GrupoDeCuentas)

#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/shifts/shifts_provider.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The new-shift form's logic: the employee, start and end (an hour and five hours from now), the
// weekdays of a weekly series and its last day, the picker bounds, the button's label and the save of
// one shift or of the series with the message of what was booked.
class CreateShiftState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ShiftsProvider *shifts READ shifts WRITE setShifts NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY changed)
    // {id, texto: "Ana (WAITER)"}, the branch's employees in the server's order.
    Q_PROPERTY(QVariantList empleados READ empleados NOTIFY changed)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    // The chosen employee's row in `empleados`; -1 while nobody is chosen, so the drop-down never
    // shows a person the save would not send.
    Q_PROPERTY(int indiceDeEmpleado READ indiceDeEmpleado NOTIFY changed)
    Q_PROPERTY(QDateTime inicio READ inicio NOTIFY changed)
    Q_PROPERTY(QDateTime fin READ fin NOTIFY changed)
    Q_PROPERTY(QString textoInicio READ textoInicio NOTIFY changed)
    Q_PROPERTY(QString textoFin READ textoFin NOTIFY changed)
    // The chosen weekdays, 1 Monday to 7 Sunday.
    Q_PROPERTY(QVariantList dias READ diasParaQml NOTIFY changed)
    Q_PROPERTY(bool hayDias READ hayDias NOTIFY changed)
    Q_PROPERTY(QString textoHasta READ textoHasta NOTIFY changed)
    Q_PROPERTY(QString textoDelBoton READ textoDelBoton NOTIFY changed)
    // The branch's employees, read as the form opens; a failure leaves the choices as they were.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // A save whose reply was lost: the shifts are read again and a shift of the person at that start
    // (one of the series' days, for a series) counts as saved.
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit CreateShiftState(QObject *parent = nullptr);
    ~CreateShiftState() override;

    [[nodiscard]] ShiftsProvider *shifts() const { return m_shifts; }
    void setShifts(ShiftsProvider *valor);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    void setBranchId(const QString &valor);
    [[nodiscard]] QVariantList empleados() const;
    [[nodiscard]] const QString &userId() const { return m_userId; }
    void setUserId(const QString &valor);
    [[nodiscard]] int indiceDeEmpleado() const;
    [[nodiscard]] const QDateTime &inicio() const { return m_inicio; }
    [[nodiscard]] const QDateTime &fin() const { return m_fin; }
    [[nodiscard]] QString textoInicio() const;
    [[nodiscard]] QString textoFin() const;
    [[nodiscard]] const QList<int> &dias() const { return m_dias; }
    [[nodiscard]] QVariantList diasParaQml() const;
    [[nodiscard]] bool hayDias() const { return !m_dias.isEmpty(); }
    [[nodiscard]] const QDate &hasta() const { return m_hasta; }
    [[nodiscard]] QString textoHasta() const;
    [[nodiscard]] QString textoDelBoton() const;
    [[nodiscard]] EstadoDeCarga *carga() { return &m_empleados; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    Q_INVOKABLE void cargarEmpleados();
    Q_INVOKABLE void alternarDia(int dia);
    // Whether `dia` is chosen; `dias` is passed only so that a binding re-reads it when they change.
    Q_INVOKABLE bool diaElegido(int dia, const QVariantList &dias) const;
    // Start or end: that local day at that hour and minute, seconds zero; the other stays.
    Q_INVOKABLE void elegirInicio(const QDateTime &dia, int hora, int minuto);
    Q_INVOKABLE void elegirFin(const QDateTime &dia, int hora, int minuto);
    Q_INVOKABLE void elegirHasta(const QDateTime &dia);
    void ponerHasta(QDate dia);
    // The start and end pickers: from the day of 24 hours ago to the day of 365 × 24 hours ahead.
    Q_INVOKABLE QDateTime primerDia() const;
    Q_INVOKABLE QDateTime ultimoDia() const;
    // "Repetir hasta": from the start's day to that of the start plus 366 × 24 hours, starting on the
    // chosen day or on the start plus 28 × 24 hours.
    Q_INVOKABLE QDateTime primerDiaDeHasta() const;
    Q_INVOKABLE QDateTime ultimoDiaDeHasta() const;
    Q_INVOKABLE QDateTime diaInicialDeHasta() const;
    // "Guardar turno" or "Crear los turnos".
    Q_INVOKABLE void guardar(const QString &notas);

    // "9/12" for each omitted start.
    [[nodiscard]] static QString mensajeDeSerie(const ResultadoDeSerie &resultado);
    // Form: "19/12 09:05".
    [[nodiscard]] static QString fechaYHora(const QDateTime &instante);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje, int segundos);
    // Stored: the form closes and `mensaje` (a series' result, or "") shows for 6 seconds.
    void guardado(const QString &mensaje);

private:
    QCoro::Task<void> leerEmpleados();
    // The series' message, or "" for one shift.
    QCoro::Task<void> enviar(QCoro::Task<QString> tarea, QString prefijo,
                             ResultadoIncierto::Comprobacion comprobar);

    QPointer<ShiftsProvider> m_shifts;
    QString m_branchId;
    QString m_userId;
    QDateTime m_inicio;
    QDateTime m_fin;
    QList<int> m_dias;
    QDate m_hasta;
    EstadoDeCarga m_empleados;
    Envio m_guardado;
    QMetaObject::Connection m_conShifts;
    ResultadoIncierto *m_incierto;
};

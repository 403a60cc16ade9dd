#pragma once
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The day helpers of fechas.h as the pickers call them from QML. A JS Date counts by its local
// calendar day; days come back as local midnight (or the day's first instant where midnight does not
// exist). A bound that is null, undefined or not a date leaves that side open. Having no state, each
// engine may build its own.
class Calendario final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList iniciales READ iniciales CONSTANT)
    // "Lun" ... "Dom", Monday first: a week's days on chips.
    Q_PROPERTY(QStringList diasCortos READ diasCortos CONSTANT)

public:
    explicit Calendario(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QStringList iniciales() const;
    [[nodiscard]] QStringList diasCortos() const;

    Q_INVOKABLE QDateTime soloDia(const QDateTime &dia) const;
    // -1, 0 or 1 comparing the calendar days of a and b.
    Q_INVOKABLE int comparar(const QDateTime &a, const QDateTime &b) const;
    // False when either is missing.
    Q_INVOKABLE bool mismoDia(const QVariant &a, const QVariant &b) const;
    Q_INVOKABLE bool dentro(const QDateTime &dia, const QVariant &primero, const QVariant &ultimo) const;
    Q_INVOKABLE QDateTime acotar(const QDateTime &dia, const QVariant &primero, const QVariant &ultimo) const;
    Q_INVOKABLE QDateTime primeroDelMes(const QDateTime &dia) const;
    Q_INVOKABLE QDateTime sumarMeses(const QDateTime &dia, int meses) const;
    Q_INVOKABLE bool hayMesAnterior(const QDateTime &mes, const QVariant &primero) const;
    Q_INVOKABLE bool hayMesSiguiente(const QDateTime &mes, const QVariant &ultimo) const;
    // The 42 cells of the month of `mes` (see celdasDelMes), each {dia, numero, clave, nombre, delMes,
    // habilitado, hoy}, with today's date of this computer.
    Q_INVOKABLE QVariantList celdas(const QDateTime &mes, const QVariant &primero,
                                    const QVariant &ultimo) const;

    Q_INVOKABLE QString textoDelMes(const QDateTime &dia) const;
    Q_INVOKABLE QString textoCorto(const QDateTime &dia) const;
    Q_INVOKABLE QString textoConDia(const QDateTime &dia) const;
    Q_INVOKABLE QString textoLargo(const QDateTime &dia) const;
    Q_INVOKABLE QString clave(const QDateTime &dia) const;
    Q_INVOKABLE QString mayuscula(const QString &texto) const;
};

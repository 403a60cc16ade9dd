#include "core/fechas_qml.h"

#include "core/fechas.h"

namespace {
QDate diaDe(const QDateTime &instante) {
    return instante.isValid() ? instante.toLocalTime().date() : QDate();
}

// A bound from QML: a date, or nothing.
QDate diaDe(const QVariant &valor) {
    if (valor.metaType() == QMetaType::fromType<QDateTime>()) return diaDe(valor.toDateTime());
    if (valor.metaType() == QMetaType::fromType<QDate>()) return valor.toDate();
    return {};
}

QDateTime alEmpezar(QDate dia) {
    return dia.isValid() ? dia.startOfDay(Qt::LocalTime) : QDateTime();
}
} // namespace

QStringList Calendario::iniciales() const {
    return inicialesDeLaSemana();
}

QStringList Calendario::diasCortos() const {
    QStringList dias;
    for (int d = 1; d <= 7; ++d)
        dias << conMayuscula(nombreCortoDelDia(d));
    return dias;
}

QDateTime Calendario::soloDia(const QDateTime &dia) const {
    return alEmpezar(diaDe(dia));
}

int Calendario::comparar(const QDateTime &a, const QDateTime &b) const {
    const QDate x = diaDe(a);
    const QDate y = diaDe(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool Calendario::mismoDia(const QVariant &a, const QVariant &b) const {
    const QDate x = diaDe(a);
    return x.isValid() && x == diaDe(b);
}

bool Calendario::dentro(const QDateTime &dia, const QVariant &primero, const QVariant &ultimo) const {
    return diaDentro(diaDe(dia), diaDe(primero), diaDe(ultimo));
}

QDateTime Calendario::acotar(const QDateTime &dia, const QVariant &primero, const QVariant &ultimo) const {
    return alEmpezar(acotarDia(diaDe(dia), diaDe(primero), diaDe(ultimo)));
}

QDateTime Calendario::primeroDelMes(const QDateTime &dia) const {
    return alEmpezar(::primeroDelMes(diaDe(dia)));
}

QDateTime Calendario::sumarMeses(const QDateTime &dia, int meses) const {
    return alEmpezar(::sumarMeses(diaDe(dia), meses));
}

bool Calendario::hayMesAnterior(const QDateTime &mes, const QVariant &primero) const {
    return ::hayMesAnterior(diaDe(mes), diaDe(primero));
}

bool Calendario::hayMesSiguiente(const QDateTime &mes, const QVariant &ultimo) const {
    return ::hayMesSiguiente(diaDe(mes), diaDe(ultimo));
}

QVariantList Calendario::celdas(const QDateTime &mes, const QVariant &primero, const QVariant &ultimo) const {
    QVariantList lista;
    for (const CeldaDelCalendario &c :
         celdasDelMes(diaDe(mes), diaDe(primero), diaDe(ultimo), QDate::currentDate()))
        lista.append(QVariantMap{{QStringLiteral("dia"), alEmpezar(c.dia)},
                                 {QStringLiteral("numero"), c.dia.day()},
                                 {QStringLiteral("clave"), claveDelDia(c.dia)},
                                 {QStringLiteral("nombre"), ::textoLargo(c.dia)},
                                 {QStringLiteral("delMes"), c.delMes},
                                 {QStringLiteral("habilitado"), c.habilitado},
                                 {QStringLiteral("hoy"), c.hoy}});
    return lista;
}

QString Calendario::textoDelMes(const QDateTime &dia) const {
    return ::textoDelMes(diaDe(dia));
}

QString Calendario::textoCorto(const QDateTime &dia) const {
    return ::textoCorto(diaDe(dia));
}

QString Calendario::textoConDia(const QDateTime &dia) const {
    return ::textoConDia(diaDe(dia));
}

QString Calendario::textoLargo(const QDateTime &dia) const {
    return ::textoLargo(diaDe(dia));
}

QString Calendario::clave(const QDateTime &dia) const {
    return claveDelDia(diaDe(dia));
}

QString Calendario::mayuscula(const QString &texto) const {
    return conMayuscula(texto);
}

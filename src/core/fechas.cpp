#include "core/fechas.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdlib>

QString instanteParaElServidor(const QDateTime &instante) {
    if (!instante.isValid()) return {};
    const QDateTime utc = instante.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Qt counts years without a year 0 (1 BC is -1); ISO-8601 counts 1 BC as year 0.
    const qint64 anio = d.year() < 0 ? qint64(d.year()) + 1 : qint64(d.year());
    QString textoAnio;
    if (anio >= 0 && anio <= 9999) {
        textoAnio = QStringLiteral("%1").arg(anio, 4, 10, QLatin1Char('0'));
    } else {
        textoAnio = (anio < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                    QStringLiteral("%1").arg(std::llabs(anio), 6, 10, QLatin1Char('0'));
    }
    const auto dos = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return textoAnio + QLatin1Char('-') + dos(d.month()) + QLatin1Char('-') + dos(d.day()) +
           QLatin1Char('T') + dos(t.hour()) + QLatin1Char(':') + dos(t.minute()) + QLatin1Char(':') +
           dos(t.second()) + QLatin1Char('.') + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) +
           QLatin1Char('Z');
}

namespace {
// The start hour of a local date; when that hour does not exist there (a daylight-saving gap),
// the first valid instant after it.
QDateTime aLaHora(QDate fecha, int hora) {
    QDateTime dt(fecha, QTime(hora, 0), Qt::LocalTime);
    if (!dt.isValid()) dt = fecha.startOfDay(Qt::LocalTime).addSecs(qint64(hora) * 3600);
    return dt;
}
} // namespace

std::pair<QDateTime, QDateTime> diaDeTrabajo(const QDateTime &instante, int horaInicio) {
    if (!instante.isValid()) return {};
    const int hora = std::clamp(horaInicio, 0, 23);
    // The local date: taking the date of a UTC instant could give a day that does not hold it.
    const QDate fecha = instante.toLocalTime().date();
    QDateTime inicio = aLaHora(fecha, hora);
    // The previous calendar day at the same hour, not 24 hours back, so that days stay contiguous
    // across a daylight-saving change.
    if (instante < inicio) inicio = aLaHora(fecha.addDays(-1), hora);
    const QDateTime fin = aLaHora(inicio.date().addDays(1), hora).addMSecs(-1);
    return {inicio, fin};
}

int diasHasta(const QDateTime &fecha, QDate hoy) {
    if (!fecha.isValid() || !hoy.isValid()) return 0;
    const QDateTime desde = hoy.startOfDay(Qt::LocalTime);
    const QDateTime hasta = fecha.toLocalTime().date().startOfDay(Qt::LocalTime);
    const qint64 horas = desde.msecsTo(hasta) / 3'600'000; // truncates toward zero
    return int(std::lround(double(horas) / 24.0));
}

int diasHasta(const QDateTime &fecha) {
    return diasHasta(fecha, QDate::currentDate());
}

namespace {
const char *const kMeses[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                              "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
// Every short form is the month's first three letters, the way lists, headings and pickers write them.
const char *const kMesesCortos[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                    "jul", "ago", "sep", "oct", "nov", "dic"};
// Monday first.
const char *const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char *const kDiasCortos[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};

QString mes(QDate dia) {
    return QString::fromUtf8(kMeses[dia.month() - 1]);
}

QString mesCorto(QDate dia) {
    return QString::fromUtf8(kMesesCortos[dia.month() - 1]);
}
} // namespace

QString dosCifras(int valor) {
    return QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0'));
}

QDateTime mediodia(QDate dia) {
    return QDateTime(dia, QTime(12, 0));
}

bool diaDentro(QDate dia, QDate primero, QDate ultimo) {
    if (primero.isValid() && dia < primero) return false;
    if (ultimo.isValid() && dia > ultimo) return false;
    return true;
}

QDate acotarDia(QDate dia, QDate primero, QDate ultimo) {
    if (primero.isValid() && dia < primero) return primero;
    if (ultimo.isValid() && dia > ultimo) return ultimo;
    return dia;
}

QDate primeroDelMes(QDate dia) {
    return dia.isValid() ? QDate(dia.year(), dia.month(), 1) : QDate();
}

QDate sumarMeses(QDate dia, int meses) {
    // From the first of the month, so that 31 January plus one month is February, not March.
    return primeroDelMes(dia).addMonths(meses);
}

int diaDeLaSemana(QDate dia) {
    return dia.dayOfWeek() - 1;
}

bool hayMesAnterior(QDate mes, QDate primero) {
    return !primero.isValid() || primeroDelMes(mes) > primeroDelMes(primero);
}

bool hayMesSiguiente(QDate mes, QDate ultimo) {
    return !ultimo.isValid() || primeroDelMes(mes) < primeroDelMes(ultimo);
}

QList<CeldaDelCalendario> celdasDelMes(QDate mes, QDate primero, QDate ultimo, QDate hoy) {
    const QDate inicio = primeroDelMes(mes);
    if (!inicio.isValid()) return {};
    const QDate lunes = inicio.addDays(-diaDeLaSemana(inicio));
    QList<CeldaDelCalendario> celdas;
    celdas.reserve(42);
    for (int i = 0; i < 42; ++i) {
        const QDate dia = lunes.addDays(i);
        celdas.append({dia, dia.month() == inicio.month(), diaDentro(dia, primero, ultimo), dia == hoy});
    }
    return celdas;
}

QString textoDelMes(QDate dia) {
    if (!dia.isValid()) return {};
    return conMayuscula(mes(dia)) + QStringLiteral(" de ") + QString::number(dia.year());
}

QString textoCorto(QDate dia) {
    if (!dia.isValid()) return {};
    return QString::number(dia.day()) + QLatin1Char(' ') + mesCorto(dia);
}

QString textoConDia(QDate dia) {
    if (!dia.isValid()) return {};
    return QString::fromUtf8(kDiasCortos[diaDeLaSemana(dia)]) + QStringLiteral(", ") + textoCorto(dia);
}

QString textoLargo(QDate dia) {
    if (!dia.isValid()) return {};
    return QString::fromUtf8(kDias[diaDeLaSemana(dia)]) + QStringLiteral(", ") + QString::number(dia.day()) +
           QStringLiteral(" de ") + mes(dia) + QStringLiteral(" de ") + QString::number(dia.year());
}

QString claveDelDia(QDate dia) {
    if (!dia.isValid()) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(dia.year())
        .arg(dia.month(), 2, 10, QLatin1Char('0'))
        .arg(dia.day(), 2, 10, QLatin1Char('0'));
}

QString conMayuscula(const QString &texto) {
    return texto.isEmpty() ? texto : texto.front().toUpper() + texto.mid(1);
}

QStringList inicialesDeLaSemana() {
    return {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("J"),
            QStringLiteral("V"), QStringLiteral("S"), QStringLiteral("D")};
}

QString nombreDelDia(int diaDeLaSemana) {
    if (diaDeLaSemana < 1 || diaDeLaSemana > 7) return {};
    return QString::fromUtf8(kDias[diaDeLaSemana - 1]);
}

QString nombreCortoDelDia(int diaDeLaSemana) {
    if (diaDeLaSemana < 1 || diaDeLaSemana > 7) return {};
    return QString::fromUtf8(kDiasCortos[diaDeLaSemana - 1]);
}

QString diaDeLaSemanaConMes(QDate dia) {
    if (!dia.isValid()) return {};
    return nombreDelDia(dia.dayOfWeek()) + QLatin1Char(' ') + QString::number(dia.day()) +
           QStringLiteral(" de ") + mes(dia);
}

QString diaConMes(QDate dia) {
    if (!dia.isValid()) return {};
    return QString::number(dia.day()) + QLatin1Char(' ') + mesCorto(dia);
}

QString diaConMesYAnio(QDate dia) {
    if (!dia.isValid()) return {};
    return diaConMes(dia) + QLatin1Char(' ') + QString::number(dia.year());
}

QString diaYMes(QDate dia) {
    if (!dia.isValid()) return {};
    return QString::number(dia.day()) + QLatin1Char('/') + QString::number(dia.month());
}

QString diaMesYAnio(QDate dia) {
    if (!dia.isValid()) return {};
    return diaYMes(dia) + QLatin1Char('/') + QString::number(dia.year());
}

QString diaMesYAnioConCeros(QDate dia) {
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

QString horaYMinutos(const QDateTime &instante) {
    return instante.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString horaDoce(const QDateTime &instante) {
    if (!instante.isValid()) return {};
    const QTime t = instante.toLocalTime().time();
    const int doce = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::number(doce) + QLatin1Char(':') + dosCifras(t.minute()) +
           (t.hour() < 12 ? QStringLiteral(" a. m.") : QStringLiteral(" p. m."));
}

QString diaYMesConHora(const QDateTime &instante) {
    if (!instante.isValid()) return {};
    return diaYMes(instante.toLocalTime().date()) + QLatin1Char(' ') + horaYMinutos(instante);
}

QString diaYMesConHoraDoce(const QDateTime &instante) {
    if (!instante.isValid()) return {};
    return diaYMes(instante.toLocalTime().date()) + QLatin1Char(' ') + horaDoce(instante);
}

QString diaMesYAnioConHoraDoce(const QDateTime &instante) {
    if (!instante.isValid()) return {};
    return diaMesYAnio(instante.toLocalTime().date()) + QStringLiteral("  ") + horaDoce(instante);
}

QString diaMesYAnioConCerosYHora(const QDateTime &instante) {
    return instante.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString claveDelDiaConHora(const QDateTime &instante) {
    return instante.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString claveDelDiaConSegundos(const QDateTime &instante) {
    return instante.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString fechaIso(QDate dia) {
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

QString instanteLocalSinZona(const QDateTime &instante) {
    return instante.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

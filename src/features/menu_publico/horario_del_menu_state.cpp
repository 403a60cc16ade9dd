#include "features/menu_publico/horario_del_menu_state.h"

#include "core/fechas.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "features/menu_publico/operacion_del_menu.h"

#include <QHash>

namespace {
QString dosCifras(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

HorarioDelMenuState::HorarioDelMenuState(QObject *parent) : QObject(parent) {
    for (int d = 1; d <= 7; ++d)
        m_dias << DiaDeAtencion(d, {});
}

void HorarioDelMenuState::setMenu(MenuPublicoProvider *menu) {
    if (menu == m_menu) return;
    m_menu = menu;
    // The page starts from the configuration as it is when it opens; a later reload does not reset
    // what is being edited.
    if (m_menu) {
        QHash<int, QList<TurnoDeAtencion>> porDia;
        for (const DiaDeAtencion &d : m_menu->config().dias)
            porDia.insert(d.dia(), d.turnos()); // the later entry of a repeated day counts
        m_dias.clear();
        for (int d = 1; d <= 7; ++d)
            m_dias << DiaDeAtencion(d, porDia.value(d));
        m_nota = m_menu->config().horarioTexto.value_or(QString());
    }
    emit menuChanged();
    emit changed();
}

void HorarioDelMenuState::setNota(const QString &nota) {
    if (nota == m_nota) return;
    m_nota = nota;
    emit changed();
}

bool HorarioDelMenuState::todosCerrados() const {
    return std::all_of(m_dias.cbegin(), m_dias.cend(), [](const DiaDeAtencion &d) { return d.cerrado(); });
}

QString HorarioDelMenuState::nombreDelDia(int dia) {
    return conMayuscula(::nombreDelDia(dia));
}

QString HorarioDelMenuState::enPalabras(const QString &hora) {
    const QStringList partes = hora.split(QLatin1Char(':'));
    bool ok = false;
    int h = partes.value(0).toInt(&ok);
    if (!ok) h = 0;
    const QString minutos = partes.size() > 1 ? partes.at(1) : QStringLiteral("00");
    const int mostrada = ((h % 12) + 12) % 12 == 0 ? 12 : ((h % 12) + 12) % 12;
    const QString sufijo = h > 11 ? QStringLiteral("pm") : QStringLiteral("am");
    if (minutos == QLatin1String("00")) return QStringLiteral("%1 %2").arg(mostrada).arg(sufijo);
    return QStringLiteral("%1:%2 %3").arg(mostrada).arg(minutos, sufijo);
}

QVariantMap HorarioDelMenuState::aHoraDelDia(const QString &hora) {
    const QStringList partes = hora.split(QLatin1Char(':'));
    bool ok = false;
    int h = partes.value(0).toInt(&ok);
    if (!ok) h = 11;
    int m = partes.size() > 1 ? partes.at(1).toInt(&ok) : 0;
    if (!ok) m = 0;
    return {{QStringLiteral("hora"), h}, {QStringLiteral("minuto"), m}};
}

const DiaDeAtencion *HorarioDelMenuState::diaNumero(int dia) const {
    for (const DiaDeAtencion &d : m_dias)
        if (d.dia() == dia) return &d;
    return nullptr;
}

void HorarioDelMenuState::reemplazar(int dia, QList<TurnoDeAtencion> turnos) {
    QList<DiaDeAtencion> nuevos;
    for (const DiaDeAtencion &d : std::as_const(m_dias))
        nuevos << (d.dia() == dia ? DiaDeAtencion(dia, turnos) : d);
    m_dias = std::move(nuevos);
    emit changed();
}

void HorarioDelMenuState::ponerAbierto(int dia, bool abierto) {
    if (m_guardando || !diaNumero(dia)) return;
    reemplazar(dia, abierto ? QList<TurnoDeAtencion>{TurnoDeAtencion()} : QList<TurnoDeAtencion>{});
}

void HorarioDelMenuState::otroTurno(int dia) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (m_guardando || !d || d->cerrado() || d->turnos().size() >= kMaximoDeTurnos) return;
    QList<TurnoDeAtencion> turnos = d->turnos();
    turnos << TurnoDeAtencion(QStringLiteral("18:00"), QStringLiteral("23:00"));
    reemplazar(dia, std::move(turnos));
}

void HorarioDelMenuState::quitarTurno(int dia, int indice) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (m_guardando || !d || d->turnos().size() <= 1 || indice < 0 || indice >= d->turnos().size()) return;
    QList<TurnoDeAtencion> turnos = d->turnos();
    turnos.removeAt(indice);
    reemplazar(dia, std::move(turnos));
}

void HorarioDelMenuState::ponerHora(int dia, int indice, bool abre, int hora, int minuto) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (m_guardando || !d || indice < 0 || indice >= d->turnos().size()) return;
    if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return;
    const QString texto = dosCifras(hora) + QLatin1Char(':') + dosCifras(minuto);
    QList<TurnoDeAtencion> turnos = d->turnos();
    turnos[indice] = abre ? turnos[indice].copyWith(texto) : turnos[indice].copyWith(std::nullopt, texto);
    reemplazar(dia, std::move(turnos));
}

void HorarioDelMenuState::copiarATodos(int dia) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (m_guardando || !d) return;
    const QList<TurnoDeAtencion> turnos = d->turnos();
    QList<DiaDeAtencion> nuevos;
    for (int n = 1; n <= 7; ++n)
        nuevos << DiaDeAtencion(n, turnos);
    m_dias = std::move(nuevos);
    emit changed();
    emit aviso(QStringLiteral("El horario del ") + nombreDelDia(dia).toLower() +
               QStringLiteral(" quedó en toda la semana"));
}

void HorarioDelMenuState::guardar() {
    if (m_guardando || !m_menu) return;
    m_guardando = true;
    m_error.clear();
    emit changed();
    CambiosDelMenu cambios;
    cambios.horario = m_dias;
    cambios.horarioTexto = m_nota.trimmed();
    QPointer<HorarioDelMenuState> self(this);
    correrOperacion(m_menu->guardar(std::move(cambios)), QStringLiteral("guardar el horario"),
                    [self](FinDeOperacion fin) {
                        if (!self) return;
                        self->m_guardando = false;
                        if (fin.rechazo) self->m_error = *fin.rechazo;
                        emit self->changed();
                        if (fin.ok) emit self->guardado();
                    });
}

QVariantList HorarioDelMenuState::diasParaQml() const {
    QVariantList out;
    for (const DiaDeAtencion &d : m_dias) {
        QVariantList turnos;
        for (const TurnoDeAtencion &t : d.turnos())
            turnos << QVariantMap{{QStringLiteral("abre"), t.abre()},
                                  {QStringLiteral("cierra"), t.cierra()},
                                  {QStringLiteral("abreEnPalabras"), enPalabras(t.abre())},
                                  {QStringLiteral("cierraEnPalabras"), enPalabras(t.cierra())}};
        out << QVariantMap{
            {QStringLiteral("dia"), d.dia()},
            {QStringLiteral("nombre"), nombreDelDia(d.dia())},
            {QStringLiteral("abierto"), !d.cerrado()},
            {QStringLiteral("turnos"), turnos},
            {QStringLiteral("puedeAgregar"), !d.cerrado() && d.turnos().size() < kMaximoDeTurnos},
            {QStringLiteral("puedeQuitar"), d.turnos().size() > 1}};
    }
    return out;
}

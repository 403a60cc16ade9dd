/*
 * Edits the week's opening hours in memory and sends them to the provider on request. m_dias is
 * the data being edited and m_filas holds the cards derived from it; ponerSemana() replaces both
 * together. Each edit checks its arguments, copies the day's shifts, changes the copy and puts it
 * back through reemplazar(), or through ponerSemana() when the whole week changes. Shift edits do
 * nothing while a save runs, and the save itself ends in guardado() or a text in m_error.
 */
#include "features/menu_publico/horario_del_menu_state.h"

#include "core/fechas.h"
#include "core/lista_para_qml.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "features/menu_publico/operacion_del_menu.h"

#include <QHash>

// The worded times are computed once here, so a card holds finished texts and must be rebuilt when
// its shift changes.
TurnoDelHorario::TurnoDelHorario(const TurnoDeAtencion &turno)
    : m_abre(turno.abre()), m_cierra(turno.cierra()),
      m_abreEnPalabras(HorarioDelMenuState::enPalabras(turno.abre())),
      m_cierraEnPalabras(HorarioDelMenuState::enPalabras(turno.cierra())) {}

DiaDelHorario::DiaDelHorario(const DiaDeAtencion &dia)
    : m_dia(dia.dia()), m_nombre(HorarioDelMenuState::nombreDelDia(dia.dia())) {
    for (const TurnoDeAtencion &t : dia.turnos())
        m_turnos << TurnoDelHorario(t);
}

// A closed day offers no extra shift, since its switch is what creates the first one.
bool DiaDelHorario::puedeAgregar() const {
    return abierto() && m_turnos.size() < HorarioDelMenuState::kMaximoDeTurnos;
}

QVariantList DiaDelHorario::turnosParaQml() const {
    return listaParaQml(m_turnos);
}

HorarioDelMenuState::HorarioDelMenuState(QObject *parent) : QObject(parent) {
    connect(&m_envio, &Envio::changed, this, &HorarioDelMenuState::changed);
    // Starts with seven closed days, so the edits and the cards have a full week even before a
    // menu is set.
    QList<DiaDeAtencion> cerrada;
    for (int d = 1; d <= 7; ++d)
        cerrada << DiaDeAtencion(d, {});
    ponerSemana(std::move(cerrada));
}

HorarioDelMenuState::~HorarioDelMenuState() = default;

void HorarioDelMenuState::setMenu(MenuPublicoProvider *menu) {
    if (menu == m_menu) return;
    disconnect(m_alCambiar);
    m_menu = menu;
    // The page starts from the configuration as it is when it opens; a later reload does not reset
    // what is being edited (only whether a save may go follows the holder).
    if (m_menu) {
        QHash<int, QList<TurnoDeAtencion>> porDia;
        for (const DiaDeAtencion &d : m_menu->config().dias)
            porDia.insert(d.dia(), d.turnos()); // the later entry of a repeated day counts
        QList<DiaDeAtencion> semana;
        // Always yields days 1 to 7 in order, whatever order the configuration has. A day missing
        // there gets an empty list and so is closed, and entries with other numbers are dropped.
        for (int d = 1; d <= 7; ++d)
            semana << DiaDeAtencion(d, porDia.value(d));
        ponerSemana(std::move(semana));
        m_nota = m_menu->config().horarioTexto.value_or(QString());
        m_alCambiar = connect(m_menu, &MenuPublicoProvider::changed, this, &HorarioDelMenuState::changed);
    }
    emit menuChanged();
    emit changed();
}

bool HorarioDelMenuState::puedeGuardar() const {
    return m_menu && m_menu->cargado() && !ocupado();
}

// Every change to m_dias must pass through here, or the cards would show an outdated week. It
// emits nothing, so callers send changed() afterwards.
void HorarioDelMenuState::ponerSemana(QList<DiaDeAtencion> dias) {
    m_dias = std::move(dias);
    QList<DiaDelHorario> filas;
    for (const DiaDeAtencion &d : std::as_const(m_dias))
        filas << DiaDelHorario(d);
    m_filas.reemplazar(std::move(filas));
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
    // The leading :: picks the free function; without it this method would call itself.
    return conMayuscula(::nombreDelDia(dia));
}

// An unreadable hour counts as 0, and missing minutes count as "00". The minutes are otherwise
// copied as text, without a range check.
QString HorarioDelMenuState::enPalabras(const QString &hora) {
    const QStringList partes = hora.split(QLatin1Char(':'));
    bool ok = false;
    int h = partes.value(0).toInt(&ok);
    if (!ok) h = 0;
    const QString minutos = partes.size() > 1 ? partes.at(1) : QStringLiteral("00");
    // Maps the hour to a 12-hour clock where 0 is shown as 12; adding 12 keeps the remainder from
    // being negative. "00:30" gives "12:30 am", "12:00" gives "12 pm" and "18:45" gives "6:45 pm".
    const int mostrada = ((h % 12) + 12) % 12 == 0 ? 12 : ((h % 12) + 12) % 12;
    const QString sufijo = h > 11 ? QStringLiteral("pm") : QStringLiteral("am");
    if (minutos == QLatin1String("00")) return QStringLiteral("%1 %2").arg(mostrada).arg(sufijo);
    return QStringLiteral("%1:%2 %3").arg(mostrada).arg(minutos, sufijo);
}

HoraDelDia HorarioDelMenuState::aHoraDelDia(const QString &hora) {
    const QStringList partes = hora.split(QLatin1Char(':'));
    bool ok = false;
    int h = partes.value(0).toInt(&ok);
    if (!ok) h = 11;
    // Without a minute part, ok still holds the result of the hour, but m is 0 in either case.
    int m = partes.size() > 1 ? partes.at(1).toInt(&ok) : 0;
    if (!ok) m = 0;
    return HoraDelDia(h, m);
}

// The pointer refers into m_dias and is valid only until ponerSemana() replaces the list, so
// callers copy the shifts before changing anything.
const DiaDeAtencion *HorarioDelMenuState::diaNumero(int dia) const {
    for (const DiaDeAtencion &d : m_dias)
        if (d.dia() == dia) return &d;
    return nullptr;
}

void HorarioDelMenuState::reemplazar(int dia, QList<TurnoDeAtencion> turnos) {
    QList<DiaDeAtencion> nuevos;
    for (const DiaDeAtencion &d : std::as_const(m_dias))
        nuevos << (d.dia() == dia ? DiaDeAtencion(dia, turnos) : d);
    ponerSemana(std::move(nuevos));
    emit changed();
}

// Turning on a day that is already open also replaces its shifts with the single default one.
void HorarioDelMenuState::ponerAbierto(int dia, bool abierto) {
    if (ocupado() || !diaNumero(dia)) return;
    reemplazar(dia, abierto ? QList<TurnoDeAtencion>{TurnoDeAtencion()} : QList<TurnoDeAtencion>{});
}

void HorarioDelMenuState::otroTurno(int dia) {
    const DiaDeAtencion *d = diaNumero(dia);
    // The pointer test must come before the reads through d. A closed day is refused because
    // ponerAbierto() is what opens it.
    if (ocupado() || !d || d->cerrado() || d->turnos().size() >= kMaximoDeTurnos) return;
    QList<TurnoDeAtencion> turnos = d->turnos();
    turnos << TurnoDeAtencion(QStringLiteral("18:00"), QStringLiteral("23:00"));
    reemplazar(dia, std::move(turnos));
}

void HorarioDelMenuState::quitarTurno(int dia, int indice) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (ocupado() || !d || d->turnos().size() <= 1 || indice < 0 || indice >= d->turnos().size()) return;
    QList<TurnoDeAtencion> turnos = d->turnos();
    turnos.removeAt(indice);
    reemplazar(dia, std::move(turnos));
}

void HorarioDelMenuState::ponerHora(int dia, int indice, bool abre, int hora, int minuto) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (ocupado() || !d || indice < 0 || indice >= d->turnos().size()) return;
    if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return;
    const QString texto = dosCifras(hora) + QLatin1Char(':') + dosCifras(minuto);
    QList<TurnoDeAtencion> turnos = d->turnos();
    // copyWith() takes the opening time first, so changing the closing time needs std::nullopt in
    // its place.
    turnos[indice] = abre ? turnos[indice].copyWith(texto) : turnos[indice].copyWith(std::nullopt, texto);
    reemplazar(dia, std::move(turnos));
}

void HorarioDelMenuState::copiarATodos(int dia) {
    const DiaDeAtencion *d = diaNumero(dia);
    if (ocupado() || !d) return;
    // Copied out first, because ponerSemana() replaces the list that d points into. The source day
    // is rebuilt too, with the same shifts.
    const QList<TurnoDeAtencion> turnos = d->turnos();
    QList<DiaDeAtencion> nuevos;
    for (int n = 1; n <= 7; ++n)
        nuevos << DiaDeAtencion(n, turnos);
    ponerSemana(std::move(nuevos));
    emit changed();
    emit aviso(QStringLiteral("El horario del ") + nombreDelDia(dia).toLower() +
               QStringLiteral(" quedó en toda la semana"));
}

void HorarioDelMenuState::guardar() {
    // Guarantees that enviar() starts with a provider present, as it uses m_menu unchecked.
    if (!puedeGuardar()) return;
    m_error.clear();
    CambiosDelMenu cambios;
    // The whole week goes out, closed days included, not just the days that were edited.
    cambios.horario = m_dias;
    cambios.horarioTexto = m_nota.trimmed();
    enviar(std::move(cambios));
}

QCoro::Task<void> HorarioDelMenuState::enviar(CambiosDelMenu cambios) {
    auto envio = m_envio.correr(m_menu->guardar(std::move(cambios)));
    const Respuesta<void> r = co_await std::move(envio);
    // An answer that is no longer current leaves the error and the page as they are.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        m_error = rechazoDelMenu(r.fallo(), QStringLiteral("guardar el horario"));
        emit changed();
        co_return;
    }
    emit guardado();
}

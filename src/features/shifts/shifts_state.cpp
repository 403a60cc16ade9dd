/*
 * Prepares the shift list for its screen: which shifts to ask for, what each row shows and which
 * buttons it offers. Setting the shifts or session provider passes through reconectar, after which
 * each changed() from them makes avisar rebuild the rows. cargar asks for the range and person
 * that filtro derives from the clock, the settings and the role. Entry, exit and cancellation run
 * through accion, which keeps the shift's id in m_enCurso meanwhile so that its row is marked as
 * busy.
 */
#include "features/shifts/shifts_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/reloj.h"
#include "core/tareas.h"

#include <QStringList>
#include <algorithm>

ShiftsState::ShiftsState(QObject *parent) : QObject(parent) {}

ShiftsState::~ShiftsState() = default;

void ShiftsState::reconectar() {
    // Old connections go first: otherwise a replaced provider would still refresh this screen, and
    // changing only one of the two would connect the other twice.
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_shifts) {
        m_conexiones << connect(m_shifts, &ShiftsProvider::changed, this, &ShiftsState::avisar);
        // "Reintentar" under the list loads what this screen shows.
        m_shifts->carga()->alCargar(this, [this] { cargar(); });
    }
    // A permission or role taken away by a refreshed profile changes the buttons at once.
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &ShiftsState::avisar);
    emit serviciosCambiaron();
    avisar();
}

// Rows are rebuilt whole because each depends on more than its shift: the signed-in user, the
// permission and the ids in m_enCurso. Without a provider the list becomes empty.
void ShiftsState::avisar() {
    QList<FilaDeTurno> filas;
    if (m_shifts) {
        const QString yo = usuarioActual();
        const bool gestiona = puedeGestionar();
        for (const ShiftModel &s : m_shifts->shifts())
            filas << FilaDeTurno(s, yo, gestiona, m_enCurso.contains(s.id()));
    }
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

void ShiftsState::setShifts(ShiftsProvider *valor) {
    if (m_shifts == valor) return;
    m_shifts = valor;
    reconectar();
}

void ShiftsState::setAuth(AuthProvider *valor) {
    if (m_auth == valor) return;
    m_auth = valor;
    reconectar();
}

// Needs no reconnection: the settings are only read when filtro runs, so a new start hour takes
// effect with the next load or mark.
void ShiftsState::setAjustes(TenantSettingsProvider *valor) {
    if (m_ajustes == valor) return;
    m_ajustes = valor;
    emit serviciosCambiaron();
}

// Only announces the new branch; the rows stay as they are until cargar is called.
void ShiftsState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

// Decided by role, while puedeGestionar asks for a permission, so someone may see all shifts
// without being able to manage them. No session or no role means only one's own.
bool ShiftsState::puedeLeerTodos() const {
    if (!m_auth) return false;
    const QString rol = m_auth->role().value_or(QString());
    return rol == QLatin1String("ADMIN") || rol == QLatin1String("MANAGER") ||
           rol == QLatin1String("ACCOUNTANT");
}

QString ShiftsState::usuarioActual() const {
    return m_auth ? m_auth->userId().value_or(QString()) : QString();
}

bool ShiftsState::puedeGestionar() const {
    return m_auth && m_auth->can(QStringLiteral("shifts.manage"));
}

QString ShiftsState::titulo() const {
    return puedeLeerTodos() ? QStringLiteral("Turnos") : QStringLiteral("Mis turnos");
}

EstadoDeCarga *ShiftsState::carga() const {
    return m_shifts ? m_shifts->carga() : nullptr;
}

std::pair<QDateTime, QDateTime> ShiftsState::ventana(const QDateTime &ahora, int horaDeInicio) {
    const QDateTime local = ahora.toLocalTime();
    const QDateTime medianoche(local.date(), QTime(0, 0));
    // After midnight the working day may still be yesterday's, and the earlier of the two starts
    // keeps its shifts in view. At 02:00 on the 10th, with a working day begun on the 9th at
    // 05:00, the window opens on the 9th at 05:00; at 15:00, with one begun on the 10th at 05:00,
    // it opens at midnight of the 10th. The end is counted from midnight in both cases.
    const QDateTime inicioDelDia = diaDeTrabajo(local, horaDeInicio).first;
    return {std::min(medianoche, inicioDelDia), medianoche.addSecs(7 * kSegundosDelDia)};
}

FiltroDeTurnos ShiftsState::filtro() const {
    const auto [desde, hasta] = ventana(reloj::ahora(), m_ajustes ? m_ajustes->kitchenDayStartHour() : 0);
    FiltroDeTurnos f{desde, hasta, std::nullopt};
    if (!puedeLeerTodos()) f.userId = usuarioActual();
    return f;
}

QString ShiftsState::fechaYHora(const QDateTime &instante) {
    return diaYMesConHoraDoce(instante);
}

FilaDeTurno::FilaDeTurno(const ShiftModel &s, const QString &yo, bool gestiona, bool enCurso)
    : m_id(s.id()), m_titulo(s.userFullName().value_or(QStringLiteral("Empleado"))), m_enCurso(enCurso) {
    const QString estado = s.estado();
    QStringList subtitulo{ShiftsState::fechaYHora(s.startsAt()) + QStringLiteral(" - ") +
                              ShiftsState::fechaYHora(s.endsAt()),
                          estado};
    if (s.notes() && !s.notes()->isEmpty()) subtitulo << *s.notes();
    m_subtitulo = subtitulo.join(QStringLiteral(" · "));
    m_chip = estado;
    // The empty check keeps a missing user from matching a shift whose userId is empty too.
    const bool puedeMarcar = (!yo.isEmpty() && s.userId() == yo) || gestiona;
    // The button takes the chip's place: an unmarked shift offers "entrada", one with an entry
    // offers "salida", and one with its exit keeps the chip "Completado" and no button.
    if (!s.cancelledAt() && puedeMarcar && !s.checkedOutAt()) {
        m_accion = s.checkedInAt() ? QStringLiteral("salida") : QStringLiteral("entrada");
        m_chip.clear();
    }
    m_cancelable = gestiona && !s.cancelledAt();
}

void ShiftsState::cargar() {
    if (m_branchId.isEmpty() || !m_shifts) return;
    // Nobody awaits this task; a failed load shows through the provider's carga instead.
    soltar(m_shifts->loadForBranch(m_branchId, filtro()));
}

QCoro::Task<void> ShiftsState::accion(QString shiftId, QCoro::Task<void> tarea, QString prefijo) {
    // The id is recorded and the rows rebuilt before waiting, so the button is disabled while the
    // request and its reload run.
    m_enCurso.insert(shiftId);
    avisar();
    auto marca = m_marcas.correr(std::move(tarea));
    const Respuesta<void> r = co_await std::move(marca);
    if (!r.vigente()) co_return;
    // The id must leave the set before avisar, or the rebuilt row would remain busy.
    m_enCurso.remove(shiftId);
    avisar();
    if (r.fallo()) emit aviso(prefijo + r.error());
}

// A second tap while its own request runs sends nothing: the button is disabled, and so is this.
void ShiftsState::marcarEntrada(const QString &shiftId) {
    if (m_branchId.isEmpty() || !m_shifts || m_enCurso.contains(shiftId)) return;
    // The filter is computed at the tap and travels with the mark, so the reload afterwards asks
    // for this screen's window and person.
    accion(shiftId, m_shifts->checkIn(shiftId, m_branchId, filtro()),
           QStringLiteral("No se pudo marcar entrada: "));
}

void ShiftsState::marcarSalida(const QString &shiftId) {
    // The three actions share m_enCurso: while one runs for a shift, the others on it are ignored
    // too, but other shifts stay free.
    if (m_branchId.isEmpty() || !m_shifts || m_enCurso.contains(shiftId)) return;
    accion(shiftId, m_shifts->checkOut(shiftId, m_branchId, filtro()),
           QStringLiteral("No se pudo marcar salida: "));
}

void ShiftsState::cancelar(const QString &shiftId) {
    if (m_branchId.isEmpty() || !m_shifts || m_enCurso.contains(shiftId)) return;
    accion(shiftId, m_shifts->cancel(shiftId, m_branchId, filtro()), QStringLiteral("No se pudo cancelar: "));
}

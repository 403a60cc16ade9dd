/*
 * Holds the form that creates one shift or a repeated series, checks it and sends it. `guardar`
 * validates, notes which shifts are already known and builds both the sending task and a later
 * check; `enviar` runs the task through `m_guardado`. Success emits `guardado` with a message, and
 * a failure goes first to `m_incierto`, which may use the check to find out whether the server
 * created the shift after all. The presence of chosen days in `m_dias` is what turns a single
 * shift into a series.
 */
#include "features/shifts/create_shift_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/reloj.h"

#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>

namespace {

// Gives a single shift the same task type as a series, so `enviar` handles both; the empty text
// means there is nothing to tell.
QCoro::Task<QString> sinMensaje(QCoro::Task<void> tarea) {
    co_await std::move(tarea);
    co_return QString();
}

QCoro::Task<QString> conMensajeDeSerie(QCoro::Task<ResultadoDeSerie> tarea) {
    const ResultadoDeSerie resultado = co_await std::move(tarea);
    co_return CreateShiftState::mensajeDeSerie(resultado);
}

// A shift of the person that the list did not hold when it was sent, starting at `inicio` (to the
// minute) or, for a series, at that time of day on a day up to `hasta`.
QCoro::Task<bool> turnoNuevoEnElServidor(QPointer<ShiftsProvider> turnos, QString branchId,
                                         QSet<QString> antes, QString userId, QDateTime inicio,
                                         std::optional<QDate> hasta) {
    if (!turnos) throw AppException(QStringLiteral("Los turnos ya no están disponibles"));
    co_await turnos->loadForBranch(branchId);
    // Tested again because the provider may be destroyed while the load is awaited.
    if (!turnos) throw AppException(QStringLiteral("Los turnos ya no están disponibles"));
    const QDateTime local = inicio.toLocalTime();
    for (const ShiftModel &t : turnos->shifts()) {
        // Shifts known before sending, those of other people and cancelled ones prove nothing
        // about this request.
        if (antes.contains(t.id()) || t.userId() != userId || t.cancelledAt()) continue;
        const QDateTime empieza = t.startsAt().toLocalTime();
        if (!hasta) {
            // Less than a minute either way counts as equal: 08:00:30 sent and 08:00:00 stored
            // match, but a difference of exactly 60 seconds does not.
            if (std::abs(empieza.secsTo(inicio)) < 60) co_return true;
            continue;
        }
        // One matching shift is enough for a series. Sent from 3 March at 08:00 until 31 March, a
        // new shift on 17 March at 08:00 counts and one on 2 April does not. Dates and times are
        // compared in local time, as the form shows them.
        if (empieza.date() >= local.date() && empieza.date() <= *hasta &&
            std::abs(empieza.time().secsTo(local.time())) < 60)
            co_return true;
    }
    co_return false;
}
} // namespace

CreateShiftState::CreateShiftState(QObject *parent)
    : QObject(parent), m_empleados(QStringLiteral("los empleados")), m_incierto(new ResultadoIncierto(this)) {
    m_empleados.alCargar([this] { cargarEmpleados(); });
    connect(&m_guardado, &Envio::changed, this, &CreateShiftState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateShiftState::changed);
    // Found: closed as saved; what a series skipped is not known then.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] { emit guardado(QString()); });
    // A single clock reading serves both ends, so the proposed shift lasts exactly four hours: at
    // 10:20 it runs from 11:20 to 15:20.
    const QDateTime ahora = reloj::ahora();
    m_inicio = ahora.addSecs(3600);
    m_fin = ahora.addSecs(5 * 3600);
}

CreateShiftState::~CreateShiftState() = default;

void CreateShiftState::setShifts(ShiftsProvider *valor) {
    if (m_shifts == valor) return;
    // Without this, a replaced provider would go on refreshing the form.
    disconnect(m_conShifts);
    m_shifts = valor;
    if (m_shifts) m_conShifts = connect(m_shifts, &ShiftsProvider::changed, this, &CreateShiftState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void CreateShiftState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

QVariantList CreateShiftState::empleados() const {
    QVariantList out;
    if (!m_shifts) return out;
    for (const EmployeeOption &e : m_shifts->employees())
        out << QVariantMap{
            {QStringLiteral("id"), e.id},
            {QStringLiteral("texto"), e.fullName + QStringLiteral(" (") + e.role + QLatin1Char(')')}};
    return out;
}

int CreateShiftState::indiceDeEmpleado() const {
    // -1 stands for no selection, also when the chosen person is not in the current list.
    // Otherwise the index matches the rows of `empleados`, as both walk the same list in the same
    // order.
    if (!m_shifts || m_userId.isEmpty()) return -1;
    const QList<EmployeeOption> &todos = m_shifts->employees();
    for (qsizetype i = 0; i < todos.size(); ++i)
        if (todos.at(i).id == m_userId) return static_cast<int>(i);
    return -1;
}

void CreateShiftState::setUserId(const QString &valor) {
    if (m_userId == valor) return;
    m_userId = valor;
    emit changed();
}

QString CreateShiftState::fechaYHora(const QDateTime &instante) {
    return diaYMesConHora(instante);
}

QString CreateShiftState::textoInicio() const {
    return QStringLiteral("Inicio: ") + fechaYHora(m_inicio);
}
QString CreateShiftState::textoFin() const {
    return QStringLiteral("Fin: ") + fechaYHora(m_fin);
}

QVariantList CreateShiftState::diasParaQml() const {
    QVariantList out;
    for (int d : m_dias)
        out << d;
    return out;
}

QString CreateShiftState::textoHasta() const {
    // An invalid date means that no end has been chosen yet.
    if (!m_hasta.isValid()) return QStringLiteral("Hasta cuándo se repite");
    return QStringLiteral("Hasta el ") + diaMesYAnio(m_hasta);
}

QString CreateShiftState::textoDelBoton() const {
    return m_dias.isEmpty() ? QStringLiteral("Guardar turno") : QStringLiteral("Crear los turnos");
}

void CreateShiftState::cargarEmpleados() {
    // Needs both the branch and the shifts provider; until they are set the request is silently
    // skipped.
    if (m_branchId.isEmpty() || !m_shifts) return;
    leerEmpleados();
}

QCoro::Task<void> CreateShiftState::leerEmpleados() {
    // The choices follow the shifts holder; only its failure is kept here.
    auto lectura = m_empleados.correr(m_shifts->loadEmployeesForBranch(m_branchId));
    (void)co_await std::move(lectura);
}

// The list argument is not read. In a QML binding, passing a property that notifies makes the call
// run again when that property changes.
bool CreateShiftState::diaElegido(int dia, const QVariantList &) const {
    return m_dias.contains(dia);
}

void CreateShiftState::alternarDia(int dia) {
    if (dia < 1 || dia > 7) return;
    // Days stay in the order they were chosen; `guardar` sorts a copy before sending.
    if (m_dias.contains(dia))
        m_dias.removeAll(dia);
    else
        m_dias << dia;
    emit changed();
}

void CreateShiftState::elegirInicio(const QDateTime &dia, int hora, int minuto) {
    // Converted to local time before the date is taken: 02:00 UTC on the 5th is still the 4th in a
    // zone five hours behind. An invalid date or time leaves the earlier value in place.
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid() || hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return;
    m_inicio = QDateTime(fecha, QTime(hora, minuto));
    emit changed();
}

void CreateShiftState::elegirFin(const QDateTime &dia, int hora, int minuto) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid() || hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return;
    m_fin = QDateTime(fecha, QTime(hora, minuto));
    emit changed();
}

void CreateShiftState::elegirHasta(const QDateTime &dia) {
    ponerHasta(dia.toLocalTime().date());
}

void CreateShiftState::ponerHasta(QDate dia) {
    if (!dia.isValid()) return;
    m_hasta = dia;
    emit changed();
}

QDateTime CreateShiftState::primerDia() const {
    // A shift may be dated from yesterday up to 365 days ahead, counted from the current clock.
    return mediodia(reloj::ahora().addSecs(-kSegundosDelDia).date());
}
QDateTime CreateShiftState::ultimoDia() const {
    return mediodia(reloj::ahora().addSecs(365 * kSegundosDelDia).date());
}
QDateTime CreateShiftState::primerDiaDeHasta() const {
    return mediodia(m_inicio.toLocalTime().date());
}
QDateTime CreateShiftState::ultimoDiaDeHasta() const {
    // The limits of the repetition follow the chosen start, not today, so they move when the start
    // does.
    return mediodia(m_inicio.toLocalTime().addSecs(366 * kSegundosDelDia).date());
}
QDateTime CreateShiftState::diaInicialDeHasta() const {
    // Just a proposal for the picker, 28 days after the start: 3 March gives 31 March. It is not
    // stored, so `guardar` still asks for an end date until one is picked.
    return mediodia(m_hasta.isValid() ? m_hasta
                                      : m_inicio.toLocalTime().addSecs(28 * kSegundosDelDia).date());
}

QString CreateShiftState::mensajeDeSerie(const ResultadoDeSerie &resultado) {
    // With 7 created and 1 skipped the text reads "Se crearon 7 turnos. 1 se omitieron porque ya
    // había otro turno: " followed by the skipped day. With none skipped, it ends after the first
    // sentence.
    QString texto =
        QStringLiteral("Se crearon ") + QString::number(resultado.creados) + QStringLiteral(" turnos.");
    if (resultado.omitidos.isEmpty()) return texto;
    QStringList dias;
    for (const QDateTime &t : resultado.omitidos)
        dias << diaYMes(t.toLocalTime().date());
    return texto + QLatin1Char(' ') + QString::number(resultado.omitidos.size()) +
           QStringLiteral(" se omitieron porque ya había otro turno: ") + dias.join(QStringLiteral(", ")) +
           QLatin1Char('.');
}

void CreateShiftState::guardar(const QString &notas) {
    // Ignored without a notice while a save runs or while an earlier uncertain result blocks
    // sending, since a second request could create the shift twice.
    if (m_guardado.ocupado() || !m_shifts || m_incierto->bloqueaEnvio()) return;
    if (m_userId.isEmpty()) {
        emit aviso(QStringLiteral("Selecciona un empleado"), 4);
        return;
    }
    if (!m_dias.isEmpty() && !m_hasta.isValid()) {
        emit aviso(QStringLiteral("Elige hasta cuándo se repite"), 4);
        return;
    }
    if (m_branchId.isEmpty()) return;
    m_incierto->olvidar();
    // The ids must be collected before the request goes out; a shift created by it would otherwise
    // count as already known and the check would miss it.
    QSet<QString> antes;
    for (const ShiftModel &t : m_shifts->shifts())
        antes.insert(t.id());
    // No end date tells `turnoNuevoEnElServidor` to look for a single shift at the exact start.
    const std::optional<QDate> hasta = m_dias.isEmpty() ? std::nullopt : std::optional<QDate>(m_hasta);
    // Everything is captured by value, because the check may run after the form has been edited
    // and must describe what was sent.
    ResultadoIncierto::Comprobacion comprobar = [turnos = m_shifts, branchId = m_branchId, antes,
                                                 userId = m_userId, inicio = m_inicio, hasta]() {
        return turnoNuevoEnElServidor(turnos, branchId, antes, userId, inicio, hasta);
    };
    if (m_dias.isEmpty()) {
        enviar(sinMensaje(m_shifts->create(m_branchId, m_inicio, m_fin, notas.trimmed(), m_userId)),
               QStringLiteral("No se pudo crear el turno: "), std::move(comprobar));
        return;
    }
    // A copy is sorted, so days chosen as 5, 1, 3 are sent as 1, 3, 5 while `m_dias` keeps its
    // order.
    QList<int> dias = m_dias;
    std::sort(dias.begin(), dias.end());
    enviar(conMensajeDeSerie(
               m_shifts->crearSerie(m_branchId, dias, m_inicio, m_fin, m_hasta, notas.trimmed(), m_userId)),
           QStringLiteral("No se pudo crear la repetición: "), std::move(comprobar));
}

QCoro::Task<void> CreateShiftState::enviar(QCoro::Task<QString> tarea, QString prefijo,
                                           ResultadoIncierto::Comprobacion comprobar) {
    auto envio = m_guardado.correr(std::move(tarea));
    const Respuesta<QString> r = co_await std::move(envio);
    // A result that is no longer current ends here, before any member is used or any signal is
    // sent.
    if (!r.vigente()) co_return;
    if (!r.fallo()) {
        emit guardado(*r.siVigente());
        co_return;
    }
    // When `trasFallo` returns true, `m_incierto` takes over and no error notice is shown; if its
    // check then finds the shift, the constructor's connection emits `guardado`. Otherwise the
    // failure is shown with the prefix for a shift or a series.
    if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar))) emit aviso(prefijo + r.error(), 4);
}

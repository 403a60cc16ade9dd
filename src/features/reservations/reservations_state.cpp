/*
 * Turns the shared reservation list into the agenda's rows and sends the agenda's loads, status
 * changes and deletions to the provider. When the provider notifies, the rows are rebuilt from its
 * list and then changed() goes out, so a finished load reaches the page by that path and not
 * through the call that started it. Every load, and the reload after a change, uses the window
 * that desde() and hasta() compute at that moment. A change that fails comes back as the aviso
 * signal, while a failed load stays in the provider's carga.
 */
#include "features/reservations/reservations_state.h"

#include "core/app_exceptions.h"
#include "core/etiqueta_de_mesa.h"
#include "core/fechas.h"
#include "core/reloj.h"
#include "core/tareas.h"

#include <QMap>
#include <QStringList>

namespace {

// A QDateTime built from a date and a time alone is in local time, so this is the local midnight.
QDateTime medianocheDeHoy() {
    return QDateTime(reloj::ahora().date(), QTime(0, 0));
}

} // namespace

// The texts are composed once, here, so a row keeps them until the list is rebuilt. Ana with a
// party of 4 reads "Ana · 4 personas"; without a table, her second line starts with "Sin mesa
// asignada", followed by the phone.
FilaDeReserva::FilaDeReserva(const ReservationModel &r, Dia dia)
    : m_reserva(r), m_dia(std::move(dia)), m_hora(ReservationsState::hora(r.reservedFor())),
      m_titulo(r.customerName() + QStringLiteral(" · ") + QString::number(r.partySize()) +
               QStringLiteral(" personas")) {
    QStringList subtitulo{r.tableName() ? etiquetaDeMesa(r.tableName()) : QStringLiteral("Sin mesa asignada"),
                          r.customerPhone()};
    // Notes may be absent or present but empty; both are left out, so the line does not end in a
    // bare separator.
    if (r.notes() && !r.notes()->isEmpty()) subtitulo << *r.notes();
    m_subtitulo = subtitulo.join(QStringLiteral(" · "));
}

QString FilaDeReserva::rotuloEstado() const {
    return ReservationsState::rotuloEstado(m_reserva.status());
}

bool FilaDeReserva::confirmada() const {
    return m_reserva.status() == estados_de_reserva::kConfirmada;
}

ReservationsState::ReservationsState(QObject *parent) : QObject(parent) {}

ReservationsState::~ReservationsState() = default;

// Runs whenever either service is replaced, and rewires both. The old connections go first;
// otherwise a provider that stayed the same would be connected twice and each notification would
// rebuild the rows twice.
void ReservationsState::reconectar() {
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_reservations) {
        m_conexiones << connect(m_reservations, &ReservationsProvider::changed, this,
                                &ReservationsState::avisar);
        // "Reintentar" under the list loads what this agenda shows.
        m_reservations->carga()->alCargar(this, [this] { cargar(); });
    }
    // A permission taken away by a refreshed profile takes its buttons away at once.
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &ReservationsState::changed);
    // Two signals because the properties are split between them: the services and carga notify
    // with this one, the rest with changed(), which avisar() emits after refilling the rows.
    // Without a provider that refill empties them.
    emit serviciosCambiaron();
    avisar();
}

void ReservationsState::avisar() {
    QList<FilaDeReserva> filas;
    if (m_reservations) {
        // Grouped by local day, days ascending, each day in the server's order.
        QMap<QDate, QList<const ReservationModel *>> porDia;
        // The map holds pointers into the provider's own list, which is enough because the rows
        // copy the reservations before this method returns. QMap iterates by ascending date, and
        // appending keeps the reply's order within a day.
        for (const ReservationModel &r : m_reservations->reservations())
            porDia[r.reservedFor().toLocalTime().date()].push_back(&r);
        const QDate hoy = reloj::ahora().date();
        for (auto it = porDia.cbegin(); it != porDia.cend(); ++it) {
            const int n = static_cast<int>(it.value().size());
            // Each row takes a copy of this band, and primera is lowered after the first copy.
            // Three reservations on one day give three rows with "3 reservas", of which only the
            // first has primera set.
            FilaDeReserva::Dia dia{rotuloDelDia(it.key(), hoy).toUpper(),
                                   n == 1 ? QStringLiteral("1 reserva")
                                          : QString::number(n) + QStringLiteral(" reservas"),
                                   it.key() == hoy, true};
            for (const ReservationModel *r : it.value()) {
                filas << FilaDeReserva(*r, dia);
                dia.primera = false;
            }
        }
    }
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

void ReservationsState::setReservations(ReservationsProvider *valor) {
    if (m_reservations == valor) return;
    m_reservations = valor;
    reconectar();
}

void ReservationsState::setAuth(AuthProvider *valor) {
    if (m_auth == valor) return;
    m_auth = valor;
    reconectar();
}

// Only stores and announces the branch; its reservations come with the next cargar().
void ReservationsState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

// On 15 June this gives 15 June 00:00, or 16 May 00:00 with the past shown; hasta() gives 15 July
// 23:59:59. Both ends move with the clock, so a call after midnight already asks for the next
// day's window.
QDateTime ReservationsState::desde() const {
    const QDateTime hoy = medianocheDeHoy();
    return m_mostrarPasadas ? hoy.addSecs(-30 * kSegundosDelDia) : hoy;
}

QDateTime ReservationsState::hasta() const {
    return QDateTime(reloj::ahora().date(), QTime(23, 59, 59)).addSecs(30 * kSegundosDelDia);
}

bool ReservationsState::puedeEliminar() const {
    return m_auth && m_auth->can(QStringLiteral("reservations.delete"));
}

EstadoDeCarga *ReservationsState::carga() const {
    return m_reservations ? m_reservations->carga() : nullptr;
}

QString ReservationsState::textoVacio() const {
    return m_mostrarPasadas ? QStringLiteral("Sin reservas en este período")
                            : QStringLiteral("Sin reservas próximas");
}

// Counts from hoy to dia, so future days are positive: with hoy on the 18th, the 19th gives 1,
// "Mañana", and the 17th gives -1, "Ayer".
QString ReservationsState::rotuloDelDia(QDate dia, QDate hoy) {
    const qint64 dias = hoy.daysTo(dia);
    if (dias == 0) return QStringLiteral("Hoy");
    if (dias == 1) return QStringLiteral("Mañana");
    if (dias == -1) return QStringLiteral("Ayer");
    return diaDeLaSemanaConMes(dia);
}

QString ReservationsState::hora(const QDateTime &instante) {
    return horaDoce(instante);
}

// A status outside the four known ones is shown as it came rather than hidden.
QString ReservationsState::rotuloEstado(const QString &status) {
    if (status == estados_de_reserva::kConfirmada) return QStringLiteral("Confirmada");
    if (status == estados_de_reserva::kSentada) return QStringLiteral("Se sentó");
    if (status == estados_de_reserva::kCancelada) return QStringLiteral("Cancelada");
    if (status == estados_de_reserva::kNoVino) return QStringLiteral("No se presentó");
    return status;
}

QString ReservationsState::textoDeEliminar(const QString &customerName) {
    return QStringLiteral("Se saca de la agenda la reserva de ") + customerName +
           QStringLiteral(
               ".\n\nSi el cliente avisó que no viene, es mejor cancelarla: así queda registrado.");
}

void ReservationsState::cargar() {
    if (m_branchId.isEmpty() || !m_reservations) return;
    soltar(m_reservations->loadForBranch(m_branchId, desde(), hasta()));
}

// The flag flips before the load because desde() reads it. changed() updates the empty text at
// once, while the rows stay as they were until the provider notifies.
void ReservationsState::alternarPasadas() {
    m_mostrarPasadas = !m_mostrarPasadas;
    emit changed();
    cargar();
}

// Shared by status changes and deletions. The provider keeps a reload failure to itself once the
// change is stored, so an error arriving here means the change itself failed, and the prefix says
// which one. An answer that is no longer vigente is dropped silently.
QCoro::Task<void> ReservationsState::cambiar(QCoro::Task<void> tarea, QString prefijo) {
    auto cambio = m_cambios.correr(std::move(tarea));
    const Respuesta<void> r = co_await std::move(cambio);
    if (r.vigente() && r.fallo()) emit aviso(prefijo + r.error());
}

void ReservationsState::cambiarEstado(const QString &reservationId, const QString &status) {
    if (m_branchId.isEmpty() || !m_reservations) return;
    cambiar(m_reservations->updateStatus(reservationId, status, m_branchId, desde(), hasta()),
            QStringLiteral("No se pudo cambiar el estado: "));
}

void ReservationsState::eliminar(const QString &reservationId) {
    if (m_branchId.isEmpty() || !m_reservations) return;
    cambiar(m_reservations->eliminar(reservationId, m_branchId, desde(), hasta()),
            QStringLiteral("No se pudo eliminar la reserva: "));
}

/*
 * Backs a form that creates a reservation or edits an existing one. The form's choices (time,
 * table, optional reservation) live in members, while name, phone, party size and notes arrive as
 * text when saving. guardar validates them, starts a create or edit on the reservations provider
 * and hands the running task to enviar, which ends in guardada, in aviso, or with m_incierto
 * taking over the failure. Branch and both providers have to be set before tables can be read or
 * anything can be saved.
 */
#include "features/reservations/create_reservation_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/reloj.h"

#include <QSet>
#include <QVariantMap>
#include <cstdlib>
#include <exception>
#include <functional>

namespace {
// A reservation of that name and phone for that time that the list did not hold when it was sent.
QCoro::Task<bool> reservaNuevaEnElServidor(QPointer<ReservationsProvider> reservas, QString branchId,
                                           QSet<QString> antes, QString nombre, QString telefono,
                                           QDateTime para) {
    // The QPointer turns null if the provider is destroyed. Throwing keeps that apart from false,
    // which means the list was read and held no match.
    if (!reservas) throw AppException(QStringLiteral("Las reservas ya no están disponibles"));
    // No from or to is passed, so the reading is not limited to the agenda's window, which might
    // leave out the time being looked for.
    co_await reservas->loadForBranch(branchId);
    // Checked again because the provider may have been destroyed while this coroutine was
    // suspended.
    if (!reservas) throw AppException(QStringLiteral("Las reservas ya no están disponibles"));
    // An id absent before the send is required, so an older identical booking does not count.
    // Times must differ by less than 60 seconds: for 20:30:00, a row at 20:30:59 matches and one
    // at 20:31:00 does not. The name and phone searched for arrive already trimmed from guardar.
    for (const ReservationModel &r : reservas->reservations())
        if (!antes.contains(r.id()) && r.customerPhone().trimmed() == telefono &&
            r.customerName().trimmed().compare(nombre, Qt::CaseInsensitive) == 0 &&
            std::abs(r.reservedFor().secsTo(para)) < 60)
            co_return true;
    co_return false;
}
} // namespace

// The default time is 3600 seconds from now, so a form opened at 19:10 proposes 20:10. m_incierto
// is a child of this object, which therefore deletes it.
CreateReservationState::CreateReservationState(QObject *parent)
    : QObject(parent), m_reservedFor(reloj::ahora().addSecs(3600)), m_mesas(QStringLiteral("las mesas")),
      m_incierto(new ResultadoIncierto(this)) {
    m_mesas.alCargar([this] { cargarMesas(); });
    // ocupado is computed from m_guardado and notified through changed, so without this forwarding
    // QML would not see a save start or end.
    connect(&m_guardado, &Envio::changed, this, &CreateReservationState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateReservationState::changed);
    // A reservation found by the check closes the form through the same signal as a confirmed
    // save.
    connect(m_incierto, &ResultadoIncierto::hallado, this, &CreateReservationState::guardada);
}

CreateReservationState::~CreateReservationState() = default;

void CreateReservationState::setReservations(ReservationsProvider *valor) {
    if (m_reservations == valor) return;
    m_reservations = valor;
    emit serviciosCambiaron();
}

void CreateReservationState::setTables(TablesProvider *valor) {
    if (m_tables == valor) return;
    // The old holder is let go first; otherwise its later changes would still refresh this form.
    disconnect(m_conMesas);
    m_tables = valor;
    if (m_tables)
        m_conMesas = connect(m_tables, &TablesProvider::changed, this, &CreateReservationState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void CreateReservationState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

QVariant CreateReservationState::reservaParaQml() const {
    return m_reserva ? QVariant::fromValue(*m_reserva) : QVariant();
}

void CreateReservationState::setReserva(const QVariant &valor) {
    // Null or foreign values are ignored, so QML may pass nothing for a new reservation. For the
    // same reason, null does not turn an edit back into a new one.
    if (!valor.canConvert<ReservationModel>() || valor.isNull()) return;
    ponerReserva(valor.value<ReservationModel>());
}

void CreateReservationState::ponerReserva(const ReservationModel &reserva) {
    // An edit is addressed by id, so a reservation without one leaves the form as it was.
    if (reserva.id().isEmpty()) return;
    m_reserva = reserva;
    // Same instant, expressed in local time, as elegirFechaHora also builds it.
    m_reservedFor = reserva.reservedFor().toLocalTime();
    m_tableId = reserva.tableId().value_or(QString());
    emit changed();
}

// The window only reaches editar; create is called without it.
void CreateReservationState::setVentana(const QDateTime &desde, const QDateTime &hasta) {
    m_desde = desde;
    m_hasta = hasta;
    emit changed();
}

QString CreateReservationState::titulo() const {
    return editando() ? QStringLiteral("Editar reserva") : QStringLiteral("Nueva reserva");
}
QString CreateReservationState::nombreInicial() const {
    return m_reserva ? m_reserva->customerName() : QString();
}
QString CreateReservationState::telefonoInicial() const {
    return m_reserva ? m_reserva->customerPhone() : QString();
}
QString CreateReservationState::personasIniciales() const {
    return m_reserva ? QString::number(m_reserva->partySize()) : QStringLiteral("2");
}
QString CreateReservationState::notasIniciales() const {
    return m_reserva ? m_reserva->notes().value_or(QString()) : QString();
}

QString CreateReservationState::textoFechaHora() const {
    return QStringLiteral("Fecha y hora: ") + diaYMesConHora(m_reservedFor);
}

void CreateReservationState::setTableId(const QString &valor) {
    if (m_tableId == valor) return;
    m_tableId = valor;
    emit changed();
}

QVariantList CreateReservationState::opcionesDeMesa() const {
    QVariantList out{QVariantMap{{QStringLiteral("id"), QString()},
                                 {QStringLiteral("nombre"), QStringLiteral("Sin asignar")}}};
    // An empty id counts as found because the first entry already stands for it.
    bool hallada = m_tableId.isEmpty();
    if (m_tables) {
        for (const RestaurantTableModel &mesa : m_tables->tables()) {
            out << QVariantMap{{QStringLiteral("id"), mesa.id()}, {QStringLiteral("nombre"), mesa.name()}};
            hallada = hallada || mesa.id() == m_tableId;
        }
    }
    if (!hallada) {
        // Not loaded (yet): the reservation's own table keeps its place under the name it came with.
        QString nombre = QStringLiteral("Mesa asignada");
        // The stored name is used only while the reservation's own table is still the chosen one.
        // Any other table missing from the list gets the generic name.
        if (m_reserva && m_reserva->tableId() == m_tableId && m_reserva->tableName())
            nombre = *m_reserva->tableName();
        out << QVariantMap{{QStringLiteral("id"), m_tableId}, {QStringLiteral("nombre"), nombre}};
    }
    return out;
}

// Searches the very list QML shows, so the index always fits it: with ids "", "a", "b" and "b"
// chosen, the result is 2.
int CreateReservationState::indiceDeMesa() const {
    const QVariantList opciones = opcionesDeMesa();
    for (int i = 0; i < opciones.size(); ++i)
        if (opciones.at(i).toMap().value(QStringLiteral("id")).toString() == m_tableId) return i;
    return 0;
}

QDateTime CreateReservationState::primerDia() const {
    return mediodia(reloj::ahora().addSecs(-kSegundosDelDia).date());
}

QDateTime CreateReservationState::ultimoDia() const {
    // This counts days, not a calendar year: from 1 March 2027 it reaches 29 February 2028.
    return mediodia(reloj::ahora().addSecs(365 * kSegundosDelDia).date());
}

void CreateReservationState::elegirFechaHora(const QDateTime &dia, int hora, int minuto) {
    // The date is taken after converting to local time: 02:00 UTC on the 20th is still the 19th at
    // UTC-6.
    const QDate fecha = dia.toLocalTime().date();
    // Out-of-range input leaves the previous time untouched; 23:59 passes and 24:00 does not.
    if (!fecha.isValid() || hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return;
    m_reservedFor = QDateTime(fecha, QTime(hora, minuto, 0));
    emit changed();
}

void CreateReservationState::cargarMesas() {
    if (m_branchId.isEmpty() || !m_tables) return;
    // The task is dropped on purpose: a QCoro task starts at once and keeps running without its
    // handle.
    leerMesas();
}

// Expects m_tables to be set; cargarMesas checks it just before, and nothing suspends in between.
QCoro::Task<void> CreateReservationState::leerMesas() {
    // The choices follow the tables holder; only its failure is kept here.
    auto lectura = m_mesas.correr(m_tables->loadTables(m_branchId));
    (void)co_await std::move(lectura);
}

QString CreateReservationState::textoDeValidacion() {
    return QStringLiteral("Completa nombre, teléfono y número de personas");
}

int CreateReservationState::personasValidas(const QString &texto) {
    const QString limpio = texto.trimmed();
    // isDigit also accepts digits of other scripts, hence the ASCII limit. Signs and separators
    // fail too, so "+4" and "2.5" give 0.
    for (const QChar c : limpio)
        if (!c.isDigit() || c.unicode() > 127) return 0;
    bool ok = false;
    // Empty text and numbers too large for an int clear ok and give 0; " 04 " gives 4.
    const int n = limpio.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void CreateReservationState::guardar(const QString &nombre, const QString &telefono, const QString &personas,
                                     const QString &notas) {
    // A second press does nothing while a save runs or while an unresolved result still blocks
    // sending.
    if (m_guardado.ocupado() || m_incierto->bloqueaEnvio()) return;
    const QString n = nombre.trimmed();
    const QString t = telefono.trimmed();
    const int cuantas = personasValidas(personas);
    if (n.isEmpty() || t.isEmpty() || cuantas == 0) {
        emit aviso(textoDeValidacion());
        return;
    }
    if (!m_reservations || m_branchId.isEmpty()) return;
    m_incierto->olvidar();
    // Only a new reservation can be booked twice; an edit repeated is the same edit.
    ResultadoIncierto::Comprobacion comprobar;
    if (!m_reserva) {
        // The ids must be collected before the task is created, because create reloads the list
        // and the new reservation could then pass for an old one.
        QSet<QString> antes;
        for (const ReservationModel &r : m_reservations->reservations())
            antes.insert(r.id());
        // Everything is captured by value: the check can run after this call has returned, when
        // the form's time may have changed.
        comprobar = [reservas = m_reservations, branchId = m_branchId, antes, n, t, para = m_reservedFor]() {
            return reservaNuevaEnElServidor(reservas, branchId, antes, n, t, para);
        };
    }
    // No table becomes nullopt, which create leaves out of the body and editar sends as null.
    const std::optional<QString> mesa =
        m_tableId.isEmpty() ? std::nullopt : std::optional<QString>(m_tableId);
    // The task is already running once created, so every check that may stop the save has to come
    // earlier.
    QCoro::Task<void> tarea =
        m_reserva ? m_reservations->editar(m_branchId, m_reserva->id(), n, t, m_desde, m_hasta,
                                           notas.trimmed(), cuantas, m_reservedFor, mesa)
                  : m_reservations->create(m_branchId, n, t, notas.trimmed(), cuantas, m_reservedFor, mesa);
    enviar(std::move(tarea), std::move(comprobar));
}

QCoro::Task<void> CreateReservationState::enviar(QCoro::Task<void> tarea,
                                                 ResultadoIncierto::Comprobacion comprobar) {
    auto envio = m_guardado.correr(std::move(tarea));
    const Respuesta<void> r = co_await std::move(envio);
    // An answer that is no longer current ends here without any signal.
    if (!r.vigente()) co_return;
    // The warning is shown only if m_incierto does not take the failure over. For an edit,
    // comprobar arrives default-constructed, as there is nothing to look up.
    if (!r.fallo())
        emit guardada();
    else if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar)))
        emit aviso(QStringLiteral("No se pudo guardar la reserva: ") + r.error());
}

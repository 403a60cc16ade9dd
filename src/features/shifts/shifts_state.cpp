#include "features/shifts/shifts_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/reloj.h"
#include "core/tareas.h"

#include <QStringList>
#include <QVariantMap>
#include <algorithm>

namespace {
constexpr qint64 kDia = 24 * 3600;

void soltar(QCoro::Task<void> tarea) {
    auto enCurso = comoResultado(std::move(tarea));
    Q_UNUSED(enCurso);
}

QCoro::Task<void> conAviso(QPointer<ShiftsState> estado, QCoro::Task<void> tarea, QString prefijo,
                           std::function<void()> alTerminar) {
    std::optional<QString> fallo;
    try {
        co_await std::move(tarea);
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
    }
    if (!estado) co_return;
    alTerminar();
    if (fallo) emit estado->aviso(prefijo + *fallo);
}
} // namespace

ShiftsState::ShiftsState(QObject *parent) : QObject(parent) {}

ShiftsState::~ShiftsState() = default;

void ShiftsState::reconectar() {
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_shifts) m_conexiones << connect(m_shifts, &ShiftsProvider::changed, this, &ShiftsState::changed);
    // A permission or role taken away by a refreshed profile changes the buttons at once.
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &ShiftsState::changed);
    emit serviciosCambiaron();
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

void ShiftsState::setAjustes(TenantSettingsProvider *valor) {
    if (m_ajustes == valor) return;
    m_ajustes = valor;
    emit serviciosCambiaron();
}

void ShiftsState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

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

bool ShiftsState::cargando() const {
    return m_shifts && m_shifts->isLoading();
}

QString ShiftsState::errorDeCarga() const {
    return m_shifts ? m_shifts->errorDeCarga() : QString();
}

std::pair<QDateTime, QDateTime> ShiftsState::ventana(const QDateTime &ahora, int horaDeInicio) {
    const QDateTime local = ahora.toLocalTime();
    const QDateTime medianoche(local.date(), QTime(0, 0));
    const QDateTime inicioDelDia = diaDeTrabajo(local, horaDeInicio).first;
    return {std::min(medianoche, inicioDelDia), medianoche.addSecs(7 * kDia)};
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

QVariantList ShiftsState::filas() const {
    QVariantList out;
    if (!m_shifts) return out;
    const QString yo = usuarioActual();
    const bool gestiona = puedeGestionar();
    for (const ShiftModel &s : m_shifts->shifts()) {
        const QString estado = s.estado();
        QStringList subtitulo{fechaYHora(s.startsAt()) + QStringLiteral(" - ") + fechaYHora(s.endsAt()),
                              estado};
        if (s.notes() && !s.notes()->isEmpty()) subtitulo << *s.notes();
        QString accion;
        QString chip = estado;
        const bool puedeMarcar = (!yo.isEmpty() && s.userId() == yo) || gestiona;
        if (!s.cancelledAt() && puedeMarcar && !s.checkedOutAt()) {
            accion = s.checkedInAt() ? QStringLiteral("salida") : QStringLiteral("entrada");
            chip.clear();
        }
        out << QVariantMap{
            {QStringLiteral("id"), s.id()},
            {QStringLiteral("titulo"), s.userFullName().value_or(QStringLiteral("Empleado"))},
            {QStringLiteral("subtitulo"), subtitulo.join(QStringLiteral(" · "))},
            {QStringLiteral("accion"), accion},
            {QStringLiteral("chip"), chip},
            {QStringLiteral("cancelable"), gestiona && !s.cancelledAt()},
            {QStringLiteral("enCurso"), m_enCurso.contains(s.id())},
        };
    }
    return out;
}

void ShiftsState::cargar() {
    if (m_branchId.isEmpty() || !m_shifts) return;
    soltar(m_shifts->loadForBranch(m_branchId, filtro()));
}

void ShiftsState::accion(const QString &shiftId, QCoro::Task<void> tarea, QString prefijo) {
    m_enCurso.insert(shiftId);
    emit changed();
    QPointer<ShiftsState> self(this);
    auto enCurso = conAviso(self, std::move(tarea), std::move(prefijo), [self, shiftId] {
        self->m_enCurso.remove(shiftId);
        emit self->changed();
    });
    Q_UNUSED(enCurso);
}

// A second tap while its own request runs sends nothing: the button is disabled, and so is this.
void ShiftsState::marcarEntrada(const QString &shiftId) {
    if (m_branchId.isEmpty() || !m_shifts || m_enCurso.contains(shiftId)) return;
    accion(shiftId, m_shifts->checkIn(shiftId, m_branchId, filtro()),
           QStringLiteral("No se pudo marcar entrada: "));
}

void ShiftsState::marcarSalida(const QString &shiftId) {
    if (m_branchId.isEmpty() || !m_shifts || m_enCurso.contains(shiftId)) return;
    accion(shiftId, m_shifts->checkOut(shiftId, m_branchId, filtro()),
           QStringLiteral("No se pudo marcar salida: "));
}

void ShiftsState::cancelar(const QString &shiftId) {
    if (m_branchId.isEmpty() || !m_shifts || m_enCurso.contains(shiftId)) return;
    accion(shiftId, m_shifts->cancel(shiftId, m_branchId, filtro()), QStringLiteral("No se pudo cancelar: "));
}

/*
 * Loads a branch's shifts and staff from the server and sends the changes made to them. A load
 * builds its query in rutaDeCarga and passes through leer, which replaces the list and emits
 * changed(). A new shift, a series or a mark becomes a request handed to cambiar, which pairs it
 * with a reload through the same loadForBranch. Loads, changes and sign-out share m_carga, which
 * tells whether a reply still counts when it arrives.
 */
#include "features/shifts/shifts_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <utility>

ShiftsProvider::ShiftsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("los turnos")) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &ShiftsProvider::limpiar);
}

ShiftsProvider::~ShiftsProvider() = default;

// Parameters go in a fixed order and absent bounds are left out altogether: branch "b1" with only
// the person "u1" gives "/shifts?branchId=b1&userId=u1".
QString ShiftsProvider::rutaDeCarga(const QString &branchId, const FiltroDeTurnos &filtro) {
    QList<std::pair<QString, QString>> pares{{QStringLiteral("branchId"), branchId}};
    if (filtro.from) pares.push_back({QStringLiteral("from"), instanteParaElServidor(*filtro.from)});
    if (filtro.to) pares.push_back({QStringLiteral("to"), instanteParaElServidor(*filtro.to)});
    if (filtro.userId) pares.push_back({QStringLiteral("userId"), *filtro.userId});
    QStringList partes;
    for (const auto &[clave, valor] : std::as_const(pares))
        partes << clave + QLatin1Char('=') + componenteDeUri(valor);
    return QStringLiteral("/shifts?") + partes.join(QLatin1Char('&'));
}

namespace {
// The path is taken by value because the coroutine's frame must own it while the request is
// pending; the client is only referenced and has to outlive the read.
QCoro::Task<QList<ShiftModel>> leerTurnos(ApiClient &api, QString ruta) {
    const QJsonValue reply = co_await api.get(ruta);
    co_return leerLista<ShiftModel>(reply, QStringLiteral("lista de turnos"), &ShiftModel::fromJson);
}

// The request names no branch: the whole staff list comes back and is filtered here, keeping the
// server's order.
QCoro::Task<QList<EmployeeOption>> leerEmpleados(ApiClient &api, QString branchId) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/users"));
    const QList<EmployeeOption> todos =
        leerLista<EmployeeOption>(reply, QStringLiteral("lista de empleados"), &EmployeeOption::fromJson);
    QList<EmployeeOption> deLaSucursal;
    for (const EmployeeOption &e : todos)
        if (e.assignedToBranch(branchId)) deLaSucursal << e;
    co_return deLaSucursal;
}
} // namespace

QCoro::Task<Respuesta<void>> ShiftsProvider::leer(QString ruta) {
    // The read is handed to m_carga before the first changed(), so that a listener asking
    // isLoading at that signal finds the load under way.
    auto lectura = m_carga.correr(leerTurnos(m_api, std::move(ruta)));
    // changed() once as the load starts and once as it ends, with the list already replaced.
    emit changed();
    Respuesta<QList<ShiftModel>> r = co_await std::move(lectura);
    // A superseded reply changes nothing and emits nothing. A current one that failed has no list
    // to give, so m_shifts keeps its content, yet changed() is still emitted to show that the load
    // ended.
    if (r.vigente()) {
        if (auto *turnos = r.siVigente()) m_shifts = std::move(*turnos);
        emit changed();
    }
    // The list has already been stored, so only the outcome goes back, for loadForBranch to turn
    // into an exception if it was a failure.
    co_return r.sinValor();
}

QCoro::Task<void> ShiftsProvider::loadForBranch(QString branchId, FiltroDeTurnos filtro) {
    auto lectura = leer(rutaDeCarga(branchId, filtro));
    const Respuesta<void> r = co_await std::move(lectura);
    r.relanzar();
}

QCoro::Task<void> ShiftsProvider::loadEmployeesForBranch(QString branchId) {
    auto lectura = m_carga.enLaMismaSesion(leerEmpleados(m_api, std::move(branchId)));
    Respuesta<QList<EmployeeOption>> r = co_await std::move(lectura);
    // A failure leaves here as an exception, before m_employees is touched. The check after it
    // ends quietly when the reply no longer counts, and only then is the value dereferenced.
    r.relanzar();
    if (!r.vigente()) co_return;
    m_employees = std::move(*r.siVigente());
    emit changed();
}

// Not a coroutine itself: it returns the combined task. The lambda holds its own copies of the
// branch and filter because the reload runs after this call has returned.
QCoro::Task<QJsonValue> ShiftsProvider::cambiar(QCoro::Task<QJsonValue> cambio, QString branchId,
                                                FiltroDeTurnos filtro) {
    return cambiarYRecargar(m_carga, std::move(cambio),
                            [this, branchId, filtro] { return loadForBranch(branchId, filtro); });
}

QCoro::Task<void> ShiftsProvider::create(QString branchId, QDateTime startsAt, QDateTime endsAt,
                                         QString notes, QString userId) {
    ObjetoJsonOrdenado cuerpo;
    // The branch is copied into the body here, since the call to cambiar below moves it away as
    // the branch to reload.
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("userId"), userId);
    cuerpo.insert(QStringLiteral("startsAt"), instanteParaElServidor(startsAt));
    cuerpo.insert(QStringLiteral("endsAt"), instanteParaElServidor(endsAt));
    if (!notes.isEmpty()) cuerpo.insert(QStringLiteral("notes"), notes);
    auto cambio =
        cambiar(m_api.postEnOrden(QStringLiteral("/shifts"), std::move(cuerpo)), std::move(branchId), {});
    (void)co_await std::move(cambio);
}

QCoro::Task<ResultadoDeSerie> ShiftsProvider::crearSerie(QString branchId, QList<int> dias,
                                                         QDateTime startsAt, QDateTime endsAt, QDate hasta,
                                                         QString notes, QString userId) {
    // Sorts the coroutine's own copy, so the caller's list keeps its order: {5, 1, 3} is sent as
    // [1, 3, 5].
    std::sort(dias.begin(), dias.end());
    QJsonArray listaDeDias;
    for (int d : std::as_const(dias))
        listaDeDias.append(d);
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("userId"), userId);
    cuerpo.insert(QStringLiteral("startsAt"), instanteParaElServidor(startsAt));
    cuerpo.insert(QStringLiteral("endsAt"), instanteParaElServidor(endsAt));
    cuerpo.insert(QStringLiteral("dias"), listaDeDias);
    cuerpo.insert(QStringLiteral("hasta"), fechaIso(hasta));
    if (!notes.isEmpty()) cuerpo.insert(QStringLiteral("notes"), notes);
    auto cambio = cambiar(m_api.postEnOrden(QStringLiteral("/shifts/serie"), std::move(cuerpo)),
                          std::move(branchId), {});
    const QJsonValue reply = co_await std::move(cambio);

    // By now the series is stored and the reload has run, so an exception from reading the reply
    // does not mean that nothing was booked.
    const LectorJson l(reply, QStringLiteral("resultado de la repetición"));
    ResultadoDeSerie resultado;
    // Only the number of created shifts is kept; the list shown comes from the reload. Three
    // entries in "creados" and one in "omitidos" give creados = 3 and a single skipped start.
    resultado.creados = static_cast<int>(l.listaOpcional("creados").size());
    for (const QJsonValue &omitido : l.listaOpcional("omitidos")) {
        const LectorJson o(omitido, QStringLiteral("turno omitido"));
        resultado.omitidos << o.instante("startsAt");
    }
    co_return resultado;
}

// Common path of the three marks. Only the exact verb "PATCH" selects patch; any other value is
// sent as a POST. The reply's content is dropped, because the reload brings the shift's new marks.
QCoro::Task<void> ShiftsProvider::marcar(QByteArray verbo, QString ruta, QString branchId,
                                         FiltroDeTurnos filtro) {
    const QJsonObject vacio;
    auto cambio =
        cambiar(verbo == "PATCH" ? m_api.patch(std::move(ruta), vacio) : m_api.post(std::move(ruta), vacio),
                std::move(branchId), std::move(filtro));
    (void)co_await std::move(cambio);
}

QCoro::Task<void> ShiftsProvider::checkIn(QString shiftId, QString branchId, FiltroDeTurnos filtro) {
    // The id is encoded as a URI component so that it stays one segment of the path: "t1" gives
    // "/shifts/t1/check-in".
    return marcar("POST", QStringLiteral("/shifts/") + componenteDeUri(shiftId) + QStringLiteral("/check-in"),
                  std::move(branchId), std::move(filtro));
}

QCoro::Task<void> ShiftsProvider::checkOut(QString shiftId, QString branchId, FiltroDeTurnos filtro) {
    return marcar("POST",
                  QStringLiteral("/shifts/") + componenteDeUri(shiftId) + QStringLiteral("/check-out"),
                  std::move(branchId), std::move(filtro));
}

QCoro::Task<void> ShiftsProvider::cancel(QString shiftId, QString branchId, FiltroDeTurnos filtro) {
    return marcar("PATCH", QStringLiteral("/shifts/") + componenteDeUri(shiftId) + QStringLiteral("/cancel"),
                  std::move(branchId), std::move(filtro));
}

// Runs on the session's closing signal. The carga is reset and both lists are emptied before the
// single changed(), so listeners never see the old session's data in response to it.
void ShiftsProvider::limpiar() {
    m_carga.limpiar();
    m_shifts.clear();
    m_employees.clear();
    emit changed();
}

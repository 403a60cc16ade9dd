#include "features/shifts/shifts_provider.h"

#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <utility>

ShiftsProvider::ShiftsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &ShiftsProvider::limpiar);
}

ShiftsProvider::~ShiftsProvider() = default;

ShiftsProvider *ShiftsProvider::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ShiftsProvider>();
}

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

QCoro::Task<void> ShiftsProvider::loadForBranch(QString branchId, FiltroDeTurnos filtro) {
    QPointer<ShiftsProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    ++m_cargasEnCurso;
    emit changed();

    std::exception_ptr fallo;
    QList<ShiftModel> nuevos;
    try {
        const QJsonValue reply = co_await api.get(rutaDeCarga(branchId, filtro));
        nuevos = leerLista<ShiftModel>(reply, QStringLiteral("lista de turnos"), &ShiftModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }

    if (!self || sesion != m_sesion) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    --m_cargasEnCurso;
    if (fallo) {
        m_errorDeCarga = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudieron cargar los turnos:" << m_errorDeCarga;
    } else {
        m_errorDeCarga.clear();
        m_shifts = std::move(nuevos);
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> ShiftsProvider::loadEmployeesForBranch(QString branchId) {
    QPointer<ShiftsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/users");
    const QJsonValue reply = co_await m_api.get(ruta);
    const QList<EmployeeOption> todos =
        leerLista<EmployeeOption>(reply, QStringLiteral("lista de empleados"), &EmployeeOption::fromJson);
    if (!self || sesion != self->m_sesion) co_return;
    QList<EmployeeOption> deLaSucursal;
    for (const EmployeeOption &e : todos)
        if (e.assignedToBranch(branchId)) deLaSucursal << e;
    self->m_employees = std::move(deLaSucursal);
    emit self->changed();
}

QCoro::Task<void> ShiftsProvider::recargar(QString branchId, FiltroDeTurnos filtro) {
    try {
        co_await loadForBranch(std::move(branchId), std::move(filtro));
    } catch (...) {
        // Already kept in errorDeCarga and logged by the load.
    }
}

QCoro::Task<void> ShiftsProvider::create(QString branchId, QDateTime startsAt, QDateTime endsAt,
                                         QString notes, QString userId) {
    QPointer<ShiftsProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("userId"), userId);
    cuerpo.insert(QStringLiteral("startsAt"), instanteParaElServidor(startsAt));
    cuerpo.insert(QStringLiteral("endsAt"), instanteParaElServidor(endsAt));
    if (!notes.isEmpty()) cuerpo.insert(QStringLiteral("notes"), notes);
    const QString ruta = QStringLiteral("/shifts");
    (void)co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargar(branchId, {});
}

QCoro::Task<ResultadoDeSerie> ShiftsProvider::crearSerie(QString branchId, QList<int> dias,
                                                         QDateTime startsAt, QDateTime endsAt, QDate hasta,
                                                         QString notes, QString userId) {
    QPointer<ShiftsProvider> self(this);
    const quint64 sesion = m_sesion;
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
    const QString ruta = QStringLiteral("/shifts/serie");
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    if (self && sesion == self->m_sesion) co_await self->recargar(branchId, {});

    const LectorJson l(reply, QStringLiteral("resultado de la repetición"));
    ResultadoDeSerie resultado;
    resultado.creados = static_cast<int>(l.listaOpcional("creados").size());
    for (const QJsonValue &omitido : l.listaOpcional("omitidos")) {
        const LectorJson o(omitido, QStringLiteral("turno omitido"));
        const QDateTime inicio = QDateTime::fromString(o.texto("startsAt").trimmed(), Qt::ISODateWithMs);
        if (!inicio.isValid()) o.fallar(QStringLiteral("\"startsAt\" no es una fecha ISO-8601"));
        resultado.omitidos << inicio.toLocalTime();
    }
    co_return resultado;
}

QCoro::Task<void> ShiftsProvider::marcar(QByteArray verbo, QString ruta, QString branchId,
                                         FiltroDeTurnos filtro) {
    QPointer<ShiftsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QJsonObject vacio;
    if (verbo == "PATCH")
        (void)co_await m_api.patch(std::move(ruta), vacio);
    else
        (void)co_await m_api.post(std::move(ruta), vacio);
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargar(std::move(branchId), std::move(filtro));
}

QCoro::Task<void> ShiftsProvider::checkIn(QString shiftId, QString branchId, FiltroDeTurnos filtro) {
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

void ShiftsProvider::limpiar() {
    ++m_sesion;
    m_shifts.clear();
    m_employees.clear();
    m_errorDeCarga.clear();
    m_cargasEnCurso = 0;
    emit changed();
}

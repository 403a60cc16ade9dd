/*
 * Fetches the closed sales one page at a time and gathers them in a single list model. buscar goes
 * back to page 1 and traerMas steps forward; both end in traer, which runs the request through
 * m_carga and applies the reply only if it is still the current one. A sign-out empties everything
 * through vaciar.
 */
#include "features/history/sale_history_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QStringList>
#include <utility>

namespace {

// The path is taken by value because the coroutine outlives the caller's temporary string; the
// client is held by reference and must outlive the request.
QCoro::Task<SaleHistoryPage> leerPagina(ApiClient &api, QString ruta) {
    const QJsonValue reply = co_await api.get(ruta);
    co_return SaleHistoryPage::fromJson(reply);
}

} // namespace

// The piece's own notices are not passed on: the holder notifies once as a fetch starts and once as
// it ends, with its page already added.
SaleHistoryProvider::SaleHistoryProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("el historial")) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &SaleHistoryProvider::vaciar);
}

SaleHistoryProvider::~SaleHistoryProvider() = default;

QString SaleHistoryProvider::rutaDePagina(const QString &branchId, int pagina, const QDateTime &desde,
                                          const QDateTime &hasta, std::optional<int> numero) {
    QList<std::pair<QString, QString>> pares{{QStringLiteral("branchId"), branchId},
                                             {QStringLiteral("pagina"), QString::number(pagina)}};
    // Either the number or the dates are sent, never both: branch "b1", page 2 and number 45 give
    // "/orders/historial?branchId=b1&pagina=2&numero=45".
    if (numero) {
        pares.push_back({QStringLiteral("numero"), QString::number(*numero)});
    } else {
        pares.push_back({QStringLiteral("from"), instanteParaElServidor(desde)});
        pares.push_back({QStringLiteral("to"), instanteParaElServidor(hasta)});
    }
    QStringList partes;
    for (const auto &[clave, valor] : std::as_const(pares))
        partes << clave + QLatin1Char('=') + componenteDeUri(valor);
    return QStringLiteral("/orders/historial?") + partes.join(QLatin1Char('&'));
}

QCoro::Task<void> SaleHistoryProvider::buscar(QString branchId, QDateTime desde, QDateTime hasta,
                                              std::optional<int> numero) {
    // Page and list are reset before traer runs, since traer reads m_pagina to build its path and
    // appends to whatever the list holds.
    m_pagina = 1;
    m_ventas.reemplazar({});
    return traer(std::move(branchId), std::move(desde), std::move(hasta), numero);
}

QCoro::Task<void> SaleHistoryProvider::traerMas(QString branchId, QDateTime desde, QDateTime hasta,
                                                std::optional<int> numero) {
    // A second call during a fetch would set aside the reply still on its way, and that page would
    // be missing from the list.
    if (m_carga.laUltimaCorre() || !m_hayMas) co_return;
    ++m_pagina;
    co_await traer(std::move(branchId), std::move(desde), std::move(hasta), numero);
}

QCoro::Task<void> SaleHistoryProvider::traer(QString branchId, QDateTime desde, QDateTime hasta,
                                             std::optional<int> numero) {
    // Started before the signal, so that whoever reads cargando in response sees the fetch under
    // way.
    auto lectura = m_carga.correr(leerPagina(m_api, rutaDePagina(branchId, m_pagina, desde, hasta, numero)));
    emit changed();
    Respuesta<SaleHistoryPage> r = co_await std::move(lectura);
    // A reply that was set aside leaves here before any member is touched, and without a signal.
    if (!r.vigente()) co_return;
    // When there is no page to read, list and counters stay as they were, but the signal below
    // still goes out so that the error is seen.
    if (r.siVigente()) {
        for (SaleHistoryEntry &venta : r.siVigente()->ventas)
            m_ventas.poner(std::move(venta));
        m_total = r.siVigente()->total;
        // Uses the page and size the server reports: page 2 of 30 with 75 sales gives 60 < 75, so
        // more remain; page 3 gives 90 and ends it. The product is widened because two large int
        // values could overflow.
        m_hayMas = qint64(r.siVigente()->pagina) * r.siVigente()->porPagina < r.siVigente()->total;
    }
    emit changed();
}

void SaleHistoryProvider::vaciar() {
    // Replies on their way are set aside first, so none can refill the list after the sign-out.
    m_carga.limpiar();
    m_ventas.reemplazar({});
    m_hayMas = false;
    m_total = 0;
    m_pagina = 1;
    emit changed();
}

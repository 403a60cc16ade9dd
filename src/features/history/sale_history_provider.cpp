#include "features/history/sale_history_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QPointer>
#include <QStringList>
#include <utility>

SaleHistoryProvider::SaleHistoryProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &SaleHistoryProvider::vaciar);
}

SaleHistoryProvider::~SaleHistoryProvider() = default;

QString SaleHistoryProvider::rutaDePagina(const QString &branchId, int pagina, const QDateTime &desde,
                                          const QDateTime &hasta, std::optional<int> numero) {
    QList<std::pair<QString, QString>> pares{{QStringLiteral("branchId"), branchId},
                                             {QStringLiteral("pagina"), QString::number(pagina)}};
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
    ++m_busqueda;
    m_pagina = 1;
    m_ventas.reemplazar({});
    return traer(std::move(branchId), std::move(desde), std::move(hasta), numero);
}

QCoro::Task<void> SaleHistoryProvider::traerMas(QString branchId, QDateTime desde, QDateTime hasta,
                                                std::optional<int> numero) {
    if (m_cargando || !m_hayMas) co_return;
    ++m_pagina;
    co_await traer(std::move(branchId), std::move(desde), std::move(hasta), numero);
}

QCoro::Task<void> SaleHistoryProvider::traer(QString branchId, QDateTime desde, QDateTime hasta,
                                             std::optional<int> numero) {
    QPointer<SaleHistoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 busqueda = m_busqueda;
    m_cargando = true;
    m_error.reset();
    emit changed();

    std::optional<SaleHistoryPage> pagina;
    QString fallo;
    try {
        const QJsonValue reply = co_await api.get(rutaDePagina(branchId, m_pagina, desde, hasta, numero));
        pagina = SaleHistoryPage::fromJson(reply);
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
    }
    if (!self || busqueda != m_busqueda) co_return;

    if (pagina) {
        for (SaleHistoryEntry &venta : pagina->ventas)
            m_ventas.poner(std::move(venta));
        m_total = pagina->total;
        m_hayMas = qint64(pagina->pagina) * pagina->porPagina < pagina->total;
    } else {
        qCInfo(lcApi).noquote() << "No se pudo leer el historial:" << fallo;
        m_error = fallo;
    }
    m_cargando = false;
    emit changed();
}

void SaleHistoryProvider::vaciar() {
    ++m_busqueda;
    m_ventas.reemplazar({});
    m_cargando = false;
    m_hayMas = false;
    m_total = 0;
    m_pagina = 1;
    m_error.reset();
    emit changed();
}

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/history/sale_history_models.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

class ApiClient;
class AuthProvider;

// The closed sales of the last search, page by page as they are fetched. A new search sets aside the
// replies of the earlier ones still on their way (they neither add sales nor end the new search's
// fetch); a sign-out empties it.
class SaleHistoryProvider : public QObject {
    Q_OBJECT
    // SaleHistoryEntry values keyed by id, in the order fetched.
    Q_PROPERTY(ModeloDeListaBase *ventas READ modeloDeVentas CONSTANT)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    Q_PROPERTY(bool hayMas READ hayMas NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int pagina READ pagina NOTIFY changed)
    // "" while there is none (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    using Ventas = ModeloDeLista<SaleHistoryEntry, &SaleHistoryEntry::id>;

    SaleHistoryProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~SaleHistoryProvider() override;

    [[nodiscard]] QList<SaleHistoryEntry> ventas() const { return m_ventas.valores(); }
    [[nodiscard]] bool cargando() const { return m_carga.ocupado(); }
    [[nodiscard]] bool hayMas() const { return m_hayMas; }
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] int pagina() const { return m_pagina; }
    [[nodiscard]] std::optional<QString> error() const {
        return m_carga.fallida() ? std::optional<QString>(m_carga.error()) : std::nullopt;
    }
    [[nodiscard]] bool hayError() const { return m_carga.fallida(); }

    // Page 1 of a new search, the list emptied first. A sale number replaces the dates.
    QCoro::Task<void> buscar(QString branchId, QDateTime desde, QDateTime hasta, std::optional<int> numero);
    // The next page, only while none is being fetched and more remain.
    QCoro::Task<void> traerMas(QString branchId, QDateTime desde, QDateTime hasta, std::optional<int> numero);

    // GET "/orders/historial?" and the query of one page, every value percent-encoded.
    [[nodiscard]] static QString rutaDePagina(const QString &branchId, int pagina, const QDateTime &desde,
                                              const QDateTime &hasta, std::optional<int> numero);

signals:
    void changed();

private:
    QCoro::Task<void> traer(QString branchId, QDateTime desde, QDateTime hasta, std::optional<int> numero);
    void vaciar();
    [[nodiscard]] ModeloDeListaBase *modeloDeVentas() { return &m_ventas; }
    [[nodiscard]] QString errorParaQml() const { return m_carga.error(); }

    ApiClient &m_api;
    Ventas m_ventas;
    bool m_hayMas = false;
    int m_total = 0;
    int m_pagina = 1;
    // The fetch of a page: a new search or a sign-out sets aside the replies of the earlier ones.
    EstadoDeCarga m_carga;
};

#include "features/branch/branch_provider.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonObject>

namespace {

QCoro::Task<QList<Branch>> pedirSucursales(ApiClient &api) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/branches"));
    co_return Branch::listaDesdeJson(reply);
}

QCoro::Task<void> crearSucursal(ApiClient &api, QJsonObject body) {
    try {
        co_await api.post(QStringLiteral("/branches"), body);
    } catch (const DecodingException &) {
        // A 2xx reply: the branch was created; its body is not read anyway.
    }
}

} // namespace

BranchProvider::BranchProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(new EstadoDeCarga(QStringLiteral("las sucursales"), {}, this)) {
    connect(m_carga, &EstadoDeCarga::changed, this, &BranchProvider::changed);
    connect(&auth, &AuthProvider::sesionCerrada, this, &BranchProvider::limpiar);
}

BranchProvider::~BranchProvider() = default;

std::optional<Branch> BranchProvider::selectedBranch() const {
    if (!m_selectedBranchId) return std::nullopt;
    for (const Branch &b : m_branches)
        if (b.id() == *m_selectedBranchId) return b;
    return std::nullopt;
}

QVariantList BranchProvider::branchesParaQml() const {
    return listaParaQml(m_branches);
}

QVariant BranchProvider::selectedBranchParaQml() const {
    const std::optional<Branch> b = selectedBranch();
    return b ? QVariant::fromValue(*b) : QVariant();
}

bool BranchProvider::isLoading() const {
    return m_carga->enCurso();
}

bool BranchProvider::loaded() const {
    return m_carga->cargado();
}

QCoro::Task<void> BranchProvider::loadBranches() {
    // The list is in place before the load says it is loaded: "loaded" beside the old list would
    // read as a restaurant without branches.
    auto carga = m_carga->correr<QList<Branch>>(pedirSucursales(m_api), [this](const QList<Branch> &nuevas) {
        m_branches = nuevas;
        if (m_branches.size() == 1) m_selectedBranchId = m_branches.constFirst().id();
    });
    const Respuesta<QList<Branch>> r = co_await std::move(carga);
    r.relanzar();
}

QCoro::Task<void> BranchProvider::createBranch(QString name, QString address, QString city) {
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    if (!address.isEmpty()) body.insert(QStringLiteral("address"), address);
    if (!city.isEmpty()) body.insert(QStringLiteral("city"), city);
    // A failed reload is kept in the carga for the screen that shows the list; the branch exists
    // all the same.
    auto alta = cambiarYRecargar<EstadoDeCarga, void>(*m_carga, crearSucursal(m_api, std::move(body)),
                                                      [this] { return loadBranches(); });
    co_await std::move(alta);
}

void BranchProvider::selectBranch(const QString &id) {
    if (id.isEmpty()) return;
    m_selectedBranchId = id;
    emit changed();
}

QCoro::QmlTask BranchProvider::loadBranchesDesdeQml() {
    return comoResultado(loadBranches());
}

void BranchProvider::limpiar() {
    m_carga->limpiar();
    m_branches.clear();
    m_selectedBranchId.reset();
    emit changed();
}

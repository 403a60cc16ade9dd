#include "features/branch/branch_provider.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <exception>

BranchProvider::BranchProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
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
    QVariantList out;
    out.reserve(m_branches.size());
    for (const Branch &b : m_branches)
        out << QVariant::fromValue(b);
    return out;
}

QVariant BranchProvider::selectedBranchParaQml() const {
    const std::optional<Branch> b = selectedBranch();
    return b ? QVariant::fromValue(*b) : QVariant();
}

QCoro::Task<void> BranchProvider::loadBranches() {
    QPointer<BranchProvider> self(this);
    const quint64 sesion = m_sesion;
    const quint64 numero = ++m_cargasPedidas;
    ++m_cargasEnCurso;
    m_loadError.reset();
    emit changed();

    QList<Branch> nuevas;
    std::exception_ptr fallo;
    try {
        const QJsonValue reply = co_await m_api.get(QStringLiteral("/branches"));
        nuevas = Branch::listaDesdeJson(reply);
    } catch (...) {
        fallo = std::current_exception();
    }
    // Gone, or signed out meanwhile: the reply belongs to no one (the sign-out already reset the count).
    if (!self || sesion != m_sesion) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    --m_cargasEnCurso;
    if (numero == m_cargasPedidas) {
        if (fallo) {
            m_loadError = mensajeDeError(fallo);
            qCInfo(lcApi).noquote() << "No se pudieron cargar las sucursales:" << *m_loadError;
        } else {
            m_branches = std::move(nuevas);
            m_loaded = true;
            if (m_branches.size() == 1) m_selectedBranchId = m_branches.constFirst().id();
        }
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> BranchProvider::createBranch(QString name, QString address, QString city) {
    QPointer<BranchProvider> self(this);
    const quint64 sesion = m_sesion;
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    if (!address.isEmpty()) body.insert(QStringLiteral("address"), address);
    if (!city.isEmpty()) body.insert(QStringLiteral("city"), city);
    try {
        co_await m_api.post(QStringLiteral("/branches"), body);
    } catch (const DecodingException &) {
        // A 2xx reply: the branch was created; its body is not read anyway.
    }
    if (!self || sesion != m_sesion) co_return;
    try {
        co_await loadBranches();
    } catch (...) {
        // Kept in loadError for the screen that shows the list; the branch exists all the same.
    }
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
    ++m_sesion;
    m_branches.clear();
    m_selectedBranchId.reset();
    m_loadError.reset();
    m_loaded = false;
    m_cargasEnCurso = 0;
    emit changed();
}

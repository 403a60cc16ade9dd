#include "core/platform/conectividad.h"
#include "core/logging.h"

#include <QLoggingCategory>
#include <QNetworkInformation>

namespace {} // namespace

ConectividadDelSistema::ConectividadDelSistema(QObject *parent) : Conectividad(parent) {
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCWarning(lcConectividad) << "sin monitor de red del sistema; se supone conexión. Disponibles:"
                                  << QNetworkInformation::availableBackends();
        return;
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    qCDebug(lcConectividad) << "monitor de red:" << info->backendName();
    m_ultimo = enLineaSegun(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) {
                const std::optional<bool> nuevo = enLineaSegun(r);
                if (!nuevo || nuevo == m_ultimo) return;
                m_ultimo = nuevo;
                emit cambio(*nuevo);
            });
}

std::optional<bool> ConectividadDelSistema::enLinea() const {
    return m_ultimo;
}

std::optional<bool> ConectividadDelSistema::enLineaSegun(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
        return false;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

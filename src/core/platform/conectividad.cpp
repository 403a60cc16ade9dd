#include "core/platform/conectividad.h"

#include "core/logging.h"

#include <QLoggingCategory>
#include <QNetworkInformation>

void ConectividadPorAlcance::informarAlcance(QNetworkInformation::Reachability alcance) {
    std::optional<bool> nuevo;
    switch (alcance) {
    case QNetworkInformation::Reachability::Disconnected:
        nuevo = false;
        break;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        nuevo = true;
        break;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    if (!nuevo || nuevo == m_ultimo) return;
    m_ultimo = nuevo;
    emit cambio(*nuevo);
}

ConectividadDelSistema::ConectividadDelSistema(QObject *parent) : ConectividadPorAlcance(parent) {
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCWarning(lcConectividad) << "sin monitor de red del sistema; se supone conexión. Disponibles:"
                                  << QNetworkInformation::availableBackends();
        return;
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    qCDebug(lcConectividad) << "monitor de red:" << info->backendName();
    // The state at start is a report like the later ones; nobody listens yet.
    informarAlcance(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this, &ConectividadPorAlcance::informarAlcance);
}

/*
 * Builds a viewer from the session, and lists its permission keys sorted because QSet iterates in
 * no fixed order.
 */
#include "features/home/quien_mira.h"

#include "features/auth/auth_provider.h"

#include <algorithm>

QuienMira QuienMira::deLaSesion(const AuthProvider &auth) {
    return QuienMira(auth.role().value_or(QString()), auth.permissions());
}

QStringList QuienMira::permissionsOrdenadas() const {
    QStringList claves(m_permissions.cbegin(), m_permissions.cend());
    std::sort(claves.begin(), claves.end());
    return claves;
}

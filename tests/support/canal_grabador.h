#pragma once
// A realtime channel that only writes down what the session asked of it.
#include "features/auth/auth_provider.h"

#include <QStringList>

struct CanalGrabador final : CanalEnVivo {
    QStringList llamadas;
    void conectar(const QString &token) override { llamadas << QStringLiteral("conectar:") + token; }
    void desconectar() override { llamadas << QStringLiteral("desconectar"); }
};

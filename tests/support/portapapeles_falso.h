#pragma once
// A clipboard that keeps what was copied, for the test to read.
#include "core/platform/portapapeles.h"

#include <QStringList>

class PortapapelesFalso final : public Portapapeles {
public:
    QStringList copiados;

    void ponerTexto(const QString &texto) override { copiados << texto; }
};

#pragma once
// An opener that starts nothing: it records what it was handed and answers as the test says.
#include "core/platform/abridor_de_archivos.h"

#include <QStringList>

class AbridorFalso final : public AbridorDeArchivos {
public:
    QStringList abiertos;
    QStringList mostrados;
    bool arranca = true;

    [[nodiscard]] bool abrir(const QString &ruta) override {
        abiertos << ruta;
        return arranca;
    }
    [[nodiscard]] bool mostrarEnCarpeta(const QString &ruta) override {
        mostrados << ruta;
        return arranca;
    }
};

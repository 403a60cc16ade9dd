#pragma once
#include <QString>

// Hands a saved file to the desktop: opens it with the program the system associates with its type,
// or shows it in its folder. The process is started and not waited for; never through a shell.
class AbridorDeArchivos {
public:
    virtual ~AbridorDeArchivos() = default;
    // False when the process could not be started.
    [[nodiscard]] virtual bool abrir(const QString &ruta) = 0;
    [[nodiscard]] virtual bool mostrarEnCarpeta(const QString &ruta) = 0;

    // The real one of this platform.
    static AbridorDeArchivos &delSistema();
};

// Windows: "explorer.exe <path>" and "explorer.exe /select,<path>"; elsewhere xdg-open on the file
// or on its folder.
class AbridorDelSistema final : public AbridorDeArchivos {
public:
    [[nodiscard]] bool abrir(const QString &ruta) override;
    [[nodiscard]] bool mostrarEnCarpeta(const QString &ruta) override;
};

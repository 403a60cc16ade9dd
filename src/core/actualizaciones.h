#pragma once
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <optional>

// A newer version of the program published on the service's web site.
struct VersionNueva {
    // As published, trimmed.
    QString version;
    // The installer's address: always an https address, or the site's own installer path.
    QString url;

    friend bool operator==(const VersionNueva &, const VersionNueva &) = default;
};

// This program's own version ("1.3.7").
[[nodiscard]] QString versionDeLaApp();

// Part by part, split at ".": above 0 when `publicada` is newer than `instalada`, 0 when equal, below
// 0 when older. A part that is not a whole number ("7-beta", "", "x1") counts as 0, and a missing
// part as 0 ("1.3.7" equals "1.3.7.0").
[[nodiscard]] int compararVersiones(const QString &publicada, const QString &instalada);
// Against versionDeLaApp().
[[nodiscard]] int compararVersiones(const QString &publicada);

// The manifest's "url" when it is an https address; otherwise the installer the site keeps at
// "/descargas/FogonaroSetup.exe".
[[nodiscard]] QString direccionDelInstalador(const QJsonValue &url);

inline constexpr std::chrono::milliseconds kLimiteDeLaBusqueda{6000};

// Reads the site's "/descargas/version.json" with a client of its own (no session, no JSON headers),
// within `limite` from start to end. A version only when the reply is exactly 200 with an object
// whose "version" is newer than this program's; any failure gives nullopt and never throws.
QCoro::Task<std::optional<VersionNueva>>
buscarVersionNueva(std::chrono::milliseconds limite = kLimiteDeLaBusqueda);

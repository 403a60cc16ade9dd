#pragma once
#include "core/platform/abridor_de_archivos.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// Saves a file the server generated into the user's Downloads folder, replacing one of the same name,
// and hands it to the desktop: expected document types (spreadsheets, PDF, archives, backups) are
// opened with their program, anything else is only shown in its folder. Returns the full path.
// Every failure is an AppException with a message for the user; a file saved before opening
// failed stays on disk.
QCoro::Task<QString> saveAndOpenFile(QByteArray bytes, QString fileName,
                                     AbridorDeArchivos &abridor = AbridorDeArchivos::delSistema());

// saveAndOpenFile with the system's opener, in the shape a screen's replaceable saver takes.
[[nodiscard]] QCoro::Task<QString> guardarEnDescargas(QByteArray bytes, QString nombre);

namespace descargas {

// The name reduced to a plain file name: its last component after "/" or "\", without a drive or
// stream prefix (up to the last ":"), control or text-direction characters, and trailing dots or
// spaces. Throws AppException when nothing usable is left ("", ".", "..") or the name is a Windows
// device ("CON", "nul.txt", "LPT1.xlsx").
[[nodiscard]] QString nombreSeguro(const QString &nombre);

// Windows: USERPROFILE followed by "\Downloads"; elsewhere the platform's Downloads folder. The
// temporary folder when neither is known.
[[nodiscard]] QString carpetaDeDescargas();
// The Windows rule on its own, so that it is checked on every platform.
[[nodiscard]] QString carpetaDeWindows(const QString &userProfile);

// Types we download and are glad to open; any other is shown in its folder instead.
[[nodiscard]] bool seAbreConSuPrograma(const QString &nombre);

// Writes into `carpeta` (created when missing) through a temporary file renamed over the target, so
// that a failed write never leaves half a file. Returns the full path; throws AppException.
[[nodiscard]] QString guardar(const QByteArray &bytes, const QString &nombre, const QString &carpeta);

// saveAndOpenFile into a given folder (tests use a temporary one).
QCoro::Task<QString> saveAndOpenFileEn(QByteArray bytes, QString fileName, QString carpeta,
                                       AbridorDeArchivos &abridor);

} // namespace descargas

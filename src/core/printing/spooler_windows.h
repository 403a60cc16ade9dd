#pragma once
// The Windows print spooler, in plain C++ (no Qt), so it can be checked by a cross compiler on any
// machine. Compiled only into the Windows build.
#include <cstddef>
#include <string>

namespace spooler {

// The step of a raw job that failed.
enum class Fallo {
    ninguno,
    abrir,          // OpenPrinterW: the name is not a printer of this computer
    iniciarTrabajo, // StartDocPrinterW
    iniciarPagina,  // StartPagePrinter
    escribir,       // WritePrinter failed or took fewer bytes than were sent
};

// Sends `largo` bytes to `impresora` as one RAW job named "Ticket Fogonaro", without yielding. Every
// handle opened and every buffer taken is released on every path; a job that fails after it was
// started is ended, so nothing is left waiting in the queue.
[[nodiscard]] Fallo enviarTrabajoRaw(const std::wstring &impresora, const unsigned char *datos,
                                     std::size_t largo);

// PowerShell's full path under the system folder, so a program of the same name placed earlier on
// the search path (or in the working folder) is never the one started. Empty when the system
// folder cannot be read.
[[nodiscard]] std::wstring rutaDePowerShell();

} // namespace spooler

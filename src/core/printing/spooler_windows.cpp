#include "core/printing/spooler_windows.h"

#include <windows.h>
#include <winspool.h>

#include <limits>
#include <vector>

namespace spooler {

namespace {

// Closes the printer handle, ends the document and the page in the right order whatever happens.
class Trabajo {
public:
    Trabajo() = default;
    Trabajo(const Trabajo &) = delete;
    Trabajo &operator=(const Trabajo &) = delete;
    ~Trabajo() {
        if (m_pagina) EndPagePrinter(m_impresora);
        if (m_documento) EndDocPrinter(m_impresora);
        if (m_impresora) ClosePrinter(m_impresora);
    }

    HANDLE m_impresora = nullptr;
    bool m_documento = false;
    bool m_pagina = false;
};

} // namespace

Fallo enviarTrabajoRaw(const std::wstring &impresora, const unsigned char *datos, std::size_t largo) {
    // Writable copies: the spooler's declarations take non-const texts and buffers.
    std::vector<wchar_t> nombre(impresora.begin(), impresora.end());
    nombre.push_back(L'\0');
    wchar_t documento[] = L"Ticket Fogonaro";
    wchar_t tipoDeDatos[] = L"RAW";

    if (largo > std::numeric_limits<DWORD>::max()) return Fallo::escribir;
    // An embedded NUL would name another printer than the one chosen.
    if (impresora.find(L'\0') != std::wstring::npos) return Fallo::abrir;

    Trabajo trabajo;
    if (!OpenPrinterW(nombre.data(), &trabajo.m_impresora, nullptr)) {
        trabajo.m_impresora = nullptr;
        return Fallo::abrir;
    }

    DOC_INFO_1W info{};
    info.pDocName = documento;
    info.pOutputFile = nullptr;
    info.pDatatype = tipoDeDatos;
    if (StartDocPrinterW(trabajo.m_impresora, 1, reinterpret_cast<LPBYTE>(&info)) == 0)
        return Fallo::iniciarTrabajo;
    trabajo.m_documento = true;

    if (!StartPagePrinter(trabajo.m_impresora)) return Fallo::iniciarPagina;
    trabajo.m_pagina = true;

    std::vector<unsigned char> buffer(datos, datos + largo);
    DWORD escritos = 0;
    const BOOL ok = WritePrinter(trabajo.m_impresora, buffer.data(), static_cast<DWORD>(largo), &escritos);
    // A short write is a ticket cut off in the middle: as bad as no ticket at all.
    if (!ok || escritos != static_cast<DWORD>(largo)) return Fallo::escribir;
    return Fallo::ninguno;
}

std::wstring rutaDePowerShell() {
    wchar_t carpeta[MAX_PATH + 1] = {};
    const UINT largo = GetSystemDirectoryW(carpeta, MAX_PATH + 1);
    if (largo == 0 || largo > MAX_PATH) return {};
    return std::wstring(carpeta, largo) + L"\\WindowsPowerShell\\v1.0\\powershell.exe";
}

} // namespace spooler

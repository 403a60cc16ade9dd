#pragma once
#include "core/printing/printer_transport.h"

#include <QString>
#include <QStringList>

// A printer installed on this computer, reached by its system name. On Windows the ticket goes to
// the print spooler as one raw job; elsewhere (where we develop and test) to CUPS with `lp -o raw`,
// so the same screens and tests work on both.
class WindowsPrinterTransport final : public PrinterTransport {
public:
    explicit WindowsPrinterTransport(QString printerName) : m_printerName(std::move(printerName)) {}

    // Fails with the step that failed: "No se pudo abrir la impresora ...", "No se pudo iniciar el
    // trabajo de impresión en ...", "No se pudo iniciar la página de impresión en ..." or "Fallo al
    // escribir en la impresora ...".
    QCoro::Task<void> writeBytes(QByteArray bytes) override;

    // The installed printers' names in the order the system gives them. Never fails: no names when
    // the system cannot list them (the lister missing, failing or not answering).
    static QCoro::Task<QStringList> listInstalledPrinters();

private:
    QString m_printerName;
};

// The names in a lister's output: one a line, trimmed, empty lines dropped.
[[nodiscard]] QStringList nombresDeImpresoras(const QString &salida);

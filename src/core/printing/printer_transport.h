#pragma once
#include <QByteArray>
#include <qcorotask.h>

// The connection to one printer.
class PrinterTransport {
public:
    virtual ~PrinterTransport() = default;
    // Hands the whole ticket to the printer (or its queue); throws PrinterException.
    virtual QCoro::Task<void> writeBytes(QByteArray bytes) = 0;
};

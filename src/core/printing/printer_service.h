#pragma once
#include "core/app_exceptions.h"
#include "core/printing/linea_de_comanda.h"
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcorotask.h>

class Preferencias;
class PrinterConfigStore;

// Prints tickets on this computer's kitchen and receipt printers. Each screen that prints holds a
// service of its own; nothing is cached, so a setting saved on the settings screen applies from the
// next print on. Every printing failure is a PrinterException; a stored setting that cannot be read
// makes the prints fail with a DecodingException (its message says to save the setting again) and
// counts as no printer for hayImpresoraDeCocina / hayImpresoraDeRecibos, which never fail.
class PrinterService {
public:
    explicit PrinterService(Preferencias &preferencias);
    ~PrinterService();
    PrinterService(const PrinterService &) = delete;
    PrinterService &operator=(const PrinterService &) = delete;

    // `orderNumber` below 1 while the order has no server number; `title` is the ticket's second
    // line (the table or the channel label, chosen by the caller).
    QCoro::Task<void> printKitchenTicket(QList<LineaDeComanda> lines, int orderNumber, QString title);
    // A receipt document as the server keeps it, whose "tableName" the caller has relabelled.
    QCoro::Task<void> printReceipt(QJsonObject receipt);
    QCoro::Task<bool> hayImpresoraDeCocina();
    QCoro::Task<bool> hayImpresoraDeRecibos();
    // Never fails: no names when the system cannot list them.
    QCoro::Task<QStringList> listInstalledPrinters();

private:
    std::unique_ptr<PrinterConfigStore> m_store;
};

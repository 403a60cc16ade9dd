#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Preferencias;
class PrinterService;
class QQmlEngine;
class QJSEngine;

// The one printer service every receipt page reprints through, made on its first use and kept by the
// root for the run. Each print still reads the saved setting, so a change on the printer settings
// screen applies from the next reprint on.
class ImpresoraDeRecibos : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ImpresoraDeRecibos(Preferencias &preferencias, QObject *parent = nullptr);
    ~ImpresoraDeRecibos() override;

    static ImpresoraDeRecibos *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] PrinterService &servicio();
    [[nodiscard]] bool creado() const { return m_servicio != nullptr; }

private:
    Preferencias &m_preferencias;
    std::unique_ptr<PrinterService> m_servicio;
};

#pragma once
#include "core/carga.h"
#include "core/printing/printer_config.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Preferencias;
class PreferenciasDelEquipo;
class PrinterService;

// "Impresoras": this computer's kitchen and receipt printers. The page holds one store for its cards
// to load and save through, and a printing service over a store of its own: both read the same
// preferences, so a test print always uses what was last saved, never what is on screen.
class PrinterSettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/servicios_qml.h")
    Q_PROPERTY(
        PreferenciasDelEquipo *preferencias READ preferencias WRITE setPreferencias NOTIFY changed REQUIRED)

public:
    enum Impresora { Cocina, Recibos };
    Q_ENUM(Impresora)

    explicit PrinterSettingsState(QObject *parent = nullptr);
    explicit PrinterSettingsState(Preferencias &preferencias, QObject *parent = nullptr);
    ~PrinterSettingsState() override;

    [[nodiscard]] PreferenciasDelEquipo *preferencias() const;
    void setPreferencias(PreferenciasDelEquipo *preferencias);

    // The saved setting; nullopt when there is none or what is stored cannot be read (the card then
    // starts from the defaults and saving overwrites the damaged value).
    [[nodiscard]] std::optional<PrinterConfig> cargar(Impresora cual) const;
    void guardar(Impresora cual, const PrinterConfig &config);
    // The test ticket ("PRUEBA") or the test receipt, through the printing service. Throws its failure.
    [[nodiscard]] QCoro::Task<void> probar(Impresora cual);
    // Never fails: no names when the system cannot list them.
    QCoro::Task<QStringList> instaladas();

    [[nodiscard]] bool listo() const { return m_store != nullptr; }

signals:
    void changed();

private:
    void usar(Preferencias &preferencias);

    QPointer<PreferenciasDelEquipo> m_preferenciasQml;
    std::unique_ptr<PrinterConfigStore> m_store;
    // Shared with the prints in flight, which may outlive the page.
    std::shared_ptr<PrinterService> m_servicio;
};

// One printer's card: its saved setting loaded once, edited as typed, saved on "Guardar", and a test
// print of what was saved on "Probar".
class PrinterConfigCardState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PrinterSettingsState *ajustes READ ajustes WRITE setAjustes NOTIFY changed REQUIRED)
    Q_PROPERTY(
        PrinterSettingsState::Impresora impresora READ impresora WRITE setImpresora NOTIFY changed REQUIRED)

    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString descripcion READ descripcion NOTIFY changed)
    // The choices of "Tipo de conexión", in the order of `transporte` (0 network, 1 windowsUsb).
    Q_PROPERTY(QStringList transportes READ transportes CONSTANT)
    Q_PROPERTY(int transporte READ transporte WRITE setTransporte NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString puerto READ puerto WRITE setPuerto NOTIFY changed)
    // 58 or 80.
    Q_PROPERTY(int papel READ papel WRITE setPapel NOTIFY changed)
    // The installed printers as the system listed them.
    Q_PROPERTY(QStringList instaladas READ instaladas NOTIFY changed)
    // The held printer name's place among `instaladas`; -1 when none is held or it is not installed.
    Q_PROPERTY(int indiceDeInstalada READ indiceDeInstalada NOTIFY changed)
    Q_PROPERTY(QString nombreDeImpresora READ nombreParaQml NOTIFY changed)
    Q_PROPERTY(bool cargada READ cargada NOTIFY changed)

public:
    explicit PrinterConfigCardState(QObject *parent = nullptr);
    PrinterConfigCardState(PrinterSettingsState &ajustes, PrinterSettingsState::Impresora impresora,
                           QObject *parent = nullptr);
    ~PrinterConfigCardState() override;

    [[nodiscard]] PrinterSettingsState *ajustes() const { return m_ajustes; }
    void setAjustes(PrinterSettingsState *ajustes);
    [[nodiscard]] PrinterSettingsState::Impresora impresora() const { return m_impresora; }
    void setImpresora(PrinterSettingsState::Impresora impresora);

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString descripcion() const;
    [[nodiscard]] static QStringList transportes();
    [[nodiscard]] int transporte() const { return m_transporte == PrinterTransportType::windowsUsb ? 1 : 0; }
    void setTransporte(int indice);
    [[nodiscard]] const QString &host() const { return m_host; }
    void setHost(const QString &host);
    [[nodiscard]] const QString &puerto() const { return m_puerto; }
    void setPuerto(const QString &puerto);
    [[nodiscard]] int papel() const { return m_papel; }
    void setPapel(int papel);
    [[nodiscard]] const QStringList &instaladas() const { return m_instaladas; }
    [[nodiscard]] int indiceDeInstalada() const;
    [[nodiscard]] const std::optional<QString> &nombreDeImpresora() const { return m_nombre; }
    [[nodiscard]] bool cargada() const { return m_cargada; }

    // The trimmed text as a TCP port: a whole number from 1 to 65535, otherwise 9100.
    [[nodiscard]] static int puertoDe(const QString &texto);
    // What "Guardar" stores: every field, whatever the transport.
    [[nodiscard]] PrinterConfig configuracion() const;

    // Loads the saved setting, then asks for the installed printers; once. Started by QML itself.
    Q_INVOKABLE void cargar();
    // Holds the installed printer at `indice`; any other index is ignored.
    Q_INVOKABLE void elegirInstalada(int indice);
    // "Guardar": stores configuracion() and says "Guardado".
    Q_INVOKABLE void guardar();
    // "Probar": prints the test of this printer from the saved setting; says "Prueba enviada" or why not.
    Q_INVOKABLE void probar();

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> listar(QCoro::Task<QStringList> lista);
    QCoro::Task<void> imprimirPrueba(QCoro::Task<void> impresion);
    [[nodiscard]] QString nombreParaQml() const { return m_nombre.value_or(QString()); }

    QPointer<PrinterSettingsState> m_ajustes;
    PrinterSettingsState::Impresora m_impresora = PrinterSettingsState::Cocina;
    bool m_completa = false;
    bool m_empezada = false;
    PrinterTransportType m_transporte = PrinterTransportType::network;
    QString m_host;
    QString m_puerto = QStringLiteral("9100");
    int m_papel = 80;
    QStringList m_instaladas;
    std::optional<QString> m_nombre;
    bool m_cargada = false;
    // The system's answers are the card's only while it is shown.
    Envio m_pasos;
};

#include "core/printing/windows_printer_transport.h"

#include "core/app_exceptions.h"
#include "core/logging.h"

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <coroutine>

#ifdef Q_OS_WIN
#include "core/printing/spooler_windows.h"
#endif

namespace {

// A lister or queue that does not answer in this time is taken as failed, so a screen never waits
// for ever on it.
constexpr std::chrono::seconds kLimiteDelProceso{20};
constexpr std::chrono::seconds kEsperaTrasMatar{5};

QString entreComillas(const QString &nombre) {
    return u'"' + nombre + u'"';
}

// Resumes the awaiting coroutine after the process's next change of state, from the event loop
// rather than from inside the process's own signal. (QProcess::stateChanged is a private signal,
// which QCoro's signal awaiting does not take.)
class CambioDeEstado {
public:
    explicit CambioDeEstado(QProcess &proceso) : m_proceso(proceso) {}
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> esperando) {
        QProcess *proceso = &m_proceso;
        QObject::connect(
            proceso, &QProcess::stateChanged, proceso,
            [proceso, esperando] {
                QMetaObject::invokeMethod(
                    proceso, [esperando] { esperando.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

private:
    QProcess &m_proceso;
};

// What a program did: its exit code (-1 when it crashed), what it wrote, and whether it took all of
// its standard input.
struct Salida {
    int codigo = -1;
    QByteArray salida;
    QByteArray errores;
    bool entradaCompleta = false;
};

// Runs `programa` (never through a shell) with `entrada` on its standard input. nullopt when it could
// not be started or did not end in time, with the reason in `motivo`.
QCoro::Task<std::optional<Salida>> correrPrograma(QString programa, QStringList argumentos,
                                                  std::optional<QByteArray> entrada, QString *motivo) {
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.start(entrada ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    // QCoro's waitForStarted only wakes on "started": a program that cannot be run would keep it
    // waiting until its time-out. Any change of state ends the start, well or badly; a quick program
    // may even have ended by the time this resumes, so only the error tells a failed start.
    while (proceso.state() == QProcess::Starting)
        co_await CambioDeEstado(proceso);
    if (proceso.error() == QProcess::FailedToStart) {
        if (motivo) *motivo = proceso.errorString();
        co_return std::nullopt;
    }
    bool entregada = true;
    if (entrada) {
        entregada = proceso.write(*entrada) == entrada->size();
        proceso.closeWriteChannel();
    }
    bool termino = proceso.state() == QProcess::NotRunning;
    if (!termino) termino = co_await qCoro(proceso).waitForFinished(kLimiteDelProceso);
    if (!termino) {
        if (motivo) *motivo = QStringLiteral("no respondió");
        proceso.kill();
        co_await qCoro(proceso).waitForFinished(kEsperaTrasMatar);
        co_return std::nullopt;
    }
    Salida s;
    s.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    s.salida = proceso.readAllStandardOutput();
    s.errores = proceso.readAllStandardError();
    s.entradaCompleta = entregada && proceso.bytesToWrite() == 0 && proceso.error() != QProcess::WriteError;
    co_return s;
}

} // namespace

QStringList nombresDeImpresoras(const QString &salida) {
    QStringList nombres;
    for (const QString &linea : salida.split(u'\n')) {
        const QString nombre = linea.trimmed();
        if (!nombre.isEmpty()) nombres.push_back(nombre);
    }
    return nombres;
}

#ifdef Q_OS_WIN

QCoro::Task<void> WindowsPrinterTransport::writeBytes(QByteArray bytes) {
    const QString nombre = m_printerName;
    const spooler::Fallo fallo = spooler::enviarTrabajoRaw(
        nombre.toStdWString(), reinterpret_cast<const unsigned char *>(bytes.constData()),
        std::size_t(bytes.size()));
    switch (fallo) {
    case spooler::Fallo::ninguno:
        co_return;
    case spooler::Fallo::abrir:
        throw PrinterException(QStringLiteral("No se pudo abrir la impresora ") + entreComillas(nombre) +
                               QStringLiteral(" (¿está instalada en Windows?)"));
    case spooler::Fallo::iniciarTrabajo:
        throw PrinterException(QStringLiteral("No se pudo iniciar el trabajo de impresión en ") +
                               entreComillas(nombre));
    case spooler::Fallo::iniciarPagina:
        throw PrinterException(QStringLiteral("No se pudo iniciar la página de impresión en ") +
                               entreComillas(nombre));
    case spooler::Fallo::escribir:
        break;
    }
    throw PrinterException(QStringLiteral("Fallo al escribir en la impresora ") + entreComillas(nombre));
}

QCoro::Task<QStringList> WindowsPrinterTransport::listInstalledPrinters() {
    const QString powershell = QString::fromStdWString(spooler::rutaDePowerShell());
    if (powershell.isEmpty()) co_return QStringList();
    // PowerShell writes to a pipe in the console's code page, which is not the one Qt decodes with:
    // asked for UTF-8, a name with "ñ" comes back as the spooler knows it.
    // The arguments are built in their own statement: GCC 12 fails on a braced list inside co_await.
    const QStringList argumentos{QStringLiteral("-NoProfile"), QStringLiteral("-Command"),
                                 QStringLiteral("[Console]::OutputEncoding = [System.Text.Encoding]::UTF8; "
                                                "Get-Printer | Select-Object -ExpandProperty Name")};
    const std::optional<Salida> s = co_await correrPrograma(powershell, argumentos, std::nullopt, nullptr);
    if (!s || s->codigo != 0) {
        qCDebug(lcPrinting) << "PowerShell no listó las impresoras" << (s ? s->codigo : -1);
        co_return QStringList();
    }
    co_return nombresDeImpresoras(QString::fromUtf8(s->salida));
}

#else

QCoro::Task<void> WindowsPrinterTransport::writeBytes(QByteArray bytes) {
    const QString nombre = m_printerName;
    QString motivo;
    // "-d" and the name are separate arguments: whatever the name holds, it is only ever a name.
    // The arguments are built in their own statement: GCC 12 fails on a braced list inside co_await.
    const QStringList argumentos{QStringLiteral("-d"), nombre, QStringLiteral("-o"), QStringLiteral("raw")};
    const std::optional<Salida> s = co_await correrPrograma(QStringLiteral("lp"), argumentos, bytes, &motivo);
    if (!s)
        throw PrinterException(QStringLiteral("No se pudo iniciar el trabajo de impresión en ") +
                               entreComillas(nombre) + QStringLiteral(" — ") + motivo);
    if (s->codigo != 0) {
        const QString queDijo = QString::fromLocal8Bit(s->errores).trimmed().section(u'\n', 0, 0);
        throw PrinterException(QStringLiteral("No se pudo iniciar el trabajo de impresión en ") +
                               entreComillas(nombre) +
                               (queDijo.isEmpty() ? QString() : QStringLiteral(" — ") + queDijo));
    }
    if (!s->entradaCompleta)
        throw PrinterException(QStringLiteral("Fallo al escribir en la impresora ") + entreComillas(nombre));
}

QCoro::Task<QStringList> WindowsPrinterTransport::listInstalledPrinters() {
    const QStringList argumentos{QStringLiteral("-e")};
    const std::optional<Salida> s =
        co_await correrPrograma(QStringLiteral("lpstat"), argumentos, std::nullopt, nullptr);
    if (!s || s->codigo != 0) {
        qCDebug(lcPrinting) << "lpstat no listó las impresoras" << (s ? s->codigo : -1);
        co_return QStringList();
    }
    co_return nombresDeImpresoras(QString::fromLocal8Bit(s->salida));
}

#endif

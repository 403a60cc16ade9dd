#include "core/traza_de_arranque.h"

#include <QFile>
#include <QMutex>
#include <chrono>
#include <optional>

#if defined(Q_OS_LINUX)
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

// Off by default: the trace is for whoever looks for the time, not for every run.
Q_LOGGING_CATEGORY(lcFasesDeArranque, "fogonaro.startup.fases", QtWarningMsg)

namespace {

// How long ago the process was created, in milliseconds, or nothing when the system does not say.
std::optional<double> edadDelProceso() {
#if defined(Q_OS_LINUX)
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the command name
    // before it may hold spaces, so fields are counted after its closing parenthesis.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray linea = stat.readAll();
    const qsizetype fin = linea.lastIndexOf(')');
    if (fin < 0) return std::nullopt;
    const QList<QByteArray> campos = linea.mid(fin + 2).split(' ');
    // After the name, the state is field 3: the start time is the 20th from there.
    if (campos.size() < 20) return std::nullopt;
    bool ok = false;
    const qulonglong ticks = campos.at(19).toULongLong(&ok);
    const long porSegundo = sysconf(_SC_CLK_TCK);
    timespec ahora{};
    if (!ok || porSegundo <= 0 || clock_gettime(CLOCK_BOOTTIME, &ahora) != 0) return std::nullopt;
    const double desdeElArranque = double(ahora.tv_sec) * 1000.0 + double(ahora.tv_nsec) / 1e6;
    return desdeElArranque - double(ticks) * 1000.0 / double(porSegundo);
#elif defined(Q_OS_WIN)
    FILETIME creado, salida, nucleo, usuario, ahora;
    if (!GetProcessTimes(GetCurrentProcess(), &creado, &salida, &nucleo, &usuario)) return std::nullopt;
    GetSystemTimePreciseAsFileTime(&ahora);
    const auto enCien = [](const FILETIME &f) {
        return (quint64(f.dwHighDateTime) << 32) | quint64(f.dwLowDateTime);
    };
    return double(enCien(ahora) - enCien(creado)) / 10000.0;
#else
    return std::nullopt;
#endif
}

using Reloj = std::chrono::steady_clock;

qint64 ahoraEnNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Reloj::now().time_since_epoch()).count();
}

// The processor time the whole process has used so far (every thread), in milliseconds: under a
// loaded machine the wall clock shows the wait for a processor, this the work.
double tiempoDeProcesador() {
#if defined(Q_OS_LINUX)
    rusage uso{};
    if (getrusage(RUSAGE_SELF, &uso) != 0) return 0;
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(uso.ru_utime) + ms(uso.ru_stime);
#elif defined(Q_OS_WIN)
    FILETIME creado, salida, nucleo, usuario;
    if (!GetProcessTimes(GetCurrentProcess(), &creado, &salida, &nucleo, &usuario)) return 0;
    const auto ms = [](const FILETIME &f) {
        return double((quint64(f.dwHighDateTime) << 32) | quint64(f.dwLowDateTime)) / 10000.0;
    };
    return ms(nucleo) + ms(usuario);
#else
    return 0;
#endif
}

struct Origen {
    // The process's creation on the steady clock, in nanoseconds since its epoch.
    qint64 creacion = 0;
    double ultimaMarca = 0;
    QMutex cerrojo;

    Origen() {
        const qint64 ahora = ahoraEnNs();
        creacion = ahora - qint64(edadDelProceso().value_or(0.0) * 1e6);
        ultimaMarca = double(ahora - creacion) / 1e6;
    }
};

Origen &origen() {
    static Origen o;
    return o;
}

} // namespace

namespace TrazaDeArranque {

bool activa() {
    return lcFasesDeArranque().isInfoEnabled();
}

double msDesdeElInicio() {
    return double(ahoraEnNs() - origen().creacion) / 1e6;
}

void marcar(const QString &fase) {
    if (activa()) marcar(fase, ahoraEnNs());
}

void marcar(const QString &fase, qint64 instante) {
    if (!activa()) return;
    Origen &o = origen();
    const QMutexLocker bloqueo(&o.cerrojo);
    const double ahora = double(instante - o.creacion) / 1e6;
    const double paso = ahora - o.ultimaMarca;
    o.ultimaMarca = ahora;
    qCInfo(lcFasesDeArranque).noquote() << QStringLiteral("%1 ms (+%2 ms, procesador %3 ms) %4")
                                               .arg(ahora, 7, 'f', 1)
                                               .arg(paso, 6, 'f', 1)
                                               .arg(tiempoDeProcesador(), 6, 'f', 1)
                                               .arg(fase);
}

} // namespace TrazaDeArranque

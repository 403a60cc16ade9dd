#include "core/platform/almacen_seguro.h"

#include "core/later_deleter.h"
#include "core/logging.h"

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

template <class Job> LaterPtr<Job> nuevoJob(const QString &servicio, const QString &clave) {
    LaterPtr<Job> job(new Job(servicio));
    job->setAutoDelete(false);
    // A plain settings file is not a protected store: better to fail than to keep a secret in the clear.
    job->setInsecureFallback(false);
    job->setKey(clave);
    return job;
}

// Runs the job to its end. The start is queued so that the wait is in place even when a backend
// reports at once (no store at all).
QCoro::Task<void> correrTrabajo(QKeychain::Job *job) {
    QTimer::singleShot(0, job, [job] { job->start(); });
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fallar(const QKeychain::Job &job, const QString &operacion, const QString &mensaje) {
    // The key names what is kept, never its value.
    qCWarning(lcPlatformAlmacen).noquote()
        << operacion << job.key() << "falló:" << int(job.error()) << job.errorString();
    QString detalle = job.errorString().trimmed();
    throw AlmacenSeguroException(detalle.isEmpty()
                                     ? mensaje + QLatin1Char('.')
                                     : mensaje + QStringLiteral(" (") + detalle + QStringLiteral(")."));
}

} // namespace

AlmacenDelSistema::AlmacenDelSistema(QString servicio) : m_servicio(std::move(servicio)) {}

QCoro::Task<std::optional<QString>> AlmacenDelSistema::leer(QString clave) {
    auto job = nuevoJob<QKeychain::ReadPasswordJob>(m_servicio, clave);
    co_await correrTrabajo(job.get());
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fallar(*job, QStringLiteral("leer"),
               QStringLiteral("No se pudo leer el almacén seguro de este equipo"));
    co_return job->textData();
}

QCoro::Task<void> AlmacenDelSistema::escribir(QString clave, QString valor) {
    auto job = nuevoJob<QKeychain::WritePasswordJob>(m_servicio, clave);
    job->setTextData(valor);
    co_await correrTrabajo(job.get());
    if (job->error() != QKeychain::NoError)
        fallar(*job, QStringLiteral("escribir"),
               QStringLiteral("No se pudo guardar en el almacén seguro de este equipo"));
}

QCoro::Task<void> AlmacenDelSistema::borrar(QString clave) {
    auto job = nuevoJob<QKeychain::DeletePasswordJob>(m_servicio, clave);
    co_await correrTrabajo(job.get());
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) co_return;
    fallar(*job, QStringLiteral("borrar"),
           QStringLiteral("No se pudo borrar del almacén seguro de este equipo"));
}

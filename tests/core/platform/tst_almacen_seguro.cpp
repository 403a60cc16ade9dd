// The real protected store against a real Secret Service (run by tests/support/con_llavero.sh).
#include "core/platform/almacen_seguro.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <qt6keychain/keychain.h>

namespace {
// Bus name under which a Secret Service provider registers; initTestCase looks for it before any
// test runs.
const QString kServicioDeSecretos = QStringLiteral("org.freedesktop.secrets");

// A new UUID on every call keeps a test from meeting an entry left by another test or by an
// interrupted run, even though the keyring itself outlives the process.
QString claveNueva() {
    return QStringLiteral("tst-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Reads an entry straight through QtKeychain, to see where the store put it.
QCoro::Task<std::pair<int, QString>> leerCrudo(QString servicio, QString clave) {
    // The job lives in the coroutine frame, not on the heap, and is still read after it finishes.
    // Auto-delete therefore has to be off, or QtKeychain would schedule the deletion of an object
    // it does not own.
    QKeychain::ReadPasswordJob job(servicio);
    job.setAutoDelete(false);
    job.setKey(clave);
    // Starting from the event loop lets the co_await below connect to finished first; a job that
    // ended at once would otherwise emit the signal with nobody waiting. With &job as context, the
    // timer does nothing if the job is already gone.
    QTimer::singleShot(0, &job, [&job] { job.start(); });
    co_await qCoro(&job, &QKeychain::Job::finished);
    // The keychain error travels as a value, not as an exception, so a test can expect
    // EntryNotFound as a normal outcome.
    co_return std::pair<int, QString>{int(job.error()), job.textData()};
}
} // namespace

// The tests share one store and one keyring, so they stay independent through their keys: each
// takes its own from clave(), and cleanupTestCase deletes them at the end.
class TestAlmacenSeguro : public QObject {
    Q_OBJECT
    AlmacenDelSistema almacen;
    // Keys handed out so far, including those that were never written or are already deleted; the
    // final cleanup relies on borrar accepting absent entries.
    QStringList usadas;

    // The key is noted before the test uses it, so cleanup still reaches it when a failed check
    // leaves the test early.
    QString clave() {
        usadas << claveNueva();
        return usadas.last();
    }

    // What the store gives for `k`, failures and absence spelled out so a comparison shows them.
    static QString leido(AlmacenSeguro &a, const QString &k) {
        auto r = esperar(a.leer(k));
        // Failure and absence get different marks, and an entry holding an empty string would give
        // an empty text, so the three cases cannot be confused.
        if (!r.ok()) return QStringLiteral("<falló: ") + r.mensaje() + QLatin1Char('>');
        return r.valor->value_or(QStringLiteral("<nada>"));
    }

private slots:
    void initTestCase() {
        // A skip here skips the whole class, so a machine without a keyring reports skipped tests
        // instead of failures.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("No hay bus de sesión de D-Bus: aquí no se puede arrancar un servicio de secretos.");
        // Started (and unlocked) by the wrapper script; one merely activatable would be locked.
        if (!bus.interface()->isServiceRegistered(kServicioDeSecretos).value())
            QSKIP("Ningún servicio de secretos corre en el bus de sesión.");
        // Pins the default service name, which entriesLiveUnderTheApplicationsService repeats
        // literally in its raw read.
        QCOMPARE(almacen.servicio(), QStringLiteral("Fogonaro"));
    }

    void cleanupTestCase() {
        for (const QString &k : std::as_const(usadas))
            esperar(almacen.borrar(k));
    }

    void aMissingEntryIsNone() { QCOMPARE(leido(almacen, clave()), QStringLiteral("<nada>")); }

    void roundTrip_data() {
        QTest::addColumn<QString>("valor");
        QTest::newRow("token") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.c2lnbg");
        // Blanks at both ends must survive as well as the accents: a store that trimmed the value
        // would fail here.
        QTest::newRow("spaces and accents") << QStringLiteral("  contraseña con ñ y tildes áéíóú  ");
        QTest::newRow("long") << QString(4096, QLatin1Char('x'));
    }
    void roundTrip() {
        QFETCH(QString, valor);
        const QString k = clave();
        auto w = esperar(almacen.escribir(k, valor));
        QVERIFY2(w.ok(), qPrintable(w.mensaje()));
        QCOMPARE(leido(almacen, k), valor);
    }

    void aWriteReplacesTheOldValue() {
        const QString k = clave();
        QVERIFY(esperar(almacen.escribir(k, QStringLiteral("viejo"))).ok());
        QVERIFY(esperar(almacen.escribir(k, QStringLiteral("nuevo"))).ok());
        QCOMPARE(leido(almacen, k), QStringLiteral("nuevo"));
    }

    void deleteForgetsAndToleratesNothing() {
        const QString k = clave();
        QVERIFY(esperar(almacen.escribir(k, QStringLiteral("efímero"))).ok());
        auto d = esperar(almacen.borrar(k));
        QVERIFY2(d.ok(), qPrintable(d.mensaje()));
        QCOMPARE(leido(almacen, k), QStringLiteral("<nada>"));
        // Deleting what is not there is not a failure: sign-out must be able to run twice.
        auto again = esperar(almacen.borrar(k));
        QVERIFY2(again.ok(), qPrintable(again.mensaje()));
    }

    void entriesLiveUnderTheApplicationsService() {
        const QString k = clave();
        QVERIFY(esperar(almacen.escribir(k, QStringLiteral("del servicio"))).ok());
        auto propio = esperar(leerCrudo(QStringLiteral("Fogonaro"), k));
        QVERIFY(propio.ok());
        QCOMPARE(propio.valor->first, int(QKeychain::NoError));
        QCOMPARE(propio.valor->second, QStringLiteral("del servicio"));
        // The same key under another service must be reported as not found, not as some other
        // error; this shows that the service name is part of the lookup.
        auto ajeno = esperar(leerCrudo(QStringLiteral("OtroServicio"), k));
        QVERIFY(ajeno.ok());
        QCOMPARE(ajeno.valor->first, int(QKeychain::EntryNotFound));
    }

    void storesOfDifferentServicesDoNotMix() {
        AlmacenDelSistema otro(QStringLiteral("Fogonaro-pruebas"));
        const QString k = clave();
        QVERIFY(esperar(almacen.escribir(k, QStringLiteral("uno"))).ok());
        QVERIFY(esperar(otro.escribir(k, QStringLiteral("dos"))).ok());
        QCOMPARE(leido(almacen, k), QStringLiteral("uno"));
        QCOMPARE(leido(otro, k), QStringLiteral("dos"));
        // cleanupTestCase deletes through almacen, which does not see this service, so the second
        // entry has to be removed here.
        QVERIFY(esperar(otro.borrar(k)).ok());
    }
};

FOG_QTEST_GUILESS_MAIN(TestAlmacenSeguro)
#include "tst_almacen_seguro.moc"

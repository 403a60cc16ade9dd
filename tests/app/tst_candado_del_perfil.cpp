// Copies of the built program on one profile (HOME in a temporary folder, offscreen): the second must
// say that Fogonaro is already open and leave the database alone; a crash does not lock the profile.
#include "data/local_db/app_database.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kMensaje =
    QStringLiteral("Fogonaro ya está abierto en esta cuenta de usuario. Use la ventana que "
                   "ya está abierta, o ciérrela antes de abrir Fogonaro de nuevo.");
const QString kPedido = QStringLiteral("11111111-1111-4111-8111-111111111111");

// What a copy could have changed: the database's bytes and time, and the folder's files.
struct Huella {
    QByteArray bytes;
    QDateTime modificado;
    QStringList archivos;
    bool operator==(const Huella &) const = default;
};

} // namespace

class TestCandadoDelPerfil : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    QString documentos() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString baseDeDatos() const { return QDir(documentos()).filePath(QStringLiteral("fogonaro_db.sqlite")); }
    QString candado() const { return baseDeDatos() + QStringLiteral(".lock"); }

    Huella huella() const {
        Huella h;
        QFile f(baseDeDatos());
        if (f.open(QIODevice::ReadOnly)) h.bytes = f.readAll();
        h.modificado = QFileInfo(baseDeDatos()).lastModified();
        h.archivos = QDir(documentos()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return h;
    }

    // The program on the temporary profile: no session bus (the real keyring stays out of reach) and a
    // server address nobody listens on.
    std::unique_ptr<QProcess> lanzar(const QStringList &argumentos) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v :
             {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FOGONARO_API_URL"), QStringLiteral("http://127.0.0.1:9/api"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(FOGONARO_BIN), argumentos);
        return p;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void secondCopyExitsAndACrashedOneIsTakenOver() {
        {
            // A profile with a queued change, as a spell offline leaves it.
            AppDatabase db(baseDeDatos());
            auto r = esperar(db.enqueue(
                kPedido, QStringLiteral("createOrder"), QStringLiteral(R"({"lines":[]})"), std::nullopt,
                SelloDeCola{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")}));
            QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        }
        auto primera = lanzar({});
        QVERIFY(primera->waitForStarted());
        // Up once it holds the profile (a copy that never takes the lock is caught below).
        (void)QTest::qWaitFor([&] { return QFile::exists(candado()); }, 30000);
        QCOMPARE(primera->state(), QProcess::Running);
        const Huella antes = huella();
        QVERIFY(!antes.bytes.isEmpty());

        auto segunda = lanzar({QStringLiteral("--salir-tras-primer-cuadro")});
        QVERIFY(segunda->waitForFinished(60000));
        const QString errores = QString::fromUtf8(segunda->readAllStandardError());
        QCOMPARE(segunda->exitStatus(), QProcess::NormalExit);
        QVERIFY2(segunda->exitCode() != 0, qPrintable(errores));
        QVERIFY2(errores.contains(kMensaje), qPrintable(errores));
        QCOMPARE(primera->state(), QProcess::Running);
        QVERIFY(huella() == antes);
        qint64 dueño = 0;
        QString equipo, programa;
        QVERIFY(QLockFile(candado()).getLockInfo(&dueño, &equipo, &programa));
        QCOMPARE(dueño, primera->processId());

        // A crash leaves the lock file behind; the next copy takes it over, runs and releases it.
        primera->kill();
        QVERIFY(primera->waitForFinished(30000));
        QVERIFY(QFile::exists(candado()));
        auto tercera = lanzar({QStringLiteral("--salir-tras-primer-cuadro")});
        QVERIFY(tercera->waitForFinished(60000));
        const QString erroresTercera = QString::fromUtf8(tercera->readAllStandardError());
        QCOMPARE(tercera->exitStatus(), QProcess::NormalExit);
        QVERIFY2(tercera->exitCode() == 0, qPrintable(erroresTercera));
        QVERIFY(!erroresTercera.contains(kMensaje));
        QVERIFY(!QFile::exists(candado()));

        AppDatabase db(baseDeDatos());
        auto pendientes = esperar(db.pendingEntriesInOrder());
        QVERIFY2(pendientes.ok(), qPrintable(pendientes.mensaje()));
        QCOMPARE(pendientes.valor->size(), 1);
        QCOMPARE(pendientes.valor->first().id(), kPedido);
    }
};

FOG_QTEST_GUILESS_MAIN(TestCandadoDelPerfil)
#include "tst_candado_del_perfil.moc"

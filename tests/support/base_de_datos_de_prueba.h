#pragma once
// What the tests of the local database stand on: a new temporary folder for every case, with the
// database file's path in it, the calls most cases make through AppDatabase, the file version 1 of
// the program left, and a main() that gives the run an empty home of its own.
#include "data/local_db/app_database.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>
#include <memory>
#include <optional>

class BaseDeDatosDePrueba : public QObject {
    Q_OBJECT

public:
    // Runs the cases with HOME pointed at an empty folder, as a fresh user's: Documents does not
    // exist yet, and nothing reaches the real profile.
    template <class Casos> static int enCasaVacia(int argc, char **argv) {
        QTemporaryDir home;
        if (!home.isValid()) return 1;
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QCoreApplication app(argc, argv);
        Casos tc;
        return QTest::qExec(&tc, argc, argv);
    }

protected:
    static inline const SelloDeCola kSello{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};
    // A file as version 1 of the program left it, written out here rather than by the code, which
    // moves on: both tables, pending and failed changes with gaps in their sequence, two cached replies.
    static const char *const kArchivoVersionUno;

    std::unique_ptr<QTemporaryDir> dir;
    QString path;

    static QByteArray leer(const QString &archivo);
    // Runs `sql` on the file past the program, creating it if need be.
    static void plantar(const QString &archivo, const char *sql);
    static QVector<OutboxEntry> porSecuencia(QVector<OutboxEntry> entries);
    static QStringList ids(const QVector<OutboxEntry> &entries);

    void enqueueOk(AppDatabase &db, const QString &id, const QString &kind = QStringLiteral("createOrder"),
                   const QString &payload = QStringLiteral("{}"), std::optional<QString> target = {},
                   const SelloDeCola &sello = kSello);
    QVector<OutboxEntry> pending(AppDatabase &db);
    QVector<OutboxEntry> all(AppDatabase &db);

private slots:
    void init();
};

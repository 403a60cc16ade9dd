#pragma once
// What the tests of the sync badge and the sync issues page stand on: the fake back end, a root
// over fakes of the machine with its real outbox file, an empty outbox and nobody signed in at the
// start of every case, and the ways a case fills the queue or takes the file away. A test class
// derives from it and declares only its cases.
#include "app/fogonaro_app.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "support/test_backend.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PantallasDeSincronizacion : public QObject {
    Q_OBJECT

protected:
    static inline const QString kRechazo = QStringLiteral("La sede está cerrada");
    // The demo restaurant's cashier, and a restaurant that shares this computer with it.
    static inline const SelloDeCola kDelCajero{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")};
    static inline const SelloDeCola kDeOtro{QStringLiteral("tenant-otra-cocina"),
                                            QStringLiteral("user-otra")};
    static inline const QString kEsperaSuRestaurante =
        QStringLiteral("Espera a que entre alguien de su restaurante");
    static inline const QString kEsperaSuPedido = QStringLiteral("Espera al pedido que no se pudo enviar");

    // An address where nobody listens.
    static QString servidorCaido();

    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    AppDatabase &db() { return root->database(); }
    SyncEngine &sync() { return root->sync(); }
    // The cashier signed in: the client's token and the engine's user, as the root keeps them.
    void conSesion();
    void sinSesion();
    void encolar(const QString &id, const SelloDeCola &sello = kDelCajero);
    void encolarLineas(const QString &id, const QString &target);
    // A computer shared by two restaurants, with the cashier's order refused: another restaurant's
    // order, the refused one, a batch of lines for it and an order of the cashier's waiting.
    void encolarDosRestaurantes();
    // Queues an order that the server then refuses with `mensaje`.
    void encolarRechazado(const QString &id, const QString &mensaje);
    // The outbox as the file holds it: "id=status", in order.
    QStringList estados();
    int pedidosEnviados();
    // Another program's hand on the file: the outbox table goes away, or comes back.
    void apartarLaCola(bool apartar);
    bool colaApartada();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};

// The shared load and write pieces: the latest load wins, a sign-out drops what is under way, an owner
// destroyed meanwhile is never touched, a failure becomes the person's message once, and so does one
// of the apply step. A change and its reload go through one door, and a stale answer has no value.
#include "core/app_exceptions.h"
#include "core/carga.h"
#include "support/grupo_de_pruebas.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {
const int kNinguno = -1;

// A server call that answers `valor` after `ms`, or fails with `fallo` when it is not empty.
QCoro::Task<int> llamadaFalsa(int ms, int valor, QString fallo = {}) {
    QTimer espera;
    espera.setSingleShot(true);
    espera.start(std::chrono::milliseconds(ms));
    co_await espera;
    if (!fallo.isEmpty()) throw ApiException(500, fallo);
    co_return valor;
}

// A reload after a change: it fails with "Caído" when `falla`.
QCoro::Task<void> recargaFalsa(int ms, bool falla) {
    QCoro::Task<int> espera = llamadaFalsa(ms, 0, falla ? QStringLiteral("Caído") : QString());
    (void)co_await std::move(espera);
}

// What a caller of a change heard of it.
struct FinDelCambio {
    bool terminado = false;
    std::optional<int> valor;
    QString error;
};

QCoro::Task<void> cambiarEn(EstadoDeCarga &carga, std::shared_ptr<FinDelCambio> fin, QString fallo,
                            std::function<QCoro::Task<void>()> recargar) {
    auto cambio = cambiarYRecargar(carga, llamadaFalsa(20, 7, std::move(fallo)), std::move(recargar));
    try {
        fin->valor = co_await std::move(cambio);
    } catch (const AppException &e) {
        fin->error = e.message();
    }
    fin->terminado = true;
}

// What an owner saw of each of its loads.
struct Visto {
    QList<int> aplicados;
    QList<bool> vigentes;
};

QCoro::Task<void> cargarEn(EstadoDeCarga &carga, std::shared_ptr<Visto> visto, QCoro::Task<int> llamada) {
    auto espera = carga.correr(std::move(llamada));
    const Respuesta<int> r = co_await std::move(espera);
    visto->vigentes << r.vigente();
    if (r.ok()) visto->aplicados << *r.siVigente();
}
} // namespace

class TestCarga : public QObject {
    Q_OBJECT

private slots:
    // Two loads overlap in every order; only the newest one is applied and decides the state.
    void theLatestLoadWins_data() {
        QTest::addColumn<int>("primeroMs");
        QTest::addColumn<int>("segundoMs");
        QTest::addColumn<QString>("falloDelSegundo");
        QTest::addColumn<QList<bool>>("vigentes");
        QTest::addColumn<QList<int>>("aplicados");
        QTest::addColumn<QString>("error");
        QTest::newRow("older ends last") << 80 << 10 << "" << QList<bool>{true, false} << QList<int>{2} << "";
        QTest::newRow("older ends first")
            << 10 << 80 << "" << QList<bool>{false, true} << QList<int>{2} << "";
        QTest::newRow("newest fails") << 10 << 40 << "Se cayó" << QList<bool>{false, true} << QList<int>{}
                                      << "No se pudo cargar: Se cayó";
    }
    void theLatestLoadWins() {
        QFETCH(int, primeroMs);
        QFETCH(int, segundoMs);
        QFETCH(QString, falloDelSegundo);
        QFETCH(QList<bool>, vigentes);
        QFETCH(QList<int>, aplicados);
        QFETCH(QString, error);
        EstadoDeCarga carga(QStringLiteral("la prueba"), QStringLiteral("No se pudo cargar: "));
        QSignalSpy fallos(&carga, &EstadoDeCarga::fallo);
        auto visto = std::make_shared<Visto>();
        cargarEn(carga, visto, llamadaFalsa(primeroMs, 1));
        cargarEn(carga, visto, llamadaFalsa(segundoMs, 2, falloDelSegundo));
        QVERIFY(carga.ocupado());
        QTRY_COMPARE(visto->vigentes.size(), 2);
        QCOMPARE(visto->vigentes, vigentes);
        QCOMPARE(visto->aplicados, aplicados);
        QVERIFY(!carga.ocupado());
        QCOMPARE(carga.error(), error);
        QCOMPARE(carga.fallida(), !error.isEmpty());
        QCOMPARE(carga.cargado(), error.isEmpty());
        QCOMPARE(fallos.size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty()) QCOMPARE(fallos.first().first().toString(), error);
    }

    // A sign-out: the load under way lands nowhere, and the next one starts from nothing.
    void aSignOutDropsTheLoadUnderWay() {
        EstadoDeCarga carga(QStringLiteral("la prueba"));
        auto visto = std::make_shared<Visto>();
        cargarEn(carga, visto, llamadaFalsa(10, 1));
        QTRY_VERIFY(carga.cargado());
        cargarEn(carga, visto, llamadaFalsa(30, 2, QStringLiteral("Se cayó")));
        carga.limpiar();
        QVERIFY(!carga.ocupado() && !carga.cargado() && !carga.fallida());
        QTRY_COMPARE(visto->vigentes.size(), 2);
        QCOMPARE(visto->vigentes, (QList<bool>{true, false}));
        QCOMPARE(visto->aplicados, QList<int>{1});
        QVERIFY(!carga.fallida() && !carga.cargado());
    }

    // Busy from the first frame until a load ends; "Reintentar" runs the owner's load.
    void busyBeforeTheFirstLoadAndRetry() {
        EstadoDeCarga carga(QStringLiteral("la prueba"));
        auto visto = std::make_shared<Visto>();
        int pedidas = 0;
        carga.alCargar([&] {
            ++pedidas;
            cargarEn(carga, visto, llamadaFalsa(5, pedidas, pedidas == 1 ? QStringLiteral("No") : QString()));
        });
        carga.esperarLaPrimera();
        QVERIFY(carga.ocupado() && !carga.enCurso());
        carga.cargar();
        QVERIFY(carga.enCurso());
        QTRY_VERIFY(carga.fallida());
        QVERIFY(!carga.ocupado());
        carga.cargar();
        QTRY_VERIFY(carga.cargado());
        QCOMPARE(visto->aplicados, QList<int>{2});
        QVERIFY(!carga.fallida());
    }

    // With an apply step: only the newest success is applied, and it is in place by the time the
    // piece says it is loaded, so a listener never sees "loaded" beside the old value. The older load
    // still counts as under way until it ends.
    void aSuccessIsAppliedBeforeItIsAnnounced() {
        EstadoDeCarga carga(QStringLiteral("la prueba"));
        int actual = 0;
        QList<int> vistoAlCargar;
        connect(&carga, &EstadoDeCarga::changed, this, [&] {
            if (carga.cargado() && vistoAlCargar.isEmpty()) vistoAlCargar << actual;
        });
        auto cargar = [](EstadoDeCarga &c, int &destino, int ms, int valor) -> QCoro::Task<void> {
            auto espera = c.correr<int>(llamadaFalsa(ms, valor), [&destino](const int &v) { destino = v; });
            co_await std::move(espera);
        };
        auto primera = cargar(carga, actual, 400, 1);
        auto segunda = cargar(carga, actual, 10, 2);
        QTRY_VERIFY(carga.cargado());
        // The older one still runs: not busy with the latest, yet some load is on its way.
        QVERIFY(!carga.ocupado() && carga.enCurso());
        QSignalSpy cambios(&carga, &EstadoDeCarga::changed);
        QTRY_VERIFY(!carga.enCurso());
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(actual, 2);
        QCOMPARE(vistoAlCargar, QList<int>{2});
    }

    // An apply step that fails part-way: what it applied stays, its failure is the load's (said once
    // and handed back to the owner) and nothing stays busy.
    void aFailingApplyStepFailsTheLoad() {
        EstadoDeCarga carga(QStringLiteral("la prueba"), QStringLiteral("No se pudo cargar: "));
        QSignalSpy fallos(&carga, &EstadoDeCarga::fallo);
        int aplicado = 0;
        std::optional<Respuesta<int>> respuesta;
        auto cargar = [](EstadoDeCarga &c, int &destino,
                         std::optional<Respuesta<int>> &out) -> QCoro::Task<void> {
            auto espera = c.correr<int>(llamadaFalsa(5, 7), [&destino](const int &v) {
                destino = v;
                throw DecodingException(QStringLiteral("La otra mitad no se pudo leer."));
            });
            out = co_await std::move(espera);
        };
        auto tarea = cargar(carga, aplicado, respuesta);
        Q_UNUSED(tarea);
        QTRY_VERIFY(respuesta.has_value());
        QCOMPARE(aplicado, 7);
        QVERIFY(respuesta->vigente());
        QVERIFY(esFalloDe<DecodingException>(respuesta->fallo()));
        QVERIFY(!carga.ocupado());
        QVERIFY(!carga.cargado());
        QCOMPARE(carga.error(), QStringLiteral("No se pudo cargar: La otra mitad no se pudo leer."));
        QCOMPARE(fallos.size(), 1);
    }

    // A sign-out during a write: its reply comes back stale, with its failure, and nothing is busy; a
    // write started afterwards counts as usual.
    void aSignOutMakesTheWriteUnderWayStale() {
        Envio envio;
        auto enviar = [](Envio &e, int ms, std::shared_ptr<Respuesta<int>> visto) -> QCoro::Task<void> {
            auto espera = e.correr(llamadaFalsa(ms, 7, ms > 20 ? QStringLiteral("Tarde") : QString()));
            *visto = co_await std::move(espera);
        };
        auto primera = std::make_shared<Respuesta<int>>();
        *primera = Respuesta<int>(std::nullopt, nullptr, true);
        auto t1 = enviar(envio, 30, primera);
        QVERIFY(envio.ocupado());
        envio.limpiar();
        QVERIFY(!envio.ocupado());
        auto segunda = std::make_shared<Respuesta<int>>();
        auto t2 = enviar(envio, 10, segunda);
        QVERIFY(envio.ocupado());
        QTRY_VERIFY(segunda->siVigente());
        QVERIFY(segunda->ok());
        QVERIFY(!envio.ocupado());
        QTRY_VERIFY(primera->fallo());
        QVERIFY(!primera->vigente());
        QCOMPARE(primera->error(), QStringLiteral("Tarde"));
        QVERIFY(!envio.ocupado());
    }

    void aChangeThenItsReload_data() {
        QTest::addColumn<QString>("falloDelCambio");
        QTest::addColumn<bool>("recargaFalla");
        QTest::addColumn<bool>("limpiarEnMedio");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("recargas");
        QTest::newRow("stored, then reloaded") << QString() << false << false << QString() << 1;
        QTest::newRow("refused: nothing to reload")
            << QStringLiteral("Rechazado") << false << false << QStringLiteral("Rechazado") << 0;
        QTest::newRow("stored, the reload failed: still stored")
            << QString() << true << false << QString() << 1;
        QTest::newRow("stored after a sign-out: nothing reloaded")
            << QString() << false << true << QString() << 0;
    }

    // One door for a change and the reload after it: the change's failure reaches the caller, a stored
    // change stays reported as stored whatever the reload did, and nothing is reloaded for a session
    // that ended meanwhile.
    void aChangeThenItsReload() {
        QFETCH(QString, falloDelCambio);
        QFETCH(bool, recargaFalla);
        QFETCH(bool, limpiarEnMedio);
        QFETCH(QString, error);
        QFETCH(int, recargas);
        EstadoDeCarga carga(QStringLiteral("la prueba"));
        auto fin = std::make_shared<FinDelCambio>();
        int hechas = 0;
        auto tarea = cambiarEn(carga, fin, falloDelCambio, [&hechas, recargaFalla] {
            ++hechas;
            return recargaFalsa(10, recargaFalla);
        });
        QVERIFY(!carga.ocupado());
        if (limpiarEnMedio) carga.limpiar();
        QTRY_VERIFY(fin->terminado);
        QCOMPARE(fin->error, error);
        QCOMPARE(fin->valor.has_value(), error.isEmpty());
        if (fin->valor) QCOMPARE(*fin->valor, 7);
        QCOMPARE(hechas, recargas);
    }

    // A stale answer gives no value to apply, though it still says what failed.
    void aStaleAnswerHasNoValue() {
        EstadoDeCarga carga(QStringLiteral("la prueba"));
        struct Leido {
            bool terminado = false;
            bool vigente = true;
            const int *valor = &kNinguno;
            int entregado = 0;
        };
        auto leido = std::make_shared<Leido>();
        auto leer = [](EstadoDeCarga &c, std::shared_ptr<Leido> leido) -> QCoro::Task<void> {
            auto espera = c.enLaMismaSesion(llamadaFalsa(20, 5));
            const Respuesta<int> r = co_await std::move(espera);
            leido->vigente = r.vigente();
            leido->valor = r.siVigente();
            leido->entregado = r.entregar();
            leido->terminado = true;
        };
        auto tarea = leer(carga, leido);
        carga.limpiar();
        QTRY_VERIFY(leido->terminado);
        QVERIFY(!leido->vigente);
        QCOMPARE(leido->valor, nullptr);
        // Handed on to whoever awaits the caller, it is still the server's answer.
        QCOMPARE(leido->entregado, 5);
    }

    // Owners destroyed while their call runs: neither piece touches them, and a failure still comes back.
    void anOwnerGoneMeanwhileIsNotTouched() {
        auto carga = std::make_unique<EstadoDeCarga>(QStringLiteral("la prueba"));
        auto envio = std::make_unique<Envio>();
        auto visto = std::make_shared<Visto>();
        cargarEn(*carga, visto, llamadaFalsa(20, 1));
        bool terminado = false;
        bool vigente = true;
        QString error;
        auto enviar = [](Envio &e, bool &terminado, bool &vigente, QString &error) -> QCoro::Task<void> {
            auto espera = e.correr(llamadaFalsa(20, 0, QStringLiteral("Rechazado")));
            const Respuesta<int> r = co_await std::move(espera);
            vigente = r.vigente();
            error = r.error();
            terminado = true;
        };
        auto tarea = enviar(*envio, terminado, vigente, error);
        QVERIFY(envio->ocupado());
        carga.reset();
        envio.reset();
        QTRY_VERIFY(terminado);
        QTRY_COMPARE(visto->vigentes, QList<bool>{false});
        QVERIFY(!vigente);
        QCOMPARE(error, QStringLiteral("Rechazado"));
        QVERIFY(visto->aplicados.isEmpty());
    }
};

FOG_QTEST_GUILESS_MAIN(TestCarga)
#include "tst_carga.moc"

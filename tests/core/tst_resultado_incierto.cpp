// The unknown outcome of a write: which failures leave it unknown, and what the check over a reload
// turns it into (found, not there, or still unknown while the reload fails), with a reload that is
// a timer standing in for the server; and the wait after a time-out, while the server may still be
// storing the change, before the check that could say "not saved".
#include "core/app_exceptions.h"
#include "core/resultado_incierto.h"
#include "support/grupo_de_pruebas.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

namespace {
// What the fake reload answers, one entry a call: 1 found, 0 not there, -1 the reload fails.
struct RecargaFalsa {
    QList<int> respuestas;
    int llamadas = 0;
    // Checks started, and when the first one started on `reloj`.
    int inicios = 0;
    QElapsedTimer reloj;
    qint64 primerInicioMs = -1;
};

QCoro::Task<bool> recargarFalso(std::shared_ptr<RecargaFalsa> recarga) {
    if (recarga->inicios++ == 0 && recarga->reloj.isValid())
        recarga->primerInicioMs = recarga->reloj.elapsed();
    QTimer espera;
    espera.setSingleShot(true);
    espera.start(std::chrono::milliseconds(20));
    co_await espera;
    const int r = recarga->respuestas.value(recarga->llamadas++, -1);
    if (r < 0) throw NetworkException(QStringLiteral("Tiempo de espera agotado"));
    co_return r == 1;
}

ResultadoIncierto::Comprobacion comprobacionFalsa(const std::shared_ptr<RecargaFalsa> &recarga) {
    return [recarga]() { return recargarFalso(recarga); };
}

std::exception_ptr falloDe(const QString &tipo) {
    try {
        if (tipo == QLatin1String("red")) throw NetworkException(QStringLiteral("Connection closed"));
        if (tipo == QLatin1String("rechazada")) throw NetworkException(QStringLiteral("Connection refused"));
        if (tipo == QLatin1String("tiempo"))
            throw NetworkException::tiempoAgotado(QStringLiteral("Tiempo de espera agotado"),
                                                  std::chrono::milliseconds(300));
        if (tipo == QLatin1String("500")) throw ApiException(500, QStringLiteral("Error de red (500)"));
        if (tipo == QLatin1String("503")) throw ApiException(503, QStringLiteral("Se cayó"));
        if (tipo == QLatin1String("409")) throw ApiException(409, QStringLiteral("Ya existe"));
        if (tipo == QLatin1String("400")) throw ApiException(400, QStringLiteral("Falta el nombre"));
        if (tipo == QLatin1String("lectura")) throw DecodingException(QStringLiteral("Respuesta ilegible"));
        throw AppException(QStringLiteral("Elige una sucursal"));
    } catch (...) {
        return std::current_exception();
    }
}
} // namespace

class TestResultadoIncierto : public QObject {
    Q_OBJECT

private slots:
    // No answer or a server failure may have stored the change; a refusal or our own failure did not.
    void whichFailuresLeaveItUnknown_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("incierto");
        QTest::newRow("no answer") << "red" << true;
        QTest::newRow("500") << "500" << true;
        QTest::newRow("503") << "503" << true;
        QTest::newRow("409 refused") << "409" << false;
        QTest::newRow("400 refused") << "400" << false;
        QTest::newRow("unreadable 2xx") << "lectura" << false;
        QTest::newRow("our own check") << "propio" << false;
    }
    void whichFailuresLeaveItUnknown() {
        QFETCH(QString, tipo);
        QFETCH(bool, incierto);
        QCOMPARE(esResultadoIncierto(falloDe(tipo)), incierto);
        auto recarga = std::make_shared<RecargaFalsa>();
        recarga->respuestas = {1};
        ResultadoIncierto r;
        QSignalSpy hallado(&r, &ResultadoIncierto::hallado);
        QCOMPARE(r.trasFallo(falloDe(tipo), comprobacionFalsa(recarga)), incierto);
        QCOMPARE(r.bloqueaEnvio(), incierto);
        if (!incierto) {
            // Not an order: a check nobody should start has nothing after it to wait for; the look
            // outlasts the fake check's own 20 ms.
            QTest::qWait(60);
            QCOMPARE(recarga->llamadas, 0);
            QCOMPARE(r.mensaje(), QString());
            return;
        }
        QVERIFY(r.comprobando());
        QTRY_COMPARE(hallado.count(), 1);
    }

    // The check's answers in turn: what the person reads after each, whether the press may send
    // again, and which signal the form gets.
    void theCheckDecides_data() {
        QTest::addColumn<QList<int>>("respuestas");
        QTest::addColumn<QString>("mensajeFinal");
        QTest::addColumn<int>("hallados");
        QTest::addColumn<int>("noHallados");
        QTest::newRow("found at once") << QList<int>{1} << "" << 1 << 0;
        QTest::newRow("not there") << QList<int>{0} << "No quedó guardado. Puede intentarlo de nuevo." << 0
                                   << 1;
        QTest::newRow("reload fails, then found") << QList<int>{-1, 1} << "" << 1 << 0;
        QTest::newRow("reload fails twice, then not there")
            << QList<int>{-1, -1, 0} << "No quedó guardado. Puede intentarlo de nuevo." << 0 << 1;
    }
    void theCheckDecides() {
        QFETCH(QList<int>, respuestas);
        QFETCH(QString, mensajeFinal);
        QFETCH(int, hallados);
        QFETCH(int, noHallados);
        auto recarga = std::make_shared<RecargaFalsa>();
        recarga->respuestas = respuestas;
        ResultadoIncierto r;
        QSignalSpy hallado(&r, &ResultadoIncierto::hallado);
        QSignalSpy noHallado(&r, &ResultadoIncierto::noHallado);
        QVERIFY(r.trasFallo(falloDe("red"), comprobacionFalsa(recarga)));
        QCOMPARE(r.mensaje(), QStringLiteral("No se sabe si quedó guardado: Connection closed"));
        QVERIFY(r.comprobando());
        for (int i = 0; i + 1 < respuestas.size(); ++i) {
            // The reload failed: still unknown, the press still blocked, "Comprobar de nuevo" offered.
            QTRY_VERIFY(r.desconocido());
            QVERIFY(r.bloqueaEnvio());
            QCOMPARE(r.mensaje(),
                     QStringLiteral("No se sabe si quedó guardado: Connection closed. Tampoco se "
                                    "pudo comprobar: Tiempo de espera agotado"));
            QCOMPARE(hallado.count() + noHallado.count(), 0);
            r.comprobarDeNuevo();
            QVERIFY(r.comprobando());
            // A second call while it checks starts no second check.
            r.comprobarDeNuevo();
        }
        QTRY_COMPARE(hallado.count() + noHallado.count(), 1);
        QCOMPARE(hallado.count(), hallados);
        QCOMPARE(noHallado.count(), noHallados);
        QCOMPARE(recarga->llamadas, respuestas.size());
        QVERIFY(!r.bloqueaEnvio());
        QCOMPARE(r.mensaje(), mensajeFinal);
        // Once settled there is nothing to check again.
        r.comprobarDeNuevo();
        QVERIFY(!r.comprobando());
        // Not an order: a check that should not start has nothing after it to wait for.
        QTest::qWait(60);
        QCOMPARE(recarga->llamadas, respuestas.size());
        r.olvidar();
        QCOMPARE(r.mensaje(), QString());
    }

    // After a time-out the server may still be storing the change for as long as the client waited:
    // the check starts no sooner than that limit after the failure, and the form says meanwhile that
    // it is checking. A refused connection reached nothing and a server failure is an answer: those
    // are checked at once.
    void aTimeOutWaitsOneLimitBeforeChecking_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("esperaMs");
        QTest::newRow("time-out") << "tiempo" << 300;
        QTest::newRow("connection refused") << "rechazada" << 0;
        QTest::newRow("server failure") << "503" << 0;
    }
    void aTimeOutWaitsOneLimitBeforeChecking() {
        QFETCH(QString, tipo);
        QFETCH(int, esperaMs);
        auto recarga = std::make_shared<RecargaFalsa>();
        recarga->respuestas = {1};
        ResultadoIncierto r;
        QSignalSpy hallado(&r, &ResultadoIncierto::hallado);
        recarga->reloj.start();
        QVERIFY(r.trasFallo(falloDe(tipo), comprobacionFalsa(recarga)));
        QVERIFY(r.comprobando());
        QVERIFY(r.bloqueaEnvio());
        QCOMPARE(r.progreso(), QStringLiteral("Comprobando si quedó guardado…"));
        QVERIFY(r.mensaje().startsWith(QStringLiteral("No se sabe si quedó guardado: ")));
        if (esperaMs == 0) {
            QCOMPARE(recarga->inicios, 1);
        } else {
            QCOMPARE(recarga->inicios, 0);
            // Nothing may cut the wait short.
            r.comprobarDeNuevo();
            QCOMPARE(recarga->inicios, 0);
            QTRY_COMPARE_WITH_TIMEOUT(recarga->inicios, 1, 5000);
            QVERIFY2(recarga->primerInicioMs >= esperaMs,
                     qPrintable(QString::number(recarga->primerInicioMs)));
        }
        QTRY_COMPARE(hallado.count(), 1);
        QCOMPARE(recarga->inicios, 1);
        QCOMPARE(r.progreso(), QString());
        QVERIFY(!r.bloqueaEnvio());
    }

    // A form that forgets the attempt (a new send, a cleared form) or goes away ends the wait: no
    // check runs for it. A second wait of a longer limit, whose check does run, shows the first
    // one's moment has passed.
    void forgettingOrClosingEndsTheWait_data() {
        QTest::addColumn<bool>("cerrado");
        QTest::newRow("forgotten") << false;
        QTest::newRow("destroyed") << true;
    }
    void forgettingOrClosingEndsTheWait() {
        QFETCH(bool, cerrado);
        auto olvidada = std::make_shared<RecargaFalsa>();
        olvidada->respuestas = {0};
        auto r = std::make_unique<ResultadoIncierto>();
        QSignalSpy cambios(r.get(), &ResultadoIncierto::changed);
        QVERIFY(r->trasFallo(
            [] {
                try {
                    throw NetworkException::tiempoAgotado(QStringLiteral("Tiempo de espera agotado"),
                                                          std::chrono::milliseconds(150));
                } catch (...) {
                    return std::current_exception();
                }
            }(),
            comprobacionFalsa(olvidada)));
        int vistos = 0;
        if (cerrado) {
            r.reset();
        } else {
            r->olvidar();
            QVERIFY(!r->bloqueaEnvio());
            QCOMPARE(r->mensaje(), QString());
            QCOMPARE(r->progreso(), QString());
            vistos = cambios.count();
        }
        auto testigo = std::make_shared<RecargaFalsa>();
        testigo->respuestas = {1};
        ResultadoIncierto otro;
        QVERIFY(otro.trasFallo(falloDe("tiempo"), comprobacionFalsa(testigo)));
        QTRY_COMPARE_WITH_TIMEOUT(testigo->inicios, 1, 5000);
        QTRY_VERIFY(!otro.comprobando());
        QCOMPARE(olvidada->inicios, 0);
        if (!cerrado) {
            // Nothing woke up for the forgotten attempt: no note, no state, no signal.
            QCOMPARE(cambios.count(), vistos);
            QVERIFY(!r->bloqueaEnvio());
            QCOMPARE(r->mensaje(), QString());
        }
    }

    // A check whose form went away changes nothing and crashes nothing.
    void aCheckOutlivingItsFormIsDropped() {
        auto recarga = std::make_shared<RecargaFalsa>();
        recarga->respuestas = {1};
        auto r = std::make_unique<ResultadoIncierto>();
        QVERIFY(r->trasFallo(falloDe("500"), comprobacionFalsa(recarga)));
        r.reset();
        QTRY_COMPARE(recarga->llamadas, 1);
        // The answer is read in the turn that counted it; a few more turns let anything it posted run.
        QTest::qWait(30);
    }
};

FOG_QTEST_GUILESS_MAIN(TestResultadoIncierto)
#include "tst_resultado_incierto.moc"

// The building blocks of every ticket: what text reaches the printer, the style commands a line
// sends, the grid of twelfths and the rows that continue below when a text does not fit.
#include "core/printing/esc_pos.h"
#include "support/grupo_de_pruebas.h"

#include <QTest>

namespace {
QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}
const EstiloDeTexto kNormal{};
const EstiloDeTexto kDerecha{Alineacion::derecha, false, 1, 1};
} // namespace

class TstEscPos : public QObject {
    Q_OBJECT

private slots:
    void textoParaImpresora_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Mesa 4 #12") << QByteArray("Mesa 4 #12");
        QTest::newRow("acentos") << QStringLiteral("ñÑáéíóúü¿¡°") << hex("f1d1e1e9edf3fafcbfa1b0");
        QTest::newRow("descompuesto") << QStringLiteral("Jose\u0301") << QByteArray("Jos\xE9");
        QTest::newRow("comillas tipográficas") << QStringLiteral("D’Ángelo´s «a» b\u00A0c • d")
                                               << QByteArray("D'\xC1ngelo's \xAB"
                                                             "a\" b c . d");
        QTest::newRow("órdenes de impresora")
            << QStringLiteral("Pollo\x1B@\x1D\x56\x30 frito") << QByteArray("Pollo@V0 frito");
        QTest::newRow("saltos y tabuladores") << QString::fromUtf16(u"a\tb\r\nc\0d", 8) << QByteArray("abcd");
        QTest::newRow("DEL y C1") << QStringLiteral("a\x7F b\x85"
                                                    "c\x9B"
                                                    "1m")
                                  << QByteArray("a bc1m");
        QTest::newRow("emoji") << QStringLiteral("Café \U0001F600!") << QByteArray("Caf\xE9 ?!");
        QTest::newRow("euro y flecha") << QStringLiteral("€5 → 6") << QByteArray("?5 ? 6");
        QTest::newRow("suplente suelto") << QString(QChar(0xD83D)) + QStringLiteral("x") << QByteArray("?x");
        QTest::newRow("vacío") << QString() << QByteArray();
    }
    void textoParaImpresora() {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(::textoParaImpresora(texto), bytes);
    }

    // Only the style commands that changed, in the order justification, emphasis, size; always the
    // position before and Kanji mode off after.
    void soloLoQueCambia() {
        ComandosEscPos esc(576);
        esc.lineaDeTexto(QStringLiteral("A"), {Alineacion::centro, true, 2, 2});
        esc.lineaDeTexto(QStringLiteral("B"), {Alineacion::centro, true, 2, 2});
        esc.lineaDeTexto(QStringLiteral("C"), {Alineacion::derecha, false, 2, 2});
        esc.lineaDeTexto(QStringLiteral("D"), {Alineacion::derecha, false, 1, 3});
        esc.lineaDeTexto(QStringLiteral("E"), kNormal);
        QCOMPARE(esc.bytes(), hex("1b240000 1b6131 1b4501 1d2111 1c2e 41 0a"
                                  "1b240000 1c2e 42 0a"
                                  "1b240000 1b6132 1b4500 1c2e 43 0a"
                                  "1b240000 1d2102 1c2e 44 0a"
                                  "1b240000 1b6130 1d2100 1c2e 45 0a"));
    }

    void rejilla_data() {
        QTest::addColumn<int>("puntos");
        QTest::addColumn<int>("linea");
        QTest::addColumn<int>("enPuntos");
        QTest::newRow("80: 0") << 576 << 0 << 0;
        QTest::newRow("80: 1") << 576 << 1 << 47;
        QTest::newRow("80: 8") << 576 << 8 << 383;
        QTest::newRow("80: 12") << 576 << 12 << 575;
        QTest::newRow("58: 6") << 384 << 6 << 191;
        QTest::newRow("58: 8") << 384 << 8 << 255;
        QTest::newRow("58: 12") << 384 << 12 << 383;
    }
    void rejilla() {
        QFETCH(int, puntos);
        QFETCH(int, linea);
        QFETCH(int, enPuntos);
        QCOMPARE(ComandosEscPos(puntos).lineaDeRejilla(linea), enPuntos);
    }

    void capacidad_data() {
        QTest::addColumn<int>("puntos");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("caracteres");
        QTest::newRow("80: 8 a la izquierda") << 576 << 0 << 8 << 1 << 31;
        QTest::newRow("80: 4 a la derecha") << 576 << 8 << 12 << 1 << 15;
        QTest::newRow("58: 8 a la izquierda") << 384 << 0 << 8 << 1 << 20;
        QTest::newRow("58: 4 a la derecha") << 384 << 8 << 12 << 1 << 10;
        QTest::newRow("80: todo, doble") << 576 << 0 << 12 << 2 << 23;
        QTest::newRow("58: todo, doble") << 384 << 0 << 12 << 2 << 15;
        // Too narrow for one character: still one, so the text prints and the row ends.
        QTest::newRow("58: un doceavo, óctuple") << 384 << 0 << 1 << 8 << 1;
        QTest::newRow("80: ancho cero") << 576 << 12 << 12 << 1 << 1;
    }
    void capacidad() {
        QFETCH(int, puntos);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(int, ancho);
        QFETCH(int, caracteres);
        QCOMPARE(ComandosEscPos(puntos).capacidad(desde, hasta, ancho), caracteres);
    }

    // A right column too long for its 10 characters goes on below, still flush right, with the
    // left column empty on the second row.
    void columnaDerechaQueSigueAbajo() {
        ComandosEscPos esc(384);
        esc.fila({{8, kNormal, QStringLiteral("Total")}, {4, kDerecha, QStringLiteral("$1.234.567.890")}});
        // 10 characters start at 378 - 120 = 258 (02 01); the last 4 at 378 - 48 = 330 (4A 01).
        QCOMPARE(esc.bytes(), hex("1b240000 1c2e"
                                  "546f74616c"
                                  "1b240201 1b6132 1c2e"
                                  "24312e3233342e353637"
                                  "0a"
                                  "1b240000 1b6130 1c2e"
                                  "1b244a01 1b6132 1c2e"
                                  "2e383930"
                                  "0a"));
    }

    // Both columns too long: each goes on in the following rows until both are done.
    void dosColumnasLargas() {
        ComandosEscPos esc(384);
        esc.fila({{8, kNormal, QString(45, QLatin1Char('a'))}, {4, kDerecha, QString(12, QLatin1Char('b'))}});
        const QByteArray a20(20, 'a');
        const QByteArray esperado = hex("1b240000 1c2e") + a20 + hex("1b240201 1b6132 1c2e") +
                                    QByteArray(10, 'b') + "\n" + hex("1b240000 1b6130 1c2e") + a20 +
                                    hex("1b246201 1b6132 1c2e") + "bb" + "\n" + hex("1b240000 1b6130 1c2e") +
                                    "aaaaa" + hex("1b247a01 1b6132 1c2e") + "\n";
        QCOMPARE(esc.bytes(), esperado);
    }

    // A column that cannot hold one character must still end: one character a row, and a
    // right-aligned start that would fall before the edge starts at the edge.
    void columnaSinCapacidad() {
        ComandosEscPos esc(384);
        esc.fila({{1, {Alineacion::izquierda, false, 8, 1}, QStringLiteral("abc")}});
        QCOMPARE(esc.bytes(), hex("1b240000 1d2170 1c2e 61 0a"
                                  "1b240000 1c2e 62 0a"
                                  "1b240000 1c2e 63 0a"));

        ComandosEscPos derecha(384);
        derecha.fila({{1, {Alineacion::derecha, false, 8, 1}, QStringLiteral("x")}});
        QCOMPARE(derecha.bytes(), hex("1b240000 1b6132 1d2170 1c2e 78 0a"));

        // A column past the twelfth line has no width at all.
        ComandosEscPos cero(576);
        cero.fila({{12, kNormal, QStringLiteral("ok")}, {3, kDerecha, QStringLiteral("xy")}});
        // 575 - 5 - 12 = 558 = 0x022E.
        QCOMPARE(cero.bytes(), hex("1b240000 1c2e 6f6b 1b242e02 1b6132 1c2e 78 0a"
                                   "1b240000 1b6130 1c2e 1b242e02 1b6132 1c2e 79 0a"));
    }

    void reglaAvanceYCorte() {
        ComandosEscPos esc58(384);
        esc58.lineaDeTexto(QStringLiteral("x"), {Alineacion::centro, true, 2, 2});
        esc58.regla();
        esc58.avanzar(2);
        esc58.cortar();
        QCOMPARE(esc58.bytes(), hex("1b240000 1b6131 1b4501 1d2111 1c2e 78 0a"
                                    "1b240000 1b6130 1b4500 1d2100 1c2e") +
                                    QByteArray(32, '-') + hex("0a 1b6402 0a0a0a0a0a 1d5630"));
        ComandosEscPos esc80(576);
        esc80.regla();
        QCOMPARE(esc80.bytes(), hex("1b240000 1c2e") + QByteArray(48, '-') + "\n");
    }
};

FOG_QTEST_GUILESS_MAIN(TstEscPos)
#include "tst_esc_pos.moc"

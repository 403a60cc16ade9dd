/*
 * Runs componenteDeUri over a table of named texts and compares each result with the exact string
 * expected, so a change in which characters are escaped, or in the case of the hex digits, fails
 * under the row's name.
 */
#include "core/net/componente_de_uri.h"
#include "support/grupo_de_pruebas.h"

#include <QTest>

// Ids and typed texts go into request paths through this one function: what it leaves alone and
// what it encodes decides which resource and which query key the server sees.
class TestComponenteDeUri : public QObject {
    Q_OBJECT

private slots:
    void codifica_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("a plain id stays as it is") << "64f1c0ab9e"
                                                   << "64f1c0ab9e";
        QTest::newRow("unreserved marks stay") << "a-b.c_d~e"
                                               << "a-b.c_d~e";
        QTest::newRow("empty") << ""
                               << "";
        // The two dots are unreserved and stay; with both slashes escaped, the text remains a
        // single path segment and cannot climb out of it.
        QTest::newRow("a slash cannot reach another resource") << "1/../admin"
                                                               << "1%2F..%2Fadmin";
        QTest::newRow("query marks cannot start or split a query") << "a?b=c&d"
                                                                   << "a%3Fb%3Dc%26d";
        QTest::newRow("a fragment mark") << "x#y"
                                         << "x%23y";
        // The percent becomes %25 and the 20 behind it is left alone, so a text that already looks
        // encoded decodes back to itself and not to a space.
        QTest::newRow("a percent sign is not taken as an escape") << "50%20"
                                                                  << "50%2520";
        QTest::newRow("plus and space are not confused") << "a+b c"
                                                         << "a%2Bb%20c";
        // The ñ is U+00F1, two bytes in UTF-8, so one letter gives two escapes.
        QTest::newRow("accents as UTF-8") << "Peña"
                                          << "Pe%C3%B1a";
        QTest::newRow("an instant's colons") << "2026-03-14T05:00:00.000Z"
                                             << "2026-03-14T05%3A00%3A00.000Z";
    }
    void codifica() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(componenteDeUri(texto), esperado);
    }
};

FOG_QTEST_GUILESS_MAIN(TestComponenteDeUri)
#include "tst_componente_de_uri.moc"

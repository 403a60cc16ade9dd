// The strict reader every model uses: which JSON values each kind of key accepts, what a missing or
// null value gives, and that every refusal names the record and the key.
#include "core/app_exceptions.h"
#include "core/lectura_json.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonDocument>
#include <QTest>
#include <functional>
#include <optional>

namespace {

// The JSON text `valor` as a value; "" stands for a missing key.
QJsonObject conClave(const QString &valor) {
    // The record keeps its id even without the key, because refusals are expected to name "r-1".
    // An empty JSON text therefore has to be written as two quotes inside the row's string.
    if (valor.isEmpty()) return QJsonObject{{QStringLiteral("id"), QStringLiteral("r-1")}};
    // Splicing the text in lets a row choose the exact spelling of a value: 3.0 gives
    // {"id":"r-1","k":3.0}, which could not be told from 3 if the row held a number.
    const QJsonDocument doc = QJsonDocument::fromJson("{\"id\":\"r-1\",\"k\":" + valor.toUtf8() + "}");
    // In a debug build a row with malformed JSON stops here. Otherwise it would give an empty
    // object and look like a missing key.
    Q_ASSERT(doc.isObject());
    return doc.object();
}

// What one reading gives, as text, or "falla: <message>".
QString leer(const QString &tipo, const QJsonObject &o) {
    // Covers both building the reader and reading the key. Only DecodingException becomes text, so
    // an exception of another kind leaves this function and fails the test.
    try {
        const LectorJson l(o, QStringLiteral("plato"));
        if (tipo == "texto") return l.texto("k");
        // The marker keeps "no value" apart from an empty text, which is a legitimate value.
        if (tipo == "textoOpcional") return l.textoOpcional("k").value_or(QStringLiteral("<ninguno>"));
        // The default is true so that the row holding false proves the value was read and the
        // default was not used.
        if (tipo == "booleano") return l.booleano("k", true) ? "true" : "false";
        // Seventeen significant digits are enough to tell any two doubles apart, so a rounding
        // slip in the reader would show. Whole values still print plainly, as "18000".
        if (tipo == "numero") return QString::number(l.numero("k"), 'g', 17);
        if (tipo == "numeroOpcional") {
            const std::optional<double> n = l.numeroOpcional("k");
            return n ? QString::number(*n, 'g', 17) : QStringLiteral("<ninguno>");
        }
        if (tipo == "entero") return QString::number(l.entero("k"));
        // The default is 1 so that a 0 in the JSON can be told from a missing key.
        if (tipo == "enteroConDefecto") return QString::number(l.entero("k", 1));
        if (tipo == "enteroOpcional") {
            const std::optional<int> n = l.enteroOpcional("k");
            return n ? QString::number(*n) : QStringLiteral("<ninguno>");
        }
        // Only the length is compared; the elements themselves are not looked at.
        if (tipo == "lista") return QString::number(l.lista("k").size());
        if (tipo == "listaOpcional") return QString::number(l.listaOpcional("k").size());
        // A mistyped kind in a row ends up here and fails even where a refusal is expected,
        // because the text lacks the "falla: " prefix.
        return QStringLiteral("<tipo desconocido>");
    } catch (const DecodingException &e) {
        return QStringLiteral("falla: ") + e.message();
    }
}

} // namespace

using OptEntero = std::optional<qint64>;
// Test columns are stored through Qt's meta-type system, so the optional has to be registered
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(OptEntero)

class TestLecturaJson : public QObject {
    Q_OBJECT
private slots:
    // A row names a branch of leer(), gives the JSON text for the key and states the text expected
    // back. Rows that expect a refusal leave the wording to cadaClase(), which checks only its
    // essential parts.
    void cadaClase_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado"); // "falla" for a refusal
        const QString falla = QStringLiteral("falla");

        QTest::newRow("text") << "texto"
                              << "\"Ajiaco\""
                              << "Ajiaco";
        QTest::newRow("empty text is a text") << "texto"
                                              << "\"\""
                                              << "";
        QTest::newRow("text missing") << "texto"
                                      << "" << falla;
        QTest::newRow("text null") << "texto"
                                   << "null" << falla;
        QTest::newRow("text as number") << "texto"
                                        << "5" << falla;
        QTest::newRow("optional text") << "textoOpcional"
                                       << "\"c-1\""
                                       << "c-1";
        QTest::newRow("optional text missing") << "textoOpcional"
                                               << ""
                                               << "<ninguno>";
        QTest::newRow("optional text null") << "textoOpcional"
                                            << "null"
                                            << "<ninguno>";
        // Optional means the key may be missing or null. A value of another kind is still refused,
        // not treated as absent.
        QTest::newRow("optional text of another kind") << "textoOpcional"
                                                       << "7" << falla;

        QTest::newRow("boolean false") << "booleano"
                                       << "false"
                                       << "false";
        QTest::newRow("boolean missing takes the default") << "booleano"
                                                           << ""
                                                           << "true";
        QTest::newRow("boolean null takes the default") << "booleano"
                                                        << "null"
                                                        << "true";
        QTest::newRow("boolean as text") << "booleano"
                                         << "\"false\"" << falla;
        QTest::newRow("boolean as number") << "booleano"
                                           << "0" << falla;

        QTest::newRow("number") << "numero"
                                << "18000.5"
                                << "18000.5";
        // Plain numbers accept decimal text as well as JSON numbers; "18000.00" is read as 18000
        // and prints without its decimals.
        QTest::newRow("number as decimal text") << "numero"
                                                << "\"18000.00\""
                                                << "18000";
        // -1.5 times 10 to the third is -1500, so the exponent form is accepted inside text too.
        QTest::newRow("number with exponent") << "numero"
                                              << "\"-1.5e3\""
                                              << "-1500";
        // Grouping marks are refused outright. A reader that stopped at the comma would take this
        // for 18.
        QTest::newRow("number grouped the Colombian way") << "numero"
                                                          << "\"18.000,00\"" << falla;
        QTest::newRow("number missing") << "numero"
                                        << "" << falla;
        QTest::newRow("number null") << "numero"
                                     << "null" << falla;
        QTest::newRow("number as boolean") << "numero"
                                           << "true" << falla;
        QTest::newRow("optional number missing") << "numeroOpcional"
                                                 << ""
                                                 << "<ninguno>";
        QTest::newRow("optional number null") << "numeroOpcional"
                                              << "null"
                                              << "<ninguno>";
        QTest::newRow("optional number unreadable") << "numeroOpcional"
                                                    << "\"diez\"" << falla;
        QTest::newRow("optional number as text") << "numeroOpcional"
                                                 << "\"10.00\""
                                                 << "10";

        QTest::newRow("integer") << "entero"
                                 << "3"
                                 << "3";
        QTest::newRow("negative integer") << "entero"
                                          << "-2"
                                          << "-2";
        // The value decides and not the spelling: 3.0 has no fractional part, so it counts as an
        // integer.
        QTest::newRow("integer written with a point") << "entero"
                                                      << "3.0"
                                                      << "3";
        QTest::newRow("fraction is not an integer") << "entero"
                                                    << "2.5" << falla;
        // Integers are stricter than numbers here, since the same kind of quoted text is accepted
        // by "numero".
        QTest::newRow("integer as text") << "entero"
                                         << "\"2\"" << falla;
        // This is 2 to the 32nd, above the int maximum of 2147483647. Cutting it to 32 bits would
        // silently give 0, so it has to be refused.
        QTest::newRow("integer beyond int") << "entero"
                                            << "4294967296" << falla;
        QTest::newRow("integer missing") << "entero"
                                         << "" << falla;
        QTest::newRow("integer with default, missing") << "enteroConDefecto"
                                                       << ""
                                                       << "1";
        QTest::newRow("integer with default, null") << "enteroConDefecto"
                                                    << "null"
                                                    << "1";
        QTest::newRow("integer with default, 0") << "enteroConDefecto"
                                                 << "0"
                                                 << "0";
        // The default stands in only for a missing or null key; it does not hide a value that is
        // present but wrong.
        QTest::newRow("integer with default, fraction") << "enteroConDefecto"
                                                        << "1.5" << falla;
        QTest::newRow("optional integer missing") << "enteroOpcional"
                                                  << ""
                                                  << "<ninguno>";
        QTest::newRow("optional integer present") << "enteroOpcional"
                                                  << "7"
                                                  << "7";
        QTest::newRow("optional integer fraction") << "enteroOpcional"
                                                   << "0.5" << falla;

        QTest::newRow("list") << "lista"
                              << "[1,2,3]"
                              << "3";
        QTest::newRow("empty list") << "lista"
                                    << "[]"
                                    << "0";
        QTest::newRow("list missing") << "lista"
                                      << "" << falla;
        QTest::newRow("list null") << "lista"
                                   << "null" << falla;
        QTest::newRow("list as object") << "lista"
                                        << "{}" << falla;
        QTest::newRow("optional list missing") << "listaOpcional"
                                               << ""
                                               << "0";
        QTest::newRow("optional list null") << "listaOpcional"
                                            << "null"
                                            << "0";
        // Text that happens to look like a list is not parsed a second time.
        QTest::newRow("optional list as text") << "listaOpcional"
                                               << "\"[]\"" << falla;
    }
    void cadaClase() {
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        const QString leido = leer(tipo, conClave(valor));
        if (esperado == "falla") {
            // Without the prefix the reading succeeded, and the failure output then shows the
            // value that was wrongly accepted.
            QVERIFY2(leido.startsWith("falla: "), qPrintable(leido));
            // The message says which record and which key, so a person can report it.
            QVERIFY2(leido.contains("plato r-1") && leido.contains("\"k\""), qPrintable(leido));
        } else {
            QCOMPARE(leido, esperado);
        }
    }

    void aValueThatIsNotAnObjectIsRefused_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::newRow("list") << QJsonValue(QJsonArray{1});
        // Text holding "{}" is still text; the reader does not parse it into an object.
        QTest::newRow("text") << QJsonValue(QStringLiteral("{}"));
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        // Undefined is what QJsonObject returns for a key it does not have, so this is the case of
        // a nested record that is absent.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    }
    void aValueThatIsNotAnObjectIsRefused() {
        QFETCH(QJsonValue, valor);
        try {
            // Construction alone must throw; no key is read.
            const LectorJson l(valor, QStringLiteral("categoría"));
            QFAIL("read a record that is not an object");
        } catch (const DecodingException &e) {
            // There is no id to quote when the value is not an object, so only the kind of record
            // is expected in the message.
            QVERIFY2(e.message().contains(QStringLiteral("categoría")), qPrintable(e.message()));
        }
    }

    void leerListaReadsInOrderAndStopsAtTheFirstBadElement() {
        // Reads one element and throws by itself when the element is not an object or has no text
        // id.
        const auto leerTexto = [](const QJsonValue &v) {
            return LectorJson(v, QStringLiteral("fila")).texto("id");
        };
        const QJsonArray buena{QJsonObject{{"id", "a"}}, QJsonObject{{"id", "b"}}};
        QCOMPARE(leerLista<QString>(buena, QStringLiteral("lista"), leerTexto), (QList<QString>{"a", "b"}));
        // The first element is good and the second is the number 5, so the whole call throws and
        // the caller gets no partial list.
        QVERIFY_THROWS_EXCEPTION(DecodingException,
                                 (void)leerLista<QString>(QJsonArray{QJsonObject{{"id", "a"}}, 5},
                                                          QStringLiteral("lista"), leerTexto));
        // An object in place of the list is refused too, even when it is empty, and is not taken
        // for an empty list.
        QVERIFY_THROWS_EXCEPTION(DecodingException,
                                 (void)leerLista<QString>(QJsonObject{}, QStringLiteral("lista"), leerTexto));
    }

    void leerEnteroJson_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<OptEntero>("esperado");
        // Shared by the refusal rows: this function reports an unusable value as an empty
        // optional, where LectorJson throws.
        const std::optional<qint64> ninguno;
        QTest::newRow("integer") << QJsonValue(7) << std::optional<qint64>(7);
        QTest::newRow("integral double") << QJsonValue(2.0) << std::optional<qint64>(2);
        // 9007199254740993 is 2 to the 53rd plus 1, which a double cannot hold; passing through
        // one would give 9007199254740992. Parsing it from JSON text lets the value arrive as an
        // integer.
        QTest::newRow("beyond 2^53 keeps its digits")
            << QJsonDocument::fromJson("[9007199254740993]").array().first()
            << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("fraction") << QJsonValue(2.5) << ninguno;
        // 1e20 is above the qint64 maximum of about 9.22e18, and converting such a double is
        // undefined in C++, so the range must be checked before the conversion.
        QTest::newRow("beyond 64 bits") << QJsonValue(1e20) << ninguno;
        QTest::newRow("text") << QJsonValue(QStringLiteral("2")) << ninguno;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << ninguno;
        QTest::newRow("boolean") << QJsonValue(true) << ninguno;
    }
    void leerEnteroJson() {
        QFETCH(QJsonValue, valor);
        QFETCH(std::optional<qint64>, esperado);
        // The leading :: is required because this slot has the same name and would otherwise hide
        // the free function.
        QCOMPARE(::leerEnteroJson(valor), esperado);
    }
};

FOG_QTEST_GUILESS_MAIN(TestLecturaJson)
#include "tst_lectura_json.moc"

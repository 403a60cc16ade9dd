// The shared list model: single-row changes, a whole new list that keeps the rows that stay, and what
// a view sees of both (the signals, its delegates, a row's own state).
#include "core/modelo_de_lista.h"
#include "support/grupo_de_pruebas.h"
#include "support/ventana_qml.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A dish on an order: known by its key, its name and quantity may change.
class Plato {
    // The model takes its roles from these properties in the order they are declared, and
    // rolesAreTheValuesProperties() pins that order. Adding one or swapping two changes the role
    // numbers checked there, and the delegate in kVentana requires all three by name.
    Q_GADGET
    Q_PROPERTY(QString clave READ clave CONSTANT)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    Q_PROPERTY(int cantidad READ cantidad CONSTANT)

public:
    Plato() = default;
    // Both texts are taken by value and moved into place. The quantity defaults to 1, so dishes
    // made by platos() differ only in key and name.
    Plato(QString clave, QString nombre, int cantidad = 1)
        : m_clave(std::move(clave)), m_nombre(std::move(nombre)), m_cantidad(cantidad) {}

    [[nodiscard]] const QString &clave() const { return m_clave; }
    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    [[nodiscard]] int cantidad() const { return m_cantidad; }

    // Compares key, name and quantity. Through it a reload can tell a row that merely stays from
    // one that changed: "b" and "b'" share the key b but are unequal, so that row is reported.
    friend bool operator==(const Plato &, const Plato &) = default;

private:
    QString m_clave;
    QString m_nombre;
    int m_cantidad = 1;
};

// The same without a comparison.
class Nota {
    // There is deliberately no operator== here: withoutAComparisonEveryRowThatStaysIsChanged()
    // needs a type the model cannot compare. Adding one would change what that test sees.
    Q_GADGET
    Q_PROPERTY(QString clave READ clave CONSTANT)

public:
    Nota() = default;
    explicit Nota(QString clave) : m_clave(std::move(clave)) {}
    [[nodiscard]] const QString &clave() const { return m_clave; }

private:
    QString m_clave;
};

using Platos = ModeloDeLista<Plato, &Plato::clave>;

// "a b' c": one dish per word, keyed by the word without its marks; a mark changes the name alone.
QList<Plato> platos(const QString &texto) {
    QList<Plato> out;
    // Empty parts are skipped, so "" gives an empty list and not one dish with an empty key. "a
    // b'" gives the keys a and b with the names "a" and "b'".
    for (const QString &palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(Plato(QString(palabra).remove(QLatin1Char('\'')), palabra));
    return out;
}

// The inverse of platos(): it joins the names, marks included, so a test can compare the rows with
// the very text they came from. That text must use single spaces.
QString comoTexto(const Platos &modelo) {
    QStringList palabras;
    for (const Plato &p : modelo.valores())
        palabras << p.nombre();
    return palabras.join(QLatin1Char(' '));
}

// Every signal a view follows, as text: "+1..2" rows inserted, "-0..0" removed, "m3>0" row 3 moved
// before row 0, "c2..2" changed, "reset" and "layout".
struct Grabador {
    QStringList log;
    QStringList cambiadas; // keys of the rows reported changed
    int insertadas = 0;
    int quitadas = 0;
    int movidas = 0;

    // The handlers keep a pointer to this recorder while the connections belong to the model. The
    // recorder therefore has to stay where it was built, and the model must not change once the
    // recorder is gone.
    explicit Grabador(Platos &m) {
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m,
                         [this](const QModelIndex &, int a, int b) {
                             log << QStringLiteral("+%1..%2").arg(a).arg(b);
                             // Both ends of the range are included, so "+1..2" counts as two rows.
                             // Counting rows, not signals, keeps the totals the same whether
                             // neighbours are announced together or one by one.
                             insertadas += b - a + 1;
                         });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m, [this](const QModelIndex &, int a, int b) {
            log << QStringLiteral("-%1..%2").arg(a).arg(b);
            quitadas += b - a + 1;
        });
        // Qt gives the target as a row number from before the move. Moving row 0 of four behind
        // the last one is therefore logged as "m0>4", not "m0>3".
        QObject::connect(&m, &QAbstractItemModel::rowsMoved, &m,
                         [this](const QModelIndex &, int a, int b, const QModelIndex &, int antesDe) {
                             log << QStringLiteral("m%1>%2").arg(a).arg(antesDe);
                             movidas += b - a + 1;
                         });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, &m,
                         [this, &m](const QModelIndex &a, const QModelIndex &b) {
                             log << QStringLiteral("c%1..%2").arg(a.row()).arg(b.row());
                             // The keys are read while the signal is being delivered, when the row
                             // numbers still fit the model. Looked up later, after further moves,
                             // the same numbers could name other rows.
                             for (int i = a.row(); i <= b.row(); ++i)
                                 cambiadas << m.at(i).clave();
                         });
        // These two would let a view drop or reshuffle everything at once. They are logged so that
        // a test can insist they did not happen.
        QObject::connect(&m, &QAbstractItemModel::modelReset, &m, [this] { log << QStringLiteral("reset"); });
        QObject::connect(&m, &QAbstractItemModel::layoutChanged, &m,
                         [this] { log << QStringLiteral("layout"); });
    }
};

// A window whose list shows the model; each row can be opened, as a person would open it.
const char *kVentana = R"(
import QtQuick
import QtQuick.Window

Window {
    id: ventana
    property var modelo
    readonly property int filas: modelo ? modelo.count : -1
    function nombreEn(fila) {
        const valor = modelo.get(fila)
        return valor === undefined ? "<ninguno>" : valor.nombre
    }
    width: 200
    height: 400
    visible: true

    ListView {
        objectName: "lista"
        anchors.fill: parent
        model: ventana.modelo
        delegate: Item {
            required property string clave
            required property string nombre
            required property int cantidad
            required property var modelData
            required property int index
            property bool abierta: false
            objectName: "fila-" + clave
            width: ListView.view.width
            height: 20
        }
    }
}
)";
} // namespace

// Each test fills its own model first and only then attaches its observers, so what they record
// belongs to the change under test. The model is checked from three sides: its contents, the
// signals it sends and a real ListView.
class TestModeloDeLista : public QObject {
    Q_OBJECT

private slots:
    void rolesAreTheValuesProperties() {
        Platos m;
        m.reemplazar({Plato(QStringLiteral("a"), QStringLiteral("Arroz"), 2)});
        const QHash<int, QByteArray> roles = m.roleNames();
        QCOMPARE(roles.value(ModeloDeListaBase::kRolValor), QByteArray("modelData"));
        // The lookup runs from role name to number, and the -1 makes a missing name fail the
        // comparison instead of passing as some default number.
        QCOMPARE(roles.key("clave", -1), ModeloDeListaBase::kRolValor + 1);
        QCOMPARE(roles.key("nombre", -1), ModeloDeListaBase::kRolValor + 2);
        QCOMPARE(roles.key("cantidad", -1), ModeloDeListaBase::kRolValor + 3);
        // The whole value plus three properties and nothing else: the standard Qt roles are not
        // offered, which is why DisplayRole yields an invalid value further down.
        QCOMPARE(roles.size(), 4);
        const QModelIndex fila = m.index(0);
        QCOMPARE(m.data(fila, roles.key("nombre")).toString(), QStringLiteral("Arroz"));
        QCOMPARE(m.data(fila, roles.key("cantidad")).toInt(), 2);
        QCOMPARE(m.data(fila, ModeloDeListaBase::kRolValor).value<Plato>(), m.at(0));
        QVERIFY(!m.data(fila, Qt::DisplayRole).isValid());
        QCOMPARE(m.get(0).value<Plato>(), m.at(0));
        // With a single row, 1 is the first position past the end. Both it and -1 must give an
        // invalid QVariant, which QML sees as undefined.
        QVERIFY(!m.get(1).isValid());
        QVERIFY(!m.get(-1).isValid());
    }

    void oneRowAtATime_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<int>("fila"); // for insertar
        // Compared for insertar and quitar only. The branch for poner checks the row it returns
        // instead.
        QTest::addColumn<bool>("hecho");
        QTest::addColumn<QStringList>("senales");
        QTest::addColumn<QString>("despues");
        QTest::newRow("put a new key: at the end") << "poner"
                                                   << "d" << 0 << true << QStringList{"+3..3"} << "a b c d";
        // The argument b' has the key b, so the row is found by key and replaced where it stands.
        // One change signal is expected and no removal or insertion.
        QTest::newRow("put a known key: changed in place")
            << "poner"
            << "b'" << 0 << true << QStringList{"c1..1"} << "a b' c";
        QTest::newRow("put the same value: nothing to tell") << "poner"
                                                             << "b" << 0 << true << QStringList{} << "a b c";
        QTest::newRow("insert at a row") << "insertar"
                                         << "d" << 1 << true << QStringList{"+1..1"} << "a d b c";
        // Row 9 is beyond the three rows, so it is brought back to 3, the position just after the
        // last. The negative row in the next case is brought up to 0 in the same way.
        QTest::newRow("insert past the end: at the end")
            << "insertar"
            << "d" << 9 << true << QStringList{"+3..3"} << "a b c d";
        QTest::newRow("insert before the start: at the start")
            << "insertar"
            << "d" << -4 << true << QStringList{"+0..0"} << "d a b c";
        // The key alone decides: b' differs from the stored b, yet the insertion is refused, the
        // old name stays and no signal goes out. Only poner replaces a value.
        QTest::newRow("insert a known key: refused") << "insertar"
                                                     << "b'" << 0 << false << QStringList{} << "a b c";
        QTest::newRow("remove") << "quitar"
                                << "b" << 0 << true << QStringList{"-1..1"} << "a c";
        QTest::newRow("remove the last") << "quitar"
                                         << "c" << 0 << true << QStringList{"-2..2"} << "a b";
        QTest::newRow("remove an unknown key") << "quitar"
                                               << "z" << 0 << false << QStringList{} << "a b c";
    }
    void oneRowAtATime() {
        QFETCH(QString, operacion);
        QFETCH(QString, argumento);
        QFETCH(int, fila);
        QFETCH(bool, hecho);
        QFETCH(QStringList, senales);
        QFETCH(QString, despues);
        Platos m;
        m.reemplazar(platos(QStringLiteral("a b c")));
        // The tester listens to the model and checks its indexes, counts and signals for
        // consistency during each change. It has to exist before the operation, and in this mode
        // what it finds fails the running test.
        QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached after the first fill, so the log holds the signals of the single operation and
        // none from loading "a b c".
        Grabador g(m);
        QSignalSpy cuenta(&m, &ModeloDeListaBase::countChanged);
        // The argument is one word, so row 0 is the whole list. quitar uses just its key.
        const Plato valor = platos(argumento).at(0);
        if (operacion == QLatin1String("poner")) {
            const qsizetype puesta = m.poner(valor);
            QCOMPARE(m.at(puesta), valor);
        } else if (operacion == QLatin1String("insertar"))
            QCOMPARE(m.insertar(fila, valor), hecho);
        else
            QCOMPARE(m.quitar(valor.clave()), hecho);
        QCOMPARE(g.log, senales);
        QCOMPARE(comoTexto(m), despues);
        QCOMPARE(m.count(), int(platos(despues).size()));
        // The list started with three rows. If it still has three, countChanged must have stayed
        // silent, as when b becomes b'; with two or four rows it must have fired exactly once.
        QCOMPARE(cuenta.count(), m.count() == 3 ? 0 : 1);
        // Every key still finds its row.
        for (qsizetype i = 0; i < m.size(); ++i) {
            // The lookup by key has to follow rows that shifted. After d goes in at row 1, b must
            // be found at 2 and c at 3.
            QCOMPARE(m.filaDe(m.at(i).clave()), i);
            QCOMPARE(m.valor(m.at(i).clave()), m.at(i));
        }
        if (operacion == QLatin1String("quitar") && hecho) {
            QVERIFY(!m.contiene(valor.clave()));
            // A removed key must be forgotten by each lookup: contiene is false, valor is empty
            // and filaDe is -1.
            QCOMPARE(m.valor(valor.clave()), std::nullopt);
            QCOMPARE(m.filaDe(valor.clave()), -1);
        }
    }

    // A new list through the fewest changes: nothing is reset, every row that stays keeps its index.
    void aNewListKeepsTheRowsThatStay_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<int>("insertadas");
        QTest::addColumn<int>("quitadas");
        QTest::addColumn<int>("movidas");
        // Keys in the order their changes are signalled, so the order matters in the comparison.
        QTest::addColumn<QStringList>("cambiadas");
        QTest::newRow("the same list") << "a b c d"
                                       << "a b c d" << 0 << 0 << 0 << QStringList{};
        QTest::newRow("from empty") << ""
                                    << "a b c" << 3 << 0 << 0 << QStringList{};
        QTest::newRow("to empty") << "a b c"
                                  << "" << 0 << 3 << 0 << QStringList{};
        QTest::newRow("one row changed") << "a b c d"
                                         << "a b c' d" << 0 << 0 << 0 << QStringList{"c"};
        QTest::newRow("new at the front, last gone") << "a b c"
                                                     << "z a b" << 1 << 1 << 0 << QStringList{};
        QTest::newRow("gone from the middle") << "a b c d e"
                                              << "a e" << 0 << 3 << 0 << QStringList{};
        // Moving d alone is enough. Shifting a, b and c behind it would give the same list with
        // three moves and fail here.
        QTest::newRow("last to first") << "a b c d"
                                       << "d a b c" << 0 << 0 << 1 << QStringList{};
        QTest::newRow("first to last") << "a b c d"
                                       << "b c d a" << 0 << 0 << 1 << QStringList{};
        QTest::newRow("two swapped") << "a b c d"
                                     << "a c b d" << 0 << 0 << 1 << QStringList{};
        // Only one row can keep its place relative to the others when the order is turned round,
        // so three of the four have to move.
        QTest::newRow("reversed") << "a b c d"
                                  << "d c b a" << 0 << 0 << 3 << QStringList{};
        // Here a and c go, x and y arrive, and b, d, e must become e, b, d. As b and d are already
        // in order, only e moves. The names of e and d change, reported in the order of the new
        // list.
        QTest::newRow("everything at once") << "a b c d e"
                                            << "e' x b d' y" << 2 << 2 << 1 << QStringList{"e", "d"};
        QTest::newRow("all new") << "a b"
                                 << "c d" << 2 << 2 << 0 << QStringList{};
    }
    void aNewListKeepsTheRowsThatStay() {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        QFETCH(int, insertadas);
        QFETCH(int, quitadas);
        QFETCH(int, movidas);
        QFETCH(QStringList, cambiadas);
        Platos m;
        m.reemplazar(platos(antes));
        QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Persistent indexes are adjusted by the model as rows shift, so they have to be taken
        // before the reload. Each is paired with its key to say afterwards which row it should
        // point at.
        QList<std::pair<QPersistentModelIndex, QString>> seguidas;
        for (int i = 0; i < m.rowCount(); ++i)
            seguidas.push_back({QPersistentModelIndex(m.index(i)), m.at(i).clave()});
        Grabador g(m);

        m.reemplazar(platos(despues));
        QCOMPARE(comoTexto(m), despues);
        QVERIFY2(!g.log.contains(QStringLiteral("reset")) && !g.log.contains(QStringLiteral("layout")),
                 qPrintable(g.log.join(QLatin1Char(' '))));
        QCOMPARE(g.insertadas, insertadas);
        QCOMPARE(g.quitadas, quitadas);
        QCOMPARE(g.movidas, movidas);
        QCOMPARE(g.cambiadas, cambiadas);
        for (const auto &[indice, clave] : seguidas) {
            if (m.contiene(clave)) {
                // An index whose key is still listed must have followed its row: in "everything at
                // once" the one for e goes from row 4 to row 0. An index whose key is gone must be
                // invalid.
                QVERIFY2(indice.isValid(), qPrintable(clave));
                QCOMPARE(indice.row(), m.filaDe(clave));
            } else {
                QVERIFY2(!indice.isValid(), qPrintable(clave));
            }
        }
        for (qsizetype i = 0; i < m.size(); ++i)
            QCOMPARE(m.filaDe(m.at(i).clave()), i);
    }

    void aRepeatedKeyKeepsItsFirstRow() {
        Platos m;
        m.reemplazar(platos(QStringLiteral("a b")));
        QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The message has to be announced before the call that prints it, and the test fails if it
        // never comes. The 2 at the end counts the dropped entries, b' and c'.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("claves repetidas.* 2$")));
        m.reemplazar(platos(QStringLiteral("b c b' a c'")));
        QCOMPARE(comoTexto(m), QStringLiteral("b c a"));
        // The first b in the new list wins, so its name is still "b". Had the later b' overwritten
        // it, the name would carry the mark.
        QCOMPARE(m.valor(QStringLiteral("b"))->nombre(), QStringLiteral("b"));
    }

    void withoutAComparisonEveryRowThatStaysIsChanged() {
        ModeloDeLista<Nota, &Nota::clave> m;
        m.reemplazar({Nota(QStringLiteral("a")), Nota(QStringLiteral("b"))});
        QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy insertadas(&m, &QAbstractItemModel::rowsInserted);
        m.reemplazar({Nota(QStringLiteral("a")), Nota(QStringLiteral("b")), Nota(QStringLiteral("c"))});
        // With no way to tell whether a and b differ from before, the model reports both as
        // changed, one signal for each row. The new c is announced as an insertion only.
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(insertadas.count(), 1);
    }

    // What the list shows follows the model row by row: an opened row stays the same delegate, open,
    // through a reload that moves and changes it.
    void aViewKeepsItsRowsThroughAReload() {
        // Declared before the window, so the window and its delegates are destroyed first and
        // never outlive the model they show.
        Platos m;
        m.reemplazar(platos(QStringLiteral("a b c d")));
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_modelo_de_lista/Ventana.qml"),
                        {{QStringLiteral("modelo"), QVariant::fromValue<QObject *>(&m)}}, false));
        QQuickItem *lista = v.buscar(QStringLiteral("lista"));
        QVERIFY(lista);
        // The view builds its delegates in its own time, so the test waits for the last one. Four
        // rows of 20 fit in the height of 400, so each has a delegate.
        QTRY_VERIFY(VentanaQml::buscarItem(lista, QStringLiteral("fila-d")));
        QCOMPARE(v.raiz->property("filas").toInt(), 4);
        QQuickItem *b = VentanaQml::buscarItem(lista, QStringLiteral("fila-b"));
        QCOMPARE(b->property("nombre").toString(), QStringLiteral("b"));
        QCOMPARE(b->property("modelData").value<Plato>(), m.at(1));
        // This flag lives in the delegate and not in the model. A delegate built anew would start
        // with false, so the flag shows whether the row was rebuilt.
        b->setProperty("abierta", true);

        // One reload does everything at once: c is removed, b changes its name and goes from row 1
        // to 0, and a ends up last.
        m.reemplazar(platos(QStringLiteral("b' d a")));
        QCOMPARE(v.raiz->property("filas").toInt(), 3);
        QTRY_VERIFY(!VentanaQml::buscarItem(lista, QStringLiteral("fila-c")));
        // The same pointer means the view kept the delegate. The checks that follow show that its
        // required properties were refreshed in place.
        QCOMPARE(VentanaQml::buscarItem(lista, QStringLiteral("fila-b")), b);
        QVERIFY(b->property("abierta").toBool());
        QCOMPARE(b->property("index").toInt(), 0);
        QCOMPARE(b->property("nombre").toString(), QStringLiteral("b'"));
        QCOMPARE(b->property("modelData").value<Plato>().nombre(), QStringLiteral("b'"));
        // QML reads a row by its position, and nothing outside the list.
        for (const auto &[fila, esperado] : {std::pair{2, "a"}, std::pair{3, "<ninguno>"}}) {
            // Functions declared in QML take and return QVariant when called from C++, hence the
            // type of both the argument and the result. Row 3 is one past the end and must come
            // back as "<ninguno>".
            QVariant nombre;
            QVERIFY(QMetaObject::invokeMethod(v.raiz.get(), "nombreEn", Q_RETURN_ARG(QVariant, nombre),
                                              Q_ARG(QVariant, fila)));
            QCOMPARE(nombre.toString(), QString::fromUtf8(esperado));
        }
    }
};

FOG_QTEST_MAIN(TestModeloDeLista)
#include "tst_modelo_de_lista.moc"

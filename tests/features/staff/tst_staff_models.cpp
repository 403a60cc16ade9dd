// The staff models read strictly from the server's shapes, the roles known by heart, the avatar's
// letter, and the override list as the whole difference against the role.
#include "core/app_exceptions.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/staff/permisos.h"
#include "features/staff/staff_models.h"
#include "support/grupo_de_pruebas.h"
#include "support/usuarios_demo.h"

#include <QTest>

// Exercises the parsing of users, permissions and the permission catalogue, together with the role
// table, the section filter, the avatar letter and the override calculation, all on values built
// in place with no server involved. Most checks come in pairs: a slot ending in _data fills a
// table, and Qt Test runs the slot of the same name once per row. Malformed input is expected to
// throw DecodingException, so rows for it carry a false "valido" flag and their remaining columns
// are never compared. The tests share no state, so they don't depend on their order.
class TestStaffModels : public QObject {
    Q_OBJECT
private slots:
    void aUserIsReadByItsRules_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>("activo");
        QTest::addColumn<QStringList>("sucursales");
        QTest::addColumn<QStringList>("permisos");
        QTest::newRow("only an id: active, every branch")
            << R"({"id":"u1"})" << true << true << QStringList() << QStringList();
        // Both spellings of a branch reduce to its id, and the order of the array is kept: the
        // object gives "b1", the plain text gives "b2".
        QTest::newRow("object then plain id") << R"({"id":"u1","branches":[{"branchId":"b1"},"b2"]})" << true
                                              << true << QStringList{"b1", "b2"} << QStringList();
        // The number 5 in the permission list becomes the text "5" instead of being refused. Lists
        // of keys are lenient here, while the id, the email and the branches are strict.
        QTest::newRow("inactive, keys in text form")
            << R"({"id":"u1","active":false,"effectivePermissions":["menu.manage",5]})" << true << false
            << QStringList() << QStringList{"menu.manage", "5"};
        QTest::newRow("no id") << R"({"email":"a@b.co"})" << false << true << QStringList() << QStringList();
        QTest::newRow("numeric id") << R"({"id":7})" << false << true << QStringList() << QStringList();
        // One bad entry refuses the whole user; it isn't skipped. An "id" inside the branch object
        // doesn't stand in for "branchId".
        QTest::newRow("branch object without branchId")
            << R"({"id":"u1","branches":[{"id":"b1"}]})" << false << true << QStringList() << QStringList();
        QTest::newRow("branch as a number")
            << R"({"id":"u1","branches":[3]})" << false << true << QStringList() << QStringList();
        QTest::newRow("active as text")
            << R"({"id":"u1","active":"yes"})" << false << true << QStringList() << QStringList();
        QTest::newRow("email as a number")
            << R"({"id":"u1","email":5})" << false << true << QStringList() << QStringList();
    }
    // A new valid row must keep the id "u1" and carry no email or full name, because those three
    // are compared with fixed values instead of columns.
    void aUserIsReadByItsRules() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        const QJsonValue v = json(texto.toUtf8().constData());
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, StaffUser::fromJson(v));
            return;
        }
        const StaffUser u = StaffUser::fromJson(v);
        QCOMPARE(u.id(), QStringLiteral("u1"));
        QFETCH(bool, activo);
        QFETCH(QStringList, sucursales);
        QFETCH(QStringList, permisos);
        QCOMPARE(u.active(), activo);
        QCOMPARE(u.branches(), sucursales);
        QCOMPARE(u.effectivePermissions(), permisos);
        // Absent texts read as empty. Qt treats a null and an empty QString as equal, so this
        // doesn't tell the two apart.
        QCOMPARE(u.email(), QString());
        QCOMPARE(u.fullName(), QString());
    }

    // "conDescripcion" does double duty: it says whether the role has a description and also
    // whether it counts as known, so a known role without a description would need a column of its
    // own.
    void rolesAreKnownByHeartAndAnUnknownOneNamesItself_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("conDescripcion");
        QTest::newRow("admin") << "ADMIN"
                               << "Administrador" << true;
        QTest::newRow("manager") << "MANAGER"
                                 << "Gerente" << true;
        QTest::newRow("cashier") << "CASHIER"
                                 << "Cajero" << true;
        QTest::newRow("waiter") << "WAITER"
                                << "Mesero" << true;
        QTest::newRow("kitchen") << "KITCHEN"
                                 << "Cocina" << true;
        QTest::newRow("accountant") << "ACCOUNTANT"
                                    << "Contador" << true;
        QTest::newRow("unknown") << "SOMMELIER"
                                 << "SOMMELIER" << false;
        // The match is case-sensitive: "admin" gets no "Administrador" label and is shown as it
        // came.
        QTest::newRow("lower case is not a role") << "admin"
                                                  << "admin" << false;
    }
    void rolesAreKnownByHeartAndAnUnknownOneNamesItself() {
        QFETCH(QString, valor);
        QFETCH(QString, etiqueta);
        QFETCH(bool, conDescripcion);
        const StaffRole r = StaffRole::byValue(valor);
        QCOMPARE(r.value(), valor);
        QCOMPARE(r.label(), etiqueta);
        QCOMPARE(!r.description().isEmpty(), conDescripcion);
        // The same value goes through a whole user as well, which shows that an unknown role such
        // as "SOMMELIER" doesn't make the parsing throw.
        const StaffUser u = StaffUser::fromJson(QJsonObject{{"id", "u"}, {"role", valor}});
        QCOMPARE(u.roleLabel(), etiqueta);
        QCOMPARE(StaffRole::conocido(valor), conDescripcion);
    }

    void theRolesComeInTheirOrderAndMatchTheHeader() {
        QStringList valores;
        for (const StaffRole &r : StaffRole::todos())
            valores << r.value();
        // The first comparison ties the role list to the header's constant; the second pins the
        // literal order, so changing both sides together still fails.
        QCOMPARE(valores, rol::kTodos);
        QCOMPARE(valores, (QStringList{"ADMIN", "MANAGER", "CASHIER", "WAITER", "KITCHEN", "ACCOUNTANT"}));
    }

    // An administrator holding every key of the header sees every section of the catalogue, so the
    // preview's reference of what there is to see misses none; without keys only the ungated remain.
    void theHeadersKeysOpenEverySection() {
        // The two totals are independent counts, not one key per section: three sections remain
        // below for a waiter whose only key is "x.y". Adding a section or a key means updating its
        // own number.
        QCOMPARE(seccionesPara(QuienMira(rol::kAdmin, permiso::kTodos)).size(), 21);
        QCOMPARE(permiso::kTodos.size(), 21);
        QStringList titulos;
        for (const Seccion &s : seccionesPara(QuienMira(QStringLiteral("WAITER"), QStringList{"x.y"})))
            titulos << s.titulo();
        QCOMPARE(titulos, (QStringList{"Stock", "Turnos", "Configuración"}));
    }

    void theAvatarTakesTheFirstWholeLetter_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("letra");
        QTest::newRow("plain") << "valentina Ríos"
                               << "V";
        QTest::newRow("accent written whole") << "Ángela"
                                              << "Á";
        // The letter here is two code points, "e" plus a combining accent. Taking only the first
        // would lose the accent, and the expected result stays decomposed, with just the base
        // letter raised.
        QTest::newRow("accent decomposed") << QStringLiteral("e\u0301dgar") << QStringLiteral("E\u0301");
        QTest::newRow("eñe") << "ñoño"
                             << "Ñ";
        QTest::newRow("leading blanks") << "  luis"
                                        << "L";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks only") << "   "
                                     << "?";
        // U+1D400 takes two UTF-16 units in a QString, so cutting after the first QChar would
        // leave half a character.
        QTest::newRow("outside the basic plane")
            << QStringLiteral("\U0001D400bc") << QStringLiteral("\U0001D400");
    }
    void theAvatarTakesTheFirstWholeLetter() {
        QFETCH(QString, nombre);
        QFETCH(QString, letra);
        QCOMPARE(primeraLetra(nombre), letra);
    }

    void aPermissionWithoutLabelIsLabelledWithItsKey_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("no label") << R"({"key":"menu.manage"})" << true << "menu.manage";
        // An explicit null counts as a missing label, so the key is used in both cases.
        QTest::newRow("null label") << R"({"key":"menu.manage","label":null})" << true << "menu.manage";
        QTest::newRow("label") << R"({"key":"menu.manage","label":"Menú"})" << true << "Menú";
        QTest::newRow("no key") << R"({"label":"Menú"})" << false << "";
        QTest::newRow("numeric key") << R"({"key":1})" << false << "";
    }
    void aPermissionWithoutLabelIsLabelledWithItsKey() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        const QJsonValue v = json(texto.toUtf8().constData());
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, PermissionDef::fromJson(v));
            return;
        }
        QFETCH(QString, etiqueta);
        const PermissionDef p = PermissionDef::fromJson(v);
        QCOMPARE(p.label(), etiqueta);
        QCOMPARE(p.description(), QString());
        QCOMPARE(p.group(), QString());
    }

    // The group "Otro" isn't among the declared groups, yet its permission doesn't make the
    // catalogue fail, and groups() still gives only the declared two.
    void theCatalogueGroupsAndGivesEachRoleItsDefaults() {
        const PermissionCatalog c = PermissionCatalog::fromJson(json(R"({
            "groups": ["Caja", "Menú"],
            "permissions": [{"key":"cash.manage","group":"Caja"},{"key":"menu.manage","group":"Menú"},
                            {"key":"payments.charge","group":"Caja"},{"key":"x.y","group":"Otro"}],
            "roleDefaults": {"CASHIER": ["cash.manage", 3]}})"));
        QCOMPARE(c.groups(), (QStringList{"Caja", "Menú"}));
        QStringList caja;
        for (const PermissionDef &p : c.byGroup(QStringLiteral("Caja")))
            caja << p.key();
        QCOMPARE(caja, (QStringList{"cash.manage", "payments.charge"}));
        QCOMPARE(c.defaultsFor(QStringLiteral("CASHIER")), (QStringList{"cash.manage", "3"}));
        // A role absent from "roleDefaults" gives an empty list, not an error.
        QCOMPARE(c.defaultsFor(QStringLiteral("WAITER")), QStringList());
        QVERIFY(PermissionCatalog::fromJson(QJsonObject()) == PermissionCatalog::vacio());
        QVERIFY_THROWS_EXCEPTION(DecodingException, PermissionCatalog::fromJson(json(R"([])")));
        QVERIFY_THROWS_EXCEPTION(DecodingException,
                                 PermissionCatalog::fromJson(json(R"({"permissions":[{"label":"x"}]})")));
        // A role's defaults must be an array; a single key as plain text is refused.
        QVERIFY_THROWS_EXCEPTION(DecodingException, PermissionCatalog::fromJson(
                                                        json(R"({"roleDefaults":{"ADMIN":"menu.manage"}})")));
    }

    void theOverridesAreTheWholeDifferenceInCatalogueOrder_data() {
        QTest::addColumn<QStringList>("catalogo");
        QTest::addColumn<QStringList>("porDefecto");
        QTest::addColumn<QStringList>("queridos");
        QTest::addColumn<QString>("esperado");
        const QStringList tres{"cash.manage", "payments.charge", "reports.view"};
        // "cash.manage" is a default but not wanted, giving a minus; "payments.charge" is in both
        // and gives nothing; "reports.view" is wanted but no default, giving a plus. The defaults
        // are listed in another order than the catalogue to show which one decides.
        QTest::newRow("one taken, one given")
            << tres << QStringList{"payments.charge", "cash.manage"}
            << QStringList{"payments.charge", "reports.view"} << "-cash.manage +reports.view";
        QTest::newRow("exactly the defaults")
            << tres << QStringList{"cash.manage"} << QStringList{"cash.manage"} << "";
        QTest::newRow("role without defaults")
            << tres << QStringList() << QStringList{"reports.view", "cash.manage"}
            << "+cash.manage +reports.view";
        // "x.y" is wanted and no default, so it would be a plus, but the catalogue doesn't hold it
        // and the result stays empty.
        QTest::newRow("keys outside the catalogue are not sent")
            << tres << QStringList{"cash.manage"} << QStringList{"cash.manage", "x.y"} << "";
    }
    void theOverridesAreTheWholeDifferenceInCatalogueOrder() {
        QFETCH(QStringList, catalogo);
        QFETCH(QStringList, porDefecto);
        QFETCH(QStringList, queridos);
        QFETCH(QString, esperado);
        QList<PermissionDef> defs;
        for (const QString &k : catalogo)
            defs << PermissionDef(k, k, QString(), QString());
        QHash<QString, QStringList> roles;
        // With no defaults the role is left out of the hash altogether, so that row tests a
        // missing role, not one with an empty list.
        if (!porDefecto.isEmpty()) roles.insert(QStringLiteral("CASHIER"), porDefecto);
        const PermissionCatalog c({}, defs, roles);
        QStringList escrito;
        // Each override becomes a sign and its key, so one joined string checks the content, the
        // order and the absence of extras at once.
        for (const Override &o : overridesPara(c, queridos, QStringLiteral("CASHIER")))
            escrito << (o.granted ? QStringLiteral("+") : QStringLiteral("-")) + o.permission;
        QCOMPARE(escrito.join(QLatin1Char(' ')), esperado);
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included here, after the full
// declaration, or the meta-object code won't link.
FOG_QTEST_GUILESS_MAIN(TestStaffModels)
#include "tst_staff_models.moc"

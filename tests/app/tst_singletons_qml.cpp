// What a screen finds by type is the root's own object: each holder and service QML reaches as a
// singleton is the one the registry keeps (never a second one QML built for itself), and the faces
// made for each engine wrap the root's.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "core/platform/descarga_sin_sesion.h"
#include "core/platform/preferencias_del_equipo.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "data/local_db/app_database.h"
#include "data/sync/connectivity_provider.h"
#include "data/sync/sync_engine.h"
#include "features/audit/audit_provider.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/customers/customers_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"
#include "features/history/sale_history_provider.h"
#include "features/inventory/inventory_provider.h"
#include "features/invoicing/invoice_provider.h"
#include "features/menu/menu_provider.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/orders_provider.h"
#include "features/promotions/promotions_provider.h"
#include "features/reports/reports_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/shifts/shifts_provider.h"
#include "features/staff/staff_provider.h"
#include "features/tables/tables_provider.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <memory>

namespace {

using DelRegistro = QObject *(*)(FogonaroApp &);

// Each instantiation has the signature of DelRegistro, so rows for different classes can share one
// column. The conversion from T* to QObject* happens in the return, where T is still known.
template <class T> QObject *holderDelRegistro(FogonaroApp &app) {
    return app.get<T>();
}

// The object QML gives for `tipo`, read as a screen reads it.
QObject *vistoDesdeQml(QQmlEngine &engine, const QString &tipo, std::unique_ptr<QObject> &lectura) {
    // The component is a local and ends with this call, while the object it created lives on in
    // `lectura`, which the caller owns. The value returned is not owned by anyone here: it is the
    // object behind the singleton.
    QQmlComponent componente(&engine);
    // The type name is pasted in as the property's value, so for `MenuProvider` the text ends in
    // `visto: MenuProvider` and creating the object is what makes the engine resolve the
    // singleton. The URL is only the name that error messages quote; nothing is loaded from it.
    componente.setData(QStringLiteral("import QtQml\nimport Fogonaro\nQtObject { readonly property QtObject "
                                      "visto: %1 }")
                           .arg(tipo)
                           .toUtf8(),
                       QUrl(QStringLiteral("singleton.qml")));
    lectura.reset(componente.create());
    // A text that does not compile, such as one with an unknown type name, creates nothing. The
    // reason is printed here because the caller only gets a null pointer and fails on that.
    if (!lectura) qWarning().noquote() << componente.errorString();
    return lectura ? lectura->property("visto").value<QObject *>() : nullptr;
}

} // namespace

// Test columns carry their values through Qt's metatype system, so the function pointer type has
// to be known there before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(DelRegistro)

class TestSingletonsQml : public QObject {
    Q_OBJECT
    TestBackend backend;

private slots:
    // Qt Test runs this once before the tests, and a failed check here keeps the others from
    // running.
    void initTestCase() {
        QVERIFY2(backend.start(), qPrintable(backend.error()));
        // The address is set before a test builds its FogonaroApp, so no root starts out with
        // another one.
        ServerAddress::set(backend.address());
    }

    void eachTypeIsTheRootsObject_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<DelRegistro>("delRegistro");
        // The name serves twice, as the row's tag and as the QML type to read. The two values must
        // follow the order of the columns above.
        auto fila = [](const char *tipo, DelRegistro delRegistro) {
            QTest::newRow(tipo) << QString::fromLatin1(tipo) << delRegistro;
        };
        fila("ConnectivityProvider", holderDelRegistro<ConnectivityProvider>);
        fila("AuthProvider", holderDelRegistro<AuthProvider>);
        fila("BranchProvider", holderDelRegistro<BranchProvider>);
        fila("MenuProvider", holderDelRegistro<MenuProvider>);
        fila("TablesProvider", holderDelRegistro<TablesProvider>);
        fila("OrdersProvider", holderDelRegistro<OrdersProvider>);
        fila("CashSessionProvider", holderDelRegistro<CashSessionProvider>);
        fila("InventoryProvider", holderDelRegistro<InventoryProvider>);
        fila("ExpensesProvider", holderDelRegistro<ExpensesProvider>);
        fila("SuppliersProvider", holderDelRegistro<SuppliersProvider>);
        fila("ReportsProvider", holderDelRegistro<ReportsProvider>);
        fila("InvoiceProvider", holderDelRegistro<InvoiceProvider>);
        fila("ReservationsProvider", holderDelRegistro<ReservationsProvider>);
        fila("CustomersProvider", holderDelRegistro<CustomersProvider>);
        fila("ShiftsProvider", holderDelRegistro<ShiftsProvider>);
        fila("TenantSettingsProvider", holderDelRegistro<TenantSettingsProvider>);
        fila("StaffProvider", holderDelRegistro<StaffProvider>);
        fila("AuditProvider", holderDelRegistro<AuditProvider>);
        fila("PromotionsProvider", holderDelRegistro<PromotionsProvider>);
        fila("MenuPublicoProvider", holderDelRegistro<MenuPublicoProvider>);
        fila("SaleHistoryProvider", holderDelRegistro<SaleHistoryProvider>);
        fila("AparienciaProvider", holderDelRegistro<AparienciaProvider>);
        // From here on the objects have accessors of their own on the root instead of `get<T>()`.
        // The lambdas capture nothing, which is what lets them convert to the plain function
        // pointer of the column, and their declared return type does the conversion to QObject*.
        fila("ImpresoraDeRecibos", [](FogonaroApp &app) -> QObject * { return &app.impresoraDeRecibos(); });
        fila("ApiClient", [](FogonaroApp &app) -> QObject * { return &app.api(); });
        fila("AppDatabase", [](FogonaroApp &app) -> QObject * { return &app.database(); });
        fila("SyncEngine", [](FogonaroApp &app) -> QObject * { return &app.sync(); });
        fila("SocketClient", [](FogonaroApp &app) -> QObject * { return &app.socket(); });
        fila("NavegadorWeb", [](FogonaroApp &app) -> QObject * { return &app.navegadorWeb(); });
        fila("Portapapeles", [](FogonaroApp &app) -> QObject * { return &app.portapapeles(); });
        fila("SelectorDeArchivos", [](FogonaroApp &app) -> QObject * { return &app.selectorDeArchivos(); });
        fila("DescargaSinSesion", [](FogonaroApp &app) -> QObject * { return &app.descargaSinSesion(); });
    }
    void eachTypeIsTheRootsObject() {
        QFETCH(QString, tipo);
        QFETCH(DelRegistro, delRegistro);
        // A new folder, root and engine are made for each row, so no row sees a singleton resolved
        // by an earlier one. Destruction runs in reverse order: the object read goes first, then
        // the engine, then the root whose objects the engine was showing, and the folder last.
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        std::unique_ptr<QObject> lectura;
        QObject *visto = vistoDesdeQml(engine, tipo, lectura);
        QVERIFY(visto);
        // Pointers are compared, so a second object of the same class with equal contents would
        // still fail.
        QCOMPARE(visto, delRegistro(app));
        // The root keeps it: QML must never delete it.
        QCOMPARE(QJSEngine::objectOwnership(visto), QJSEngine::CppOwnership);
    }

    // The theme and the preferences are made for each engine, around the root's appearance and store.
    void theEnginesOwnFacesWrapTheRoots() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Both readings come from one engine and stay alive to the end of the test, so the two
        // faces are those of the same engine and outlast the checks.
        std::unique_ptr<QObject> lecturaDeTema;
        std::unique_ptr<QObject> lecturaDePreferencias;
        // A failed read gives null and qobject_cast passes null on, as it also does for an object
        // of another class; both cases end at the QVERIFY below.
        auto *tema =
            qobject_cast<AppTheme *>(vistoDesdeQml(engine, QStringLiteral("AppTheme"), lecturaDeTema));
        auto *preferencias = qobject_cast<PreferenciasDelEquipo *>(
            vistoDesdeQml(engine, QStringLiteral("PreferenciasDelEquipo"), lecturaDePreferencias));
        QVERIFY(tema && preferencias);
        // The addresses are compared: the face must refer to the root's own store, not to a copy
        // with the same values.
        QCOMPARE(&preferencias->preferencias(), &app.preferencias());
        // The theme is changed through the root and read through the engine's face. Dark and light
        // are both tried because a face with a fixed answer would pass one of the two checks. No
        // event loop runs in between, so the change must reach the face within the call.
        app.get<AparienciaProvider>()->ponerTema(AparienciaProvider::kOscuro);
        QVERIFY(tema->oscuro());
        app.get<AparienciaProvider>()->ponerTema(AparienciaProvider::kClaro);
        QVERIFY(!tema->oscuro());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it, as
// the next line does.
FOG_QTEST_MAIN(TestSingletonsQml)
#include "tst_singletons_qml.moc"

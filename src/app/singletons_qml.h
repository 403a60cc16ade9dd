#pragma once
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "data/sync/connectivity_provider.h"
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

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// The state holders as QML singletons, found by type (`OrdersProvider.orders`). Each create() asks the
// registry, which builds the holder on first lookup and keeps it: registered from here, no holder needs to
// know the registry, and QML never builds one of its own.

struct ConnectivityProviderEnQml {
    Q_GADGET
    QML_FOREIGN(ConnectivityProvider)
    QML_NAMED_ELEMENT(ConnectivityProvider)
    QML_SINGLETON
public:
    static ConnectivityProvider *create(QQmlEngine *, QJSEngine *);
};

struct AuthProviderEnQml {
    Q_GADGET
    QML_FOREIGN(AuthProvider)
    QML_NAMED_ELEMENT(AuthProvider)
    QML_SINGLETON
public:
    static AuthProvider *create(QQmlEngine *, QJSEngine *);
};

struct BranchProviderEnQml {
    Q_GADGET
    QML_FOREIGN(BranchProvider)
    QML_NAMED_ELEMENT(BranchProvider)
    QML_SINGLETON
public:
    static BranchProvider *create(QQmlEngine *, QJSEngine *);
};

struct MenuProviderEnQml {
    Q_GADGET
    QML_FOREIGN(MenuProvider)
    QML_NAMED_ELEMENT(MenuProvider)
    QML_SINGLETON
public:
    static MenuProvider *create(QQmlEngine *, QJSEngine *);
};

struct TablesProviderEnQml {
    Q_GADGET
    QML_FOREIGN(TablesProvider)
    QML_NAMED_ELEMENT(TablesProvider)
    QML_SINGLETON
public:
    static TablesProvider *create(QQmlEngine *, QJSEngine *);
};

struct OrdersProviderEnQml {
    Q_GADGET
    QML_FOREIGN(OrdersProvider)
    QML_NAMED_ELEMENT(OrdersProvider)
    QML_SINGLETON
public:
    static OrdersProvider *create(QQmlEngine *, QJSEngine *);
};

struct CashSessionProviderEnQml {
    Q_GADGET
    QML_FOREIGN(CashSessionProvider)
    QML_NAMED_ELEMENT(CashSessionProvider)
    QML_SINGLETON
public:
    static CashSessionProvider *create(QQmlEngine *, QJSEngine *);
};

struct InventoryProviderEnQml {
    Q_GADGET
    QML_FOREIGN(InventoryProvider)
    QML_NAMED_ELEMENT(InventoryProvider)
    QML_SINGLETON
public:
    static InventoryProvider *create(QQmlEngine *, QJSEngine *);
};

struct ExpensesProviderEnQml {
    Q_GADGET
    QML_FOREIGN(ExpensesProvider)
    QML_NAMED_ELEMENT(ExpensesProvider)
    QML_SINGLETON
public:
    static ExpensesProvider *create(QQmlEngine *, QJSEngine *);
};

struct SuppliersProviderEnQml {
    Q_GADGET
    QML_FOREIGN(SuppliersProvider)
    QML_NAMED_ELEMENT(SuppliersProvider)
    QML_SINGLETON
public:
    static SuppliersProvider *create(QQmlEngine *, QJSEngine *);
};

struct ReportsProviderEnQml {
    Q_GADGET
    QML_FOREIGN(ReportsProvider)
    QML_NAMED_ELEMENT(ReportsProvider)
    QML_SINGLETON
public:
    static ReportsProvider *create(QQmlEngine *, QJSEngine *);
};

struct InvoiceProviderEnQml {
    Q_GADGET
    QML_FOREIGN(InvoiceProvider)
    QML_NAMED_ELEMENT(InvoiceProvider)
    QML_SINGLETON
public:
    static InvoiceProvider *create(QQmlEngine *, QJSEngine *);
};

struct ReservationsProviderEnQml {
    Q_GADGET
    QML_FOREIGN(ReservationsProvider)
    QML_NAMED_ELEMENT(ReservationsProvider)
    QML_SINGLETON
public:
    static ReservationsProvider *create(QQmlEngine *, QJSEngine *);
};

struct CustomersProviderEnQml {
    Q_GADGET
    QML_FOREIGN(CustomersProvider)
    QML_NAMED_ELEMENT(CustomersProvider)
    QML_SINGLETON
public:
    static CustomersProvider *create(QQmlEngine *, QJSEngine *);
};

struct ShiftsProviderEnQml {
    Q_GADGET
    QML_FOREIGN(ShiftsProvider)
    QML_NAMED_ELEMENT(ShiftsProvider)
    QML_SINGLETON
public:
    static ShiftsProvider *create(QQmlEngine *, QJSEngine *);
};

struct TenantSettingsProviderEnQml {
    Q_GADGET
    QML_FOREIGN(TenantSettingsProvider)
    QML_NAMED_ELEMENT(TenantSettingsProvider)
    QML_SINGLETON
public:
    static TenantSettingsProvider *create(QQmlEngine *, QJSEngine *);
};

struct StaffProviderEnQml {
    Q_GADGET
    QML_FOREIGN(StaffProvider)
    QML_NAMED_ELEMENT(StaffProvider)
    QML_SINGLETON
public:
    static StaffProvider *create(QQmlEngine *, QJSEngine *);
};

struct AuditProviderEnQml {
    Q_GADGET
    QML_FOREIGN(AuditProvider)
    QML_NAMED_ELEMENT(AuditProvider)
    QML_SINGLETON
public:
    static AuditProvider *create(QQmlEngine *, QJSEngine *);
};

struct PromotionsProviderEnQml {
    Q_GADGET
    QML_FOREIGN(PromotionsProvider)
    QML_NAMED_ELEMENT(PromotionsProvider)
    QML_SINGLETON
public:
    static PromotionsProvider *create(QQmlEngine *, QJSEngine *);
};

struct MenuPublicoProviderEnQml {
    Q_GADGET
    QML_FOREIGN(MenuPublicoProvider)
    QML_NAMED_ELEMENT(MenuPublicoProvider)
    QML_SINGLETON
public:
    static MenuPublicoProvider *create(QQmlEngine *, QJSEngine *);
};

struct SaleHistoryProviderEnQml {
    Q_GADGET
    QML_FOREIGN(SaleHistoryProvider)
    QML_NAMED_ELEMENT(SaleHistoryProvider)
    QML_SINGLETON
public:
    static SaleHistoryProvider *create(QQmlEngine *, QJSEngine *);
};

struct AparienciaProviderEnQml {
    Q_GADGET
    QML_FOREIGN(AparienciaProvider)
    QML_NAMED_ELEMENT(AparienciaProvider)
    QML_SINGLETON
public:
    static AparienciaProvider *create(QQmlEngine *, QJSEngine *);
};

// The receipt printer the root keeps for the run.
struct ImpresoraDeRecibosEnQml {
    Q_GADGET
    QML_FOREIGN(ImpresoraDeRecibos)
    QML_NAMED_ELEMENT(ImpresoraDeRecibos)
    QML_SINGLETON
public:
    static ImpresoraDeRecibos *create(QQmlEngine *, QJSEngine *);
};

// One theme per engine, owned by it, following the appearance the root keeps.
struct AppThemeEnQml {
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
public:
    static AppTheme *create(QQmlEngine *, QJSEngine *);
};

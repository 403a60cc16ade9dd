#pragma once
#include "app/fogonaro_app.h"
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
// know the registry, and QML never builds one of its own. One line per holder: the QML name is the class's.
#define FOGONARO_HOLDER_EN_QML(Holder)                                                                       \
    struct Holder##EnQml {                                                                                   \
        Q_GADGET                                                                                             \
        QML_FOREIGN(Holder)                                                                                  \
        QML_NAMED_ELEMENT(Holder)                                                                            \
        QML_SINGLETON                                                                                        \
    public:                                                                                                  \
        static Holder *create(QQmlEngine *, QJSEngine *) { return holderParaQml<Holder>(); }                 \
    }

FOGONARO_HOLDER_EN_QML(ConnectivityProvider);
FOGONARO_HOLDER_EN_QML(AuthProvider);
FOGONARO_HOLDER_EN_QML(BranchProvider);
FOGONARO_HOLDER_EN_QML(MenuProvider);
FOGONARO_HOLDER_EN_QML(TablesProvider);
FOGONARO_HOLDER_EN_QML(OrdersProvider);
FOGONARO_HOLDER_EN_QML(CashSessionProvider);
FOGONARO_HOLDER_EN_QML(InventoryProvider);
FOGONARO_HOLDER_EN_QML(ExpensesProvider);
FOGONARO_HOLDER_EN_QML(SuppliersProvider);
FOGONARO_HOLDER_EN_QML(ReportsProvider);
FOGONARO_HOLDER_EN_QML(InvoiceProvider);
FOGONARO_HOLDER_EN_QML(ReservationsProvider);
FOGONARO_HOLDER_EN_QML(CustomersProvider);
FOGONARO_HOLDER_EN_QML(ShiftsProvider);
FOGONARO_HOLDER_EN_QML(TenantSettingsProvider);
FOGONARO_HOLDER_EN_QML(StaffProvider);
FOGONARO_HOLDER_EN_QML(AuditProvider);
FOGONARO_HOLDER_EN_QML(PromotionsProvider);
FOGONARO_HOLDER_EN_QML(MenuPublicoProvider);
FOGONARO_HOLDER_EN_QML(SaleHistoryProvider);
FOGONARO_HOLDER_EN_QML(AparienciaProvider);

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

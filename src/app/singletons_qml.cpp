#include "app/singletons_qml.h"

#include "app/fogonaro_app.h"

ConnectivityProvider *ConnectivityProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ConnectivityProvider>();
}

AuthProvider *AuthProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<AuthProvider>();
}

BranchProvider *BranchProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<BranchProvider>();
}

MenuProvider *MenuProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<MenuProvider>();
}

TablesProvider *TablesProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<TablesProvider>();
}

OrdersProvider *OrdersProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<OrdersProvider>();
}

CashSessionProvider *CashSessionProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<CashSessionProvider>();
}

InventoryProvider *InventoryProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<InventoryProvider>();
}

ExpensesProvider *ExpensesProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ExpensesProvider>();
}

SuppliersProvider *SuppliersProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<SuppliersProvider>();
}

ReportsProvider *ReportsProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ReportsProvider>();
}

InvoiceProvider *InvoiceProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<InvoiceProvider>();
}

ReservationsProvider *ReservationsProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ReservationsProvider>();
}

CustomersProvider *CustomersProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<CustomersProvider>();
}

ShiftsProvider *ShiftsProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<ShiftsProvider>();
}

TenantSettingsProvider *TenantSettingsProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<TenantSettingsProvider>();
}

StaffProvider *StaffProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<StaffProvider>();
}

AuditProvider *AuditProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<AuditProvider>();
}

PromotionsProvider *PromotionsProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<PromotionsProvider>();
}

MenuPublicoProvider *MenuPublicoProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<MenuPublicoProvider>();
}

SaleHistoryProvider *SaleHistoryProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<SaleHistoryProvider>();
}

AparienciaProvider *AparienciaProviderEnQml::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<AparienciaProvider>();
}

ImpresoraDeRecibos *ImpresoraDeRecibosEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->impresoraDeRecibos());
}

AppTheme *AppThemeEnQml::create(QQmlEngine *, QJSEngine *) {
    // One per engine, owned by it; the appearance it follows belongs to the root and outlives it.
    return new AppTheme(*holderParaQml<AparienciaProvider>());
}

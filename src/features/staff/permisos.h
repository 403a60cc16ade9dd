#pragma once
// Every permission key and every role test the client makes itself. A key is granted only when it
// is in the signed-in user's "permissions" (AuthProvider::can); no role is given a key here. Any other
// key the server's catalogue lists is shown and edited on the permissions page, and tested by the
// server alone.
#include <QString>
#include <QStringList>

namespace permiso {
inline const QString kOrdersCounter = QStringLiteral("orders.counter");
inline const QString kOrdersDineIn = QStringLiteral("orders.dine_in");
inline const QString kTablesManage = QStringLiteral("tables.manage");
inline const QString kKitchenDisplay = QStringLiteral("kitchen.display");
inline const QString kCashManage = QStringLiteral("cash.manage");
inline const QString kPaymentsCharge = QStringLiteral("payments.charge");
inline const QString kPaymentsCourtesy = QStringLiteral("payments.courtesy");
inline const QString kOrdersDelivery = QStringLiteral("orders.delivery");
inline const QString kReservationsManage = QStringLiteral("reservations.manage");
inline const QString kReservationsDelete = QStringLiteral("reservations.delete");
inline const QString kMenuManage = QStringLiteral("menu.manage");
inline const QString kInventoryManage = QStringLiteral("inventory.manage");
inline const QString kInventoryProduce = QStringLiteral("inventory.produce");
inline const QString kInventoryWaste = QStringLiteral("inventory.waste");
inline const QString kInventoryAdjust = QStringLiteral("inventory.adjust");
inline const QString kExpensesManage = QStringLiteral("expenses.manage");
inline const QString kExpensesVoid = QStringLiteral("expenses.void");
inline const QString kCustomersManage = QStringLiteral("customers.manage");
inline const QString kCustomersLoyalty = QStringLiteral("customers.loyalty");
inline const QString kReportsView = QStringLiteral("reports.view");
inline const QString kShiftsManage = QStringLiteral("shifts.manage");

// Every key above, in this order.
inline const QStringList kTodos = {
    kOrdersCounter,  kOrdersDineIn,     kTablesManage,     kKitchenDisplay,     kCashManage,
    kPaymentsCharge, kPaymentsCourtesy, kOrdersDelivery,   kReservationsManage, kReservationsDelete,
    kMenuManage,     kInventoryManage,  kInventoryProduce, kInventoryWaste,     kInventoryAdjust,
    kExpensesManage, kExpensesVoid,     kCustomersManage,  kCustomersLoyalty,   kReportsView,
    kShiftsManage,
};

// The low-stock notices show to whoever holds any of these.
inline const QStringList kAvisosDeStock = {kInventoryManage, kInventoryWaste, kInventoryProduce};
} // namespace permiso

namespace rol {
inline const QString kAdmin = QStringLiteral("ADMIN");
inline const QString kManager = QStringLiteral("MANAGER");
inline const QString kCashier = QStringLiteral("CASHIER");
inline const QString kWaiter = QStringLiteral("WAITER");
inline const QString kKitchen = QStringLiteral("KITCHEN");
inline const QString kAccountant = QStringLiteral("ACCOUNTANT");

// The six roles in the order the staff list groups people and the form offers them.
inline const QStringList kTodos = {kAdmin, kManager, kCashier, kWaiter, kKitchen, kAccountant};

// "Menú digital", "Auditoría" and the settings hub's restaurant-wide group.
[[nodiscard]] inline bool esAdministrador(const QString &role) {
    return role == kAdmin;
}
// "Empleados", and creating the restaurant's first branch.
[[nodiscard]] inline bool manejaEmpleados(const QString &role) {
    return role == kAdmin || role == kManager;
}
// The shifts page shows everyone's shifts, not only one's own.
[[nodiscard]] inline bool veTodosLosTurnos(const QString &role) {
    return role == kAdmin || role == kManager || role == kAccountant;
}
// The settings entry "Impresoras".
[[nodiscard]] inline bool veImpresoras(const QString &role) {
    return role != kAccountant;
}
} // namespace rol

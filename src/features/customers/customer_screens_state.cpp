#include "features/customers/customer_screens_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customers_provider.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <cmath>

namespace {
const QString kFaltaMonto = QStringLiteral("Escribe un monto mayor que cero y de qué es");
const QString kFaltanPuntos = QStringLiteral("Ingresa un número de puntos distinto de cero y un motivo");

AppException sinClientes() {
    return AppException(QStringLiteral("Los clientes no están disponibles."));
}
} // namespace

// --- list --------------------------------------------------------------------------------------

class CustomersTareas {
public:
    static QCoro::Task<void> buscar(QPointer<CustomersState> estado, QPointer<CustomersProvider> customers,
                                    QString texto, quint64 numero) {
        QString error;
        try {
            if (!customers) throw sinClientes();
            co_await customers->search(texto);
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcOrders).noquote() << "Búsqueda de clientes fallida:" << error;
        }
        // Only the last search asked speaks for the list.
        if (!estado || estado->m_pedidas != numero) co_return;
        estado->m_error = error;
        emit estado->changed();
    }
};

CustomersState::CustomersState(QObject *parent) : QObject(parent) {}
CustomersState::CustomersState(CustomersProvider &customers, QObject *parent)
    : QObject(parent), m_customers(&customers) {}

void CustomersState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    m_customers = customers;
    emit changed();
}

void CustomersState::buscar(const QString &texto) {
    m_ultimo = texto;
    CustomersTareas::buscar(this, m_customers, texto, ++m_pedidas);
}

void CustomersState::reintentar() {
    m_error.clear();
    emit changed();
    buscar(m_ultimo);
}

// --- detail ------------------------------------------------------------------------------------

class CustomerDetailTareas {
public:
    // The load and then the account load. Returns false (with the failure set) when the load failed.
    static QCoro::Task<bool> cargar(QPointer<CustomerDetailState> estado) {
        if (!estado) co_return false;
        QPointer<CustomersProvider> customers = estado->m_customers;
        const QString id = estado->m_customerId;
        estado->m_cargando = true;
        estado->m_enCurso = true;
        estado->m_errorDeCarga.clear();
        emit estado->changed();
        std::optional<CustomerModel> cliente;
        QList<CustomerOrderSummary> compras;
        QString error;
        try {
            if (!customers) throw sinClientes();
            cliente = co_await customers->getOne(id);
            if (!customers) throw sinClientes();
            compras = co_await customers->getOrderHistory(id);
        } catch (...) {
            cliente.reset();
            error = mensajeDeError(std::current_exception());
            qCInfo(lcOrders).noquote() << "No se pudo leer el cliente:" << error;
        }
        if (!estado) co_return false;
        estado->m_cargando = false;
        estado->m_enCurso = false;
        if (!cliente) {
            estado->m_errorDeCarga = error;
            emit estado->changed();
            co_return false;
        }
        estado->m_cliente = cliente;
        estado->m_compras = compras;
        emit estado->changed();
        co_await cuenta(estado);
        co_return true;
    }

    static QCoro::Task<void> cuenta(QPointer<CustomerDetailState> estado) {
        if (!estado) co_return;
        QPointer<CustomersProvider> customers = estado->m_customers;
        const QString id = estado->m_customerId;
        std::optional<HistorialDeSaldo> historial;
        QString error;
        try {
            if (!customers) throw sinClientes();
            historial = co_await customers->historialDeSaldo(id);
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcOrders).noquote() << "No se pudo leer la cuenta del cliente:" << error;
        }
        if (!estado) co_return;
        if (historial) {
            estado->m_cuentaLeida = true;
            estado->m_balance = historial->balance;
            estado->m_movimientos = historial->movimientos;
            estado->m_errorDeCuenta.clear();
        } else {
            estado->m_errorDeCuenta = QStringLiteral("No se pudo cargar la cuenta: ") + error;
        }
        emit estado->changed();
    }

    static QCoro::Task<void> anotar(QPointer<CustomerDetailState> estado, QString notas, double monto) {
        QPointer<CustomersProvider> customers = estado->m_customers;
        const QString id = estado->m_customerId;
        std::optional<QString> fallo;
        try {
            if (!customers) throw sinClientes();
            (void)co_await customers->anotarSaldo(id, notas, monto);
        } catch (...) {
            fallo = QStringLiteral("No se pudo anotar: ") + mensajeDeError(std::current_exception());
        }
        co_await despues(estado, fallo);
    }

    static QCoro::Task<void> puntos(QPointer<CustomerDetailState> estado, int puntos, QString motivo) {
        QPointer<CustomersProvider> customers = estado->m_customers;
        const QString id = estado->m_customerId;
        std::optional<QString> fallo;
        try {
            if (!customers) throw sinClientes();
            (void)co_await customers->adjustLoyalty(id, puntos, motivo);
        } catch (...) {
            fallo = QStringLiteral("No se pudo ajustar: ") + mensajeDeError(std::current_exception());
        }
        co_await despues(estado, fallo);
    }

private:
    // After a write: its refusal is said as such; once stored, only a reload follows, and a reload
    // that fails speaks for itself (the page's message with "Reintentar"), never as a failed write.
    static QCoro::Task<void> despues(QPointer<CustomerDetailState> estado, std::optional<QString> fallo) {
        if (!estado) co_return;
        estado->m_escribiendo = false;
        emit estado->changed();
        if (fallo) {
            emit estado->aviso(*fallo);
            co_return;
        }
        (void)co_await cargar(estado);
    }
};

CustomerDetailState::CustomerDetailState(QObject *parent) : QObject(parent) {}
CustomerDetailState::CustomerDetailState(CustomersProvider &customers, AuthProvider *auth,
                                         TenantSettingsProvider *ajustes, QString customerId, QObject *parent)
    : QObject(parent), m_customers(&customers), m_auth(auth), m_ajustes(ajustes),
      m_customerId(std::move(customerId)) {
    if (m_ajustes) connect(m_ajustes, &TenantSettingsProvider::changed, this, &CustomerDetailState::changed);
}
CustomerDetailState::~CustomerDetailState() = default;

void CustomerDetailState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    m_customers = customers;
    emit changed();
}
void CustomerDetailState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    emit changed();
}
void CustomerDetailState::setAjustes(TenantSettingsProvider *ajustes) {
    if (m_ajustes == ajustes) return;
    if (m_ajustes) disconnect(m_ajustes, nullptr, this, nullptr);
    m_ajustes = ajustes;
    if (m_ajustes) connect(m_ajustes, &TenantSettingsProvider::changed, this, &CustomerDetailState::changed);
    emit changed();
}
void CustomerDetailState::setCustomerId(const QString &id) {
    if (m_customerId == id) return;
    m_customerId = id;
    emit changed();
}

bool CustomerDetailState::conPuntos() const {
    return m_ajustes && m_ajustes->puntosActivos();
}
bool CustomerDetailState::conLealtad() const {
    return m_auth && m_auth->can(QStringLiteral("customers.loyalty"));
}
QString CustomerDetailState::textoDePuntos() const {
    return m_cliente ? QString::number(m_cliente->loyaltyPoints()) + QStringLiteral(" puntos") : QString();
}

QString CustomerDetailState::textoDelSaldo() const {
    // Until the account answers, the customer's own record tells the balance.
    const double saldo = m_cuentaLeida ? m_balance : (m_cliente ? m_cliente->balance() : 0);
    if (saldo > 0) return Money::format(saldo) + QStringLiteral(" a favor");
    if (saldo < 0) return QStringLiteral("Debe ") + Money::format(-saldo);
    return QStringLiteral("Sin saldo pendiente");
}

QString CustomerDetailState::tonoDelSaldo() const {
    const double saldo = m_cuentaLeida ? m_balance : (m_cliente ? m_cliente->balance() : 0);
    return saldo > 0 ? QStringLiteral("ok") : saldo < 0 ? QStringLiteral("alerta") : QStringLiteral("normal");
}

QVariantList CustomerDetailState::movimientos() const {
    QVariantList out;
    for (qsizetype i = 0; i < m_movimientos.size() && i < kMovimientosVisibles; ++i) {
        const MovimientoDeSaldo &m = m_movimientos[i];
        QString detalle = diaMesYAnio(m.createdAt().toLocalTime().date());
        if (m.createdByName()) detalle += QStringLiteral(" · ") + *m.createdByName();
        const bool positivo = m.amount() > 0;
        out << QVariantMap{
            {QStringLiteral("descripcion"), m.descripcion()},
            {QStringLiteral("detalle"), detalle},
            {QStringLiteral("monto"), (positivo ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                                          Money::format(std::abs(m.amount()))},
            {QStringLiteral("positivo"), positivo},
        };
    }
    return out;
}

QVariantList CustomerDetailState::compras() const {
    QVariantList out;
    for (const CustomerOrderSummary &c : m_compras) {
        out << QVariantMap{
            {QStringLiteral("titulo"), QStringLiteral("Pedido #") + QString::number(c.orderNumber()) +
                                           QStringLiteral(" · ") + Money::format(c.total())},
            {QStringLiteral("cierre"), c.closedAt() ? claveDelDiaConSegundos(*c.closedAt()) : QString()},
        };
    }
    return out;
}

void CustomerDetailState::cargar() {
    if (m_enCurso) return;
    (void)CustomerDetailTareas::cargar(this);
}

void CustomerDetailState::cargarCuenta() {
    CustomerDetailTareas::cuenta(this);
}

std::optional<double> CustomerDetailState::montoEscrito(const QString &texto) {
    const std::optional<double> monto = Money::parse(texto.trimmed());
    if (!monto || !std::isfinite(*monto) || !(*monto > 0)) return std::nullopt;
    return monto;
}

std::optional<int> CustomerDetailState::puntosEscritos(const QString &texto) {
    bool ok = false;
    const int puntos = texto.trimmed().toInt(&ok);
    if (!ok || puntos == 0) return std::nullopt;
    return puntos;
}

void CustomerDetailState::anotar(bool debe, const QString &monto, const QString &deQueEs) {
    if (m_escribiendo || !m_cliente) return;
    const std::optional<double> leido = montoEscrito(monto);
    const QString notas = deQueEs.trimmed();
    if (!leido || notas.isEmpty()) {
        emit aviso(kFaltaMonto);
        return;
    }
    m_escribiendo = true;
    emit changed();
    CustomerDetailTareas::anotar(this, notas, debe ? -*leido : *leido);
}

void CustomerDetailState::ajustarPuntos(const QString &puntos, const QString &motivo) {
    if (m_escribiendo || !m_cliente) return;
    const std::optional<int> leidos = puntosEscritos(puntos);
    const QString razon = motivo.trimmed();
    if (!leidos || razon.isEmpty()) {
        emit aviso(kFaltanPuntos);
        return;
    }
    m_escribiendo = true;
    emit changed();
    CustomerDetailTareas::puntos(this, *leidos, razon);
}

// --- new customer ------------------------------------------------------------------------------

class CreateCustomerTareas {
public:
    // The customer is there when a search by its phone finds one of the same name and phone.
    static QCoro::Task<bool> hallar(QPointer<CustomersProvider> customers, ClienteNuevo datos,
                                    std::shared_ptr<std::optional<CustomerModel>> hallado) {
        if (!customers) throw sinClientes();
        QCoro::Task<QList<CustomerModel>> busqueda = customers->encontrar(datos.phone);
        const QList<CustomerModel> vistos = co_await std::move(busqueda);
        for (const CustomerModel &c : vistos) {
            if (c.phone().trimmed() == datos.phone &&
                c.name().trimmed().compare(datos.name, Qt::CaseInsensitive) == 0) {
                *hallado = c;
                co_return true;
            }
        }
        co_return false;
    }

    static QCoro::Task<void> guardar(QPointer<CreateCustomerState> estado,
                                     QPointer<CustomersProvider> customers, ClienteNuevo datos) {
        std::optional<CustomerModel> creado;
        std::exception_ptr fallo;
        try {
            if (!customers) throw sinClientes();
            creado = co_await customers->create(datos);
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        emit estado->changed();
        if (creado) {
            emit estado->creado(*creado);
            co_return;
        }
        auto hallado = estado->m_hallado;
        ResultadoIncierto::Comprobacion comprobar = [customers, datos, hallado]() {
            return hallar(customers, datos, hallado);
        };
        if (!estado->m_incierto->trasFallo(fallo, std::move(comprobar)))
            emit estado->aviso(QStringLiteral("No se pudo guardar el cliente: ") + mensajeDeError(fallo));
    }
};

CreateCustomerState::CreateCustomerState(QObject *parent) : QObject(parent) {
    conectarIncierto();
}
CreateCustomerState::CreateCustomerState(CustomersProvider &customers, QObject *parent)
    : QObject(parent), m_customers(&customers) {
    conectarIncierto();
}

void CreateCustomerState::conectarIncierto() {
    m_incierto = new ResultadoIncierto(this);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateCustomerState::changed);
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        if (*m_hallado) emit creado(**m_hallado);
    });
}

void CreateCustomerState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    m_customers = customers;
    emit changed();
}

void CreateCustomerState::guardar(const QString &nombre, const QString &telefono, const QString &correo,
                                  const QString &notas) {
    if (m_guardando || m_incierto->bloqueaEnvio()) return;
    ClienteNuevo datos{nombre.trimmed(), telefono.trimmed(), correo.trimmed(), notas.trimmed()};
    if (datos.name.isEmpty() || datos.phone.isEmpty()) {
        emit aviso(QStringLiteral("Completa nombre y teléfono"));
        return;
    }
    m_guardando = true;
    m_incierto->olvidar();
    m_hallado->reset();
    emit changed();
    CreateCustomerTareas::guardar(this, m_customers, datos);
}

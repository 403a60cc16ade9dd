#include "features/settings/tenant_settings_provider.h"

#include "core/app_exceptions.h"
#include "core/json_numeros.h"
#include "core/json_ordenado.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>
#include <cmath>
#include <exception>

namespace {

[[noreturn]] void ilegible(const QString &que) {
    throw DecodingException(
        QStringLiteral("La configuración del restaurante que mandó el servidor no es válida: %1.").arg(que));
}

std::optional<QString> textoOpcional(const QJsonValue &v) {
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

struct Lectura {
    TenantSettingsProvider::Ajustes ajustes;
    QString simbolo;
    int decimales = 0;
    std::optional<int> horaRecibida;
};

// Reads every key before anything is stored, so that a reply is taken whole or not at all.
Lectura leer(const QJsonValue &reply, const TenantSettingsProvider::Ajustes &actuales) {
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La configuración del restaurante que mandó el servidor no es válida."));
    const QJsonObject o = reply.toObject();
    const auto valor = [&o](const char *clave) { return o.value(QLatin1String(clave)); };
    Lectura l;
    TenantSettingsProvider::Ajustes &a = l.ajustes;

    const QJsonValue moneda = valor("currencyCode");
    if (!moneda.isString()) ilegible(QStringLiteral("\"currencyCode\" falta o no es un texto"));
    a.currencyCode = moneda.toString();

    a.businessName = valor("businessName").isString() ? valor("businessName").toString() : QString();
    a.logoUrl = textoOpcional(valor("logoUrl"));
    a.nit = textoOpcional(valor("nit"));
    a.address = textoOpcional(valor("address"));
    a.phone = textoOpcional(valor("phone"));

    // Missing, unreadable or not an hour of the day: the hour in force stays.
    a.kitchenDayStartHour = actuales.kitchenDayStartHour;
    if (const std::optional<double> hora = leerNumero(valor("kitchenDayStartHour"))) {
        const double entera = std::trunc(*hora);
        if (std::abs(entera) <= 1e9) l.horaRecibida = int(entera);
        if (entera >= 0 && entera <= 23)
            a.kitchenDayStartHour = int(entera);
        else
            qCInfo(lcApi) << "Hora de inicio del día fuera de 0 a 23; se conserva la anterior:" << *hora;
    }

    const QJsonValue ocultas = valor("seccionesOcultas");
    if (ocultas.isArray())
        for (const QJsonValue &clave : ocultas.toArray())
            a.seccionesOcultas << textoDeJson(clave);

    a.puntosActivos = valor("puntosActivos") == QJsonValue(true);
    a.usarSaldoAlCobrar = valor("usarSaldoAlCobrar") == QJsonValue(true);

    const QJsonValue denominaciones = valor("denominations");
    if (!denominaciones.isArray()) ilegible(QStringLiteral("\"denominations\" falta o no es una lista"));
    for (const QJsonValue &d : denominaciones.toArray()) {
        const std::optional<double> monto = leerNumero(d);
        if (!monto) ilegible(QStringLiteral("\"denominations\" tiene un valor que no es un número"));
        a.denominations << *monto;
    }

    const QJsonValue monedas = valor("supportedCurrencies");
    if (!monedas.isArray()) ilegible(QStringLiteral("\"supportedCurrencies\" falta o no es una lista"));
    for (const QJsonValue &m : monedas.toArray())
        a.supportedCurrencies << SupportedCurrency::fromJson(m);

    const QJsonValue simbolo = valor("symbol");
    if (!simbolo.isString()) ilegible(QStringLiteral("\"symbol\" falta o no es un texto"));
    l.simbolo = simbolo.toString();

    const QJsonValue decimales = valor("decimals");
    const double d = decimales.toDouble(-1);
    if (!decimales.isDouble() || std::trunc(d) != d || d < 0 || d > Money::maxDecimales)
        ilegible(
            QStringLiteral("\"decimals\" falta o no es un número entero de 0 a %1").arg(Money::maxDecimales));
    l.decimales = int(d);
    return l;
}

// The logo as a QML-facing result: {ok, error, logoUrl}.
QCoro::Task<QVariant> comoResultadoDeLogo(QCoro::Task<std::optional<QString>> tarea) {
    try {
        const std::optional<QString> url = co_await std::move(tarea);
        co_return QVariantMap{{QStringLiteral("ok"), true},
                              {QStringLiteral("error"), QString()},
                              {QStringLiteral("logoUrl"), url.value_or(QString())}};
    } catch (...) {
        const QString mensaje = mensajeDeError(std::current_exception());
        qCInfo(lcUi).noquote() << "No se pudo subir el logo:" << mensaje;
        co_return QVariantMap{{QStringLiteral("ok"), false},
                              {QStringLiteral("error"), mensaje},
                              {QStringLiteral("logoUrl"), QString()}};
    }
}

} // namespace

SupportedCurrency SupportedCurrency::fromJson(const QJsonValue &json) {
    const QJsonObject o = json.toObject();
    const QJsonValue code = o.value(QLatin1String("code"));
    const QJsonValue symbol = o.value(QLatin1String("symbol"));
    if (!json.isObject() || !code.isString() || !symbol.isString())
        ilegible(
            QStringLiteral("\"supportedCurrencies\" tiene una moneda sin \"code\" o \"symbol\" de texto"));
    return SupportedCurrency(code.toString(), symbol.toString());
}

TenantSettingsProvider::TenantSettingsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &TenantSettingsProvider::limpiar);
}

TenantSettingsProvider::~TenantSettingsProvider() = default;

QVariantList TenantSettingsProvider::supportedCurrenciesParaQml() const {
    QVariantList out;
    for (const SupportedCurrency &c : m_ajustes.supportedCurrencies)
        out << QVariant::fromValue(c);
    return out;
}

void TenantSettingsProvider::aplicar(const QJsonValue &reply) {
    Lectura lectura = leer(reply, m_ajustes);
    m_ajustes = std::move(lectura.ajustes);
    m_horaRecibida = lectura.horaRecibida;
    m_loaded = true;
    m_loadError.reset();
    Money::setSimbolo(lectura.simbolo);
    Money::setDecimales(lectura.decimales);
    emit changed();
}

QCoro::Task<void> TenantSettingsProvider::load() {
    QPointer<TenantSettingsProvider> self(this);
    const quint64 sesion = m_sesion;
    ++m_cargasEnCurso;
    m_loadError.reset();
    emit changed();

    std::exception_ptr fallo;
    try {
        const QJsonValue reply = co_await m_api.get(QStringLiteral("/tenants/settings"));
        if (self && sesion == m_sesion) aplicar(reply);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!self || sesion != m_sesion) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    --m_cargasEnCurso;
    if (fallo) {
        m_loadError = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudo cargar la configuración del restaurante:" << *m_loadError;
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> TenantSettingsProvider::guardar(QJsonObject body) {
    QPointer<TenantSettingsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QJsonValue reply = co_await m_api.put(QStringLiteral("/tenants/settings"), body);
    if (!self || sesion != m_sesion) co_return;
    aplicar(reply);
}

QCoro::Task<void> TenantSettingsProvider::guardarEnOrden(ObjetoJsonOrdenado body) {
    QPointer<TenantSettingsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QJsonValue reply = co_await m_api.putEnOrden(QStringLiteral("/tenants/settings"), body);
    if (!self || sesion != m_sesion) co_return;
    aplicar(reply);
}

QCoro::Task<void> TenantSettingsProvider::setCurrency(QString currencyCode) {
    QJsonObject body;
    body.insert(QStringLiteral("currencyCode"), currencyCode);
    return guardar(std::move(body));
}

QCoro::Task<void> TenantSettingsProvider::updateBusiness(QString businessName, QString nit, QString address,
                                                         QString phone, int kitchenDayStartHour) {
    // The server reads these keys in this order, which a QJsonObject would sort away.
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("businessName"), businessName);
    body.insert(QStringLiteral("nit"), nit);
    body.insert(QStringLiteral("address"), address);
    body.insert(QStringLiteral("phone"), phone);
    body.insert(QStringLiteral("kitchenDayStartHour"), kitchenDayStartHour);
    return guardarEnOrden(std::move(body));
}

QCoro::Task<void> TenantSettingsProvider::guardarSecciones(QStringList claves) {
    QJsonObject body;
    body.insert(QStringLiteral("seccionesOcultas"), QJsonArray::fromStringList(claves));
    return guardar(std::move(body));
}

QCoro::Task<std::optional<QString>> TenantSettingsProvider::subirLogo(QByteArray bytes, QString fileName) {
    QPointer<TenantSettingsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QJsonValue reply =
        co_await m_api.postArchivo(QStringLiteral("/tenants/logo"), bytes, QStringLiteral("logo"), fileName);
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor a la subida del logo no es válida."));
    const std::optional<QString> url = textoOpcional(reply.toObject().value(QLatin1String("logoUrl")));
    if (self && sesion == m_sesion) {
        m_ajustes.logoUrl = url;
        emit changed();
    }
    co_return url;
}

QCoro::QmlTask TenantSettingsProvider::loadDesdeQml() {
    return comoResultado(load());
}
QCoro::QmlTask TenantSettingsProvider::setCurrencyDesdeQml(const QString &currencyCode) {
    return comoResultado(setCurrency(currencyCode));
}
QCoro::QmlTask TenantSettingsProvider::updateBusinessDesdeQml(const QString &businessName, const QString &nit,
                                                              const QString &address, const QString &phone,
                                                              int kitchenDayStartHour) {
    return comoResultado(updateBusiness(businessName, nit, address, phone, kitchenDayStartHour));
}
QCoro::QmlTask TenantSettingsProvider::guardarSeccionesDesdeQml(const QStringList &claves) {
    return comoResultado(guardarSecciones(claves));
}
QCoro::QmlTask TenantSettingsProvider::subirLogoDesdeQml(const QByteArray &bytes, const QString &fileName) {
    return comoResultadoDeLogo(subirLogo(bytes, fileName));
}

void TenantSettingsProvider::limpiar() {
    ++m_sesion;
    m_ajustes = Ajustes{};
    m_horaRecibida.reset();
    m_loaded = false;
    m_loadError.reset();
    m_cargasEnCurso = 0;
    Money::restablecer();
    emit changed();
}

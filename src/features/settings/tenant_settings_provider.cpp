/*
 * Loads, keeps and saves the restaurant's settings for one session. Replies to `load` and to the
 * PUT saves take the same path: `leer` builds a `Lectura` without touching the provider, and
 * `guardarLectura` stores it, updates `Money` and notifies once. The logo upload stands apart and
 * changes just the logo's address. Both loads and saves go through `m_carga`, which tells whether
 * a reply still belongs to the session, and `limpiar` ends that session at sign-out. The QML
 * variants wrap the same tasks and turn exceptions into result maps.
 */
#include "features/settings/tenant_settings_provider.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/json_numeros.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QVariantMap>
#include <cmath>
#include <exception>

namespace {

[[noreturn]] void ilegible(const QString &que) {
    throw DecodingException(
        QStringLiteral("La configuración del restaurante que mandó el servidor no es válida: %1.").arg(que));
}

} // namespace

// Carries what `Ajustes` alone cannot: the symbol and decimals that go to `Money`, and the hour in
// two forms, as received and as accepted.
struct TenantSettingsProvider::Lectura {
    Ajustes ajustes;
    QString simbolo;
    int decimales = 0;
    std::optional<int> horaRecibida;
    // The hour of the day that was sent; none keeps the hour in force.
    std::optional<int> horaDelDia;
};

// Reads every key before anything is stored, so that a reply is taken whole or not at all.
TenantSettingsProvider::Lectura TenantSettingsProvider::leer(const QJsonValue &reply) {
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La configuración del restaurante que mandó el servidor no es válida."));
    const QJsonObject o = reply.toObject();
    // A missing key yields an undefined value, so the type tests below cover absence as well as a
    // wrong type.
    const auto valor = [&o](const char *clave) { return o.value(QLatin1String(clave)); };
    Lectura l;
    TenantSettingsProvider::Ajustes &a = l.ajustes;

    const QJsonValue moneda = valor("currencyCode");
    if (!moneda.isString()) ilegible(QStringLiteral("\"currencyCode\" falta o no es un texto"));
    a.currencyCode = moneda.toString();

    // A missing or non-text name becomes empty instead of refusing the reply, unlike the currency
    // code above.
    a.businessName = valor("businessName").isString() ? valor("businessName").toString() : QString();
    a.logoUrl = textoOpcional(valor("logoUrl"));
    a.nit = textoOpcional(valor("nit"));
    a.address = textoOpcional(valor("address"));
    a.phone = textoOpcional(valor("phone"));

    // Missing, unreadable or not an hour of the day: the hour in force stays.
    if (const std::optional<double> hora = leerNumero(valor("kitchenDayStartHour"))) {
        // The fraction is dropped before the range test: 5.9 gives 5 in both fields, while 24
        // gives a received hour of 24 and no accepted one.
        const double entera = std::trunc(*hora);
        // The bound keeps the conversion within the range of int; converting a double beyond it is
        // undefined behaviour.
        if (std::abs(entera) <= 1e9) l.horaRecibida = int(entera);
        if (entera >= 0 && entera <= 23)
            l.horaDelDia = int(entera);
        else
            qCInfo(lcApi) << "Hora de inicio del día fuera de 0 a 23; se conserva la anterior:" << *hora;
    }

    // Anything other than a list leaves no section hidden and does not refuse the reply.
    const QJsonValue ocultas = valor("seccionesOcultas");
    if (ocultas.isArray())
        for (const QJsonValue &clave : ocultas.toArray())
            a.seccionesOcultas << textoDeJson(clave);

    // Strict comparison: a missing key, the number 1 or the text "true" all count as false.
    a.puntosActivos = valor("puntosActivos") == QJsonValue(true);
    a.usarSaldoAlCobrar = valor("usarSaldoAlCobrar") == QJsonValue(true);

    const QJsonValue denominaciones = valor("denominations");
    if (!denominaciones.isArray()) ilegible(QStringLiteral("\"denominations\" falta o no es una lista"));
    for (const QJsonValue &d : denominaciones.toArray()) {
        // One unreadable amount refuses the whole reply, but an empty list is accepted.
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
    // The fallback of -1 fails the range test by itself. All checks come before the conversion to
    // int: 2.0 is taken as 2, while 2.5 or a negative number is refused rather than rounded.
    const double d = decimales.toDouble(-1);
    if (!decimales.isDouble() || std::trunc(d) != d || d < 0 || d > Money::maxDecimales)
        ilegible(
            QStringLiteral("\"decimals\" falta o no es un número entero de 0 a %1").arg(Money::maxDecimales));
    l.decimales = int(d);
    return l;
}

namespace {

// The logo as a QML-facing result: {ok, error, logoUrl}.
QCoro::Task<QVariant> comoResultadoDeLogo(QCoro::Task<std::optional<QString>> tarea) {
    // Both outcomes return the same three keys, so QML can read `logoUrl` without testing `ok`
    // first. The catch covers every exception; none leaves this coroutine through the awaited
    // upload.
    try {
        const std::optional<QString> url = co_await std::move(tarea);
        co_return QVariantMap{{QStringLiteral("ok"), true},
                              {QStringLiteral("error"), QString()},
                              {QStringLiteral("logoUrl"), url.value_or(QString())}};
    } catch (...) {
        const QString error = mensajeDeError(std::current_exception());
        qCInfo(lcUi).noquote() << "No se pudo subir el logo:" << error;
        co_return QVariantMap{{QStringLiteral("ok"), false},
                              {QStringLiteral("error"), error},
                              {QStringLiteral("logoUrl"), QString()}};
    }
}

} // namespace

SupportedCurrency SupportedCurrency::fromJson(const QJsonValue &json) {
    // A value that is not an object converts to an empty one, so the lookups are harmless and the
    // test below refuses it.
    const QJsonObject o = json.toObject();
    const QJsonValue code = o.value(QLatin1String("code"));
    const QJsonValue symbol = o.value(QLatin1String("symbol"));
    if (!json.isObject() || !code.isString() || !symbol.isString())
        ilegible(
            QStringLiteral("\"supportedCurrencies\" tiene una moneda sin \"code\" o \"symbol\" de texto"));
    return SupportedCurrency(code.toString(), symbol.toString());
}

TenantSettingsProvider::TenantSettingsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("la configuración del restaurante")) {
    // `isLoading` reads from `m_carga`, so its changes must be announced as this object's own.
    connect(&m_carga, &EstadoDeCarga::changed, this, &TenantSettingsProvider::changed);
    // The auth provider is not kept; just its sign-out signal is used. The API client is held by
    // reference and has to outlive this object.
    connect(&auth, &AuthProvider::sesionCerrada, this, &TenantSettingsProvider::limpiar);
}

TenantSettingsProvider::~TenantSettingsProvider() = default;

QVariantList TenantSettingsProvider::supportedCurrenciesParaQml() const {
    return listaParaQml(m_ajustes.supportedCurrencies);
}

void TenantSettingsProvider::aplicar(const QJsonValue &reply) {
    // `leer` finishes or throws before `guardarLectura` starts, which is what keeps a bad reply
    // from being half applied.
    guardarLectura(leer(reply));
}

void TenantSettingsProvider::guardarLectura(const Lectura &lectura) {
    // Must be worked out before `m_ajustes` is replaced, because the new `Ajustes` still carries
    // the default hour. With 7 in force and 24 received, the assignment would bring 5; the next
    // line puts 7 back, and `m_horaRecibida` keeps 24.
    const int hora = lectura.horaDelDia.value_or(m_ajustes.kitchenDayStartHour);
    m_ajustes = lectura.ajustes;
    m_ajustes.kitchenDayStartHour = hora;
    m_horaRecibida = lectura.horaRecibida;
    m_loaded = true;
    // `Money` is updated before the signal, so listeners that format amounts on `changed` already
    // use the new symbol and decimals.
    Money::setSimbolo(lectura.simbolo);
    Money::setDecimales(lectura.decimales);
    emit changed();
}

QCoro::Task<TenantSettingsProvider::Lectura> TenantSettingsProvider::pedirAjustes(ApiClient &api) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/tenants/settings"));
    co_return leer(reply);
}

QCoro::Task<void> TenantSettingsProvider::load() {
    // The reading is stored by the callback handed to `correr`, not after the await. What remains
    // here is to pass a failure on to the caller.
    auto lectura =
        m_carga.correr<Lectura>(pedirAjustes(m_api), [this](const Lectura &leida) { guardarLectura(leida); });
    const Respuesta<Lectura> r = co_await std::move(lectura);
    r.relanzar();
}

QCoro::Task<void> TenantSettingsProvider::guardar(QJsonObject body) {
    auto pedido = m_carga.enLaMismaSesion(m_api.put(QStringLiteral("/tenants/settings"), body));
    const Respuesta<QJsonValue> r = co_await std::move(pedido);
    r.relanzar();
    // A reply from an ended session is dropped without an error, so the caller sees a normal
    // completion. An unreadable reply makes `aplicar` throw: the caller then gets a failure even
    // though the server answered the request.
    if (r.vigente()) aplicar(*r.siVigente());
}

QCoro::Task<void> TenantSettingsProvider::guardarEnOrden(ObjetoJsonOrdenado body) {
    // Differs from `guardar` in the call that sends the body; failures and late replies are
    // handled alike.
    auto pedido = m_carga.enLaMismaSesion(m_api.putEnOrden(QStringLiteral("/tenants/settings"), body));
    const Respuesta<QJsonValue> r = co_await std::move(pedido);
    r.relanzar();
    if (r.vigente()) aplicar(*r.siVigente());
}

QCoro::Task<void> TenantSettingsProvider::setCurrency(QString currencyCode) {
    // One key is sent, but the reply is read as the full settings, so the symbol and decimals of
    // the new currency arrive with it.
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
    // The list replaces the stored one, so callers pass every hidden key and not just the one that
    // changed. An empty list is sent as an empty array.
    body.insert(QStringLiteral("seccionesOcultas"), QJsonArray::fromStringList(claves));
    return guardar(std::move(body));
}

QCoro::Task<std::optional<QString>> TenantSettingsProvider::subirLogo(QByteArray bytes, QString fileName) {
    auto subida = m_carga.enLaMismaSesion(
        m_api.postArchivo(QStringLiteral("/tenants/logo"), bytes, QStringLiteral("logo"), fileName));
    const Respuesta<QJsonValue> r = co_await std::move(subida);
    const QJsonValue &reply = r.entregar();
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La respuesta del servidor a la subida del logo no es válida."));
    // The address is returned to the caller even when the session has ended; storing it is what
    // depends on `vigente`. A reply without one clears the logo held here.
    const std::optional<QString> url = textoOpcional(reply.toObject().value(QLatin1String("logoUrl")));
    if (r.vigente()) {
        m_ajustes.logoUrl = url;
        emit changed();
    }
    co_return url;
}

// The tasks throw on failure, which QML could not catch, so `comoResultado` wraps each one.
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
    // Uses its own wrapper because the result also carries the logo's address.
    return comoResultadoDeLogo(subirLogo(bytes, fileName));
}

void TenantSettingsProvider::limpiar() {
    // Clearing `m_carga` is what makes replies still on their way count as stale; without it a
    // late one could refill the fields reset below.
    m_carga.limpiar();
    m_ajustes = Ajustes{};
    m_horaRecibida.reset();
    m_loaded = false;
    // Reset before the signal, for the same reason as in `guardarLectura`.
    Money::restablecer();
    emit changed();
}

#pragma once
#include "core/carga.h"
#include <QByteArray>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ApiClient;
class ObjetoJsonOrdenado;
class AuthProvider;

// One currency the server offers for the restaurant.
class SupportedCurrency {
    Q_GADGET
    QML_VALUE_TYPE(supportedCurrency)
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)

public:
    SupportedCurrency() = default;
    SupportedCurrency(QString code, QString symbol) : m_code(std::move(code)), m_symbol(std::move(symbol)) {}

    // Throws DecodingException unless the value is an object with a text "code" and a text "symbol".
    [[nodiscard]] static SupportedCurrency fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const QString &symbol() const { return m_symbol; }

    friend bool operator==(const SupportedCurrency &, const SupportedCurrency &) = default;

private:
    QString m_code;
    QString m_symbol;
};

Q_DECLARE_METATYPE(SupportedCurrency)

// The restaurant-wide settings kept under "/tenants/settings". Applying a reply also sets Money's
// currency symbol and decimals. A reply is applied whole or not at all: one unreadable key changes no
// field and not Money, and the failure reaches the caller. The settings belong to one session: a
// sign-out puts back the start values (Money's too) and drops replies that arrive after it.
class TenantSettingsProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY changed)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    // The four below are "" when the server has none.
    Q_PROPERTY(QString logoUrl READ logoUrlParaQml NOTIFY changed)
    Q_PROPERTY(QString nit READ nitParaQml NOTIFY changed)
    Q_PROPERTY(QString address READ addressParaQml NOTIFY changed)
    Q_PROPERTY(QString phone READ phoneParaQml NOTIFY changed)
    Q_PROPERTY(int kitchenDayStartHour READ kitchenDayStartHour NOTIFY changed)
    Q_PROPERTY(QStringList seccionesOcultas READ seccionesOcultas NOTIFY changed)
    Q_PROPERTY(bool puntosActivos READ puntosActivos NOTIFY changed)
    Q_PROPERTY(bool usarSaldoAlCobrar READ usarSaldoAlCobrar NOTIFY changed)
    Q_PROPERTY(QList<double> denominations READ denominations NOTIFY changed)
    // SupportedCurrency values in the server's order.
    Q_PROPERTY(QVariantList supportedCurrencies READ supportedCurrenciesParaQml NOTIFY changed)
    // A `load` is running.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // A reply of this session has been applied: until then the fields hold the start values, which
    // a form must not save as if they were the restaurant's.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The `load`: its error is the last failed one's message, "" once a load starts or succeeds.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    // Every field with its value before the first load.
    struct Ajustes {
        QString currencyCode = QStringLiteral("COP");
        QString businessName;
        std::optional<QString> logoUrl;
        std::optional<QString> nit;
        std::optional<QString> address;
        std::optional<QString> phone;
        int kitchenDayStartHour = 5;
        QStringList seccionesOcultas;
        bool puntosActivos = false;
        bool usarSaldoAlCobrar = false;
        QList<double> denominations;
        QList<SupportedCurrency> supportedCurrencies;

        friend bool operator==(const Ajustes &, const Ajustes &) = default;
    };

    TenantSettingsProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~TenantSettingsProvider() override;

    [[nodiscard]] const Ajustes &ajustes() const { return m_ajustes; }
    [[nodiscard]] const QString &currencyCode() const { return m_ajustes.currencyCode; }
    [[nodiscard]] const QString &businessName() const { return m_ajustes.businessName; }
    [[nodiscard]] const std::optional<QString> &logoUrl() const { return m_ajustes.logoUrl; }
    [[nodiscard]] const std::optional<QString> &nit() const { return m_ajustes.nit; }
    [[nodiscard]] const std::optional<QString> &address() const { return m_ajustes.address; }
    [[nodiscard]] const std::optional<QString> &phone() const { return m_ajustes.phone; }
    [[nodiscard]] int kitchenDayStartHour() const { return m_ajustes.kitchenDayStartHour; }
    [[nodiscard]] const QStringList &seccionesOcultas() const { return m_ajustes.seccionesOcultas; }
    [[nodiscard]] bool puntosActivos() const { return m_ajustes.puntosActivos; }
    [[nodiscard]] bool usarSaldoAlCobrar() const { return m_ajustes.usarSaldoAlCobrar; }
    [[nodiscard]] const QList<double> &denominations() const { return m_ajustes.denominations; }
    [[nodiscard]] const QList<SupportedCurrency> &supportedCurrencies() const {
        return m_ajustes.supportedCurrencies;
    }
    // The whole hour the last applied reply carried as "kitchenDayStartHour", also one outside 0..23
    // that kitchenDayStartHour did not take; none when it had none. The business form shows and
    // sends back what the server holds rather than an hour it never stored.
    [[nodiscard]] const std::optional<int> &horaDeInicioRecibida() const { return m_horaRecibida; }
    [[nodiscard]] bool isLoading() const { return m_carga.enCurso(); }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // Each completes when the reply is applied; a refusal, no answer or an unreadable reply reaches
    // the caller and changes nothing.
    QCoro::Task<void> load();
    QCoro::Task<void> setCurrency(QString currencyCode);
    // Every key is sent, in the order of the parameters, the texts as given (possibly empty).
    QCoro::Task<void> updateBusiness(QString businessName, QString nit, QString address, QString phone,
                                     int kitchenDayStartHour);
    QCoro::Task<void> guardarSecciones(QStringList claves);
    // Multipart POST "/tenants/logo" (field "logo"); keeps and returns the reply's "logoUrl" (text or
    // none). The other settings are not reloaded.
    QCoro::Task<std::optional<QString>> subirLogo(QByteArray bytes, QString fileName);

    // A whole "/tenants/settings" object: every field and Money, then one notification; or a
    // DecodingException and nothing changed.
    void aplicar(const QJsonValue &reply);

    // For QML: each resolves to {ok, error}; subirLogoDesdeQml adds logoUrl ("" for none).
    Q_INVOKABLE QCoro::QmlTask loadDesdeQml();
    Q_INVOKABLE QCoro::QmlTask setCurrencyDesdeQml(const QString &currencyCode);
    Q_INVOKABLE QCoro::QmlTask updateBusinessDesdeQml(const QString &businessName, const QString &nit,
                                                      const QString &address, const QString &phone,
                                                      int kitchenDayStartHour);
    Q_INVOKABLE QCoro::QmlTask guardarSeccionesDesdeQml(const QStringList &claves);
    Q_INVOKABLE QCoro::QmlTask subirLogoDesdeQml(const QByteArray &bytes, const QString &fileName);

signals:
    void changed();

private:
    // A "/tenants/settings" object read whole, before anything is stored.
    struct Lectura;
    [[nodiscard]] static Lectura leer(const QJsonValue &reply);
    // GET "/tenants/settings", read; touches no provider.
    static QCoro::Task<Lectura> pedirAjustes(ApiClient &api);
    void guardarLectura(const Lectura &lectura);
    // PUT "/tenants/settings" with `body` and apply the answer.
    QCoro::Task<void> guardar(QJsonObject body);
    // The same for a body whose key order the server relies on.
    QCoro::Task<void> guardarEnOrden(ObjetoJsonOrdenado body);
    void limpiar();
    [[nodiscard]] QString logoUrlParaQml() const { return m_ajustes.logoUrl.value_or(QString()); }
    [[nodiscard]] QString nitParaQml() const { return m_ajustes.nit.value_or(QString()); }
    [[nodiscard]] QString addressParaQml() const { return m_ajustes.address.value_or(QString()); }
    [[nodiscard]] QString phoneParaQml() const { return m_ajustes.phone.value_or(QString()); }
    [[nodiscard]] QVariantList supportedCurrenciesParaQml() const;

    ApiClient &m_api;
    Ajustes m_ajustes;
    bool m_loaded = false;
    std::optional<int> m_horaRecibida;
    // Also the piece of the saves: a save's reply of an earlier session is not applied.
    EstadoDeCarga m_carga;
};

#pragma once
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <optional>

class ApiClient;
class AlmacenSeguro;
class Envio;

// The realtime channel as the session sees it: opened with the session's token, closed at sign-out.
// Opening again closes the previous connection first. Neither call may throw.
struct CanalEnVivo {
    virtual ~CanalEnVivo() = default;
    virtual void conectar(const QString &token) = 0;
    virtual void desconectar() = 0;
};

// Who is signed in: the user exactly as the server describes it, the bearer token (in the protected
// store and in ApiClient) and the realtime channel that lives with the session.
class AuthProvider : public QObject {
    Q_OBJECT
    // The user map, or null when nobody is signed in.
    Q_PROPERTY(QVariant user READ userParaQml NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // Message of the last failed sign-in or sign-up; "" when there is none (see hasError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QStringList permissions READ permissions NOTIFY changed)
    Q_PROPERTY(QStringList seccionesFijadas READ seccionesFijadas NOTIFY changed)
    Q_PROPERTY(QString role READ roleParaQml NOTIFY changed)
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool isPlatformAdmin READ isPlatformAdmin NOTIFY changed)
    // "" when the user has no id.
    Q_PROPERTY(QString userId READ userIdParaQml NOTIFY changed)

public:
    // The protected store's key of the bearer token.
    static inline const QString kClaveDelToken = QStringLiteral("access_token");

    AuthProvider(ApiClient &api, CanalEnVivo &canal, AlmacenSeguro &almacen, QObject *parent = nullptr);
    ~AuthProvider() override;

    [[nodiscard]] const std::optional<QJsonObject> &user() const { return m_user; }
    [[nodiscard]] bool signedIn() const { return m_user.has_value(); }
    [[nodiscard]] bool isLoading() const { return m_ingresosEnCurso > 0; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool hasError() const { return m_error.has_value(); }

    [[nodiscard]] QStringList permissions() const;
    [[nodiscard]] QStringList seccionesFijadas() const;
    [[nodiscard]] std::optional<QString> role() const;
    [[nodiscard]] QString businessName() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] bool isPlatformAdmin() const;
    // "userId" when present and not null, else "id"; nullopt when neither is.
    [[nodiscard]] std::optional<QString> userId() const;
    // The user's restaurant ("tenantId"); nullopt when signed out or when the user has none (the
    // platform operator).
    [[nodiscard]] std::optional<QString> tenantId() const;

    // True only when the key is in the user's permissions, compared as whole texts.
    Q_INVOKABLE bool can(const QString &permission) const;

    // Only a failure to read the protected store reaches the caller.
    QCoro::Task<void> tryRestoreSession();
    // The restore as the root starts it at creation: nobody awaits it, so nothing escapes.
    void iniciarRestauracion();
    // A restore is reading the store or waiting for the server's answer about the saved session.
    [[nodiscard]] bool restaurando() const { return m_restauracionesEnCurso > 0; }

    // Never fail: false with `error` set.
    QCoro::Task<bool> login(QString email, QString password);
    QCoro::Task<bool> registerTenant(QString businessName, QString nit, QString adminEmail,
                                     QString adminPassword, QString adminFullName);
    // A failure of the protected store reaches the caller and leaves the session as it was.
    QCoro::Task<void> logout();
    // The server refused the session while the outbox was being sent: the person is signed out here
    // at once (a failure of the protected store is only logged; the dead token left there fails the
    // next restore) and avisoDeSesion(aviso) tells them why. Never throws.
    void terminarSesionVencida(const QString &aviso);
    // Never fails; a reply that arrives after the session changed is dropped.
    QCoro::Task<void> refreshProfile();
    // A failure reaches the caller before anything changes.
    QCoro::Task<void> fijarSecciones(QStringList claves);

    // For QML: each resolves to {ok, error} (error "" on success); refreshProfile to {ok: true}.
    Q_INVOKABLE QCoro::QmlTask logoutDesdeQml();
    Q_INVOKABLE QCoro::QmlTask fijarSeccionesDesdeQml(const QStringList &claves);
    Q_INVOKABLE QCoro::QmlTask refreshProfileDesdeQml();

signals:
    void changed();
    // The data of the session that ends must not reach the next one: emitted at every sign-out and
    // when someone else signs in over a session, before the new user is visible. Every holder that
    // keeps one restaurant's data clears it here.
    void sesionCerrada();
    // A notice for the person about their session, for the window's snack bar.
    void avisoDeSesion(const QString &aviso);
    // A restore ended, whatever its outcome (the session, when restored, was set before this).
    void restauracionTerminada();

private:
    // Sets the signed-in user, closing the previous session first when it was someone else's.
    void ponerUsuario(QJsonObject user);
    QCoro::Task<bool> entrar(QString path, QJsonObject body);
    [[nodiscard]] QVariant userParaQml() const;
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString roleParaQml() const { return role().value_or(QString()); }
    [[nodiscard]] QString userIdParaQml() const { return userId().value_or(QString()); }

    ApiClient &m_api;
    CanalEnVivo &m_canal;
    AlmacenSeguro &m_almacen;

    std::optional<QJsonObject> m_user;
    std::optional<QString> m_error;
    // The session's own steps (the store, the server), answered only while this holder lives. It is
    // never cleared: which answers still count is m_generacion's to say. A pointer, so that this
    // header does not pull carga.h into everything that includes it.
    Envio *m_pasos;
    int m_ingresosEnCurso = 0;
    int m_restauracionesEnCurso = 0;
    // Every restore, sign-in, sign-up and sign-out starts a new generation; an operation whose
    // generation is no longer the current one finishes without changing anything.
    quint64 m_generacion = 0;
};

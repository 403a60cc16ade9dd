#pragma once
#include "core/modelo_de_lista.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <optional>

class AuthProvider;
class QTimer;
class SocketClient;

// One low-stock card, as read from one event.
class AvisoDeStock {
    Q_GADGET
    QML_VALUE_TYPE(avisoDeStock)
    Q_PROPERTY(QString ingredientId MEMBER ingredientId CONSTANT)
    Q_PROPERTY(QString ingredientName MEMBER ingredientName CONSTANT)
    Q_PROPERTY(QString currentStock MEMBER currentStock CONSTANT)
    // The line under the name ("Quedan 2"), "" when the event carried no stock.
    Q_PROPERTY(QString quedan READ quedan CONSTANT)

public:
    QString ingredientId;
    QString ingredientName;
    // The stock as the server wrote it; "" when it sent none.
    QString currentStock;

    // nullopt for an event without an ingredient id.
    [[nodiscard]] static std::optional<AvisoDeStock> leer(const QJsonObject &evento);
    // "Quedan " and the clean stock; "" without a stock.
    [[nodiscard]] QString quedan() const;
    friend bool operator==(const AvisoDeStock &, const AvisoDeStock &) = default;
};

// The low-stock cards over every page: the server's "inventory.low_stock" events of the followed
// branch, for the people who look after stock (checked when each event arrives), newest first and
// never more than three. Each ingredient's card closes itself after `duracion`, counted again from
// its latest event, or when closed by hand. The end of the session empties the cards: the next person
// at this computer may belong to another restaurant.
class AvisosDeStockState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_MOC_INCLUDE("core/net/socket_client.h")
    Q_MOC_INCLUDE("features/auth/auth_provider.h")
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Set by the component. The events are followed from componentComplete (or the constructor that
    // takes them) on.
    Q_PROPERTY(SocketClient *socket READ socket WRITE setSocket NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    // Milliseconds a card stays after its latest event; tests shorten it. A change applies to the
    // timers started from then on.
    Q_PROPERTY(int duracion READ duracion WRITE setDuracion NOTIFY changed)
    // AvisoDeStock values, newest first.
    Q_PROPERTY(ModeloDeListaBase *avisos READ modeloDeAvisos CONSTANT)

public:
    using Aviso = AvisoDeStock;

    static constexpr int kMaximo = 3;
    static constexpr int kDuracionPorDefecto = 14000;

    explicit AvisosDeStockState(QObject *parent = nullptr);
    AvisosDeStockState(SocketClient &socket, AuthProvider &auth, QObject *parent = nullptr);
    ~AvisosDeStockState() override;

    [[nodiscard]] SocketClient *socket() const;
    void setSocket(SocketClient *valor);
    [[nodiscard]] AuthProvider *auth() const;
    void setAuth(AuthProvider *valor);
    [[nodiscard]] int duracion() const { return m_duracion; }
    void setDuracion(int ms);

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] const QList<Aviso> &avisos() const { return m_avisos; }
    // The ingredient ids whose closing timer runs, in id order.
    [[nodiscard]] QStringList conTemporizador() const;

    // One realtime payload: a card when it is a low-stock event with an ingredient id and the
    // signed-in user looks after stock. Never throws.
    void alRecibir(const QJsonObject &evento);
    // Closes the card of this ingredient and forgets its timer; nothing when it is not shown.
    Q_INVOKABLE void cerrar(const QString &ingredientId);

    // A stock text as the card shows it: a decimal number without trailing zeros or a fraction when
    // whole ("2.0" gives "2", "2.50" gives "2.5"); anything else unchanged.
    [[nodiscard]] static QString limpio(const QString &texto);

signals:
    void changed();
    void serviciosCambiaron();

private:
    void seguir();
    void seguirSesion();
    // Whether the signed-in user looks after stock, asked now.
    [[nodiscard]] bool leInteresa() const;
    void olvidarTemporizador(const QString &ingredientId);
    void vaciar();
    // The cards become `avisos`, for the holder and for QML at once.
    void mostrar(QList<Aviso> avisos);
    [[nodiscard]] ModeloDeListaBase *modeloDeAvisos() { return &m_tarjetas; }

    QPointer<SocketClient> m_socket;
    QPointer<AuthProvider> m_auth;
    bool m_siguiendo = false;
    int m_duracion = kDuracionPorDefecto;
    QList<Aviso> m_avisos;
    ModeloDeLista<AvisoDeStock, &AvisoDeStock::ingredientId> m_tarjetas;
    // Children of this object; a forgotten one is stopped and deleted later, since it may be the one
    // whose timeout is running.
    std::map<QString, QTimer *> m_temporizadores;
};

#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/promotions/promotion.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

class ApiClient;
class AuthProvider;

// What the promotion editor sends. `productIds` and `categoryId` go only with a creation: a promotion
// keeps the target it was created for.
struct PromocionAEnviar {
    QString name;
    QString discountType;
    std::optional<double> discountValue;
    std::optional<int> buyQuantity;
    std::optional<int> payQuantity;
    QStringList productIds;
    std::optional<QString> categoryId;
    // Empty: every day.
    QList<int> weekdays;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
};

// The restaurant's promotions and the four price queries over them. Online only: nothing is cached
// and nothing goes through the outbox. The list is replaced whole on every change; it belongs to one
// session, so a sign-out empties it and drops replies that arrive after it.
//
// The queries read the clock once each and judge every promotion at that instant; they walk only the
// promotions that target the product (an index kept beside the list), in list order, so a screen may
// price every row on every rebuild.
class PromotionsProvider : public QObject {
    Q_OBJECT
    // Promotion values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *promotions READ modeloDePromociones CONSTANT)
    // While any load runs, an older one whose reply will not be applied included.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The load, for the shared face of the list screen: its error is the latest failed load's
    // message, "" once a load starts or succeeds.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    using Reloj = std::function<QDateTime()>;
    using Filas = ModeloDeLista<Promotion, &Promotion::id>;

    // Without a clock the queries read the system's (InstanteDeConsulta::ahora).
    PromotionsProvider(ApiClient &api, AuthProvider &auth, Reloj reloj = {}, QObject *parent = nullptr);
    ~PromotionsProvider() override;

    [[nodiscard]] const QList<Promotion> &promotions() const { return m_promotions; }
    [[nodiscard]] bool loading() const { return m_carga.enCurso(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // GET "/promotions". Any failure keeps the list, is kept in the carga and reaches the caller. When
    // loads overlap, the latest one started wins: an older reply never replaces a newer one.
    QCoro::Task<void> load();
    // POST "/promotions", then a reload. Throws when the POST failed; returns the reload's failure
    // message (none when the list was reloaded), which is also the list's carga error. After a lost reply
    // the promotion may exist all the same: the form looks for it (ResultadoIncierto).
    QCoro::Task<std::optional<QString>> create(PromocionAEnviar datos);
    // PATCH "/promotions/" + id; the reply takes the place of the promotion with that id. Always sends
    // "weekdays" ([] is every day) and both dates (null clears them); never a target.
    QCoro::Task<void> update(QString id, PromocionAEnviar datos);
    // PATCH "/promotions/" + id with {"active"}; the card shows the server's answer.
    QCoro::Task<void> setActive(QString id, bool active);
    // DELETE "/promotions/" + id, sent also for an id the list does not hold.
    QCoro::Task<void> remove(QString id);

    // A whole "/promotions" reply, as a load that ends at once (newer than any load under way): the
    // new list, or a DecodingException and nothing changed.
    void aplicar(const QJsonValue &reply);

    // The price queries, judged at one reading of the clock each.
    [[nodiscard]] PromotionalPrice priceFor(const std::optional<QString> &categoryId,
                                            const QString &productId, double price) const;
    [[nodiscard]] PrecioDeLinea lineaDe(int quantity, const std::optional<QString> &categoryId,
                                        const QString &productId, double unitPrice) const;
    [[nodiscard]] std::optional<Promotion> ofertaDe(const std::optional<QString> &categoryId,
                                                    const QString &productId) const;
    [[nodiscard]] std::optional<Promotion> promocionVigenteDe(const std::optional<QString> &categoryId,
                                                              const QString &productId) const;
    // The clock the queries read.
    [[nodiscard]] QDateTime ahora() const { return m_reloj ? m_reloj() : QDateTime::currentDateTime(); }

    // For QML, where a product without a category passes "" (Product.categoryId): the same queries;
    // ofertaDe and promocionVigenteDe give a Promotion or null.
    Q_INVOKABLE PromotionalPrice priceFor(const QString &categoryId, const QString &productId,
                                          double price) const;
    Q_INVOKABLE PrecioDeLinea lineaDe(int quantity, const QString &categoryId, const QString &productId,
                                      double unitPrice) const;
    Q_INVOKABLE QVariant ofertaDe(const QString &categoryId, const QString &productId) const;
    Q_INVOKABLE QVariant promocionVigenteDe(const QString &categoryId, const QString &productId) const;
    Q_INVOKABLE QString nombreDeDias(const QList<int> &weekdays) const { return ::nombreDeDias(weekdays); }

    // For QML: each resolves to {ok, error}.
    Q_INVOKABLE QCoro::QmlTask loadDesdeQml();
    Q_INVOKABLE QCoro::QmlTask setActiveDesdeQml(const QString &id, bool active);
    Q_INVOKABLE QCoro::QmlTask removeDesdeQml(const QString &id);

signals:
    void changed();

private:
    // Calls `visitar` with every promotion that targets the product, in list order, each once.
    template <class Visitar>
    void recorrer(const std::optional<QString> &categoryId, const QString &productId,
                  Visitar &&visitar) const;
    void reemplazar(QList<Promotion> nuevas);
    // The reply read as one promotion takes the place of those with `id`.
    void ponerRespuesta(const QString &id, const QJsonValue &reply);
    void limpiar();
    // The load; its failure is kept in the carga and returned.
    QCoro::Task<Respuesta<void>> leer();
    // A write of this session: its reply, or its failure thrown; none when a sign-out came meanwhile.
    QCoro::Task<std::optional<QJsonValue>> escribir(QCoro::Task<QJsonValue> escritura);
    // One reading of the clock, for one query.
    [[nodiscard]] InstanteDeConsulta instante() const;
    [[nodiscard]] ModeloDeListaBase *modeloDePromociones() { return &m_filas; }

    ApiClient &m_api;
    Reloj m_reloj;
    QList<Promotion> m_promotions;
    // Qt's string hash is a keyed one meant to resist chosen keys, and costs most of a query here;
    // the keys are the restaurant's own ids, so a plain fast hash serves.
    struct HashDeId {
        [[nodiscard]] size_t operator()(const QString &id) const noexcept {
            return std::hash<std::u16string_view>{}(
                std::u16string_view(reinterpret_cast<const char16_t *>(id.utf16()), size_t(id.size())));
        }
    };
    using Indice = std::unordered_map<QString, QList<qsizetype>, HashDeId>;
    // Positions in m_promotions, ascending, of the promotions naming each product id and each
    // category id.
    Indice m_porProducto;
    Indice m_porCategoria;
    Filas m_filas;
    EstadoDeCarga m_carga;
};

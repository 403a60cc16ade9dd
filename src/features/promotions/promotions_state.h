#pragma once
#include "features/auth/auth_provider.h"
#include "features/promotions/promotion.h"
#include "features/promotions/promotions_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The promotions list's logic over the shared holder: what each card reads (badge, target, days,
// validity, status at this moment of the one clock), who may change anything, the empty and failure
// texts, and the switch and the deletion with the refusal for the window's snack bar.
class PromotionsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        PromotionsProvider *promotions READ promotions WRITE setPromotions NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    // The last load's failure ("" when it went well): shown instead of the empty text, and above a
    // list already shown.
    Q_PROPERTY(QString errorDeCarga READ errorDeCarga NOTIFY changed)
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)

public:
    // Which of the four a promotion is in at a moment; the screen colours it.
    enum class Estado { Apagada, Vencida, Programada, Aplicando };
    Q_ENUM(Estado)

    explicit PromotionsState(QObject *parent = nullptr);
    ~PromotionsState() override;

    [[nodiscard]] PromotionsProvider *promotions() const { return m_promotions; }
    void setPromotions(PromotionsProvider *valor);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *valor);

    [[nodiscard]] bool puedeGestionar() const;
    [[nodiscard]] bool cargando() const;
    [[nodiscard]] QString errorDeCarga() const;
    [[nodiscard]] QString textoVacio() const;

    // What a card shows, judged now: {insignia, nombre, objetivo, dias, vigencia, estado (the word),
    // clave ("apagada", "vencida", "programada", "aplicando"), active}.
    Q_INVOKABLE QVariantMap tarjeta(const Promotion &promo) const;

    // The reload, not awaited; its failure is the holder's loadError.
    Q_INVOKABLE void cargar();
    // Not awaited: the switch keeps showing the server's value, which a successful reply replaces.
    Q_INVOKABLE void cambiarActivo(const QString &id, bool active);
    // A refusal says why through aviso(); any other failure only reaches the debug console.
    Q_INVOKABLE void borrar(const QString &id);
    Q_INVOKABLE static QString tituloDeBorrar(const QString &name);
    Q_INVOKABLE static QString textoDeBorrar();

    // Weekdays play no part: a Monday-only promotion reads "Aplicando" on a Tuesday within its dates.
    [[nodiscard]] static Estado estadoDe(const Promotion &promo, const QDateTime &ahora);
    [[nodiscard]] static QString palabraDe(Estado estado);
    // "-20%", "-12.5%", "-$ 1.500"; a take-X-pay-Y offer shows its label ("2x1").
    [[nodiscard]] static QString insignia(const Promotion &promo);
    // "Sin fecha de vencimiento", "Del 01/03/2025 al 31/03/2025", "Desde el …", "Hasta el …".
    [[nodiscard]] static QString vigenciaTexto(const Promotion &promo);
    // Day and month on two digits, in local time: "01/03/2025".
    [[nodiscard]] static QString fecha(const QDateTime &instante);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    void reconectar();

    QPointer<PromotionsProvider> m_promotions;
    QPointer<AuthProvider> m_auth;
    QList<QMetaObject::Connection> m_conexiones;
};

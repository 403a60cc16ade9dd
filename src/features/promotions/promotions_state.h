#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/auth/auth_provider.h"
#include "features/promotions/promotion.h"
#include "features/promotions/promotions_provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What one promotion's card shows, judged at one moment: the badge, the target, days and validity
// lines, the status word and its key ("apagada", "vencida", "programada", "aplicando").
class FilaDePromocion {
    Q_GADGET
    QML_VALUE_TYPE(filaDePromocion)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString insignia READ insignia CONSTANT)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    Q_PROPERTY(QString objetivo READ objetivo CONSTANT)
    Q_PROPERTY(QString dias READ dias CONSTANT)
    Q_PROPERTY(QString vigencia READ vigencia CONSTANT)
    Q_PROPERTY(QString estado READ estado CONSTANT)
    Q_PROPERTY(QString clave READ clave CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    // For the form that edits it.
    Q_PROPERTY(Promotion promocion READ promocion CONSTANT)

public:
    FilaDePromocion() = default;
    FilaDePromocion(const Promotion &promo, const QDateTime &ahora);

    [[nodiscard]] const QString &id() const { return m_promocion.id(); }
    [[nodiscard]] const QString &insignia() const { return m_insignia; }
    [[nodiscard]] const QString &nombre() const { return m_promocion.name(); }
    [[nodiscard]] const QString &objetivo() const { return m_objetivo; }
    [[nodiscard]] const QString &dias() const { return m_dias; }
    [[nodiscard]] const QString &vigencia() const { return m_vigencia; }
    [[nodiscard]] const QString &estado() const { return m_estado; }
    [[nodiscard]] const QString &clave() const { return m_clave; }
    [[nodiscard]] bool active() const { return m_promocion.active(); }
    [[nodiscard]] const Promotion &promocion() const { return m_promocion; }

    friend bool operator==(const FilaDePromocion &, const FilaDePromocion &) = default;

private:
    Promotion m_promocion;
    QString m_insignia;
    QString m_objetivo;
    QString m_dias;
    QString m_vigencia;
    QString m_estado;
    QString m_clave;
};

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
    // FilaDePromocion values in the list's order, judged again at every change of the holder.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    // The list's load: its failure is shown instead of the empty text, and above a list already shown.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)
    Q_PROPERTY(QString textoVacio READ textoVacio NOTIFY changed)

public:
    // Which of the four a promotion is in at a moment; the screen colours it.
    enum class Estado { Apagada, Vencida, Programada, Aplicando };
    Q_ENUM(Estado)
    using Filas = ModeloDeLista<FilaDePromocion, &FilaDePromocion::id>;

    explicit PromotionsState(QObject *parent = nullptr);
    ~PromotionsState() override;

    [[nodiscard]] PromotionsProvider *promotions() const { return m_promotions; }
    void setPromotions(PromotionsProvider *valor);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *valor);

    [[nodiscard]] bool puedeGestionar() const;
    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] EstadoDeCarga *carga() const;
    [[nodiscard]] QString textoVacio() const;

    // The reload, not awaited; its failure is in the holder's carga.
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
    // The cards again, at this moment of the clock, then changed().
    void avisar();
    QCoro::Task<void> borrarYAvisar(QCoro::Task<void> tarea);
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<PromotionsProvider> m_promotions;
    QPointer<AuthProvider> m_auth;
    QList<QMetaObject::Connection> m_conexiones;
    // The removals, whose refusal is said while the page is open.
    Envio m_bajas;
    Filas m_filas{this};
};

/*
 * Feeds a screen that lists promotions: it turns each one into a row with its texts already worked
 * out and passes the user's actions on to PromotionsProvider. Setting either service to a new
 * value runs reconectar, which renews the signal connections and ends in avisar; from then on the
 * provider's changed signal runs avisar again. Rows are computed against one clock reading and
 * stay as they are until the next run. Switching and deleting ask AuthProvider for the permission
 * first, while loading does not.
 */
#include "features/promotions/promotions_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/reloj.h"
#include "core/tareas.h"

#include <cmath>

namespace {
const QString kGestionar = QStringLiteral("menu.manage");

} // namespace

FilaDePromocion::FilaDePromocion(const Promotion &promo, const QDateTime &ahora)
    : m_promocion(promo), m_insignia(PromotionsState::insignia(promo)),
      m_objetivo((promo.hasCategory() ? QStringLiteral("Categoría: ") : QStringLiteral("Platos: ")) +
                 promo.nombreDelObjetivo()),
      m_dias(QStringLiteral("Días: ") + nombreDeDias(promo.weekdays())),
      m_vigencia(PromotionsState::vigenciaTexto(promo)) {
    // The array is indexed by the number behind Estado, so its order must match that enum's
    // declaration; a state added or moved there has to be added or moved here.
    static const char *const claves[] = {"apagada", "vencida", "programada", "aplicando"};
    const PromotionsState::Estado estado = PromotionsState::estadoDe(promo, ahora);
    m_estado = PromotionsState::palabraDe(estado);
    m_clave = QString::fromLatin1(claves[int(estado)]);
}

PromotionsState::PromotionsState(QObject *parent) : QObject(parent) {}

PromotionsState::~PromotionsState() = default;

// Both setters come through here, so the old connections must go first: otherwise setting auth
// would connect the provider a second time and each change would rebuild the rows twice.
void PromotionsState::reconectar() {
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_promotions) {
        m_conexiones << connect(m_promotions, &PromotionsProvider::changed, this, &PromotionsState::avisar);
        // "Reintentar" under the list loads it again.
        m_promotions->carga()->alCargar(this, [this] { cargar(); });
    }
    // A permission taken away by a refreshed profile takes the switches and menus away at once.
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &PromotionsState::changed);
    emit serviciosCambiaron();
    avisar();
}

// Rows are replaced before changed is emitted, so listeners read the new ones. Without a provider
// the list becomes empty.
void PromotionsState::avisar() {
    QList<FilaDePromocion> filas;
    if (m_promotions) {
        // One reading of the clock for every card, whenever a promotion changes or a load starts or ends.
        const QDateTime ahora = reloj::ahora();
        for (const Promotion &p : m_promotions->promotions())
            filas << FilaDePromocion(p, ahora);
    }
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

void PromotionsState::setPromotions(PromotionsProvider *valor) {
    if (m_promotions == valor) return;
    m_promotions = valor;
    reconectar();
}

void PromotionsState::setAuth(AuthProvider *valor) {
    if (m_auth == valor) return;
    m_auth = valor;
    reconectar();
}

bool PromotionsState::puedeGestionar() const {
    return m_auth && m_auth->can(kGestionar);
}

EstadoDeCarga *PromotionsState::carga() const {
    return m_promotions ? m_promotions->carga() : nullptr;
}

QString PromotionsState::textoVacio() const {
    return puedeGestionar() ? QStringLiteral("Todavía no hay promociones. Crea una para descontar sobre un "
                                             "plato o una categoría entera.")
                            : QStringLiteral("No hay promociones activas por ahora.");
}

// The order of the tests decides: switched off wins over any date. Both ends are inclusive; for a
// span from 10:00 to 12:00, 09:59 gives Programada, 10:00 and 12:00 give Aplicando, and a moment
// after 12:00 gives Vencida. Weekdays play no part here.
PromotionsState::Estado PromotionsState::estadoDe(const Promotion &promo, const QDateTime &ahora) {
    if (!promo.active()) return Estado::Apagada;
    if (promo.endsAt() && ahora > *promo.endsAt()) return Estado::Vencida;
    if (promo.startsAt() && ahora < *promo.startsAt()) return Estado::Programada;
    return Estado::Aplicando;
}

QString PromotionsState::palabraDe(Estado estado) {
    switch (estado) {
    case Estado::Apagada:
        return QStringLiteral("Apagada");
    case Estado::Vencida:
        return QStringLiteral("Vencida");
    case Estado::Programada:
        return QStringLiteral("Programada");
    case Estado::Aplicando:
        break;
    }
    return QStringLiteral("Aplicando");
}

QString PromotionsState::insignia(const Promotion &promo) {
    // A take-X-pay-Y offer carries no value worth showing: its label is what the menu shows too.
    if (promo.isBuyXPayY()) return promo.etiquetaDeOferta();
    if (promo.isPercentage()) {
        const double v = promo.discountValue();
        // Whole values drop the decimal: 20 gives "-20%" and 12.5 gives "-12.5%".
        const bool entero = v == std::floor(v);
        return QLatin1Char('-') + QString::number(v, 'f', entero ? 0 : 1) + QLatin1Char('%');
    }
    return QLatin1Char('-') + Money::format(promo.discountValue());
}

// The local conversion must precede date(): 02:00 UTC on the 2nd is still the 1st at UTC-5, and
// that is the day shown.
QString PromotionsState::fecha(const QDateTime &instante) {
    return diaMesYAnioConCeros(instante.toLocalTime().date());
}

QString PromotionsState::vigenciaTexto(const Promotion &promo) {
    const auto &desde = promo.startsAt();
    const auto &hasta = promo.endsAt();
    if (desde && hasta)
        return QStringLiteral("Del ") + fecha(*desde) + QStringLiteral(" al ") + fecha(*hasta);
    if (desde) return QStringLiteral("Desde el ") + fecha(*desde);
    if (hasta) return QStringLiteral("Hasta el ") + fecha(*hasta);
    return QStringLiteral("Sin fecha de vencimiento");
}

void PromotionsState::cargar() {
    if (m_promotions) soltar(m_promotions->load());
}

// The permission is asked at the moment of the call, so a switch still on screen after the
// permission was withdrawn sends nothing.
void PromotionsState::cambiarActivo(const QString &id, bool active) {
    if (m_promotions && puedeGestionar()) soltar(m_promotions->setActive(id, active));
}

void PromotionsState::borrar(const QString &id) {
    if (!m_promotions || !puedeGestionar()) return;
    // The returned task is dropped, but the coroutine carries on by itself, since QCoro does not
    // cancel it along with the Task.
    borrarYAvisar(m_promotions->remove(id));
}

// Success needs no step here, because the provider's own changed signal already updates the rows.
// An ApiException is announced through aviso only while the answer still counts; other failures
// are just logged.
QCoro::Task<void> PromotionsState::borrarYAvisar(QCoro::Task<void> tarea) {
    auto baja = m_bajas.correr(std::move(tarea));
    const Respuesta<void> r = co_await std::move(baja);
    if (!r.fallo()) co_return;
    if (const std::optional<ApiException> rechazo = falloComo<ApiException>(r.fallo())) {
        if (r.vigente()) emit aviso(rechazo->message());
        co_return;
    }
    // No answer: the list stays as it was and the user may try again.
    qCWarning(lcUi) << "Borrar una promoción:" << r.error();
}

QString PromotionsState::tituloDeBorrar(const QString &name) {
    return QStringLiteral("¿Borrar \"") + name + QStringLiteral("\"?");
}

QString PromotionsState::textoDeBorrar() {
    return QStringLiteral("Se borra para siempre. Los pedidos que ya se cobraron con ella no cambian: el "
                          "descuento quedó guardado en cada uno.\n\nSi solo quieres que deje de aplicarse "
                          "por ahora, apágala con el interruptor y vuelve a encenderla cuando la necesites.");
}

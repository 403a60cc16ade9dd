/*
 * Backs the form that creates or edits a promotion. Setters and toggles write the form's fields
 * and emit changed, which rebuilds the dish and day chips from those fields. Saving runs revisar
 * first, builds the payload with datos and passes the running task to enviar, which ends in
 * guardada or aviso. A creation also carries a check that rereads the list, so one whose reply was
 * lost can be found instead of made twice. While editing, the target (category or dishes) is fixed
 * and is not sent.
 */
#include "features/promotions/create_promotion_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/reloj.h"
#include "features/promotions/promotions_state.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
// The position in this list is the index that indiceDeTipo returns and elegirTipo accepts, so
// reordering it changes what each index selects. It is also the list of types that setTipo admits.
const QStringList kTipos{CreatePromotionState::kPorcentaje, CreatePromotionState::kFijo,
                         CreatePromotionState::kLlevaPaga};

// A promotion of that name that the list did not hold when it was sent, once the list is read again.
QCoro::Task<bool> promocionNuevaEnElServidor(QPointer<PromotionsProvider> promos, QSet<QString> antes,
                                             QString nombre) {
    // Throws instead of returning false, because false would claim that the list was read and the
    // promotion is not in it.
    if (!promos) throw AppException(QStringLiteral("Las promociones ya no están disponibles"));
    co_await promos->load();
    // The provider can be destroyed while the load is suspended, so the pointer is tested again
    // before its list is read.
    if (!promos) throw AppException(QStringLiteral("Las promociones ya no están disponibles"));
    // Both conditions are needed. If "a" was already called "2x1" and the reread list holds "a"
    // and "b" with that name, only "b" is missing from the earlier ids and counts as the new one.
    for (const Promotion &p : promos->promotions())
        if (!antes.contains(p.id()) && p.name().trimmed() == nombre) co_return true;
    co_return false;
}

// A creation whose reload failed still created the promotion: the list shows the reload's failure.
QCoro::Task<void> crear(QPointer<PromotionsProvider> promos, PromocionAEnviar datos) {
    if (!promos) co_return;
    // An exception from create leaves this coroutine as a failed save. A value that comes back is
    // only the reload's error, so it is logged and the save still counts as done.
    auto tarea = promos->create(std::move(datos));
    const std::optional<QString> falloDeLaRecarga = co_await std::move(tarea);
    if (falloDeLaRecarga)
        qCInfo(lcUi) << "Promoción creada; la lista no se pudo recargar:" << *falloDeLaRecarga;
}
} // namespace

CreatePromotionState::CreatePromotionState(QObject *parent)
    : QObject(parent), m_carta(QStringLiteral("la carta")), m_incierto(new ResultadoIncierto(this)) {
    m_carta.alCargar([this] { cargarCarta(); });
    connect(&m_guardado, &Envio::changed, this, &CreatePromotionState::changed);
    // Connected here, ahead of any listener that attaches after construction, so with direct
    // connections the chips are already rebuilt when such a listener hears changed.
    connect(this, &CreatePromotionState::changed, this, &CreatePromotionState::rehacerOpciones);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreatePromotionState::changed);
    // A creation found later by the check ends just like one that was answered: with guardada.
    connect(m_incierto, &ResultadoIncierto::hallado, this, &CreatePromotionState::guardada);
}

CreatePromotionState::~CreatePromotionState() = default;

void CreatePromotionState::setPromotions(PromotionsProvider *valor) {
    if (m_promotions == valor) return;
    m_promotions = valor;
    emit serviciosCambiaron();
}

void CreatePromotionState::setMenu(MenuProvider *valor) {
    if (m_menu == valor) return;
    // Drops the link to the previous menu first; otherwise its changes would keep refreshing this
    // form. On a connection that was never made this does nothing.
    disconnect(m_conCarta);
    m_menu = valor;
    if (m_menu) m_conCarta = connect(m_menu, &MenuProvider::changed, this, &CreatePromotionState::changed);
    emit serviciosCambiaron();
    emit changed();
}

QVariant CreatePromotionState::promocionParaQml() const {
    return m_promocion ? QVariant::fromValue(*m_promocion) : QVariant();
}

void CreatePromotionState::setPromocion(const QVariant &valor) {
    // A null or foreign value leaves the form as it is, so it stays a creation unless a promotion
    // was set before.
    if (valor.isNull() || !valor.canConvert<Promotion>()) return;
    ponerPromocion(valor.value<Promotion>());
}

// Fills the form from an existing promotion. The members are written directly and changed is
// emitted once at the end, so listeners never see a half-filled form. A promotion without an id is
// ignored, since guardar needs the id to update it.
void CreatePromotionState::ponerPromocion(const Promotion &promo) {
    if (promo.id().isEmpty()) return;
    m_promocion = promo;
    m_nombre = promo.name();
    m_tipo = kTipos.contains(promo.discountType()) ? promo.discountType() : kFijo;
    if (m_tipo == kLlevaPaga) {
        m_valorTexto.clear();
        // Missing quantities fall back to 2 and 1, a pair that revisar accepts.
        m_llevarTexto = QString::number(promo.buyQuantity().value_or(2));
        m_pagarTexto = QString::number(promo.payQuantity().value_or(1));
    } else {
        m_valorTexto = textoDelValor(promo);
    }
    m_paraCategoria = promo.hasCategory();
    m_categoriaId = promo.categoryId().value_or(QString());
    m_productos = promo.productIds();
    m_dias = promo.weekdays();
    m_inicio = promo.startsAt().value_or(QDateTime());
    m_fin = promo.endsAt().value_or(QDateTime());
    emit changed();
}

QString CreatePromotionState::titulo() const {
    return editando() ? QStringLiteral("Editar promoción") : QStringLiteral("Nueva promoción");
}

// The text is kept as typed, spaces included; revisar and datos trim it when they read it.
void CreatePromotionState::setNombre(const QString &valor) {
    if (m_nombre == valor) return;
    m_nombre = valor;
    emit changed();
}

// The texts of the other type are kept, so switching back finds them again; datos sends only the
// fields of the current type.
void CreatePromotionState::setTipo(const QString &valor) {
    if (m_tipo == valor || !kTipos.contains(valor)) return;
    m_tipo = valor;
    emit changed();
}

int CreatePromotionState::indiceDeTipo() const {
    return int(kTipos.indexOf(m_tipo));
}

void CreatePromotionState::elegirTipo(int indice) {
    if (indice >= 0 && indice < kTipos.size()) setTipo(kTipos.at(indice));
}

void CreatePromotionState::setValorTexto(const QString &valor) {
    if (m_valorTexto == valor) return;
    m_valorTexto = valor;
    emit changed();
}

void CreatePromotionState::setLlevarTexto(const QString &valor) {
    if (m_llevarTexto == valor) return;
    m_llevarTexto = valor;
    emit changed();
}

void CreatePromotionState::setPagarTexto(const QString &valor) {
    if (m_pagarTexto == valor) return;
    m_pagarTexto = valor;
    emit changed();
}

QString CreatePromotionState::etiquetaDelValor() const {
    return m_tipo == kFijo ? QStringLiteral("Monto a descontar") : QStringLiteral("Porcentaje de descuento");
}

QString CreatePromotionState::sufijoDelValor() const {
    return m_tipo == kFijo ? Money::simbolo() : QStringLiteral("%");
}

// Refused while editing, as in setCategoriaId and alternarProducto: datos leaves the target out of
// an edit, so a change here would show but never be sent.
void CreatePromotionState::setParaCategoria(bool valor) {
    if (m_paraCategoria == valor || editando()) return;
    m_paraCategoria = valor;
    emit changed();
}

void CreatePromotionState::setCategoriaId(const QString &valor) {
    if (m_categoriaId == valor || editando()) return;
    m_categoriaId = valor;
    emit changed();
}

QVariantList CreatePromotionState::opcionesDeCategoria() const {
    QVariantList out;
    if (!m_menu) return out;
    for (const MenuCategory &c : m_menu->categories())
        out << QVariantMap{{QStringLiteral("id"), c.id()}, {QStringLiteral("nombre"), c.name()}};
    return out;
}

// The index follows the same order as opcionesDeCategoria. It is -1 with nothing chosen, or when
// the loaded menu does not hold the chosen category.
int CreatePromotionState::indiceDeCategoria() const {
    if (!m_menu || m_categoriaId.isEmpty()) return -1;
    const QList<MenuCategory> &lista = m_menu->categories();
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).id() == m_categoriaId) return i;
    return -1;
}

// Runs on every changed, so it must not emit changed itself or it would call itself without end.
// The selected marks are derived from m_productos and m_dias, which remain the only record of the
// choice. Without a menu the dish chips are emptied, while the seven days stay.
void CreatePromotionState::rehacerOpciones() {
    QList<OpcionDeChip> productos;
    if (m_menu)
        for (const Product &p : m_menu->products())
            productos << OpcionDeChip(p.id(), p.name() + QStringLiteral(" · ") + Money::format(p.price()),
                                      m_productos.contains(p.id()));
    m_opcionesDeProducto.reemplazar(std::move(productos));
    QList<OpcionDeChip> dias;
    for (int d = 1; d <= 7; ++d)
        dias << OpcionDeChip(QString::number(d), conMayuscula(nombreCortoDelDia(d)), m_dias.contains(d));
    m_opcionesDeDia.reemplazar(std::move(dias));
}

QString CreatePromotionState::textoDeElegidos() const {
    if (m_productos.isEmpty()) return QStringLiteral("Toca los platos que entran en la promoción");
    return QString::number(m_productos.size()) + QStringLiteral(" plato(s) elegido(s)");
}

// Taken from the stored promotion and not from the menu, so it can be shown before the menu loads.
QString CreatePromotionState::objetivoFijo() const {
    return m_promocion ? m_promocion->nombreDelObjetivo() : QString();
}

void CreatePromotionState::alternarProducto(const QString &productId) {
    if (editando() || productId.isEmpty()) return;
    // removeOne returns false when the dish was not chosen, and only then is it added; one call
    // therefore toggles it.
    if (!m_productos.removeOne(productId)) m_productos << productId;
    emit changed();
}

QString CreatePromotionState::textoDeDias() const {
    return m_dias.isEmpty() ? QStringLiteral("Sin marcar ninguno, vale todos los días.")
                            : QStringLiteral("Se repite cada semana esos días, para siempre.");
}

void CreatePromotionState::alternarDia(int dia) {
    if (dia < 1 || dia > 7) return;
    // removeAll also clears a day that a loaded promotion might hold twice, so one tap always
    // unmarks it.
    if (!m_dias.removeAll(dia)) m_dias << dia;
    emit changed();
}

// For immediate use only: the pointer must not be kept across a menu reload, which may leave it
// dangling. Null when there is no menu or no such dish.
const Product *CreatePromotionState::producto(const QString &id) const {
    if (!m_menu) return nullptr;
    for (const Product &p : m_menu->products())
        if (p.id() == id) return &p;
    return nullptr;
}

// Gives an example only for exactly one dish found in the menu, since a category or several dishes
// have no single price to show. Input that does not yet make a discount gives an empty preview.
VistaPreviaDePromocion CreatePromotionState::vistaPrevia() const {
    if (m_paraCategoria || m_productos.size() != 1) return {};
    const Product *plato = producto(m_productos.first());
    if (!plato) return {};
    const double p = plato->price();
    const QString &n = plato->name();
    if (m_tipo == kLlevaPaga) {
        const int llevar = enteroDe(m_llevarTexto);
        const int pagar = enteroDe(m_pagarTexto);
        // The same bounds as in revisar. Take 3, pay 2 at a price of 10 shows 30 → 20, a saving of
        // 10 for every 3.
        if (llevar <= 1 || pagar <= 0 || pagar >= llevar) return {};
        return {QStringLiteral("loyalty"),
                QStringLiteral("Pidiendo ") + QString::number(llevar) + QLatin1Char(' ') + n +
                    QStringLiteral(": ") + Money::format(llevar * p) + QStringLiteral(" → ") +
                    Money::format(p * pagar),
                QStringLiteral("El cliente ahorra ") + Money::format(llevar * p - p * pagar) +
                    QStringLiteral(" por cada ") + QString::number(llevar)};
    }
    const double valor = valorDe(m_valorTexto, m_tipo);
    if (valor <= 0) return {};
    const double d = m_tipo == kPorcentaje ? p * valor / 100 : valor;
    // The final price never drops below zero: 100 off a dish of 80 gives 0 and a saving of 80, not
    // 100. The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires.
    const double f = std::clamp(p - d, 0.0, std::max(p, 0.0));
    return {QStringLiteral("sell"),
            n + QStringLiteral(": ") + Money::format(p) + QStringLiteral(" → ") + Money::format(f),
            QStringLiteral("El cliente ahorra ") + Money::format(p - f)};
}

QDateTime CreatePromotionState::primerDia() const {
    return reloj::ahora().addSecs(-365 * kSegundosDelDia);
}

QDateTime CreatePromotionState::ultimoDia() const {
    return reloj::ahora().addSecs(1095 * kSegundosDelDia);
}

// Opens the calendar on the chosen day, or today without one, held within primerDia and ultimoDia.
// A start from two years ago opens at the first allowed day, yet m_inicio keeps its value until a
// day is picked.
QDateTime CreatePromotionState::diaParaElCalendario(bool delInicio) const {
    const QDateTime &actual = delInicio ? m_inicio : m_fin;
    const QDateTime dia = actual.isValid() ? actual.toLocalTime() : reloj::ahora();
    const QDate acotado =
        std::clamp(dia.date(), primerDia().toLocalTime().date(), ultimoDia().toLocalTime().date());
    return mediodia(acotado);
}

void CreatePromotionState::elegirInicio(const QDateTime &dia) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid()) return;
    // Only the local date of the pick counts: a start begins at midnight and an end, in elegirFin,
    // lasts until 23:59:59. The same day can thus serve as both and covers that whole day.
    m_inicio = QDateTime(fecha, QTime(0, 0, 0));
    emit changed();
}

void CreatePromotionState::elegirFin(const QDateTime &dia) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid()) return;
    m_fin = QDateTime(fecha, QTime(23, 59, 59));
    emit changed();
}

void CreatePromotionState::quitarInicio() {
    if (!m_inicio.isValid()) return;
    // An invalid QDateTime means no limit; datos then leaves the field unset.
    m_inicio = QDateTime();
    emit changed();
}

void CreatePromotionState::quitarFin() {
    if (!m_fin.isValid()) return;
    m_fin = QDateTime();
    emit changed();
}

QString CreatePromotionState::textoDesde() const {
    return m_inicio.isValid() ? QStringLiteral("Desde: ") + PromotionsState::fecha(m_inicio)
                              : QStringLiteral("Desde: hoy");
}

QString CreatePromotionState::textoHasta() const {
    return m_fin.isValid() ? QStringLiteral("Hasta: ") + PromotionsState::fecha(m_fin)
                           : QStringLiteral("Hasta: sin vencimiento");
}

void CreatePromotionState::cargarCarta() {
    if (!m_menu) return;
    // The returned task can be dropped because a QCoro task starts at once and runs on without its
    // handle. The check above matters for that reason: leerCarta uses m_menu immediately.
    leerCarta();
}

QCoro::Task<void> CreatePromotionState::leerCarta() {
    // The choices follow the catalogue holder; only its failure is kept here.
    auto lectura = m_carta.correr(m_menu->loadAll());
    (void)co_await std::move(lectura);
}

// Zero stands for unreadable text as well as for a real zero, and callers refuse both with one
// test. As a percentage "12,5" gives 12.5, while "1.234,5" turns into "1.234.5", fails to parse
// and gives 0.
double CreatePromotionState::valorDe(const QString &texto, const QString &tipo) {
    const QString limpio = texto.trimmed();
    double valor = 0;
    if (tipo == kFijo) {
        valor = Money::parse(limpio).value_or(0);
    } else {
        bool ok = false;
        valor = QString(limpio).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) valor = 0;
    }
    // "nan" and "inf" read as numbers and would slip past every bound.
    return std::isfinite(valor) ? valor : 0;
}

// Text such as "2.5", or a number too large for an int, gives 0, which revisar and vistaPrevia
// reject.
int CreatePromotionState::enteroDe(const QString &texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString CreatePromotionState::textoDelValor(const Promotion &promo) {
    const double v = promo.discountValue();
    if (promo.discountType() == kFijo) {
        // Money's own decimals and comma, ungrouped: Money.parse reads it back as the same amount.
        return QString::number(v, 'f', Money::decimales()).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // A whole percentage shows no decimals (15 → "15") and others show two (12.5 → "12.50");
    // valorDe reads both back.
    return QString::number(v, 'f', v == std::floor(v) ? 0 : 2);
}

// Returns the first problem in the form, or nothing when it can be sent. datos does not check
// anything again, so guardar has to call this before it.
std::optional<QString> CreatePromotionState::revisar() const {
    if (m_nombre.trimmed().isEmpty()) return QStringLiteral("Ponle un nombre a la promoción");
    if (m_tipo == kLlevaPaga) {
        const int llevar = enteroDe(m_llevarTexto);
        const int pagar = enteroDe(m_pagarTexto);
        if (llevar < 2 || pagar < 1 || pagar >= llevar)
            return QStringLiteral("En un 2x1 hay que pagar menos de lo que se lleva");
    } else {
        const double valor = valorDe(m_valorTexto, m_tipo);
        if (valor <= 0) return QStringLiteral("El descuento tiene que ser mayor que cero");
        if (m_tipo == kPorcentaje && valor > 100)
            return QStringLiteral("Un descuento por porcentaje no puede pasar de 100");
    }
    if (!editando()) {
        if (m_paraCategoria && m_categoriaId.isEmpty()) return QStringLiteral("Elige una categoría");
        if (!m_paraCategoria && m_productos.isEmpty()) return QStringLiteral("Elige al menos un plato");
    }
    // Picking the same day for both passes, since 23:59:59 comes after 00:00:00; an end on the day
    // before the start fails.
    if (m_inicio.isValid() && m_fin.isValid() && m_fin <= m_inicio)
        return QStringLiteral("La fecha de fin tiene que ser posterior a la de inicio");
    return std::nullopt;
}

PromocionAEnviar CreatePromotionState::datos() const {
    PromocionAEnviar d;
    d.name = m_nombre.trimmed();
    d.discountType = m_tipo;
    if (m_tipo == kLlevaPaga) {
        d.buyQuantity = enteroDe(m_llevarTexto);
        d.payQuantity = enteroDe(m_pagarTexto);
    } else {
        d.discountValue = valorDe(m_valorTexto, m_tipo);
    }
    if (!editando()) {
        if (m_paraCategoria)
            d.categoryId = m_categoriaId;
        else
            d.productIds = m_productos;
    }
    d.weekdays = m_dias;
    // Sorts the copy only: days tapped as 5, 1 are sent as 1, 5, while m_dias keeps the order of
    // the taps.
    std::sort(d.weekdays.begin(), d.weekdays.end());
    if (m_inicio.isValid()) d.startsAt = m_inicio;
    if (m_fin.isValid()) d.endsAt = m_fin;
    return d;
}

void CreatePromotionState::guardar() {
    // A second press is ignored while a save is running or while an uncertain earlier result still
    // blocks sending.
    if (m_guardado.ocupado() || m_incierto->bloqueaEnvio()) return;
    if (const std::optional<QString> fallo = revisar()) {
        emit aviso(*fallo);
        return;
    }
    if (!m_promotions) return;
    m_incierto->olvidar();
    // Only a new promotion can be made twice; an edit repeated is the same edit.
    ResultadoIncierto::Comprobacion comprobar;
    if (!m_promocion) {
        // The ids must be collected before crear is called below: its reload can bring the new
        // promotion into the list, and an id already in this set would never be recognised as new.
        QSet<QString> antes;
        for (const Promotion &p : m_promotions->promotions())
            antes.insert(p.id());
        // The check may run much later, so it keeps its own copies: the name as it was sent,
        // whatever is typed afterwards, and a QPointer that turns null if the provider goes away.
        comprobar = [promos = QPointer<PromotionsProvider>(m_promotions), antes,
                     nombre = datos().name.trimmed()]() {
            return promocionNuevaEnElServidor(promos, antes, nombre);
        };
    }
    QCoro::Task<void> tarea = m_promocion ? m_promotions->update(m_promocion->id(), datos())
                                          : crear(QPointer<PromotionsProvider>(m_promotions), datos());
    enviar(std::move(tarea), std::move(comprobar));
}

QCoro::Task<void> CreatePromotionState::enviar(QCoro::Task<void> tarea,
                                               ResultadoIncierto::Comprobacion comprobar) {
    auto envio = m_guardado.correr(std::move(tarea));
    const Respuesta<void> r = co_await std::move(envio);
    if (r.fallo()) qCInfo(lcUi).noquote() << "Guardar una promoción:" << r.error();
    // An answer that is no longer current has had its failure logged above, but it neither closes
    // the form nor shows a message.
    if (!r.vigente()) co_return;
    if (!r.fallo()) {
        emit guardada();
        co_return;
    }
    // When this returns true the uncertain result has been taken over and no failure message is
    // shown here. For an edit, comprobar is empty.
    if (m_incierto->trasFallo(r.fallo(), std::move(comprobar))) co_return;
    // A refusal says the server's reason; anything else, why no answer came.
    const std::optional<ApiException> rechazo = falloComo<ApiException>(r.fallo());
    emit aviso(rechazo ? rechazo->message() : r.error());
}

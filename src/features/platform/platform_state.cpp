/*
 * Loads the restaurant list and turns it into searchable rows. The JSON objects of the last good
 * load stay in m_restaurantes, and the row model is derived from them and the search text. A
 * finished load and a changed search both end in avisar, which filters, rebuilds the rows and only
 * then emits changed(). Searching therefore sends no request.
 */
#include "features/platform/platform_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/platform/consola.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>
#include <exception>

namespace {

// A count read leniently: a number or a decimal text, 0 when missing or unreadable.
QString conteo(const QJsonValue &v) {
    const double n = leerNumero(v).value_or(0);
    // Whole numbers go through qint64 because QString::number on a double keeps six significant
    // digits: 1234567 would read 1.23457e+06. The 1e15 bound also keeps the cast in range.
    if (std::trunc(n) == n && std::abs(n) < 1e15) return QString::number(static_cast<qint64>(n));
    return QString::number(n);
}

// The NIT as the row shows and searches it; "" when there is none.
QString nitDe(const QJsonObject &fila) {
    const QJsonValue nit = fila.value(QLatin1String("nit"));
    return presente(nit) ? textoDeJson(nit) : QString();
}

} // namespace

namespace {
QCoro::Task<QList<QJsonObject>> leerRestaurantes(QPointer<ApiClient> api) {
    auto pedido = consola::leer(std::move(api), QStringLiteral("/platform/tenants"));
    const QJsonValue respuesta = co_await std::move(pedido);
    co_return leerLista<QJsonObject>(respuesta, QStringLiteral("restaurantes"), [](const QJsonValue &v) {
        // The name is read and dropped, just for its check: the row's constructor takes it later
        // with toString(), which would turn a non-text value into "".
        const LectorJson fila(v, QStringLiteral("restaurante"));
        (void)fila.texto("businessName");
        return fila.objeto();
    });
}
} // namespace

RestauranteDeLaConsola::RestauranteDeLaConsola(const QJsonObject &fila)
    : m_titulo(fila.value(QLatin1String("businessName")).toString()),
      m_subtitulo(PlatformState::subtitulo(fila)), m_menuPublicado(PlatformState::menuPublicado(fila)) {}

PlatformState::PlatformState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("los restaurantes de la plataforma")) {
    // The page loads as soon as it is shown: the first frame already shows progress.
    m_carga.esperarLaPrimera();
    m_carga.alCargar([this] { cargar(); });
    // ocupado and sinCoincidencias depend on m_carga, so its changes have to be passed on as this
    // object's changed().
    connect(&m_carga, &EstadoDeCarga::changed, this, &PlatformState::changed);
}

PlatformState::~PlatformState() = default;

void PlatformState::setApi(ApiClient *api) {
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

void PlatformState::setBusqueda(const QString &busqueda) {
    if (m_busqueda == busqueda) return;
    m_busqueda = busqueda;
    avisar();
}

void PlatformState::avisar() {
    QList<RestauranteDeLaConsola> filas;
    for (const QJsonObject &f : visibles(m_restaurantes, m_busqueda))
        filas << RestauranteDeLaConsola(f);
    m_filas.reemplazar(std::move(filas));
    emit changed();
}

QList<QJsonObject> PlatformState::visibles(const QList<QJsonObject> &filas, const QString &busqueda) {
    if (busqueda.isEmpty()) return filas;
    // The search is not trimmed, so a space typed in it must match too. A row without a NIT can
    // match by name alone, since "" never contains a non-empty search.
    const QString buscado = busqueda.toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &f : filas) {
        const QString nombre = textoDeJson(f.value(QLatin1String("businessName"))).toLower();
        if (nombre.contains(buscado) || nitDe(f).toLower().contains(buscado)) out << f;
    }
    return out;
}

QString PlatformState::fecha(const QString &texto) {
    const QDateTime instante = instanteDelServidor(texto);
    if (!instante.isValid()) return texto;
    return diaMesYAnio(instante.date());
}

QString PlatformState::subtitulo(const QJsonObject &fila) {
    QStringList piezas;
    const QString nit = nitDe(fila);
    // A NIT made of spaces alone is left out like a missing one; the counts always appear, as 0
    // when unreadable.
    if (!nit.trimmed().isEmpty()) piezas << QStringLiteral("NIT ") + nit;
    piezas << conteo(fila.value(QLatin1String("usuarios"))) + QStringLiteral(" usuario(s)");
    piezas << conteo(fila.value(QLatin1String("sucursales"))) + QStringLiteral(" sucursal(es)");
    piezas << conteo(fila.value(QLatin1String("pedidos"))) + QStringLiteral(" pedido(s)");
    const QJsonValue ultimo = fila.value(QLatin1String("ultimoPedido"));
    piezas << (presente(ultimo) ? QStringLiteral("último ") + fecha(textoDeJson(ultimo))
                                : QStringLiteral("sin pedidos todavía"));
    return piezas.join(QStringLiteral(" · "));
}

bool PlatformState::menuPublicado(const QJsonObject &fila) {
    const QJsonValue menu = fila.value(QLatin1String("menuDigital"));
    // Only the JSON boolean true counts as published; 1 or the text "true" gives false.
    return menu.isObject() && menu.toObject().value(QLatin1String("publicado")) == QJsonValue(true);
}

bool PlatformState::sinCoincidencias() const {
    return !ocupado() && visibles(m_restaurantes, m_busqueda).isEmpty();
}

QCoro::Task<void> PlatformState::cargarTarea() {
    auto lectura =
        m_carga.correr<QList<QJsonObject>>(leerRestaurantes(m_api), [this](const QList<QJsonObject> &filas) {
            // This is the only place that replaces the stored rows. avisar then filters with the
            // current m_busqueda, so text typed while the load ran is respected.
            m_restaurantes = filas;
            avisar();
        });
    (void)co_await std::move(lectura);
}

void PlatformState::cargar() {
    // It never throws: nothing is lost by not awaiting it.
    soltar(cargarTarea());
}

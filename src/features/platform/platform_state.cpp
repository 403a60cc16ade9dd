#include "features/platform/platform_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "features/platform/consola.h"

#include <QJsonArray>
#include <QStringList>
#include <QVariantMap>
#include <cmath>
#include <exception>

namespace {

QCoro::Task<void> sinEsperar(QCoro::Task<void> tarea) {
    try {
        co_await std::move(tarea);
    } catch (...) {
        qCWarning(lcConsola).noquote()
            << "Falló la carga de la consola:" << mensajeDeError(std::current_exception());
    }
}

bool presente(const QJsonValue &v) {
    return !v.isUndefined() && !v.isNull();
}

// A count read leniently: a number or a decimal text, 0 when missing or unreadable.
QString conteo(const QJsonValue &v) {
    const double n = leerNumero(v).value_or(0);
    if (std::trunc(n) == n && std::abs(n) < 1e15) return QString::number(static_cast<qint64>(n));
    return QString::number(n);
}

// The NIT as the row shows and searches it; "" when there is none.
QString nitDe(const QJsonObject &fila) {
    const QJsonValue nit = fila.value(QLatin1String("nit"));
    return presente(nit) ? textoDeJson(nit) : QString();
}

} // namespace

PlatformState::PlatformState(QObject *parent) : QObject(parent) {}

PlatformState::~PlatformState() = default;

void PlatformState::setApi(ApiClient *api) {
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

void PlatformState::setBusqueda(const QString &busqueda) {
    if (m_busqueda == busqueda) return;
    m_busqueda = busqueda;
    emit changed();
}

QList<QJsonObject> PlatformState::visibles(const QList<QJsonObject> &filas, const QString &busqueda) {
    if (busqueda.isEmpty()) return filas;
    const QString buscado = busqueda.toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &f : filas) {
        const QString nombre = textoDeJson(f.value(QLatin1String("businessName"))).toLower();
        if (nombre.contains(buscado) || nitDe(f).toLower().contains(buscado)) out << f;
    }
    return out;
}

QString PlatformState::fecha(const QString &texto) {
    const QDateTime instante = consola::leerInstante(texto);
    if (!instante.isValid()) return texto;
    return diaMesYAnio(instante.toLocalTime().date());
}

QString PlatformState::subtitulo(const QJsonObject &fila) {
    QStringList piezas;
    const QString nit = nitDe(fila);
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
    return menu.isObject() && menu.toObject().value(QLatin1String("publicado")) == QJsonValue(true);
}

QVariantList PlatformState::filas() const {
    QVariantList out;
    for (const QJsonObject &f : visibles(m_restaurantes, m_busqueda))
        out << QVariantMap{{QStringLiteral("titulo"), f.value(QLatin1String("businessName")).toString()},
                           {QStringLiteral("subtitulo"), subtitulo(f)},
                           {QStringLiteral("menuPublicado"), menuPublicado(f)}};
    return out;
}

bool PlatformState::sinCoincidencias() const {
    return !m_cargando && visibles(m_restaurantes, m_busqueda).isEmpty();
}

QCoro::Task<void> PlatformState::cargarTarea() {
    const QPointer<PlatformState> vivo(this);
    const QPointer<ApiClient> api = m_api;
    const quint64 carga = ++m_carga;
    m_cargando = true;
    m_error.reset();
    emit changed();

    std::optional<QList<QJsonObject>> filas;
    std::optional<QString> error;
    try {
        if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
        const QJsonValue respuesta = co_await api->get(QStringLiteral("/platform/tenants"));
        filas = leerLista<QJsonObject>(respuesta, QStringLiteral("restaurantes"), [](const QJsonValue &v) {
            const LectorJson fila(v, QStringLiteral("restaurante"));
            (void)fila.texto("businessName");
            return fila.objeto();
        });
    } catch (const NetworkException &) {
        error = consola::kSinConexion;
    } catch (...) {
        error = mensajeDeError(std::current_exception());
    }
    // The page may have closed while the server answered; a newer load answers for itself.
    if (!vivo || carga != m_carga) co_return;
    if (filas) m_restaurantes = std::move(*filas);
    if (error) qCInfo(lcConsola).noquote() << "No se pudieron leer los restaurantes:" << *error;
    m_error = error;
    m_cargando = false;
    emit changed();
}

void PlatformState::cargar() {
    sinEsperar(cargarTarea());
}

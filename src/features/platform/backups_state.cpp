#include "features/platform/backups_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/file_saver_io.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "core/tareas.h"
#include "features/platform/consola.h"

#include <QDateTime>
#include <QJsonArray>
#include <cmath>
#include <exception>

namespace {

const QString kRegistro = QStringLiteral("copias de seguridad");

// Notices that say the server was out of reach stay this long, like the one that says a download began.
constexpr int kSegundosDelAviso = 4;

} // namespace

BackupsState::BackupsState(QObject *parent)
    : QObject(parent), m_guardar(guardarEnDescargas), m_carga(QStringLiteral("las copias de seguridad")) {
    // The page loads as soon as it is shown: the first frame already shows progress.
    m_carga.esperarLaPrimera();
    m_carga.alCargar([this] { cargar(); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &BackupsState::changed);
    connect(&m_creacion, &Envio::changed, this, &BackupsState::changed);
}

BackupsState::~BackupsState() = default;

void BackupsState::setApi(ApiClient *api) {
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

bool BackupsState::alerta() const {
    return m_estado && m_estado->value(QLatin1String("alerta")) == QJsonValue(true);
}

QString BackupsState::motivoDeAlerta() const {
    return m_estado ? textoDeJson(m_estado->value(QLatin1String("motivoDeAlerta"))) : QString();
}

QString BackupsState::ultimaCopia() const {
    if (!m_estado) return {};
    const QJsonValue horas = m_estado->value(QLatin1String("horasDesdeLaUltima"));
    if (!presente(horas)) return QStringLiteral("Ninguna");
    // A value that is not a number reads as it came rather than as "no copy".
    if (const std::optional<double> h = leerNumero(horas)) return antiguedad(*h);
    return textoDeJson(horas);
}

QString BackupsState::copiasGuardadas() const {
    if (!m_estado) return {};
    return textoDeJson(m_estado->value(QLatin1String("cantidad"))) + QStringLiteral(" (se conservan ") +
           textoDeJson(m_estado->value(QLatin1String("conservar"))) + QLatin1Char(')');
}

QString BackupsState::carpeta() const {
    return m_estado ? textoDeJson(m_estado->value(QLatin1String("carpeta"))) : QString();
}

QString BackupsState::antiguedad(double horas) {
    if (horas < 1) return QStringLiteral("hace menos de una hora");
    if (horas >= 24) return QStringLiteral("hace %1 día(s)").arg(static_cast<qint64>(std::floor(horas / 24)));
    // Halves away from zero: 23.5 hours read as 24 hours, not as a day.
    return QStringLiteral("hace %1 hora(s)").arg(static_cast<qint64>(std::round(horas)));
}

QString BackupsState::fechaHora(const QString &creadaEn) {
    const QDateTime instante = instanteDelServidor(creadaEn);
    if (!instante.isValid()) return creadaEn;
    return diaMesYAnioConCerosYHora(instante);
}

QString BackupsState::tamano(double bytes) {
    return QString::number(bytes / 1024 / 1024, 'f', 1) + QStringLiteral(" MB");
}

QString BackupsState::rutaDeDescarga(const QString &nombre) {
    return QStringLiteral("/platform/backups/") + componenteDeUri(nombre);
}

namespace {

struct LecturaDeCopias {
    QJsonObject estado;
    QList<CopiaDeSeguridad> copias;
};

// Read whole before anything is replaced, so a bad reply leaves the page as it was.
LecturaDeCopias leerLasCopias(const QJsonValue &respuesta) {
    const LectorJson r(respuesta, kRegistro);
    const QJsonValue estado = r.valor("estado");
    if (!estado.isObject()) r.fallar(QStringLiteral("\"estado\" no es un objeto"));
    const QJsonValue copias = r.valor("copias");
    if (!copias.isArray()) r.fallar(QStringLiteral("\"copias\" no es una lista"));
    LecturaDeCopias lectura{estado.toObject(), {}};
    for (const QJsonValue &c : copias.toArray()) {
        const LectorJson copia(c, QStringLiteral("copia de seguridad"));
        const QString nombre = copia.texto("nombre");
        const QString detalle = BackupsState::fechaHora(textoDeJson(copia.valor("creadaEn"))) +
                                QStringLiteral(" · ") +
                                BackupsState::tamano(leerNumero(copia.valor("bytes")).value_or(0));
        lectura.copias << CopiaDeSeguridad(nombre, detalle);
    }
    return lectura;
}

QCoro::Task<LecturaDeCopias> pedirLasCopias(QPointer<ApiClient> api) {
    auto pedido = consola::leer(std::move(api), QStringLiteral("/platform/backups"));
    const QJsonValue respuesta = co_await std::move(pedido);
    co_return leerLasCopias(respuesta);
}

// The new copy's name; "" when the server made it and said so (2xx) but its reply did not read.
QCoro::Task<QString> hacerUnaCopia(QPointer<ApiClient> api) {
    if (!api) throw AppException(consola::kSinServidor);
    auto pedido = consola::pedir<QJsonValue>(api->post(QStringLiteral("/platform/backups"), QJsonObject{}));
    QJsonValue respuesta;
    try {
        respuesta = co_await std::move(pedido);
    } catch (const DecodingException &) {
        co_return QString();
    }
    co_return textoDeJson(respuesta.toObject().value(QLatin1String("nombre")));
}

// The copy's bytes.
QCoro::Task<QByteArray> bajarUnaCopia(QPointer<ApiClient> api, QString nombre) {
    if (!api) throw AppException(consola::kSinServidor);
    // A name no file can take fails here, before anything is asked of the server.
    (void)descargas::nombreSeguro(nombre);
    auto pedido = consola::pedir<QByteArray>(api->getBytes(BackupsState::rutaDeDescarga(nombre)));
    co_return co_await std::move(pedido);
}

int segundosDelAvisoDe(const std::exception_ptr &fallo) {
    return esFalloDe<NetworkException>(fallo) ? kSegundosDelAviso : 0;
}

} // namespace

QCoro::Task<void> BackupsState::cargarTarea() {
    auto lectura = m_carga.correr<LecturaDeCopias>(pedirLasCopias(m_api), [this](const LecturaDeCopias &l) {
        m_estado = l.estado;
        m_copias.reemplazar(l.copias);
    });
    (void)co_await std::move(lectura);
}

QCoro::Task<void> BackupsState::crearTarea() {
    if (creando()) co_return;
    // The copy is made, then the list shows it before the notice names it ("" when the reply did not
    // say it). A failed reload shows on the page by itself and takes nothing from the copy.
    auto envio =
        m_creacion.correr(cambiarYRecargar(m_carga, hacerUnaCopia(m_api), [this] { return cargarTarea(); }));
    const Respuesta<QString> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        qCInfo(lcConsola).noquote() << "No se pudo hacer la copia:" << r.error();
        emit aviso(r.error(), segundosDelAvisoDe(r.fallo()));
        co_return;
    }
    emit aviso(r.siVigente()->isEmpty() ? QStringLiteral("Copia creada y verificada.")
                                        : QStringLiteral("Copia creada y verificada: ") + *r.siVigente(),
               0);
}

QCoro::Task<void> BackupsState::descargarTarea(QString nombre) {
    emit aviso(QStringLiteral("Descargando…"), kSegundosDelAviso);
    auto descarga = m_creacion.enLaMismaSesion<QByteArray>(bajarUnaCopia(m_api, nombre));
    Respuesta<QByteArray> bytes = co_await std::move(descarga);
    // A page closed meanwhile takes nothing more: no notice, no file.
    if (!bytes.vigente()) co_return;
    std::exception_ptr fallo = bytes.fallo();
    std::optional<QString> ruta;
    if (!fallo) {
        auto guardado = m_creacion.enLaMismaSesion<QString>(m_guardar(std::move(*bytes.siVigente()), nombre));
        const Respuesta<QString> r = co_await std::move(guardado);
        if (!r.vigente()) co_return;
        fallo = r.fallo();
        if (const QString *guardada = r.siVigente()) ruta = *guardada;
    }
    if (fallo) {
        // A copy that cannot be fetched, written or opened says so instead of leaving "Descargando…"
        // unanswered.
        qCInfo(lcConsola).noquote() << "No se pudo descargar" << nombre << mensajeDeError(fallo);
        emit aviso(mensajeDeError(fallo), segundosDelAvisoDe(fallo));
        co_return;
    }
    emit aviso(QStringLiteral("Guardada en ") + *ruta, 0);
}

// The three never throw: nothing is lost by not awaiting them.
void BackupsState::cargar() {
    soltar(cargarTarea());
}

void BackupsState::crear() {
    if (creando()) return;
    soltar(crearTarea());
}

void BackupsState::descargar(const QString &nombre) {
    soltar(descargarTarea(nombre));
}

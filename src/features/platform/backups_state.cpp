#include "features/platform/backups_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/file_saver_io.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/platform/consola.h"

#include <QDateTime>
#include <QJsonArray>
#include <QVariantMap>
#include <cmath>
#include <exception>

namespace {

const QString kRegistro = QStringLiteral("copias de seguridad");

// Notices that say the server was out of reach stay this long, like the one that says a download began.
constexpr int kSegundosDelAviso = 4;

// A task started from QML that nobody awaits: its failures are logged, never thrown further.
QCoro::Task<void> sinEsperar(QCoro::Task<void> tarea) {
    try {
        co_await std::move(tarea);
    } catch (...) {
        qCWarning(lcConsola).noquote()
            << "Falló una tarea de la consola:" << mensajeDeError(std::current_exception());
    }
}

QCoro::Task<QString> guardarEnDescargas(QByteArray bytes, QString nombre) {
    co_return co_await saveAndOpenFile(std::move(bytes), std::move(nombre));
}

// Missing and null are the same: no value.
bool presente(const QJsonValue &v) {
    return !v.isUndefined() && !v.isNull();
}

} // namespace

BackupsState::BackupsState(QObject *parent) : QObject(parent), m_guardar(guardarEnDescargas) {}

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
    const QDateTime instante = consola::leerInstante(creadaEn);
    if (!instante.isValid()) return creadaEn;
    return diaMesYAnioConCerosYHora(instante);
}

QString BackupsState::tamano(double bytes) {
    return QString::number(bytes / 1024 / 1024, 'f', 1) + QStringLiteral(" MB");
}

QString BackupsState::rutaDeDescarga(const QString &nombre) {
    return QStringLiteral("/platform/backups/") + componenteDeUri(nombre);
}

void BackupsState::aplicar(const QJsonValue &respuesta) {
    // Read whole before anything is replaced, so a bad reply leaves the page as it was.
    const LectorJson r(respuesta, kRegistro);
    const QJsonValue estado = r.valor("estado");
    if (!estado.isObject()) r.fallar(QStringLiteral("\"estado\" no es un objeto"));
    const QJsonValue copias = r.valor("copias");
    if (!copias.isArray()) r.fallar(QStringLiteral("\"copias\" no es una lista"));
    QVariantList filas;
    for (const QJsonValue &c : copias.toArray()) {
        const LectorJson copia(c, QStringLiteral("copia de seguridad"));
        const QString nombre = copia.texto("nombre");
        const QString detalle = fechaHora(textoDeJson(copia.valor("creadaEn"))) + QStringLiteral(" · ") +
                                tamano(leerNumero(copia.valor("bytes")).value_or(0));
        filas << QVariantMap{{QStringLiteral("nombre"), nombre}, {QStringLiteral("detalle"), detalle}};
    }
    m_estado = estado.toObject();
    m_copias = std::move(filas);
}

QCoro::Task<void> BackupsState::cargarTarea() {
    const QPointer<BackupsState> vivo(this);
    const QPointer<ApiClient> api = m_api;
    const quint64 carga = ++m_carga;
    m_cargando = true;
    m_error.reset();
    emit changed();

    std::optional<QJsonValue> respuesta;
    std::optional<QString> error;
    try {
        if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
        respuesta = co_await api->get(QStringLiteral("/platform/backups"));
    } catch (const NetworkException &) {
        error = consola::kSinConexion;
    } catch (...) {
        error = mensajeDeError(std::current_exception());
    }
    // The page may have closed while the server answered; a newer load answers for itself.
    if (!vivo || carga != m_carga) co_return;
    if (respuesta) {
        try {
            aplicar(*respuesta);
        } catch (...) {
            error = mensajeDeError(std::current_exception());
        }
    }
    if (error) qCInfo(lcConsola).noquote() << "No se pudieron leer las copias:" << *error;
    m_error = error;
    m_cargando = false;
    emit changed();
}

QCoro::Task<void> BackupsState::crearTarea() {
    if (m_creando) co_return;
    const QPointer<BackupsState> vivo(this);
    const QPointer<ApiClient> api = m_api;
    m_creando = true;
    emit changed();

    std::optional<QString> nombre;
    QString fallo;
    int segundos = 0;
    try {
        if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
        const QJsonValue hecha = co_await api->post(QStringLiteral("/platform/backups"), QJsonObject{});
        nombre = textoDeJson(hecha.toObject().value(QLatin1String("nombre")));
    } catch (const DecodingException &) {
        // The server made the copy and said so (2xx); only its name did not read.
        nombre = QString();
    } catch (const NetworkException &) {
        fallo = consola::kSinConexion;
        segundos = kSegundosDelAviso;
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
    }
    if (!vivo) co_return;
    if (nombre) {
        // The copy is made: the list shows it before the notice names it. A failed reload shows on
        // the page by itself and takes nothing from the copy.
        co_await cargarTarea();
        if (!vivo) co_return;
        emit aviso(nombre->isEmpty() ? QStringLiteral("Copia creada y verificada.")
                                     : QStringLiteral("Copia creada y verificada: ") + *nombre,
                   0);
    } else {
        qCInfo(lcConsola).noquote() << "No se pudo hacer la copia:" << fallo;
        emit aviso(fallo, segundos);
    }
    m_creando = false;
    emit changed();
}

QCoro::Task<void> BackupsState::descargarTarea(QString nombre) {
    const QPointer<BackupsState> vivo(this);
    const QPointer<ApiClient> api = m_api;
    const Guardar guardar = m_guardar;
    emit aviso(QStringLiteral("Descargando…"), kSegundosDelAviso);

    std::optional<QByteArray> bytes;
    QString fallo;
    int segundos = 0;
    try {
        if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
        // A name no file can take fails here, before anything is asked of the server.
        (void)descargas::nombreSeguro(nombre);
        bytes = co_await api->getBytes(rutaDeDescarga(nombre));
    } catch (const NetworkException &) {
        fallo = consola::kSinConexion;
        segundos = kSegundosDelAviso;
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
    }
    if (!vivo) co_return;
    if (!bytes) {
        qCInfo(lcConsola).noquote() << "No se pudo descargar" << nombre << fallo;
        emit aviso(fallo, segundos);
        co_return;
    }

    std::optional<QString> ruta;
    try {
        ruta = co_await guardar(std::move(*bytes), nombre);
    } catch (...) {
        // A copy that cannot be written or opened says so instead of leaving "Descargando…" unanswered.
        fallo = mensajeDeError(std::current_exception());
        qCWarning(lcConsola).noquote() << "No se pudo guardar" << nombre << fallo;
    }
    if (!vivo) co_return;
    emit aviso(ruta ? QStringLiteral("Guardada en ") + *ruta : fallo, 0);
}

void BackupsState::cargar() {
    sinEsperar(cargarTarea());
}

void BackupsState::crear() {
    if (m_creando) return;
    sinEsperar(crearTarea());
}

void BackupsState::descargar(const QString &nombre) {
    sinEsperar(descargarTarea(nombre));
}

#include "features/settings/descargar_datos_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/file_saver_io.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/reloj.h"
#include "features/settings/tenant_settings_provider.h"

namespace {

const QString kNoSeGuardoElArchivo = QStringLiteral("No se pudo guardar el archivo: ");

// The file came but could not be saved; the message already says so.
class FalloAlGuardar : public AppException {
public:
    using AppException::AppException;
};

// Holds everything it needs by value: the page may close while the server packs the file, and the
// file is still saved and opened then. Returns the saved file's path.
QCoro::Task<QString> descargarDatos(QPointer<ApiClient> api, QString negocio,
                                    DescargarDatosState::Guardar guardar) {
    // Not a saving failure: nothing was asked of the server.
    if (!api) throw NetworkException(QStringLiteral("El servidor no está disponible."));
    QByteArray bytes = co_await api->getBytes(QStringLiteral("/tenants/export"));
    // The day the file is saved, not the day it was asked for: a long export may cross midnight.
    const QString nombre = DescargarDatosState::nombreDeArchivo(negocio, reloj::ahora().toLocalTime().date());
    try {
        co_return co_await guardar(std::move(bytes), nombre);
    } catch (...) {
        throw FalloAlGuardar(kNoSeGuardoElArchivo + mensajeDeError(std::current_exception()));
    }
}

// The page's text for a failed download: the server's or the connection's own; otherwise why the
// file was not saved.
QString motivoDelFallo(const std::exception_ptr &fallo) {
    try {
        std::rethrow_exception(fallo);
    } catch (const NetworkException &e) {
        return e.message();
    } catch (const ApiException &e) {
        return e.message();
    } catch (const FalloAlGuardar &e) {
        return e.message();
    } catch (...) {
        return kNoSeGuardoElArchivo + mensajeDeError(fallo);
    }
}

} // namespace

QCoro::Task<void> DescargarDatosState::bajar(QString negocio) {
    auto descarga = m_descarga.correr(descargarDatos(m_api, std::move(negocio), m_guardar));
    const Respuesta<QString> r = co_await std::move(descarga);
    if (r.fallo())
        qCInfo(lcFiles).noquote() << "No se descargaron los datos del restaurante:"
                                  << motivoDelFallo(r.fallo());
    if (!r.vigente()) co_return;
    if (r.fallo())
        m_error = motivoDelFallo(r.fallo());
    else
        m_ruta = r.siVigente()->isEmpty() ? QStringLiteral("Descargas") : *r.siVigente();
    emit changed();
}

DescargarDatosState::DescargarDatosState(QObject *parent) : QObject(parent), m_guardar(guardarEnDescargas) {
    connect(&m_descarga, &Envio::changed, this, &DescargarDatosState::changed);
}

DescargarDatosState::DescargarDatosState(ApiClient &api, TenantSettingsProvider &settings, QObject *parent)
    : DescargarDatosState(parent) {
    m_api = &api;
    m_settings = &settings;
}

DescargarDatosState::~DescargarDatosState() = default;

void DescargarDatosState::setApi(ApiClient *api) {
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

void DescargarDatosState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    emit changed();
}

QString DescargarDatosState::slug(const QString &nombreDelNegocio) {
    const QString bajo = nombreDelNegocio.toLower();
    QString out;
    out.reserve(bajo.size());
    bool guion = false;
    for (const QChar c : bajo) {
        const bool permitido = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (permitido) {
            if (guion && !out.isEmpty()) out += u'-';
            guion = false;
            out += c;
        } else {
            guion = true;
        }
    }
    return out.isEmpty() ? QStringLiteral("restaurante") : out;
}

QString DescargarDatosState::nombreDeArchivo(const QString &nombreDelNegocio, QDate dia) {
    return QStringLiteral("fogonaro-%1-%2.zip").arg(slug(nombreDelNegocio), claveDelDia(dia));
}

void DescargarDatosState::descargar() {
    if (m_descarga.ocupado()) return;
    m_error.reset();
    m_ruta.reset();
    bajar(m_settings ? m_settings->businessName() : QString());
}

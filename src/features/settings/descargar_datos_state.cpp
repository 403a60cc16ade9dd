#include "features/settings/descargar_datos_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/file_saver_io.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/reloj.h"
#include "features/settings/tenant_settings_provider.h"

namespace {

QCoro::Task<QString> guardarEnDescargas(QByteArray bytes, QString nombre) {
    co_return co_await saveAndOpenFile(std::move(bytes), std::move(nombre));
}

} // namespace

class DescargarDatosTareas {
public:
    // Holds everything it needs by value: the page may close while the server packs the file, and
    // the file is still saved and opened then.
    static QCoro::Task<void> descargar(QPointer<DescargarDatosState> estado, QPointer<ApiClient> api,
                                       QString negocio, DescargarDatosState::Guardar guardar) {
        std::optional<QString> ruta;
        QString error;
        try {
            // Not a saving failure: nothing was asked of the server.
            if (!api) throw NetworkException(QStringLiteral("El servidor no está disponible."));
            QByteArray bytes = co_await api->getBytes(QStringLiteral("/tenants/export"));
            // The day the file is saved, not the day it was asked for: a long export may cross midnight.
            const QString nombre =
                DescargarDatosState::nombreDeArchivo(negocio, reloj::ahora().toLocalTime().date());
            try {
                ruta = co_await guardar(std::move(bytes), nombre);
            } catch (...) {
                error = QStringLiteral("No se pudo guardar el archivo: ") +
                        mensajeDeError(std::current_exception());
            }
        } catch (const NetworkException &e) {
            error = e.message();
        } catch (const ApiException &e) {
            error = e.message();
        } catch (...) {
            error =
                QStringLiteral("No se pudo guardar el archivo: ") + mensajeDeError(std::current_exception());
        }
        if (!ruta) qCInfo(lcFiles).noquote() << "No se descargaron los datos del restaurante:" << error;
        if (!estado) co_return;
        estado->m_descargando = false;
        if (ruta)
            estado->m_ruta = ruta->isEmpty() ? QStringLiteral("Descargas") : *ruta;
        else
            estado->m_error = error;
        emit estado->changed();
    }
};

DescargarDatosState::DescargarDatosState(QObject *parent) : QObject(parent), m_guardar(guardarEnDescargas) {}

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
    if (m_descargando) return;
    m_descargando = true;
    m_error.reset();
    m_ruta.reset();
    emit changed();
    const QString negocio = m_settings ? m_settings->businessName() : QString();
    DescargarDatosTareas::descargar(QPointer<DescargarDatosState>(this), m_api, negocio, m_guardar);
}

/*
 * Reads the report of one cash session, turns it into ready-to-show texts and rows, and exports it
 * as a spreadsheet. cargar() checks the inputs and starts leer(), which fetches the document
 * through the CashSessionProvider and passes it to mostrar(), where the display fields are filled.
 * exportar() needs a report already shown; it starts descargar(), which fetches the file from the
 * server, saves and opens it, and reports the outcome through aviso. Both requests go through
 * m_carga, so a reply that no longer counts is not shown.
 */
#include "features/cash_session/cash_session_report_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/file_saver_io.h"
#include "core/formas_de_pago.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/platform/abridor_de_archivos.h"
#include "core/tipos_de_movimiento.h"
#include "features/cash_session/cash_session_provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QStringList>
#include <cmath>

namespace {

// Stands for a value that is missing or cannot be read, so that it is not mistaken for a zero.
const QString kRaya = QStringLiteral("—");

// The part `clave` of `o` when it is an object, else an empty one.
QJsonObject parte(const QJsonObject &o, const char *clave) {
    return o.value(QLatin1String(clave)).toObject();
}
// The list `clave` of `o` when it is one, else an empty one.
QJsonArray lista(const QJsonObject &o, const char *clave) {
    return o.value(QLatin1String(clave)).toArray();
}
QString textoDeMonto(const QJsonValue &v) {
    const std::optional<double> m = leerNumero(v);
    return m ? Money::format(*m) : kRaya;
}
QString cuenta(const QJsonValue &v) {
    const std::optional<double> n = leerNumero(v);
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives "3".
    return n ? QString::number(qint64(std::llround(*n))) : kRaya;
}

// Each entry of the list gives one row, even one that is not an object, which comes out as dashes.
// For a denomination of 50 and a count of 3 the row holds 50 as money, "× 3" and 150 as money.
QList<FilaDeDesglose> desglose(const QJsonArray &filas) {
    QList<FilaDeDesglose> out;
    for (const QJsonValue &f : filas) {
        const QJsonObject o = f.toObject();
        const std::optional<double> d = leerNumero(o.value(QLatin1String("denomination")));
        const std::optional<double> n = leerNumero(o.value(QLatin1String("count")));
        // The 0 is only a filler: without a readable count the condition below fails and the line
        // total stays a dash.
        const qint64 veces = n ? std::llround(*n) : 0;
        QString linea = kRaya;
        // The product is taken in minor units and converted back, because on doubles 0.1 × 3 gives
        // 0.30000000000000004.
        if (d && n)
            linea = Money::format(
                Money::deUnidadesMenores(Money::productoDeUnidades(Money::aUnidadesMenores(*d), veces)));
        out.push_back({d ? Money::format(*d) : kRaya,
                       QStringLiteral("× ") + cuenta(o.value(QLatin1String("count"))), linea});
    }
    return out;
}

FilaDelInforme filaDeMonto(const QString &etiqueta, const QString &montoEscrito) {
    return {etiqueta, montoEscrito};
}

} // namespace

namespace {

QCoro::Task<QJsonObject> leerInforme(QPointer<CashSessionProvider> cajas, QString id) {
    // The exception ends up as a failure of the load, just as an error from the server does.
    if (!cajas) throw AppException(QStringLiteral("La caja ya no está disponible"));
    co_return co_await cajas->getReport(std::move(id));
}

// Where the spreadsheet was saved.
QCoro::Task<QString> exportarInforme(QPointer<ApiClient> api, QString id, QString carpeta,
                                     AbridorDeArchivos *abridor) {
    if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
    QByteArray bytes = co_await api->getBytes(CashSessionProvider::rutaDeExportacion(id));
    const QString nombre = QStringLiteral("cierre_de_caja.xlsx");
    // Read after the download, so an opener given to setDescargas() must outlive any export that
    // is running. Null means the system's own.
    AbridorDeArchivos &quien = abridor ? *abridor : AbridorDeArchivos::delSistema();
    // An empty folder leaves the choice of place to saveAndOpenFile(). Either way the returned
    // text is what descargar() shows after "Exportado: ".
    if (carpeta.isEmpty()) co_return co_await saveAndOpenFile(std::move(bytes), nombre, quien);
    co_return co_await descargas::saveAndOpenFileEn(std::move(bytes), nombre, carpeta, quien);
}

} // namespace

QCoro::Task<void> CashSessionReportState::leer() {
    auto lectura = m_carga.correr(leerInforme(m_cajas, m_sessionId));
    const Respuesta<QJsonObject> r = co_await std::move(lectura);
    // Covers both a failure and a reply that no longer counts. A failure is not lost: m_carga
    // keeps its message for the screen.
    if (!r.ok()) co_return;
    mostrar(*r.siVigente());
    // The notices of m_carga concern the load itself; this one announces the fields that mostrar()
    // has just filled.
    emit changed();
}

QCoro::Task<void> CashSessionReportState::descargar() {
    auto exportacion =
        m_carga.enLaMismaSesion<QString>(exportarInforme(m_api, m_sessionId, m_carpeta, m_abridor));
    const Respuesta<QString> r = co_await std::move(exportacion);
    // entregar() is reached only on success. Neither outcome touches m_informe, so a failed export
    // leaves the report on the screen.
    const QString texto = r.fallo() ? QStringLiteral("No se pudo exportar: ") + r.error()
                                    : QStringLiteral("Exportado: ") + r.entregar();
    // Logged before the vigente() test, so a failure leaves a trace even when its notice is no
    // longer shown.
    if (r.fallo()) qCInfo(lcApi).noquote() << texto;
    if (r.vigente()) emit aviso(texto);
}

CashSessionReportState::CashSessionReportState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el informe de caja")) {
    // Registered with m_carga so that a load asked for there passes through the same guards as a
    // direct call to cargar().
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &CashSessionReportState::changed);
}
CashSessionReportState::~CashSessionReportState() = default;

// This setter and the next two only store and announce; none starts a load. Reading begins with
// cargar(), once both the provider and the session id are set.
void CashSessionReportState::setCajas(CashSessionProvider *cajas) {
    if (m_cajas == cajas) return;
    m_cajas = cajas;
    emit changed();
}

void CashSessionReportState::setApi(ApiClient *api) {
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

void CashSessionReportState::setSessionId(const QString &sessionId) {
    if (m_sessionId == sessionId) return;
    m_sessionId = sessionId;
    emit changed();
}

// Applies from the next export on: descargar() passes both values along as it starts, so a running
// export keeps the folder it was given.
void CashSessionReportState::setDescargas(QString carpeta, AbridorDeArchivos *abridor) {
    m_carpeta = std::move(carpeta);
    m_abridor = abridor;
}

QString CashSessionReportState::fechaDelInforme(const QString &iso) {
    const QDateTime instante = instanteDelServidor(iso);
    if (!instante.isValid()) return kRaya;
    return claveDelDiaConHora(instante);
}

bool CashSessionReportState::estaDescuadrada(std::optional<double> diferencia) {
    // The sign is ignored, so a surplus and a shortage both count, and a difference of exactly
    // kCentavo does too. Rounding noise of doubles, such as the 5.6e-17 left by 0.1 + 0.2 - 0.3,
    // stays under the limit. Without a difference there is no mismatch.
    return diferencia && std::fabs(*diferencia) >= Money::kCentavo;
}

void CashSessionReportState::cargar() {
    // Once a report is held, further calls do nothing. A failed load leaves m_informe empty, so
    // calling again retries.
    if (m_carga.laUltimaCorre() || m_informe || !m_cajas || m_sessionId.isEmpty()) return;
    leer();
}

void CashSessionReportState::exportar() {
    // m_api is tested again inside exportarInforme(), which holds its own guarded copy.
    if (!m_informe || !m_api) return;
    descargar();
}

// Reads leniently: a missing part becomes an empty object, whose amounts turn into dashes and
// whose lists are empty. Each display field is assigned or cleared before it is filled, so nothing
// of an earlier report remains. It emits nothing; leer() does that afterwards.
void CashSessionReportState::mostrar(const QJsonObject &informe) {
    m_informe = informe;
    const QJsonObject sesion = parte(informe, "session");
    m_sucursal = textoDeValor(sesion.value(QLatin1String("branchName")));
    m_lineaDeApertura = QStringLiteral("Abierta ") +
                        fechaDelInforme(sesion.value(QLatin1String("openedAt")).toString()) +
                        QStringLiteral(" por ") + textoDeValor(sesion.value(QLatin1String("openedByName")));
    // Whether the drawer is closed is judged by the presence of "closedAt", not by a status. A
    // date that is present but unreadable still gives "Cerrada", followed by a dash.
    const QJsonValue cerrada = sesion.value(QLatin1String("closedAt"));
    m_lineaDeCierre = !presente(cerrada) ? QStringLiteral("Caja todavía abierta")
                                         : QStringLiteral("Cerrada ") + fechaDelInforme(cerrada.toString()) +
                                               QStringLiteral(" por ") +
                                               textoDeValor(sesion.value(QLatin1String("closedByName")));

    const QJsonObject apertura = parte(informe, "opening");
    m_montoDeApertura = textoDeMonto(apertura.value(QLatin1String("amount")));
    m_desgloseDeApertura = desglose(lista(apertura, "breakdown"));

    const QJsonObject entradas = parte(informe, "cashIn");
    m_entradas.clear();
    // A method with 3 payments reads as its name and "(3)", or "(—)" when the count is missing.
    for (const QJsonValue &v : lista(entradas, "byMethod")) {
        const QJsonObject m = v.toObject();
        m_entradas.push_back(filaDeMonto(nombreDeFormaDePago(m.value(QLatin1String("method")).toVariant()) +
                                             QStringLiteral(" (") + cuenta(m.value(QLatin1String("count"))) +
                                             QLatin1Char(')'),
                                         textoDeMonto(m.value(QLatin1String("amount")))));
    }
    // The server's own total, not a sum of the rows above, so an unreadable row does not alter it.
    m_totalVentas = textoDeMonto(entradas.value(QLatin1String("total")));
    m_sinCobro.clear();
    // Kept in a list apart from m_entradas and marked "no es venta", so these amounts are not read
    // as part of the sales.
    for (const QJsonValue &v : lista(entradas, "sinCobro")) {
        const QJsonObject m = v.toObject();
        m_sinCobro.push_back(filaDeMonto(nombreDeFormaDePago(m.value(QLatin1String("method")).toVariant()) +
                                             QStringLiteral(" (") + cuenta(m.value(QLatin1String("count"))) +
                                             QStringLiteral(") · no es venta"),
                                         textoDeMonto(m.value(QLatin1String("amount")))));
    }

    const QJsonObject salidas = parte(informe, "cashOut");
    m_gastos.clear();
    for (const QJsonValue &v : lista(salidas, "expenses")) {
        const QJsonObject g = v.toObject();
        QStringList detalle{textoDeValor(g.value(QLatin1String("categoryName")))};
        const QString proveedor = textoDeValor(g.value(QLatin1String("supplierName")));
        // Only the supplier is optional: without one the detail has two parts, category and
        // creator, instead of an empty piece between two separators.
        if (!proveedor.isEmpty()) detalle << proveedor;
        detalle << textoDeValor(g.value(QLatin1String("createdByName")));
        m_gastos.push_back({textoDeValor(g.value(QLatin1String("description"))),
                            detalle.join(QStringLiteral(" · ")),
                            textoDeMonto(g.value(QLatin1String("amount")))});
    }
    m_totalGastos = textoDeMonto(salidas.value(QLatin1String("total")));

    const QJsonObject cierre = parte(informe, "closing");
    // Taken from the top level of the report, so it can be shown even when "closing" is absent and
    // the counted amount and the difference are dashes.
    m_esperado = textoDeMonto(informe.value(QLatin1String("expectedCash")));
    m_contado = textoDeMonto(cierre.value(QLatin1String("countedAmount")));
    m_diferencia = textoDeMonto(cierre.value(QLatin1String("difference")));
    // Decided on the number itself, not on the formatted text; a missing difference gives false.
    m_descuadre = estaDescuadrada(leerNumero(cierre.value(QLatin1String("difference"))));
    m_desgloseDeCierre = desglose(lista(cierre, "breakdown"));

    m_movimientos.clear();
    for (const QJsonValue &v : lista(parte(informe, "inventory"), "movements")) {
        const QJsonObject m = v.toObject();
        // The quantity goes through textoDeValor() and not textoDeMonto(), since it is measured in
        // the ingredient's unit and is not money.
        const QString primera = textoDeValor(m.value(QLatin1String("ingredientName"))) +
                                QStringLiteral(" · ") + textoDeValor(m.value(QLatin1String("quantity"))) +
                                QLatin1Char(' ') + textoDeValor(m.value(QLatin1String("unit")));
        QString segunda = nombreDeTipoDeMovimiento(textoDeValor(m.value(QLatin1String("type")))) +
                          QStringLiteral(" · ") +
                          fechaDelInforme(m.value(QLatin1String("createdAt")).toString());
        const QString motivo = textoDeValor(m.value(QLatin1String("reason")));
        // The reason is added with its separator only when there is one, so the line does not end
        // in a loose "·".
        if (!motivo.isEmpty()) segunda += QStringLiteral(" · ") + motivo;
        m_movimientos.push_back({primera, segunda});
    }
}

// This and the following getters convert the typed rows on each call, so QML sees new rows only
// when it reads again after changed.
QVariantList CashSessionReportState::desgloseDeAperturaParaQml() const {
    return listaParaQml(m_desgloseDeApertura);
}
QVariantList CashSessionReportState::entradasParaQml() const {
    return listaParaQml(m_entradas);
}
QVariantList CashSessionReportState::sinCobroParaQml() const {
    return listaParaQml(m_sinCobro);
}
QVariantList CashSessionReportState::gastosParaQml() const {
    return listaParaQml(m_gastos);
}
QVariantList CashSessionReportState::desgloseDeCierreParaQml() const {
    return listaParaQml(m_desgloseDeCierre);
}
QVariantList CashSessionReportState::movimientosParaQml() const {
    return listaParaQml(m_movimientos);
}

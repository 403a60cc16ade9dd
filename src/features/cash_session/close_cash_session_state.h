#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/cash_session/cash_session_models.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class CashSessionProvider;
class ConteoDeCajaState;

// "Cerrar caja": the server's figures before closing ("Cuadre de caja"), the count, and the close.
// The session is the one held when the page opened; should the holder change drawer meanwhile
// (another branch loaded, a sign-out), the close is refused instead of closing another drawer.
class CloseCashSessionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/cash_session/conteo_de_caja.h")
    Q_MOC_INCLUDE("features/cash_session/cash_session_provider.h")
    Q_PROPERTY(CashSessionProvider *cajas READ cajas WRITE setCajas NOTIFY changed REQUIRED)
    Q_PROPERTY(ConteoDeCajaState *conteo READ conteo WRITE setConteo NOTIFY changed REQUIRED)
    // The summary's load; its failure shows nothing (the card keeps its progress indicator).
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // After a lost reply: the drawer is reloaded, and closed when it is no longer the open one.
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool tieneResumen READ tieneResumen NOTIFY changed)
    // The summary card's rows, in order: maps with "etiqueta" and "monto" (already formatted);
    // "Apertura" and one "Ventas <method>" per method, before the divider.
    Q_PROPERTY(QVariantList filasDelResumen READ filasDelResumen NOTIFY changed)
    Q_PROPERTY(QString totalVentas READ totalVentas NOTIFY changed)
    Q_PROPERTY(QString esperado READ esperado NOTIFY changed)
    // The count holds a total (0 counts as one).
    Q_PROPERTY(bool hayTotal READ hayTotal NOTIFY changed)
    Q_PROPERTY(bool puedeCerrar READ puedeCerrar NOTIFY changed)
    Q_PROPERTY(QString textoSinMonto READ textoSinMonto CONSTANT)

public:
    explicit CloseCashSessionState(QObject *parent = nullptr);
    ~CloseCashSessionState() override;

    [[nodiscard]] CashSessionProvider *cajas() const { return m_cajas; }
    void setCajas(CashSessionProvider *cajas);
    [[nodiscard]] ConteoDeCajaState *conteo() const { return m_conteo; }
    void setConteo(ConteoDeCajaState *conteo);
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] bool tieneResumen() const { return m_resumen.has_value(); }
    [[nodiscard]] const std::optional<CashSessionSummaryModel> &resumen() const { return m_resumen; }
    [[nodiscard]] QVariantList filasDelResumen() const;
    [[nodiscard]] QString totalVentas() const;
    [[nodiscard]] QString esperado() const;
    [[nodiscard]] bool hayTotal() const;
    [[nodiscard]] bool puedeCerrar() const { return !ocupado() && !m_incierto->bloqueaEnvio() && hayTotal(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    [[nodiscard]] static QString textoSinMonto();

    // After the first frame: the summary of the open session. A failure shows nothing (the card
    // keeps its progress indicator); counting and closing stay usable.
    Q_INVOKABLE void cargarResumen();
    // "Cerrar caja": a breakdown alone, or the typed total. Ignored unless puedeCerrar.
    Q_INVOKABLE void cerrar();

signals:
    void changed();
    // Closed: the page gives way to the report of `sessionId`.
    void cerrada(const QString &sessionId);

private:
    QCoro::Task<void> leerResumen(QString id);
    QCoro::Task<void> enviar(std::optional<DesgloseDeCaja> breakdown, std::optional<double> amount,
                             QString esperada);

    QPointer<CashSessionProvider> m_cajas;
    QPointer<ConteoDeCajaState> m_conteo;
    QMetaObject::Connection m_deConteo;
    QString m_sesion;
    EstadoDeCarga m_carga;
    Envio m_envio;
    QString m_error;
    ResultadoIncierto *m_incierto;
    QString m_cerrandoId;
    std::optional<CashSessionSummaryModel> m_resumen;
};

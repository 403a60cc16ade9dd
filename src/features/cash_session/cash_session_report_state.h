#pragma once
#include "core/carga.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AbridorDeArchivos;
class ApiClient;
class CashSessionProvider;

// One row of a breakdown table: the denomination, "× 3" and what they add up to.
class FilaDeDesglose {
    Q_GADGET
    QML_VALUE_TYPE(filaDeDesglose)
    Q_PROPERTY(QString denominacion MEMBER denominacion)
    Q_PROPERTY(QString cuenta MEMBER cuenta)
    Q_PROPERTY(QString monto MEMBER monto)

public:
    QString denominacion;
    QString cuenta;
    QString monto;
    friend bool operator==(const FilaDeDesglose &, const FilaDeDesglose &) = default;
};

// A labelled amount: a way of payment with its count, and what it brought in.
class FilaDelInforme {
    Q_GADGET
    QML_VALUE_TYPE(filaDelInforme)
    Q_PROPERTY(QString etiqueta MEMBER etiqueta)
    Q_PROPERTY(QString monto MEMBER monto)

public:
    QString etiqueta;
    QString monto;
    friend bool operator==(const FilaDelInforme &, const FilaDelInforme &) = default;
};

// An expense paid from the drawer: what it was, its category, supplier and who wrote it, the amount.
class GastoDelInforme {
    Q_GADGET
    QML_VALUE_TYPE(gastoDelInforme)
    Q_PROPERTY(QString descripcion MEMBER descripcion)
    Q_PROPERTY(QString detalle MEMBER detalle)
    Q_PROPERTY(QString monto MEMBER monto)

public:
    QString descripcion;
    QString detalle;
    QString monto;
    friend bool operator==(const GastoDelInforme &, const GastoDelInforme &) = default;
};

// An inventory movement of the session in two lines: what and how much, then its kind, when and why.
class MovimientoDelInforme {
    Q_GADGET
    QML_VALUE_TYPE(movimientoDelInforme)
    Q_PROPERTY(QString primera MEMBER primera)
    Q_PROPERTY(QString segunda MEMBER segunda)

public:
    QString primera;
    QString segunda;
    friend bool operator==(const MovimientoDelInforme &, const MovimientoDelInforme &) = default;
};

// "Informe de caja": the server's account of one session, read once, laid out as the page shows it,
// and its spreadsheet downloaded. The document is read tolerantly: a part that is missing or of
// another kind shows as empty, and an amount that does not read shows "—"; the page never fails as
// a whole once the document arrived.
class CashSessionReportState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/cash_session/cash_session_provider.h")
    Q_MOC_INCLUDE("core/net/api_client.h")
    Q_MOC_INCLUDE("app/servicios_qml.h")
    Q_PROPERTY(CashSessionProvider *cajas READ cajas WRITE setCajas NOTIFY changed REQUIRED)
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY changed REQUIRED)
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY changed REQUIRED)

    // The report's one load; its failure says why, with "Reintentar".
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool tieneInforme READ tieneInforme NOTIFY changed)
    // The page's texts, already written; "" until the report is held.
    Q_PROPERTY(QString sucursal READ sucursal NOTIFY changed)
    Q_PROPERTY(QString lineaDeApertura READ lineaDeApertura NOTIFY changed)
    Q_PROPERTY(QString lineaDeCierre READ lineaDeCierre NOTIFY changed)
    Q_PROPERTY(QString montoDeApertura READ montoDeApertura NOTIFY changed)
    // FilaDeDesglose values.
    Q_PROPERTY(QVariantList desgloseDeApertura READ desgloseDeAperturaParaQml NOTIFY changed)
    // FilaDelInforme values.
    Q_PROPERTY(QVariantList entradas READ entradasParaQml NOTIFY changed)
    Q_PROPERTY(QString totalVentas READ totalVentas NOTIFY changed)
    Q_PROPERTY(QVariantList sinCobro READ sinCobroParaQml NOTIFY changed)
    // GastoDelInforme values.
    Q_PROPERTY(QVariantList gastos READ gastosParaQml NOTIFY changed)
    Q_PROPERTY(QString totalGastos READ totalGastos NOTIFY changed)
    Q_PROPERTY(QString esperado READ esperado NOTIFY changed)
    Q_PROPERTY(QString contado READ contado NOTIFY changed)
    Q_PROPERTY(QString diferencia READ diferencia NOTIFY changed)
    // The difference is off: not null and at least 0.01 either way.
    Q_PROPERTY(bool descuadre READ descuadre NOTIFY changed)
    Q_PROPERTY(QVariantList desgloseDeCierre READ desgloseDeCierreParaQml NOTIFY changed)
    // MovimientoDelInforme values.
    Q_PROPERTY(QVariantList movimientos READ movimientosParaQml NOTIFY changed)

public:
    explicit CashSessionReportState(QObject *parent = nullptr);
    ~CashSessionReportState() override;

    [[nodiscard]] CashSessionProvider *cajas() const { return m_cajas; }
    void setCajas(CashSessionProvider *cajas);
    [[nodiscard]] ApiClient *api() const { return m_api; }
    void setApi(ApiClient *api);
    [[nodiscard]] const QString &sessionId() const { return m_sessionId; }
    void setSessionId(const QString &sessionId);
    // Where the export goes and what opens it; the user's Downloads folder and the desktop's opener
    // unless a test says otherwise.
    void setDescargas(QString carpeta, AbridorDeArchivos *abridor);

    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool tieneInforme() const { return m_informe.has_value(); }
    [[nodiscard]] const QString &sucursal() const { return m_sucursal; }
    [[nodiscard]] const QString &lineaDeApertura() const { return m_lineaDeApertura; }
    [[nodiscard]] const QString &lineaDeCierre() const { return m_lineaDeCierre; }
    [[nodiscard]] const QString &montoDeApertura() const { return m_montoDeApertura; }
    [[nodiscard]] const QList<FilaDeDesglose> &desgloseDeApertura() const { return m_desgloseDeApertura; }
    [[nodiscard]] const QList<FilaDelInforme> &entradas() const { return m_entradas; }
    [[nodiscard]] const QString &totalVentas() const { return m_totalVentas; }
    [[nodiscard]] const QList<FilaDelInforme> &sinCobro() const { return m_sinCobro; }
    [[nodiscard]] const QList<GastoDelInforme> &gastos() const { return m_gastos; }
    [[nodiscard]] const QString &totalGastos() const { return m_totalGastos; }
    [[nodiscard]] const QString &esperado() const { return m_esperado; }
    [[nodiscard]] const QString &contado() const { return m_contado; }
    [[nodiscard]] const QString &diferencia() const { return m_diferencia; }
    [[nodiscard]] bool descuadre() const { return m_descuadre; }
    [[nodiscard]] const QList<FilaDeDesglose> &desgloseDeCierre() const { return m_desgloseDeCierre; }
    [[nodiscard]] const QList<MovimientoDelInforme> &movimientos() const { return m_movimientos; }

    // The report's instants: local "YYYY-MM-DD HH:MM"; "—" when the text is not an instant.
    [[nodiscard]] static QString fechaDelInforme(const QString &iso);
    // Whether a difference is off.
    [[nodiscard]] static bool estaDescuadrada(std::optional<double> diferencia);

    // After the first frame, until it succeeded once ("Reintentar" after a failure).
    Q_INVOKABLE void cargar();
    // "Exportar a Excel": the server's spreadsheet saved unchanged as "cierre_de_caja.xlsx" and opened.
    // Stays available while one runs; each call downloads again.
    Q_INVOKABLE void exportar();

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> leer();
    QCoro::Task<void> descargar();
    void mostrar(const QJsonObject &informe);
    [[nodiscard]] QVariantList desgloseDeAperturaParaQml() const;
    [[nodiscard]] QVariantList entradasParaQml() const;
    [[nodiscard]] QVariantList sinCobroParaQml() const;
    [[nodiscard]] QVariantList gastosParaQml() const;
    [[nodiscard]] QVariantList desgloseDeCierreParaQml() const;
    [[nodiscard]] QVariantList movimientosParaQml() const;

    QPointer<CashSessionProvider> m_cajas;
    QPointer<ApiClient> m_api;
    QString m_sessionId;
    QString m_carpeta;
    AbridorDeArchivos *m_abridor = nullptr;
    EstadoDeCarga m_carga;
    std::optional<QJsonObject> m_informe;
    QString m_sucursal, m_lineaDeApertura, m_lineaDeCierre, m_montoDeApertura, m_totalVentas, m_totalGastos;
    QString m_esperado, m_contado, m_diferencia;
    bool m_descuadre = false;
    QList<FilaDeDesglose> m_desgloseDeApertura, m_desgloseDeCierre;
    QList<FilaDelInforme> m_entradas, m_sinCobro;
    QList<GastoDelInforme> m_gastos;
    QList<MovimientoDelInforme> m_movimientos;
};

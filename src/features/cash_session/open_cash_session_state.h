#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/branch/branch_provider.h"
#include "features/cash_session/cash_session_models.h"
class CashSessionProvider;
class ConteoDeCajaState;

// "Abrir caja": opens the selected branch's drawer with the float counted in its ConteoDeCaja. A
// breakdown is sent alone (the server sums it); otherwise the typed total, or 0 when nothing was
// typed. Typed text that holds no amount sends nothing and asks for the amount instead of opening
// the drawer with 0. After a lost reply it reloads the branch's drawer: open, it counts as opened.
class OpenCashSessionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/cash_session/conteo_de_caja.h")
    Q_MOC_INCLUDE("features/cash_session/cash_session_provider.h")
    Q_MOC_INCLUDE("features/branch/branch_provider.h")
    Q_PROPERTY(CashSessionProvider *cajas READ cajas WRITE setCajas NOTIFY changed REQUIRED)
    Q_PROPERTY(BranchProvider *branches READ branches WRITE setBranches NOTIFY changed REQUIRED)
    Q_PROPERTY(ConteoDeCajaState *conteo READ conteo WRITE setConteo NOTIFY changed REQUIRED)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit OpenCashSessionState(QObject *parent = nullptr);
    ~OpenCashSessionState() override;

    [[nodiscard]] CashSessionProvider *cajas() const { return m_cajas; }
    void setCajas(CashSessionProvider *cajas);
    [[nodiscard]] BranchProvider *branches() const { return m_branches; }
    void setBranches(BranchProvider *branches);
    [[nodiscard]] ConteoDeCajaState *conteo() const { return m_conteo; }
    void setConteo(ConteoDeCajaState *conteo);
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    // "Abrir caja". Ignored while a request runs or its outcome is unknown.
    Q_INVOKABLE void abrir();

    // Shown when the typed text holds no amount (also by the close screen).
    [[nodiscard]] static QString textoSinMonto();

signals:
    void changed();
    // The drawer is open: the page closes.
    void abierta();

private:
    QCoro::Task<void> enviar(QString branchId, std::optional<DesgloseDeCaja> breakdown,
                             std::optional<double> amount);

    QPointer<CashSessionProvider> m_cajas;
    QPointer<BranchProvider> m_branches;
    QPointer<ConteoDeCajaState> m_conteo;
    Envio m_envio;
    QString m_error;
    ResultadoIncierto *m_incierto;
};

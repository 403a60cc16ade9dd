#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/orders/order_model.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class BranchProvider;
class ConnectivityProvider;
class OrdersProvider;
class Preferencias;
class PreferenciasDelEquipo;
class PrinterService;
class SocketClient;
class TenantSettingsProvider;

// An open order of an earlier working day as the strip's dialog lists it.
class FilaDeAnterior {
    Q_GADGET
    QML_VALUE_TYPE(filaDeAnterior)
    Q_PROPERTY(QString orderId MEMBER orderId CONSTANT)
    // "#12".
    Q_PROPERTY(QString numero MEMBER numero CONSTANT)
    Q_PROPERTY(QString lugar MEMBER lugar CONSTANT)
    // "2 plato(s) · abierto el 5/3/2026".
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)

public:
    QString orderId;
    QString numero;
    QString lugar;
    QString detalle;

    friend bool operator==(const FilaDeAnterior &, const FilaDeAnterior &) = default;
};

// One line of a past day's page: its order's number, the dish, where it went and how it was left.
class FilaDeUnDia {
    Q_GADGET
    QML_VALUE_TYPE(filaDeUnDia)
    Q_PROPERTY(QString numero MEMBER numero CONSTANT)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QString detalle MEMBER detalle CONSTANT)

public:
    QString numero;
    QString titulo;
    QString detalle;

    friend bool operator==(const FilaDeUnDia &, const FilaDeUnDia &) = default;
};

// The read-only page of a past working day.
class PaginaDeUnDia {
    Q_GADGET
    QML_VALUE_TYPE(paginaDeUnDia)
    Q_PROPERTY(QString titulo MEMBER titulo CONSTANT)
    Q_PROPERTY(QList<FilaDeUnDia> filas MEMBER filas CONSTANT)
    Q_PROPERTY(bool vacia MEMBER vacia CONSTANT)
    Q_PROPERTY(QString textoVacio MEMBER textoVacio CONSTANT)

public:
    QString titulo;
    QList<FilaDeUnDia> filas;
    bool vacia = true;
    QString textoVacio;

    friend bool operator==(const PaginaDeUnDia &, const PaginaDeUnDia &) = default;
};

// Ids remembered for the kitchen's working day and the one before it. A load just after the turn may
// still return lines the display learned the day before (the server's clock a little ahead of this
// one's), which must not print again; what is older no load of the new day returns, so it is let go
// at the turn.
class RecuerdoDeDosDias {
public:
    // Moves to the working day that starts at `inicio`; true when that is a turn from another day
    // (the day before the last one is let go).
    bool pasarA(const QDateTime &inicio);
    [[nodiscard]] bool contiene(const QString &id) const { return m_hoy.contains(id) || m_ayer.contains(id); }
    // Kept for today, also when it was learned yesterday: a line the server still returns (an order
    // open over the turn, or one within a reload's read) stays known while it does.
    void recordar(const QString &id) {
        m_hoy.insert(id);
        m_ayer.remove(id);
    }
    [[nodiscard]] qsizetype cuantos() const { return m_hoy.size() + m_ayer.size(); }

private:
    QDateTime m_dia;
    QSet<QString> m_hoy;
    QSet<QString> m_ayer;
};

// The kitchen display's logic: the board's working day (loaded on opening, on "Actualizar" and on
// every reconnection of the realtime channel), the open orders of earlier days, the read-only view of
// a past day, the advance of a line, and a kitchen ticket for every new order and every batch of
// added lines while the display is open.
//
// A ticket is neither lost in a network blip nor printed twice: every line printed (by any display of
// this run) or seen from the server is remembered by id, and each load of the day that the server
// answered prints, per order, the lines that appeared without this display hearing of them (a dish
// ordered while the channel was down, also of a sale already charged and closed). The first load only
// learns what is already on the board and what the day already closed. Later loads read the closed
// orders only from where the display may have stopped hearing, so a display left running for days
// holds what the open orders and the working day need, and lets go of a past day at the turn.
class KitchenDisplayState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_MOC_INCLUDE("app/servicios_qml.h")
    Q_MOC_INCLUDE("data/sync/connectivity_provider.h")
    Q_MOC_INCLUDE("features/branch/branch_provider.h")
    Q_MOC_INCLUDE("features/orders/orders_provider.h")
    Q_MOC_INCLUDE("features/settings/tenant_settings_provider.h")
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Set by the screen.
    Q_PROPERTY(OrdersProvider *orders READ orders WRITE setOrders NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(BranchProvider *branches READ branches WRITE setBranches NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(
        TenantSettingsProvider *ajustes READ ajustes WRITE setAjustes NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(ConnectivityProvider *conectividad READ conectividad WRITE setConectividad NOTIFY
                   serviciosCambiaron REQUIRED)
    Q_PROPERTY(SocketClient *socket READ socket WRITE setSocket NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(PreferenciasDelEquipo *preferencias READ preferencias WRITE setPreferencias NOTIFY
                   serviciosCambiaron REQUIRED)

    Q_PROPERTY(bool enLinea READ enLinea NOTIFY changed)
    // The strip's text; "" when there are none.
    Q_PROPERTY(QString textoDeAnteriores READ textoDeAnteriores NOTIFY changed)
    // FilaDeAnterior values: the dialog's rows, one per open order of earlier working days.
    Q_PROPERTY(ModeloDeListaBase *filasDeAnteriores READ modeloDeAnteriores CONSTANT)
    Q_PROPERTY(QDate primerDiaConsultable READ primerDiaConsultable CONSTANT)

public:
    using Reloj = std::function<QDateTime()>;

    explicit KitchenDisplayState(QObject *parent = nullptr);
    KitchenDisplayState(OrdersProvider &orders, BranchProvider &branches, TenantSettingsProvider &ajustes,
                        ConnectivityProvider &conectividad, SocketClient &socket, Preferencias &preferencias,
                        QObject *parent = nullptr);
    ~KitchenDisplayState() override;

    [[nodiscard]] OrdersProvider *orders() const;
    void setOrders(OrdersProvider *valor);
    [[nodiscard]] BranchProvider *branches() const;
    void setBranches(BranchProvider *valor);
    [[nodiscard]] TenantSettingsProvider *ajustes() const;
    void setAjustes(TenantSettingsProvider *valor);
    [[nodiscard]] ConnectivityProvider *conectividad() const;
    void setConectividad(ConnectivityProvider *valor);
    [[nodiscard]] SocketClient *socket() const;
    void setSocket(SocketClient *valor);
    [[nodiscard]] PreferenciasDelEquipo *preferencias() const;
    void setPreferencias(PreferenciasDelEquipo *valor);

    void classBegin() override {}
    void componentComplete() override;

    // The clock the working day is taken from (the shared one, core/reloj.h, unless a test sets one).
    void ponerReloj(Reloj reloj) { m_reloj = std::move(reloj); }

    [[nodiscard]] bool enLinea() const;
    // The open orders of earlier working days, as of the last load of the day.
    [[nodiscard]] const QList<OrderModel> &anteriores() const { return m_anteriores; }
    [[nodiscard]] QString textoDeAnteriores() const;
    [[nodiscard]] const QList<FilaDeAnterior> &filasDeAnteriores() const {
        return m_filasDeAnteriores.valores();
    }
    [[nodiscard]] static QDate primerDiaConsultable() { return {2020, 1, 1}; }
    // The bounds of the working day that holds the clock's current time.
    [[nodiscard]] std::pair<QDateTime, QDateTime> diaActual() const;
    // The bounds of the working day that starts on `fecha`, whatever the start hour.
    [[nodiscard]] std::pair<QDateTime, QDateTime> diaQueEmpieza(QDate fecha) const;
    // The past-day picker's last day (the current working day's start) and its starting day (one day
    // before that start).
    [[nodiscard]] QDate ultimoDiaConsultable() const;
    [[nodiscard]] QDate diaSugerido() const;
    // The same days for the date picker, as local noons (a bare date would reach QML as a UTC
    // midnight, the day before west of Greenwich).
    Q_INVOKABLE QDateTime primerDiaConsultableParaQml() const;
    Q_INVOKABLE QDateTime ultimoDiaConsultableParaQml() const;
    Q_INVOKABLE QDateTime diaSugeridoParaQml() const;

    // Loads the day: the open orders within its bounds, then those of earlier days. Nothing without a
    // selected branch. diaCargado() tells when it ended, whatever the outcome.
    Q_INVOKABLE void cargarDia();
    // The lines of the working day that starts on `fecha`, for the read-only page (diaConsultado). A
    // refusal of the server is shown (aviso); without the server nothing is.
    Q_INVOKABLE void verDia(const QDate &fecha);
    // The picker's day, read in local time.
    Q_INVOKABLE void verDiaDesdeQml(const QDateTime &fecha) { verDia(fecha.toLocalTime().date()); }
    // Moves a line to `status`; refused (false, nothing sent) while offline. A failure shows nothing:
    // the card stays where it was.
    Q_INVOKABLE bool avanzar(const QString &orderId, const QString &lineId, const QString &status);

    // One realtime event map; a "order.created" or "order.line.added" may print a ticket. Never throws.
    void alRecibirEvento(const QJsonObject &evento);
    // "Reimprimir" on the notice of a ticket that did not print (comandaSinImprimir's `clave`).
    Q_INVOKABLE void reimprimir(int clave);
    // The line ids of the ticket a comandaSinImprimir notice names, while "Reimprimir" can still send
    // it; empty once it was sent again or let go.
    [[nodiscard]] QStringList lineasSinImprimir(int clave) const;

    // The line ids this display and the shared printed-lines registry remember.
    [[nodiscard]] qsizetype lineasRecordadas() const;

    // The title of a past-day page for its start: "Cocina del 5/3/2026".
    [[nodiscard]] static QString tituloDelDia(const QDateTime &inicio);
    // day/month/year without leading zeros, "—" when it cannot be read.
    [[nodiscard]] static QString fechaCorta(const std::optional<QDateTime> &instante);

signals:
    void changed();
    void serviciosCambiaron();
    // A message for the window's snack bar.
    void aviso(const QString &mensaje);
    // The page of a past day.
    void diaConsultado(const PaginaDeUnDia &pagina);
    void diaCargado();
    // A ticket was handled: printed (`impresa`), or not (no printer, or a failure already reported).
    void comandaAtendida(bool impresa);
    // A ticket the printer did not take: "No se pudo imprimir: " and the reason, and the key that
    // reimprimir() takes to send it again.
    void comandaSinImprimir(const QString &mensaje, int clave);

private:
    struct Comanda {
        std::optional<QString> orderId;
        QList<OrderLineModel> lineas;
        int numero = 0;
        QString titulo;
    };

    static constexpr int kSinImprimirGuardadas = 20;
    // How far before the newest order heard of a reload reads the closed orders again: an order made
    // just before it may have had its event still on the way when the channel dropped.
    static constexpr qint64 kMargenDelRepasoSeg = 60;
    static QCoro::Task<void> imprimirComanda(std::shared_ptr<PrinterService> impresora,
                                             QPointer<KitchenDisplayState> estado, Comanda comanda,
                                             bool pedida);

    void arrancar();
    [[nodiscard]] QDateTime ahora() const;
    [[nodiscard]] std::optional<Comanda> comandaDe(const QJsonObject &evento) const;
    void despachar(const Comanda &comanda);
    // Moves what is remembered to the clock's working day; true at a turn of the day.
    bool alDia();
    // An order heard of (loaded or in an event): the newest one bounds what a reload reads again.
    void anotarPedido(const QString &orderId, const std::optional<QDateTime> &creado, bool abierto);
    // The start of the working day before the one that starts at `inicio`: no reload reads earlier,
    // the lines of what is older being no longer known.
    [[nodiscard]] QDateTime inicioDelDiaAnterior(const QDateTime &inicio) const;
    // Where what the channel may have missed starts: the newest order heard of, less the margin.
    [[nodiscard]] QDateTime oidoHasta(const QDateTime &inicio) const;
    // Where a reload's read of the orders of every status starts: the day's start until a read has
    // shown the whole day; then the earliest of a read that failed, the newest order heard of before
    // the load (less the margin) and the orders known open that are neither on the board nor among
    // the earlier days' open ones, but never before the day before's start.
    QDateTime inicioDelRepaso(const QDateTime &inicio, const QList<OrderModel> &tablero,
                              const QHash<QString, QDateTime> &abiertasAntes,
                              const std::optional<QList<OrderModel>> &anteriores);
    // After a load of the day that the server answered: the board it brought, and the orders of every
    // status read since the display may have stopped hearing, when they could be read.
    void repasarLineas(const QList<OrderModel> &tablero, const std::optional<QList<OrderModel>> &delDia);
    // After the same load, the open orders of earlier days.
    void repasarAnteriores(const QList<OrderModel> &anteriores);
    // One order of a load: its lines not heard of yet are learned, and printed when `imprimir`.
    void repasarPedido(const OrderModel &o, bool imprimir, bool abierto);
    QCoro::Task<void> cargar();
    QCoro::Task<void> consultar(QDate fecha);
    [[nodiscard]] ModeloDeListaBase *modeloDeAnteriores() { return &m_filasDeAnteriores; }

    QPointer<OrdersProvider> m_orders;
    QPointer<BranchProvider> m_branches;
    QPointer<TenantSettingsProvider> m_ajustes;
    QPointer<ConnectivityProvider> m_conectividad;
    QPointer<SocketClient> m_socket;
    QPointer<PreferenciasDelEquipo> m_preferenciasQml;
    Preferencias *m_preferencias = nullptr;
    // Shared with the prints still running, so that a print outlives a display closed meanwhile.
    std::shared_ptr<PrinterService> m_impresora;
    Reloj m_reloj;
    bool m_arrancado = false;
    // The day's reads and a past day's: nothing is applied for a display that closed meanwhile.
    Envio m_lecturas;

    QList<OrderModel> m_anteriores;
    ModeloDeLista<FilaDeAnterior, &FilaDeAnterior::orderId> m_filasDeAnteriores;
    // Line ids this display has heard of from the server (on the board or in an event) or printed;
    // what was printed is also kept, for every display of the run, in a registry of the same two days.
    RecuerdoDeDosDias m_conocidas;
    // Orders this display knows open, by server id, with the server's creation stamp: one that left
    // the board while the channel was down (closed, perhaps with lines added first) is read again.
    QHash<QString, QDateTime> m_abiertas;
    // The server's stamp of the newest order heard of.
    std::optional<QDateTime> m_ultimoCreado;
    // The start of what a reload has not read yet (its read failed, or a later load took its place).
    std::optional<QDateTime> m_repasoPendiente;
    // Tickets that did not print, by the key of their notice.
    QMap<int, Comanda> m_sinImprimir;
    int m_ultimaSinImprimir = 0;
    // A load the server answered has shown what was on the board before the display heard anything.
    bool m_conLineaBase = false;
    // The same for the day's closed orders, and for the open orders of earlier days.
    bool m_conDiaCompleto = false;
    bool m_conAnterioresBase = false;
};

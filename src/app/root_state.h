#pragma once
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AuthProvider;
class BranchProvider;
class FogonaroApp;
class QJSEngine;
class QQmlEngine;

// The root screen's logic, one for the run: which page a person sees after start-up and sign-in, what
// is asked of the server once per sign-in (the restaurant's settings, the branch list), and the
// realtime wiring of the branch the panel shows (its room joined, its events forwarded).
//
// It looks holders up in the registry as it needs them, so none is built before its time: the
// branches only for a signed-in restaurant user, the settings after the first sign-in.
class RootState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Ruta ruta READ ruta NOTIFY changed)
    // The branch whose room was joined for the panel in this session; "" while none was.
    Q_PROPERTY(QString sucursalUnida READ sucursalUnidaParaQml NOTIFY changed)

public:
    enum Ruta {
        Ingreso,         // nobody is signed in: the sign-in
        Consola,         // the platform operator's console
        Cargando,        // the branch list of this session is awaited
        FalloDeCarga,    // the list could not be loaded and none is in hand: its message and "Reintentar"
        PrimeraSucursal, // the restaurant has no branch yet
        ElegirSucursal,  // several branches and none chosen
        Panel,           // the home panel of the chosen branch
    };
    Q_ENUM(Ruta)

    // What the route is decided from.
    struct Situacion {
        bool conSesion = false;
        // Nobody is signed in yet, but a session saved by an earlier run is being restored.
        bool esperandoSesionGuardada = false;
        bool operadorDePlataforma = false;
        bool cargando = false;
        // A list of this session has arrived: until then an empty list means "not known yet".
        bool cargada = false;
        bool falloLaCarga = false;
        qsizetype sucursales = 0;
        // The selected branch is one of the list's.
        bool hayElegida = false;
    };
    // The route for `situacion` when `anterior` is on show. A failed load never leads to the
    // first-branch form (nobody creates a second branch because a request timed out), and a reload
    // with a list in hand keeps the page on show instead of tearing it down for a spinner.
    [[nodiscard]] static Ruta rutaPara(const Situacion &situacion, Ruta anterior);

    // The preference that remembers, across runs, that a session was left saved: only a mark, the
    // token itself stays in the protected store.
    static constexpr auto kClaveSesionGuardada = "sesion/guardada";
    // The longest the wait for a saved session stands in for the sign-in: a server that does not
    // answer must not keep a person from signing in.
    static constexpr int kEsperaMaximaDeLaSesionGuardadaMs = 4000;

    explicit RootState(FogonaroApp &raiz, QObject *parent = nullptr);
    ~RootState() override;

    static RootState *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] Ruta ruta() const { return m_ruta; }
    [[nodiscard]] const std::optional<QString> &sucursalUnida() const { return m_sucursalUnida; }

    // "Reintentar" on the failed load: asks for the branch list again (its failure stays in the
    // branches' carga). Ignored while a load runs or when there is nothing to retry.
    Q_INVOKABLE void reintentar();

signals:
    void changed();
    // Every event of the joined branch's room, once, after the holders that follow the branch got it.
    void eventoReenviado(const QJsonObject &evento);

private:
    // Decides after the notification that asked for it has run its course: a holder that notifies
    // in the middle of a change (a sign-in over another session clears the branches before the new
    // user is set) is read only once it is whole again. Several requests make one decision.
    void pedirDecision();
    void decidir();
    void alCerrarSesion();
    void alTerminarRestauracion();
    // Keeps the mark of a saved session in the preferences, writing only when it changes.
    void marcarSesionGuardada(bool guardada);
    [[nodiscard]] BranchProvider &branches();
    void pedirAjustes();
    void pedirSucursales();
    void asegurarCableadoEnVivo(const QString &branchId);
    void reenviar(const QJsonObject &evento);
    void poner(Ruta ruta);
    [[nodiscard]] QString sucursalUnidaParaQml() const { return m_sucursalUnida.value_or(QString()); }

    FogonaroApp &m_raiz;
    AuthProvider &m_auth;
    QPointer<BranchProvider> m_branches;
    Ruta m_ruta = Ingreso;
    bool m_decisionPedida = false;
    // A saved session is being restored and the sign-in is held back meanwhile (see rutaPara).
    bool m_esperandoSesionGuardada = false;
    bool m_marcaDeSesionGuardada = false;

    // Once per sign-in: reset when the session ends.
    bool m_ajustesPedidos = false;
    bool m_sucursalesPedidas = false;
    std::optional<QString> m_sucursalUnida;
    // Bumped when a session ends, so a request put off until after the frame is dropped when the
    // session it was meant for is gone.
    quint64 m_sesion = 0;

    // The one listener on the realtime events for the whole run, made at the first join.
    QMetaObject::Connection m_suscripcion;
};

#pragma once
#include "core/platform/navegador_web.h"
#include "core/platform/portapapeles.h"
#include "core/platform/selector_de_archivos.h"

#include <QJSEngine>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class ApiClient;
class AppDatabase;
class AlmacenSeguro;
class Conectividad;

class Preferencias;
class RootState;
class SocketClient;
class AuthProvider;
class SyncEngine;
class ImpresoraDeRecibos;
class DuenoDeLaCola;
class DescargaSinSesion;
struct CanalEnVivo;

// What the root takes from the machine. The product uses delSistema(); tests pass fakes (the product
// never ships one).
struct Plataforma {
    std::unique_ptr<AlmacenSeguro> almacenSeguro;
    std::unique_ptr<Preferencias> preferencias;
    std::function<std::unique_ptr<Conectividad>()> conectividad;
    // Empty: the system's browser.
    std::unique_ptr<NavegadorWeb> navegadorWeb;
    // Empty: the system's clipboard.
    std::unique_ptr<Portapapeles> portapapeles;
    // Empty: the system's open-file dialog.
    std::unique_ptr<SelectorDeArchivos> selectorDeArchivos;
    // Empty: "fogonaro_db.sqlite" in the Documents folder.
    QString archivoDeBaseDeDatos;

    static Plataforma delSistema();
};

// The root: creates the four shared services once, in their order, and builds each state holder on
// its first lookup. Holders are released in the reverse order of their creation when the root goes.
class FogonaroApp final : public QObject {
    Q_OBJECT
public:
    explicit FogonaroApp(QObject *parent = nullptr);
    explicit FogonaroApp(Plataforma plataforma, QObject *parent = nullptr);
    ~FogonaroApp() override;

    // The root made by main() or by a test; only one exists at a time.
    [[nodiscard]] static FogonaroApp *instance();

    [[nodiscard]] ApiClient &api() const { return *m_api; }
    [[nodiscard]] SocketClient &socket() const { return *m_socket; }
    [[nodiscard]] AppDatabase &database() const { return *m_database; }
    [[nodiscard]] SyncEngine &sync() const { return *m_sync; }
    [[nodiscard]] AlmacenSeguro &almacenSeguro() const { return *m_plataforma.almacenSeguro; }
    [[nodiscard]] Preferencias &preferencias() const { return *m_plataforma.preferencias; }
    [[nodiscard]] NavegadorWeb &navegadorWeb() const { return *m_plataforma.navegadorWeb; }
    [[nodiscard]] Portapapeles &portapapeles() const { return *m_plataforma.portapapeles; }
    [[nodiscard]] CanalEnVivo &canalEnVivo() const { return *m_canalEnVivo; }
    [[nodiscard]] SelectorDeArchivos &selectorDeArchivos() const { return *m_plataforma.selectorDeArchivos; }
    // Stored pictures read by their address, without the session (the photo field's re-crop).
    [[nodiscard]] DescargaSinSesion &descargaSinSesion() const { return *m_descargaSinSesion; }

    template <class T> T *get() { return static_cast<T *>(holder(std::type_index(typeid(T)))); }

    // The printer service every receipt page shares, made on its first lookup.
    [[nodiscard]] ImpresoraDeRecibos &impresoraDeRecibos();

    // The root screen's state, one for the run, built on its first lookup (which builds AuthProvider).
    [[nodiscard]] RootState &rootState();

    // Names of the state holders built so far, in the order they were built.
    [[nodiscard]] QStringList construidos() const;
    // Names of every registered state holder, in registry order.
    [[nodiscard]] QStringList registrados() const;

private:
    using Fabrica = std::function<QObject *(FogonaroApp &)>;
    struct Entrada {
        QString nombre;
        std::type_index tipo;
        Fabrica fabricar;
    };
    template <class T> void registrar(const char *nombre, Fabrica fabricar) {
        m_entradas.push_back({QString::fromLatin1(nombre), std::type_index(typeid(T)), std::move(fabricar)});
    }
    void registrarTodo();
    // The session tells the engine whose queue to send; the engine's expired session signs out.
    void atarSesionYCola(AuthProvider &auth);
    QObject *holder(std::type_index tipo);

    Plataforma m_plataforma;
    // Services, in creation order; members are destroyed in reverse, so the engine goes before the
    // database and the client.
    std::unique_ptr<ApiClient> m_api;
    std::unique_ptr<SocketClient> m_socket;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<SyncEngine> m_sync;
    // Tells the engine whose the queue is sent as; made with the session.
    DuenoDeLaCola *m_duenoDeLaCola = nullptr;
    std::unique_ptr<CanalEnVivo> m_canalEnVivo;
    std::unique_ptr<ImpresoraDeRecibos> m_impresoraDeRecibos;
    std::unique_ptr<DescargaSinSesion> m_descargaSinSesion;
    // Goes before the holders it watches.
    std::unique_ptr<RootState> m_rootState;

    std::vector<Entrada> m_entradas;
    std::unordered_map<std::type_index, QObject *> m_construidos;
    std::vector<std::pair<QString, QObject *>> m_ordenDeConstruccion;
    static FogonaroApp *s_instance;
};

// For a QML_SINGLETON's create(): the root keeps ownership, QML must not delete it.
template <class T> T *paraQml(T *deLaRaiz) {
    QJSEngine::setObjectOwnership(deLaRaiz, QJSEngine::CppOwnership);
    return deLaRaiz;
}
template <class T> T *holderParaQml() {
    return paraQml(FogonaroApp::instance()->get<T>());
}

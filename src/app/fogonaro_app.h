#pragma once
#include <QJSEngine>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class ApiClient;

// The root: creates the shared services once, in their order, and builds each state holder on its
// first lookup. Holders are released in the reverse order of their creation when the root goes.
class FogonaroApp final : public QObject {
    Q_OBJECT
public:
    explicit FogonaroApp(QObject *parent = nullptr);
    ~FogonaroApp() override;

    // The root made by main() or by a test; only one exists at a time.
    [[nodiscard]] static FogonaroApp *instance();

    [[nodiscard]] ApiClient &api() const { return *m_api; }

    template <class T> T *get() { return static_cast<T *>(holder(std::type_index(typeid(T)))); }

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
    QObject *holder(std::type_index tipo);

    std::unique_ptr<ApiClient> m_api;
    std::vector<Entrada> m_entradas;
    std::unordered_map<std::type_index, QObject *> m_construidos;
    std::vector<std::pair<QString, QObject *>> m_ordenDeConstruccion;
    static FogonaroApp *s_instance;
};

// For a QML_SINGLETON's create(): the root keeps ownership, QML must not delete it.
template <class T> T *holderParaQml() {
    T *t = FogonaroApp::instance()->get<T>();
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

#include "fogonaro_app.h"

#include "api_client.h"

#include <QtGlobal>

FogonaroApp *FogonaroApp::s_instance = nullptr;

FogonaroApp::FogonaroApp(QObject *parent) : QObject(parent), m_api(std::make_unique<ApiClient>()) {
    Q_ASSERT_X(!s_instance, "FogonaroApp", "only one root at a time");
    s_instance = this;
    // State holders, in registry order; each joins here when its feature is built.
}

FogonaroApp::~FogonaroApp() {
    for (auto it = m_ordenDeConstruccion.rbegin(); it != m_ordenDeConstruccion.rend(); ++it) delete it->second;
    m_ordenDeConstruccion.clear();
    m_construidos.clear();
    if (s_instance == this) s_instance = nullptr;
}

FogonaroApp *FogonaroApp::instance() {
    Q_ASSERT_X(s_instance, "FogonaroApp", "no root alive");
    return s_instance;
}

QObject *FogonaroApp::holder(std::type_index tipo) {
    if (auto it = m_construidos.find(tipo); it != m_construidos.end()) return it->second;
    for (const Entrada &e : m_entradas) {
        if (e.tipo != tipo) continue;
        QObject *built = e.fabricar(*this);
        m_construidos.emplace(tipo, built);
        m_ordenDeConstruccion.emplace_back(e.nombre, built);
        return built;
    }
    qFatal("FogonaroApp: state holder not registered: %s", tipo.name());
}

QStringList FogonaroApp::construidos() const {
    QStringList names;
    for (const auto &[name, object] : m_ordenDeConstruccion) names << name;
    return names;
}

QStringList FogonaroApp::registrados() const {
    QStringList names;
    for (const Entrada &e : m_entradas) names << e.nombre;
    return names;
}

#pragma once
// Fakes of the machine for tests that build the whole root: nothing touches the real keychain,
// preferences, network monitor or Documents folder.
#include "app/fogonaro_app.h"
#include "core/platform/conectividad.h"
#include "core/platform/preferencias.h"
#include "support/almacen_en_memoria.h"
#include "support/navegador_falso.h"
#include "support/portapapeles_falso.h"

#include <QHash>
#include <QTemporaryDir>

// Keeps raw values, so a test can plant whatever a damaged file would hold.
class PreferenciasEnMemoria final : public Preferencias {
public:
    QHash<QString, QVariant> datos;
    int escrituras = 0;

protected:
    QVariant leer(const QString &clave) const override { return datos.value(clave); }
    void escribir(const QString &clave, const QVariant &valor) override {
        ++escrituras;
        datos.insert(clave, valor);
    }
};

// A network monitor that reports what the test says.
class ConectividadFalsa final : public Conectividad {
public:
    explicit ConectividadFalsa(std::optional<bool> inicial = true) : m_inicial(inicial) {}
    [[nodiscard]] std::optional<bool> enLinea() const override { return m_inicial; }
    void informar(bool enLinea) { emit cambio(enLinea); }

private:
    std::optional<bool> m_inicial;
};

// A root's machine made of fakes, with its database file inside `carpeta`.
inline Plataforma plataformaDePrueba(const QTemporaryDir &carpeta) {
    Plataforma p;
    p.almacenSeguro = std::make_unique<AlmacenEnMemoria>();
    p.preferencias = std::make_unique<PreferenciasEnMemoria>();
    p.conectividad = [] { return std::make_unique<ConectividadFalsa>(true); };
    p.navegadorWeb = std::make_unique<NavegadorFalso>();
    p.portapapeles = std::make_unique<PortapapelesFalso>();
    p.archivoDeBaseDeDatos = carpeta.filePath(QStringLiteral("fogonaro_db.sqlite"));
    return p;
}

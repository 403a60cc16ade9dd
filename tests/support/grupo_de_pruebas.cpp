/*
 * Keeps a table from test name to that test's main(), filled while the program's static objects
 * are initialised, before main() runs. correr() then looks up the name given on the command line
 * and calls that one entry with rearranged arguments.
 */
#include "support/grupo_de_pruebas.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace GrupoDePruebas {
namespace {

std::map<std::string, Principal> &tabla() {
    // Local to the function so that it exists at the first registration, whichever source file is
    // initialised first.
    static std::map<std::string, Principal> t;
    return t;
}

// "tests/net/cola_test.cpp" gives "cola_test"; only the last extension is cut.
std::string nombreDe(const std::string &archivo) {
    const auto barra = archivo.find_last_of("/\\");
    std::string nombre = barra == std::string::npos ? archivo : archivo.substr(barra + 1);
    const auto punto = nombre.rfind('.');
    return punto == std::string::npos ? nombre : nombre.substr(0, punto);
}

} // namespace

bool registrar(const char *archivo, Principal principal) {
    const std::string nombre = nombreDe(archivo);
    // emplace() leaves an existing entry alone and reports false, which is how a repeated name is
    // noticed.
    if (!tabla().emplace(nombre, principal).second) {
        std::fprintf(stderr, "grupo de pruebas: hay dos pruebas llamadas %s\n", nombre.c_str());
        std::abort();
    }
    return true;
}

int correr(int argc, char **argv) {
    const auto encontrada = argc >= 2 ? tabla().find(argv[1]) : tabla().end();
    if (encontrada == tabla().end()) {
        std::fprintf(stderr, "uso: %s PRUEBA [opciones de Qt Test]\n", argc ? argv[0] : "grupo");
        if (argc >= 2) std::fprintf(stderr, "no hay una prueba llamada %s aquí\n", argv[1]);
        std::fprintf(stderr, "pruebas de este ejecutable:\n");
        for (const auto &[nombre, principal] : tabla())
            std::fprintf(stderr, "  %s\n", nombre.c_str());
        return 2;
    }
    // The class runs as if it were its own executable beside this one: Qt names the application after
    // argv[0], and the test-mode folders and the settings file after the application.
    const std::string propio = argv[0];
    const auto barra = propio.find_last_of('/');
    // "build/grupo" run with "cola_test" becomes "build/cola_test".
    std::string nombre = (barra == std::string::npos ? std::string() : propio.substr(0, barra + 1)) + argv[1];
    // Points into nombre's own buffer, so nombre must outlive the call and stay unchanged.
    std::vector<char *> argumentos{nombre.data()};
    for (int i = 2; i < argc; ++i)
        argumentos.push_back(argv[i]);
    argumentos.push_back(nullptr);
    return encontrada->second(argc - 1, argumentos.data());
}

} // namespace GrupoDePruebas

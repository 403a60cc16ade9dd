// Several test classes in one executable. Each class keeps the main() that Qt Test's macro gives it,
// inside a namespace of its own, and is run alone by name: `<executable> <test> [Qt Test options]`,
// where <test> is its source file's name without the extension. CTest starts one process per class,
// so nothing is shared between two classes but the code.
#pragma once

// No Qt header here: the macros below expand Qt Test's own where they are used, after the file has
// included <QtTest>, and moc, which reads this file with each test, misreads some raw string literals
// further down a test file once it has read Qt Test's headers this early.

namespace GrupoDePruebas {

using Principal = int (*)(int, char **);

// Registers `principal` under the name of `archivo` (a __FILE__); two classes of one name stop the
// executable before anything runs.
bool registrar(const char *archivo, Principal principal);

// Runs the class named in argv[1] with the rest of the arguments, as its own executable would.
int correr(int argc, char **argv);

} // namespace GrupoDePruebas

#define FOG_GRUPO_REGISTRAR_(TestObject, MacroDeQt)                                                          \
    namespace fog_grupo_##TestObject {                                                                       \
        MacroDeQt(TestObject)                                                                                \
    }                                                                                                        \
    static const bool fog_grupo_registrada_##TestObject =                                                    \
        GrupoDePruebas::registrar(__FILE__, &fog_grupo_##TestObject::main);

// In place of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN, with the same application object.
#define FOG_QTEST_MAIN(TestObject) FOG_GRUPO_REGISTRAR_(TestObject, QTEST_MAIN)
#define FOG_QTEST_GUILESS_MAIN(TestObject) FOG_GRUPO_REGISTRAR_(TestObject, QTEST_GUILESS_MAIN)
#define FOG_QTEST_APPLESS_MAIN(TestObject) FOG_GRUPO_REGISTRAR_(TestObject, QTEST_APPLESS_MAIN)

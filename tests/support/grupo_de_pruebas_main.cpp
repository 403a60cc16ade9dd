// The entry point of an executable that holds several test classes.
#include "support/grupo_de_pruebas.h"

int main(int argc, char **argv) {
    return GrupoDePruebas::correr(argc, argv);
}

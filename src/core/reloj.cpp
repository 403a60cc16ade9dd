/*
 * Keeps one replaceable time source for the program and returns its reading as local time.
 */
#include "core/reloj.h"

namespace {
reloj::Fuente &fuente() {
    static reloj::Fuente f;
    return f;
}
} // namespace

QDateTime reloj::ahora() {
    const Fuente &f = fuente();
    return (f ? f() : QDateTime::currentDateTime()).toLocalTime();
}

void reloj::fijar(Fuente nueva) {
    fuente() = std::move(nueva);
}

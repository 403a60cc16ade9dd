#pragma once
// A protected store held in memory, for tests that must not touch the machine's real one. Every
// operation answers on a later turn of the event loop, as the real store does, and a test can make
// the next reads, writes or deletions fail.
#include "core/platform/almacen_seguro.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QStringList>
#include <chrono>

class AlmacenEnMemoria final : public AlmacenSeguro {
public:
    QHash<QString, QString> valores;
    // Each operation as "leer:clave", "escribir:clave", "borrar:clave", in the order asked.
    QStringList operaciones;
    int fallosDeLectura = 0;
    int fallosDeEscritura = 0;
    int fallosDeBorrado = 0;
    std::chrono::milliseconds demora{1};

    QCoro::Task<std::optional<QString>> leer(QString clave) override {
        operaciones << QStringLiteral("leer:") + clave;
        co_await QCoro::sleepFor(demora);
        if (fallosDeLectura > 0) {
            --fallosDeLectura;
            throw AlmacenSeguroException(QStringLiteral("No se pudo leer el almacén seguro de este equipo."));
        }
        if (!valores.contains(clave)) co_return std::nullopt;
        co_return valores.value(clave);
    }

    QCoro::Task<void> escribir(QString clave, QString valor) override {
        operaciones << QStringLiteral("escribir:") + clave;
        co_await QCoro::sleepFor(demora);
        if (fallosDeEscritura > 0) {
            --fallosDeEscritura;
            throw AlmacenSeguroException(
                QStringLiteral("No se pudo guardar en el almacén seguro de este equipo."));
        }
        valores.insert(clave, valor);
    }

    QCoro::Task<void> borrar(QString clave) override {
        operaciones << QStringLiteral("borrar:") + clave;
        co_await QCoro::sleepFor(demora);
        if (fallosDeBorrado > 0) {
            --fallosDeBorrado;
            throw AlmacenSeguroException(
                QStringLiteral("No se pudo borrar del almacén seguro de este equipo."));
        }
        valores.remove(clave);
    }
};

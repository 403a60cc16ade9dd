#pragma once
#include <QCoro/QCoroTask>
#include <QVariant>
#include <utility>

// For operations QML calls: resolves to {ok, error} instead of throwing, because a QML-facing task
// that throws never runs its then() and the screen would wait forever. The failure is logged.
QCoro::Task<QVariant> comoResultado(QCoro::Task<void> tarea);

// A task nobody awaits (a load whose failure stays in its holder's piece, a print that reports its
// own): a failure it lets out goes to the debug console, never further.
inline void soltar(QCoro::Task<void> tarea) {
    auto enCurso = comoResultado(std::move(tarea));
    Q_UNUSED(enCurso);
}

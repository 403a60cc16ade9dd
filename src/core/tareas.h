#pragma once
#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// A logging category as Q_DECLARE_LOGGING_CATEGORY declares it (lcAuth, lcUi, ...).
using CategoriaDeLaConsola = const QLoggingCategory &(*)();

// For operations QML calls: resolves to {ok, error} instead of throwing, because a QML-facing task
// that throws never runs its then() and the screen would wait forever. The failure is logged.
QCoro::Task<QVariant> comoResultado(QCoro::Task<void> tarea);

// Awaits `tarea` and writes what it let out to `categoria` after `queFallo`, as a warning.
QCoro::Task<void> anotandoElFallo(QCoro::Task<void> tarea, CategoriaDeLaConsola categoria, QString queFallo);

// A task nobody awaits (a load whose failure stays in its holder's piece, a print that reports its
// own): a failure it lets out goes to the debug console, never further.
inline void soltar(QCoro::Task<void> tarea) {
    auto enCurso = comoResultado(std::move(tarea));
    Q_UNUSED(enCurso);
}

// As soltar, for a task whose failure nobody else sees (a reread after a save, a token forgotten at
// sign-out): the console says what it was, under the category of whoever started it.
inline void soltar(QCoro::Task<void> tarea, CategoriaDeLaConsola categoria, QString queFallo) {
    auto enCurso = anotandoElFallo(std::move(tarea), categoria, std::move(queFallo));
    Q_UNUSED(enCurso);
}

// Tasks already started side by side, awaited to the last: the first failure among them, in their
// order, goes on once all have ended, so none is left running behind a failure.
QCoro::Task<void> todas(std::vector<QCoro::Task<void>> tareas);

#pragma once
#include <QCoro/QCoroTask>
#include <QVariant>

// For operations QML calls: resolves to {ok, error} instead of throwing, because a QML-facing task
// that throws never runs its then() and the screen would wait forever. The failure is logged.
QCoro::Task<QVariant> comoResultado(QCoro::Task<void> tarea);

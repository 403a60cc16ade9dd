#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// How an operation started from one of the public menu's pages ends.
struct FinDeOperacion {
    bool ok = false;
    // Why it did not end well, for the page to show: the server's refusal, or the connection's own
    // words when no answer came (the save is a whole replacement, so pressing again is safe).
    std::optional<QString> rechazo;
};

// Awaits `operacion` and hands its end to `alTerminar`, which the page's state gives as a lambda over
// a QPointer to itself, so nothing touches a page that has gone. Any failure comes back as its
// message; one that is not a refusal is also written to the debug console under `que`. Nothing
// escapes: the caller need not await it.
QCoro::Task<void> correrOperacion(QCoro::Task<void> operacion, QString que,
                                  std::function<void(FinDeOperacion)> alTerminar);

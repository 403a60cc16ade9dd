#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// How an operation started from one of the public menu's pages ends.
struct FinDeOperacion {
    bool ok = false;
    // The server's message when it refused; the page shows it.
    std::optional<QString> rechazo;
};

// Awaits `operacion` and hands its end to `alTerminar`, which the page's state gives as a lambda over
// a QPointer to itself, so nothing touches a page that has gone. A refusal (ApiException) comes back
// as its message; any other failure, a network one included, is written to the debug console under
// `que` and comes back as neither ok nor refused. Nothing escapes: the caller need not await it.
QCoro::Task<void> correrOperacion(QCoro::Task<void> operacion, QString que,
                                  std::function<void(FinDeOperacion)> alTerminar);

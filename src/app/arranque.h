#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Reads a saved server address: the FOGONARO_API_URL override for tests and development.
// Throws when the override is not a usable http(s) address, or is plain http to another machine.
QCoro::Task<std::optional<QString>> leerDireccionGuardada();

// Runs the start-up step with a time limit. A failure or a time-out only writes one line to the
// debug console and the built-in address stays; returns true when a saved address was applied.
bool ejecutarPasoDeArranque(const std::function<QCoro::Task<std::optional<QString>>()> &paso,
                            std::chrono::milliseconds limite = std::chrono::seconds(5));

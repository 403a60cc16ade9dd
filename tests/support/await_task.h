#pragma once
// Awaits a task from a test body. QCoro::waitFor never returns when the task throws, so the task
// runs inside a coroutine that catches and the test gets either the value or the exception.
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/app_exceptions.h"

template <class T> struct Resultado {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valor;
    std::exception_ptr error;
    bool terminado = false;
    qint64 ms = 0;

    [[nodiscard]] bool ok() const { return terminado && !error; }
    // The exception's user-facing message, or "" when it did not throw.
    [[nodiscard]] QString mensaje() const { return error ? mensajeDeError(error) : QString(); }
    template <class E> [[nodiscard]] bool lanzo() const {
        if (!error) return false;
        try {
            std::rethrow_exception(error);
        } catch (const E &) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

namespace detalle {
template <class T>
QCoro::Task<void> correr(QCoro::Task<T> task, std::shared_ptr<Resultado<T>> out, QPointer<QEventLoop> loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->valor = true;
        } else {
            out->valor = co_await std::move(task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->terminado = true;
    if (loop) loop->quit();
}
} // namespace detalle

template <class T>
Resultado<T> esperar(QCoro::Task<T> &&task, std::chrono::milliseconds limite = std::chrono::seconds(30)) {
    auto out = std::make_shared<Resultado<T>>();
    QEventLoop loop;
    QElapsedTimer reloj;
    reloj.start();
    auto runner = detalle::correr<T>(std::move(task), out, QPointer<QEventLoop>(&loop));
    if (!out->terminado) {
        QTimer::singleShot(limite, &loop, &QEventLoop::quit);
        loop.exec();
    }
    out->ms = reloj.elapsed();
    return *out;
}

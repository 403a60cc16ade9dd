/*
 * Wraps tasks so that a failure ends as a value, as a log line, or as one exception thrown after
 * the whole batch has ended. Each wrapper puts the co_await inside its try block, because that is
 * where a task's exception comes out.
 */
#include "core/tareas.h"

#include "core/app_exceptions.h"
#include "core/logging.h"

#include <QVariantMap>
#include <exception>

QCoro::Task<QVariant> comoResultado(QCoro::Task<void> tarea) {
    try {
        co_await std::move(tarea);
    } catch (...) {
        const QString mensaje = mensajeDeError(std::current_exception());
        qCInfo(lcUi).noquote() << "Operación fallida:" << mensaje;
        co_return QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("error"), mensaje}};
    }
    co_return QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("error"), QString()}};
}

QCoro::Task<void> anotandoElFallo(QCoro::Task<void> tarea, CategoriaDeLaConsola categoria, QString queFallo) {
    try {
        co_await std::move(tarea);
    } catch (...) {
        qCWarning(categoria).noquote() << queFallo << mensajeDeError(std::current_exception());
    }
}

QCoro::Task<void> todas(std::vector<QCoro::Task<void>> tareas) {
    std::exception_ptr primera;
    for (QCoro::Task<void> &tarea : tareas) {
        try {
            co_await std::move(tarea);
        } catch (...) {
            // Later failures are dropped without a log line: if the second and third tasks fail,
            // the caller sees only the second's.
            if (!primera) primera = std::current_exception();
        }
    }
    if (primera) std::rethrow_exception(primera);
}

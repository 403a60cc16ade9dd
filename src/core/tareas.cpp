#include "core/tareas.h"

#include "core/app_exceptions.h"
#include "core/logging.h"

#include <QVariantMap>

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

void soltar(QCoro::Task<void> tarea) {
    auto enCurso = comoResultado(std::move(tarea));
    Q_UNUSED(enCurso);
}

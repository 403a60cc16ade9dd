/*
 * Gives the photo operations a refusing or do-nothing default, and forwards them to stored
 * functions where the owner supplied them.
 */
#include "core/ui/operaciones_de_foto.h"

#include "core/app_exceptions.h"

namespace {
AppException sinOperacion() {
    return AppException(QStringLiteral("Esta foto no admite esa operación."));
}
} // namespace

QCoro::Task<std::optional<QString>> OperacionesDeFoto::subir(QByteArray, QString) {
    throw sinOperacion();
    // Never reached, but co_return makes this a coroutine: the exception is kept in the task and
    // comes out when it is awaited, not at the call.
    co_return std::nullopt;
}

void OperacionesDeFoto::elegir(const QByteArray &, const QString &) {}

QCoro::Task<void> OperacionesDeFoto::quitar() {
    throw sinOperacion();
    co_return;
}

QCoro::Task<std::optional<QString>> OperacionesDeFotoConFunciones::subir(QByteArray bytes, QString nombre) {
    if (!m_subir) throw sinOperacion();
    // The function is copied out first: the owner may replace its operations while this waits.
    const Subir subir = m_subir;
    // The copy lives in this coroutine's frame until the task ends, so a lambda's captures outlast
    // the wait.
    auto tarea = subir(std::move(bytes), std::move(nombre));
    co_return co_await std::move(tarea);
}

void OperacionesDeFotoConFunciones::elegir(const QByteArray &bytes, const QString &nombre) {
    if (m_elegir) m_elegir(bytes, nombre);
}

QCoro::Task<void> OperacionesDeFotoConFunciones::quitar() {
    if (!m_quitar) throw sinOperacion();
    const Quitar quitar = m_quitar;
    auto tarea = quitar();
    co_await std::move(tarea);
}

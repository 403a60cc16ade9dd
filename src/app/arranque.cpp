/*
 * Runs one asynchronous start-up step inside a local event loop and hands the address it yields to
 * ServerAddress. The step, wrapped in a coroutine that catches what it throws, leaves its outcome
 * in a shared result and ends the loop; a timer ends it too. The result is then read in order:
 * error, no address, address.
 */
#include "app/arranque.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/net/server_address.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>

QCoro::Task<std::optional<QString>> leerDireccionGuardada() {
    const QString override = qEnvironmentVariable("FOGONARO_API_URL").trimmed();
    if (override.isEmpty()) co_return std::nullopt;
    if (!ServerAddress::esValida(override))
        throw AppException(QStringLiteral("FOGONARO_API_URL no es una dirección http(s): ") + override);
    // The override is for tests and development: the saved token must never travel in the clear to a
    // host that an environment variable names.
    if (!ServerAddress::esSegura(override))
        throw AppException(
            QStringLiteral("FOGONARO_API_URL usa http sin cifrar hacia otro equipo (solo se acepta https o "
                           "este equipo): ") +
            override);
    co_return override;
}

namespace {
struct Resultado {
    bool terminado = false;
    std::optional<QString> direccion;
    std::optional<QString> error;
};

// Everything is taken by value because the coroutine can outlive its caller: its frame keeps its
// own copy of the step and a share of the result, and the QPointer turns null once the loop is
// gone.
QCoro::Task<void> correr(std::function<QCoro::Task<std::optional<QString>>()> paso,
                         std::shared_ptr<Resultado> resultado, QPointer<QEventLoop> loop) {
    try {
        resultado->direccion = co_await paso();
    } catch (const std::exception &e) {
        resultado->error = mensajeDeError(e);
    } catch (...) {
        resultado->error = QStringLiteral("error desconocido");
    }
    resultado->terminado = true;
    if (loop) loop->quit();
}
} // namespace

bool ejecutarPasoDeArranque(const std::function<QCoro::Task<std::optional<QString>>()> &paso,
                            std::chrono::milliseconds limite) {
    auto resultado = std::make_shared<Resultado>();
    QEventLoop loop;
    // The step may outlive this function after a time-out; it then only writes to the shared result.
    auto tarea = correr(paso, resultado, QPointer<QEventLoop>(&loop));
    // A step that never suspends, such as leerDireccionGuardada(), has finished by now. Its quit()
    // came before exec() and would not count, so entering the loop would wait out the whole limit.
    if (!resultado->terminado) {
        QTimer::singleShot(limite, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!resultado->terminado) resultado->error = QStringLiteral("Tiempo de espera agotado");
    if (resultado->error) {
        qCWarning(lcStartup).noquote() << "No se pudo leer la dirección guardada del servidor (" +
                                              *resultado->error + "). Se sigue con la de fábrica.";
        return false;
    }
    if (!resultado->direccion) return false;
    ServerAddress::set(*resultado->direccion);
    qCInfo(lcStartup).noquote() << "Servidor:" << *resultado->direccion;
    return true;
}

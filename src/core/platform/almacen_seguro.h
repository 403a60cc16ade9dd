#pragma once
#include "core/app_exceptions.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The operating system's protected per-user store of secrets (the session token lives here and
// nowhere else). Every operation is asynchronous; a failure of the store throws AlmacenSeguroException.
class AlmacenSeguro {
public:
    virtual ~AlmacenSeguro() = default;

    // The value kept under `clave`, or nullopt when there is none.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> leer(QString clave) = 0;
    // Replaces whatever was kept under `clave`.
    [[nodiscard]] virtual QCoro::Task<void> escribir(QString clave, QString valor) = 0;
    // Deleting a key that holds nothing is not a failure.
    [[nodiscard]] virtual QCoro::Task<void> borrar(QString clave) = 0;
};

// The store refused or could not be reached. The message is for the user; the platform's own
// explanation goes to the debug console.
class AlmacenSeguroException : public AppException {
public:
    using AppException::AppException;
};

// The real store: Windows Credential Manager, or the Secret Service on Linux, through QtKeychain.
// Never falls back to a plain file: without a store, every operation fails.
class AlmacenDelSistema final : public AlmacenSeguro {
public:
    explicit AlmacenDelSistema(QString servicio = QStringLiteral("Fogonaro"));

    QCoro::Task<std::optional<QString>> leer(QString clave) override;
    QCoro::Task<void> escribir(QString clave, QString valor) override;
    QCoro::Task<void> borrar(QString clave) override;

    [[nodiscard]] const QString &servicio() const { return m_servicio; }

private:
    QString m_servicio;
};

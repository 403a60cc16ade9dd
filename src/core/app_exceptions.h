#pragma once
#include <QString>
#include <chrono>
#include <exception>
#include <optional>
#include <string>

// Every failure the user may see carries one Spanish message; what() gives the same text so that
// a generic catch (std::exception) shows the message alone.
class AppException : public std::exception {
public:
    explicit AppException(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// No answer from the server: the cue for the outbox and the offline cache.
class NetworkException : public AppException {
public:
    using AppException::AppException;

    // The client gave up at its own limit: the request may have reached the server, which may still
    // be storing it for about as long again.
    [[nodiscard]] static NetworkException tiempoAgotado(QString message, std::chrono::milliseconds limite) {
        NetworkException e(std::move(message));
        e.m_limite = limite;
        return e;
    }
    [[nodiscard]] bool esTiempoAgotado() const noexcept { return m_limite.has_value(); }
    // The limit that passed; zero for any other failure.
    [[nodiscard]] std::chrono::milliseconds limite() const noexcept {
        return m_limite.value_or(std::chrono::milliseconds::zero());
    }

private:
    std::optional<std::chrono::milliseconds> m_limite;
};

// The server answered with a status outside 200-299.
class ApiException : public AppException {
public:
    ApiException(int status, QString message) : AppException(std::move(message)), m_status(status) {}
    [[nodiscard]] int status() const noexcept { return m_status; }

private:
    int m_status;
};

// A 2xx reply whose body is not valid text or JSON: neither offline nor a refusal.
class DecodingException : public AppException {
public:
    using AppException::AppException;
};

// Printing a ticket failed.
class PrinterException : public AppException {
public:
    using AppException::AppException;
};

// The text of any failure as the user should read it.
inline QString mensajeDeError(const std::exception &e) {
    if (auto *app = dynamic_cast<const AppException *>(&e)) return app->message();
    return QString::fromUtf8(e.what());
}

inline QString mensajeDeError(const std::exception_ptr &fallo) {
    try {
        std::rethrow_exception(fallo);
    } catch (const std::exception &e) {
        return mensajeDeError(e);
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
}

// Some of the server's messages begin with "Exception: "; the screens that show them read the rest.
[[nodiscard]] inline QString sinPrefijoDeExcepcion(QString texto) {
    static const QString kPrefijo = QStringLiteral("Exception: ");
    if (texto.startsWith(kPrefijo)) texto.remove(0, kPrefijo.size());
    return texto;
}

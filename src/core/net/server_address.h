#pragma once
#include <QString>

// The REST root of the back end, one value for the whole process.
namespace ServerAddress {
[[nodiscard]] QString value();
// Only the start-up step calls this, before any request is made.
void set(const QString &address);
// True when the text is an absolute http(s) URL with a host.
[[nodiscard]] bool esValida(const QString &address);
// True for a valid address that keeps the token off the wire in the clear: https, or plain http to
// this machine (127.0.0.0/8, ::1, "localhost").
[[nodiscard]] bool esSegura(const QString &address);
} // namespace ServerAddress

// Scheme and authority of the server address (no path); the address itself when it has no scheme.
[[nodiscard]] QString kSitioBaseUrl();
// Absolute address of a file the server stores: "http..." unchanged, otherwise site root + path.
[[nodiscard]] QString urlDeArchivo(const QString &path);

#pragma once
// Reading a reply of the REST interface: its status, body and content type in, the decoded JSON or the
// exception the caller sees out. Pure functions, no I/O.
#include <QByteArray>
#include <QJsonValue>

namespace ApiReply {

struct RawReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    bool hasContentType = false;
};

[[nodiscard]] inline bool esRespuestaCorrecta(int status) {
    return status >= 200 && status <= 299;
}

// The decoded JSON of a 2xx reply (an empty body is null). Throws DecodingException for a 2xx body that is
// not valid text or JSON, and for any other status what rechazar() throws.
[[nodiscard]] QJsonValue decodificar(const RawReply &reply);
// Throws the ApiException of a refused reply: the server's "message" as it wrote it, or "Error de red (N)".
[[noreturn]] void rechazar(const RawReply &reply);

} // namespace ApiReply

#pragma once
// What the realtime client's two test binaries share: quick options, and a record of the client's
// debug category that proves the token never appears there.
#include "core/net/socket_client.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QtGlobal>
#include <chrono>

namespace cliente_en_vivo {

using namespace std::chrono_literals;

// Short waits and no randomness, so that the spacing of attempts can be checked.
inline SocketClient::Opciones rapidas() {
    return {100ms, 400ms, 0.0, 3000ms};
}

inline QStringList &registro() {
    static QStringList lineas;
    return lineas;
}
inline QtMessageHandler &anterior() {
    static QtMessageHandler manejador = nullptr;
    return manejador;
}
inline void recoger(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensaje) {
    if (contexto.category && QByteArray(contexto.category) == "fogonaro.realtime") {
        registro().append(mensaje);
        return;
    }
    if (anterior() && tipo != QtDebugMsg) anterior()(tipo, contexto, mensaje);
}
// Starts recording the client's debug lines (the rest still reaches the previous handler).
inline void grabarRegistro() {
    anterior() = qInstallMessageHandler(recoger);
}

inline QString compacto(const QJsonValue &v) {
    return QString::fromUtf8(v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                                          : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
}

} // namespace cliente_en_vivo

#pragma once
// Where nothing answers: a loopback port the system just gave and took back, so every connection to
// it is refused at once (a request fails with NetworkException, a printer with its connection message).
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QtGlobal>

inline quint16 puertoSinServidor() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) qFatal("no se pudo escuchar en 127.0.0.1");
    return s.serverPort();
}

// The REST root of a server that is not there.
inline QString direccionSinServidor() {
    return QStringLiteral("http://127.0.0.1:%1/api").arg(puertoSinServidor());
}

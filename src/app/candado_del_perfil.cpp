#include "app/candado_del_perfil.h"

#include "core/logging.h"

#include <QDir>
#include <QFileInfo>

CandadoDelPerfil::CandadoDelPerfil(const QString &archivoDeBaseDeDatos)
    : m_ruta(archivoDeBaseDeDatos + QStringLiteral(".lock")), m_candado(m_ruta) {
    // Held for hours: only a vanished holder makes it stale, never its age.
    m_candado.setStaleLockTime(0);
}

CandadoDelPerfil::Resultado CandadoDelPerfil::tomar() {
    // A first start: the folder the database will live in may not exist yet.
    QDir().mkpath(QFileInfo(m_ruta).absolutePath());
    if (m_candado.tryLock(0)) return Resultado::Tomado;
    if (m_candado.error() == QLockFile::LockFailedError) return Resultado::OtraCopia;
    qCWarning(lcStartup).noquote() << "No se pudo crear el candado" << QDir::toNativeSeparators(m_ruta)
                                   << "(error" << int(m_candado.error()) << "); se sigue sin él.";
    return Resultado::SinCandado;
}

QString CandadoDelPerfil::mensajeOtraCopia() {
    return QStringLiteral("Fogonaro ya está abierto en esta cuenta de usuario. Use la ventana que ya está "
                          "abierta, o ciérrela antes de abrir Fogonaro de nuevo.");
}

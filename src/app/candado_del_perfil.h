#pragma once
#include <QLockFile>
#include <QString>

// One running copy per profile: two would drain the same outbox at once. The lock is a file beside the
// database ("fogonaro_db.sqlite.lock"), held for the whole run; one left by a copy that crashed is
// taken over (its process is gone).
class CandadoDelPerfil {
public:
    enum class Resultado {
        Tomado,     // this copy holds it
        OtraCopia,  // a running copy holds it: this one must not touch the database
        SinCandado, // the lock file cannot be written (the database will report its own failure)
    };

    explicit CandadoDelPerfil(const QString &archivoDeBaseDeDatos);

    [[nodiscard]] Resultado tomar();
    [[nodiscard]] QString ruta() const { return m_ruta; }

    // What the second copy tells the user before it exits.
    [[nodiscard]] static QString mensajeOtraCopia();

private:
    QString m_ruta;
    QLockFile m_candado;
};

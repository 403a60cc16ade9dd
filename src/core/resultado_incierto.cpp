#include "core/resultado_incierto.h"

#include "core/app_exceptions.h"
#include "core/logging.h"

#include <QPointer>
#include <utility>

bool esResultadoIncierto(const std::exception_ptr &fallo) {
    if (!fallo) return false;
    try {
        std::rethrow_exception(fallo);
    } catch (const NetworkException &) {
        return true;
    } catch (const ApiException &e) {
        return e.status() >= 500;
    } catch (...) {
        return false;
    }
}

class ResultadoInciertoTareas {
public:
    // The callable travels in this frame: its captures live as long as the check runs.
    static QCoro::Task<void> correr(QPointer<ResultadoIncierto> yo, ResultadoIncierto::Comprobacion comprobar,
                                    quint64 vuelta) {
        bool esta = false;
        QString fallo;
        try {
            QCoro::Task<bool> revision = comprobar();
            esta = co_await std::move(revision);
        } catch (...) {
            fallo = mensajeDeError(std::current_exception());
            qCInfo(lcApi).noquote() << "No se pudo comprobar si el cambio quedó guardado:" << fallo;
        }
        if (!yo || yo->m_vuelta != vuelta) co_return;
        if (!fallo.isEmpty()) {
            yo->m_estado = ResultadoIncierto::Estado::desconocido;
            yo->m_mensaje = ResultadoIncierto::textoDesconocido(yo->m_fallo) +
                            QStringLiteral(". Tampoco se pudo comprobar: ") + fallo;
            emit yo->changed();
            co_return;
        }
        yo->m_estado = ResultadoIncierto::Estado::sinDudas;
        yo->m_comprobar = nullptr;
        yo->m_mensaje = esta ? QString() : ResultadoIncierto::textoNoQuedo();
        emit yo->changed();
        if (esta)
            emit yo->hallado();
        else
            emit yo->noHallado();
    }
};

ResultadoIncierto::ResultadoIncierto(QObject *parent) : QObject(parent) {}
ResultadoIncierto::~ResultadoIncierto() = default;

QString ResultadoIncierto::textoDesconocido(const QString &fallo) {
    return QStringLiteral("No se sabe si quedó guardado: ") + fallo;
}

QString ResultadoIncierto::textoNoQuedo() {
    return QStringLiteral("No quedó guardado. Puede intentarlo de nuevo.");
}

bool ResultadoIncierto::trasFallo(const std::exception_ptr &fallo, Comprobacion comprobar) {
    if (!esResultadoIncierto(fallo) || !comprobar) return false;
    m_fallo = mensajeDeError(fallo);
    m_comprobar = std::move(comprobar);
    this->comprobar();
    return true;
}

void ResultadoIncierto::comprobarDeNuevo() {
    if (m_estado != Estado::desconocido || !m_comprobar) return;
    comprobar();
}

void ResultadoIncierto::comprobar() {
    m_estado = Estado::comprobando;
    m_mensaje = textoDesconocido(m_fallo);
    emit changed();
    auto enCurso =
        ResultadoInciertoTareas::correr(QPointer<ResultadoIncierto>(this), m_comprobar, ++m_vuelta);
    Q_UNUSED(enCurso);
}

void ResultadoIncierto::olvidar() {
    // A check still running belongs to the attempt being forgotten.
    ++m_vuelta;
    m_comprobar = nullptr;
    if (m_estado == Estado::sinDudas && m_mensaje.isEmpty()) return;
    m_estado = Estado::sinDudas;
    m_mensaje.clear();
    emit changed();
}

#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>

// Whether a failed write may have been stored all the same: no answer at all, or a server failure
// (5xx) that may have come after the change was kept. A refusal (4xx) or a failure of our own means
// it was not saved.
[[nodiscard]] bool esResultadoIncierto(const std::exception_ptr &fallo);

// The unknown outcome of one form's write. After a lost reply the form must not let the same press
// send again blindly: this piece says so, runs the form's check (reload what the write goes into and
// look for the change), and only then lets the form go on: as saved when the change is there, ready
// to send again when it is not. While the check cannot run the outcome stays unknown and only
// "Comprobar de nuevo" is offered. After a time-out the server may still be storing the change, so the
// check that could conclude "not saved" waits one request limit first (the limit the exception
// carries); the form says meanwhile that it is checking. Each form owns one and shows it through
// AvisoDeResultadoIncierto.
class ResultadoIncierto : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cada formulario tiene el suyo")
    Q_PROPERTY(Estado estado READ estado NOTIFY changed)
    Q_PROPERTY(bool desconocido READ desconocido NOTIFY changed)
    Q_PROPERTY(bool comprobando READ comprobando NOTIFY changed)
    // The same press may not send while this holds.
    Q_PROPERTY(bool bloqueaEnvio READ bloqueaEnvio NOTIFY changed)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY changed)
    // "Comprobando si quedó guardado…" while it waits or checks, empty otherwise.
    Q_PROPERTY(QString progreso READ progreso NOTIFY changed)

public:
    enum class Estado { sinDudas, desconocido, comprobando };
    Q_ENUM(Estado)

    // Reloads what the write goes into and says whether the change is there; a failed reload throws.
    // The callable is kept for "Comprobar de nuevo" and copied into each run, so a coroutine lambda
    // may capture what it needs by value.
    using Comprobacion = std::function<QCoro::Task<bool>()>;

    explicit ResultadoIncierto(QObject *parent = nullptr);
    ~ResultadoIncierto() override;

    [[nodiscard]] Estado estado() const { return m_estado; }
    [[nodiscard]] bool desconocido() const { return m_estado == Estado::desconocido; }
    [[nodiscard]] bool comprobando() const { return m_estado == Estado::comprobando; }
    [[nodiscard]] bool bloqueaEnvio() const { return m_estado != Estado::sinDudas; }
    [[nodiscard]] const QString &mensaje() const { return m_mensaje; }
    [[nodiscard]] QString progreso() const { return comprobando() ? textoComprobando() : QString(); }

    // After a failed write. When its outcome is unknown the check starts (after a time-out, once the
    // wait above has passed) and this returns true: the
    // form shows no error of its own and waits for hallado() or noHallado(). Otherwise it returns
    // false and nothing changes: the form reports the failure as it always did.
    [[nodiscard]] bool trasFallo(const std::exception_ptr &fallo, Comprobacion comprobar);
    // Runs the check again after it could not run; ignored otherwise.
    Q_INVOKABLE void comprobarDeNuevo();
    // A new send is starting (or the form was cleared): the last note goes.
    void olvidar();

    [[nodiscard]] static QString textoDesconocido(const QString &fallo);
    [[nodiscard]] static QString textoNoQuedo();
    [[nodiscard]] static QString textoComprobando();

signals:
    void changed();
    // The change is on the server: the form does what it does after a save.
    void hallado();
    // It is not: the same press may send again.
    void noHallado();

private:
    void comprobar();
    // Awaits the check started for `vuelta`; only the latest attempt's outcome is shown.
    QCoro::Task<void> esperarLaComprobacion(quint64 vuelta);

    Estado m_estado = Estado::sinDudas;
    QString m_mensaje;
    QString m_fallo;
    Comprobacion m_comprobar;
    quint64 m_vuelta = 0;
    // The wait after a time-out; stopped when the form forgets, gone with the form.
    QTimer m_espera;
};

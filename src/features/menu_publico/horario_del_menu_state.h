#pragma once
#include "features/menu_publico/configuracion_del_menu.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MenuPublicoProvider;

// The opening hours page's logic: the seven days as the page edits them (Monday first), the note,
// and the save. The week is read from the holder once, when the menu is set; nothing is saved until
// guardar(). The client judges no times: a shift past midnight or two that overlap go to the server,
// whose refusal is shown.
class HorarioDelMenuState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPublicoProvider *menu READ menu WRITE setMenu NOTIFY menuChanged REQUIRED)
    // One map per day: {dia, nombre, abierto, turnos: [{abre, cierra, abreEnPalabras,
    // cierraEnPalabras}], puedeAgregar, puedeQuitar}.
    Q_PROPERTY(QVariantList dias READ diasParaQml NOTIFY changed)
    Q_PROPERTY(QString nota READ nota WRITE setNota NOTIFY changed)
    Q_PROPERTY(bool todosCerrados READ todosCerrados NOTIFY changed)
    Q_PROPERTY(bool guardando READ guardando NOTIFY changed)
    // Why the last save did not go through (the server's refusal, or no answer); "" when it did.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static constexpr int kMaximoDeTurnos = 4;

    explicit HorarioDelMenuState(QObject *parent = nullptr);

    [[nodiscard]] MenuPublicoProvider *menu() const { return m_menu; }
    void setMenu(MenuPublicoProvider *menu);

    [[nodiscard]] const QList<DiaDeAtencion> &semana() const { return m_dias; }
    [[nodiscard]] const QString &nota() const { return m_nota; }
    void setNota(const QString &nota);
    [[nodiscard]] bool todosCerrados() const;
    [[nodiscard]] bool guardando() const { return m_guardando; }
    [[nodiscard]] const QString &error() const { return m_error; }

    // "Lunes" ... "Domingo"; "" outside 1 to 7.
    [[nodiscard]] static QString nombreDelDia(int dia);
    // The time in words: "11 am", "10 pm", "12:30 am", "6:45 pm".
    Q_INVOKABLE static QString enPalabras(const QString &hora);
    // Where the time picker opens for a stored time: {hora, minuto}; 11 when the hour is unreadable,
    // 0 when the minute is missing or unreadable.
    Q_INVOKABLE static QVariantMap aHoraDelDia(const QString &hora);

    // The day's switch: on gives the single shift 11:00 to 22:00, off takes every shift away.
    Q_INVOKABLE void ponerAbierto(int dia, bool abierto);
    // "Otro turno": 18:00 to 23:00 at the end, up to four shifts.
    Q_INVOKABLE void otroTurno(int dia);
    // "Quitar este turno"; a day's last shift stays (its switch closes the day).
    Q_INVOKABLE void quitarTurno(int dia, int indice);
    // A time chosen in the picker for the opening (abre) or closing time of a shift.
    Q_INVOKABLE void ponerHora(int dia, int indice, bool abre, int hora, int minuto);
    // Every day gets a copy of this day's shifts; the notice to show goes out through aviso().
    Q_INVOKABLE void copiarATodos(int dia);
    // Sends the seven days and the trimmed note; guardado() on success.
    Q_INVOKABLE void guardar();

signals:
    void menuChanged();
    void changed();
    void aviso(const QString &mensaje);
    void guardado();

private:
    // Swaps in the day `dia` with its new shifts.
    void reemplazar(int dia, QList<TurnoDeAtencion> turnos);
    [[nodiscard]] const DiaDeAtencion *diaNumero(int dia) const;
    [[nodiscard]] QVariantList diasParaQml() const;

    QPointer<MenuPublicoProvider> m_menu;
    QList<DiaDeAtencion> m_dias;
    QString m_nota;
    bool m_guardando = false;
    QString m_error;
};

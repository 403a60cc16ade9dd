#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/menu_publico/configuracion_del_menu.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MenuPublicoProvider;
struct CambiosDelMenu;

// One shift of a day's card: its times as stored (HH:MM) and in words ("11 am").
class TurnoDelHorario {
    Q_GADGET
    QML_VALUE_TYPE(turnoDelHorario)
    Q_PROPERTY(QString abre READ abre CONSTANT)
    Q_PROPERTY(QString cierra READ cierra CONSTANT)
    Q_PROPERTY(QString abreEnPalabras READ abreEnPalabras CONSTANT)
    Q_PROPERTY(QString cierraEnPalabras READ cierraEnPalabras CONSTANT)

public:
    TurnoDelHorario() = default;
    explicit TurnoDelHorario(const TurnoDeAtencion &turno);

    [[nodiscard]] const QString &abre() const { return m_abre; }
    [[nodiscard]] const QString &cierra() const { return m_cierra; }
    [[nodiscard]] const QString &abreEnPalabras() const { return m_abreEnPalabras; }
    [[nodiscard]] const QString &cierraEnPalabras() const { return m_cierraEnPalabras; }

    friend bool operator==(const TurnoDelHorario &, const TurnoDelHorario &) = default;

private:
    QString m_abre;
    QString m_cierra;
    QString m_abreEnPalabras;
    QString m_cierraEnPalabras;
};

Q_DECLARE_METATYPE(TurnoDelHorario)

// One day's card: its number (1 is Monday) and name, whether it opens, its shifts and which of the
// shift buttons it offers.
class DiaDelHorario {
    Q_GADGET
    QML_VALUE_TYPE(diaDelHorario)
    Q_PROPERTY(int dia READ dia CONSTANT)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    Q_PROPERTY(bool abierto READ abierto CONSTANT)
    // The shifts (TurnoDelHorario), in their order.
    Q_PROPERTY(QVariantList turnos READ turnosParaQml CONSTANT)
    // "Otro turno": the day opens and has fewer than four shifts.
    Q_PROPERTY(bool puedeAgregar READ puedeAgregar CONSTANT)
    // "Quitar este turno": more than one shift.
    Q_PROPERTY(bool puedeQuitar READ puedeQuitar CONSTANT)

public:
    DiaDelHorario() = default;
    explicit DiaDelHorario(const DiaDeAtencion &dia);

    [[nodiscard]] int dia() const { return m_dia; }
    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    [[nodiscard]] bool abierto() const { return !m_turnos.isEmpty(); }
    [[nodiscard]] const QList<TurnoDelHorario> &turnos() const { return m_turnos; }
    [[nodiscard]] bool puedeAgregar() const;
    [[nodiscard]] bool puedeQuitar() const { return m_turnos.size() > 1; }

    friend bool operator==(const DiaDelHorario &, const DiaDelHorario &) = default;

private:
    [[nodiscard]] QVariantList turnosParaQml() const;

    int m_dia = 1;
    QString m_nombre;
    QList<TurnoDelHorario> m_turnos;
};

Q_DECLARE_METATYPE(DiaDelHorario)

// Where the time picker opens: an hour of the day and its minute.
class HoraDelDia {
    Q_GADGET
    QML_VALUE_TYPE(horaDelDia)
    Q_PROPERTY(int hora READ hora CONSTANT)
    Q_PROPERTY(int minuto READ minuto CONSTANT)

public:
    HoraDelDia() = default;
    HoraDelDia(int hora, int minuto) : m_hora(hora), m_minuto(minuto) {}

    [[nodiscard]] int hora() const { return m_hora; }
    [[nodiscard]] int minuto() const { return m_minuto; }

    friend bool operator==(const HoraDelDia &, const HoraDelDia &) = default;

private:
    int m_hora = 0;
    int m_minuto = 0;
};

Q_DECLARE_METATYPE(HoraDelDia)

// The opening hours page's logic: the seven days as the page edits them (Monday first), the note,
// and the save. The week is read from the holder once, when the menu is set; nothing is saved until
// guardar(). The client judges no times: a shift past midnight or two that overlap go to the server,
// whose refusal is shown. It saves only while the holder has loaded: a week built from the start
// configuration is all closed, and saving it would wipe the restaurant's hours.
class HorarioDelMenuState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPublicoProvider *menu READ menu WRITE setMenu NOTIFY menuChanged REQUIRED)
    // The seven day cards (DiaDelHorario), Monday first.
    Q_PROPERTY(ModeloDeListaBase *dias READ modeloDeDias CONSTANT)
    Q_PROPERTY(QString nota READ nota WRITE setNota NOTIFY changed)
    Q_PROPERTY(bool todosCerrados READ todosCerrados NOTIFY changed)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The holder has loaded and no save runs.
    Q_PROPERTY(bool puedeGuardar READ puedeGuardar NOTIFY changed)
    // Why the last save did not go through (the server's refusal, or no answer); "" when it did.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static constexpr int kMaximoDeTurnos = 4;

    using Dias = ModeloDeLista<DiaDelHorario, &DiaDelHorario::dia>;

    explicit HorarioDelMenuState(QObject *parent = nullptr);
    ~HorarioDelMenuState() override;

    [[nodiscard]] MenuPublicoProvider *menu() const { return m_menu; }
    void setMenu(MenuPublicoProvider *menu);

    [[nodiscard]] const QList<DiaDeAtencion> &semana() const { return m_dias; }
    [[nodiscard]] const QString &nota() const { return m_nota; }
    void setNota(const QString &nota);
    [[nodiscard]] bool todosCerrados() const;
    [[nodiscard]] const Dias &dias() const { return m_filas; }
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] bool puedeGuardar() const;
    [[nodiscard]] const QString &error() const { return m_error; }

    // "Lunes" ... "Domingo"; "" outside 1 to 7.
    [[nodiscard]] static QString nombreDelDia(int dia);
    // The time in words: "11 am", "10 pm", "12:30 am", "6:45 pm".
    Q_INVOKABLE static QString enPalabras(const QString &hora);
    // Where the time picker opens for a stored time; 11 when the hour is unreadable, 0 when the
    // minute is missing or unreadable.
    Q_INVOKABLE static HoraDelDia aHoraDelDia(const QString &hora);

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
    // Sends the seven days and the trimmed note; guardado() on success. Ignored until the holder has
    // loaded and while a save runs.
    Q_INVOKABLE void guardar();

signals:
    void menuChanged();
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &mensaje);
    void guardado();

private:
    // Swaps in the day `dia` with its new shifts.
    void reemplazar(int dia, QList<TurnoDeAtencion> turnos);
    [[nodiscard]] const DiaDeAtencion *diaNumero(int dia) const;
    // The cards follow the week: only the days that changed are redrawn.
    void ponerSemana(QList<DiaDeAtencion> dias);
    QCoro::Task<void> enviar(CambiosDelMenu cambios);
    [[nodiscard]] ModeloDeListaBase *modeloDeDias() { return &m_filas; }

    QPointer<MenuPublicoProvider> m_menu;
    QMetaObject::Connection m_alCambiar;
    QList<DiaDeAtencion> m_dias;
    Dias m_filas{this};
    QString m_nota;
    Envio m_envio;
    QString m_error;
};

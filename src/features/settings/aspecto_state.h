#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AparienciaProvider;

// "Aspecto": this computer's theme mode and text size, chosen on the appearance holder, which applies
// them to the whole application at once and keeps them in the preferences.
class AspectoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("core/ui/apariencia.h")
    Q_PROPERTY(AparienciaProvider *apariencia READ apariencia WRITE setApariencia NOTIFY changed REQUIRED)
    // "Automático", "Claro", "Oscuro".
    Q_PROPERTY(QStringList temas READ temas CONSTANT)
    // "Normal", "Grande", "Más grande".
    Q_PROPERTY(QStringList tamanos READ tamanos CONSTANT)
    Q_PROPERTY(int tema READ tema NOTIFY changed)
    Q_PROPERTY(int tamano READ tamano NOTIFY changed)
    // What the chosen theme mode means on this computer.
    Q_PROPERTY(QString notaDelTema READ notaDelTema NOTIFY changed)

public:
    explicit AspectoState(QObject *parent = nullptr);
    explicit AspectoState(AparienciaProvider &apariencia, QObject *parent = nullptr);
    ~AspectoState() override;

    [[nodiscard]] AparienciaProvider *apariencia() const { return m_apariencia; }
    void setApariencia(AparienciaProvider *apariencia);

    [[nodiscard]] static QStringList temas();
    [[nodiscard]] static QStringList tamanos();
    [[nodiscard]] int tema() const;
    [[nodiscard]] int tamano() const;
    [[nodiscard]] QString notaDelTema() const;

    // The first size whose factor is within 0.01 of `escala`; "Normal" (0) when none is.
    [[nodiscard]] static int indiceDeTamano(double escala);
    [[nodiscard]] static double factorDeTamano(int indice);

    // Indexes into temas and tamanos; any other is ignored.
    Q_INVOKABLE void elegirTema(int indice);
    Q_INVOKABLE void elegirTamano(int indice);

signals:
    void changed();

private:
    QPointer<AparienciaProvider> m_apariencia;
    QMetaObject::Connection m_conexion;
};

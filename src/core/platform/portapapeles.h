#pragma once
#include <QObject>
#include <QString>

// The system's clipboard, where "Copiar" leaves a text for the user to paste elsewhere.
class Portapapeles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE virtual void ponerTexto(const QString &texto) = 0;
};

// QGuiApplication's clipboard; without a window system (a program without a GUI) it does nothing.
class PortapapelesDelSistema final : public Portapapeles {
    Q_OBJECT
public:
    using Portapapeles::Portapapeles;

    void ponerTexto(const QString &texto) override;
};

#pragma once
#include <QObject>
#include <QString>
#include <QUrl>

// The computer's default web browser, outside the application (help page, installer, public menu).
class NavegadorWeb : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the operating system accepted to open the address. Only absolute http and https
    // addresses with a host are handed over: a damaged or hostile address (file:, a program's
    // scheme, a bare path) is refused here and never reaches the system's opener.
    Q_INVOKABLE bool abrirEnElNavegador(const QString &direccion);

    [[nodiscard]] static bool esDireccionWeb(const QUrl &url);

protected:
    // Hands an address already checked to the operating system.
    virtual bool abrirUrl(const QUrl &url) = 0;
};

// QDesktopServices::openUrl: the browser the user chose for the web.
class NavegadorDelSistema final : public NavegadorWeb {
    Q_OBJECT
public:
    using NavegadorWeb::NavegadorWeb;

protected:
    bool abrirUrl(const QUrl &url) override;
};

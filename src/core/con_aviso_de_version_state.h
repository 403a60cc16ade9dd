#pragma once
#include "core/actualizaciones.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class NavegadorWeb;

// The new-version notice's logic: one look for a newer version when the notice is created, the
// banner's text, the download and the dismissal. Both last as long as this object: the root shows
// the notice anew at each sign-in, which looks again.
class ConAvisoDeVersionState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Set by the notice: the browser the installer opens in.
    Q_PROPERTY(NavegadorWeb *navegador READ navegador WRITE setNavegador NOTIFY changed REQUIRED)
    // A newer version was found and the banner was not dismissed.
    Q_PROPERTY(bool mostrarAviso READ mostrarAviso NOTIFY changed)
    // "" until a version is found.
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString texto READ texto NOTIFY changed)

public:
    using Buscador = std::function<QCoro::Task<std::optional<VersionNueva>>()>;

    // With buscarVersionNueva; the look starts when QML has built the object (or at iniciar()).
    explicit ConAvisoDeVersionState(QObject *parent = nullptr);
    // `buscar` replaces buscarVersionNueva (empty: buscarVersionNueva).
    ConAvisoDeVersionState(NavegadorWeb &navegador, Buscador buscar, QObject *parent = nullptr);

    [[nodiscard]] NavegadorWeb *navegador() const { return m_navegador; }
    void setNavegador(NavegadorWeb *navegador);

    [[nodiscard]] bool mostrarAviso() const { return m_encontrada.has_value() && !m_descartado; }
    [[nodiscard]] QString version() const { return m_encontrada ? m_encontrada->version : QString(); }
    [[nodiscard]] QString url() const { return m_encontrada ? m_encontrada->url : QString(); }
    [[nodiscard]] QString texto() const;

    // Starts the look once; later calls do nothing.
    Q_INVOKABLE void iniciar();
    // "Descargar": opens the installer in the browser; the banner stays. Its result is not shown.
    Q_INVOKABLE void descargar();
    // "Ahora no".
    Q_INVOKABLE void descartar();

    void classBegin() override {}
    void componentComplete() override { iniciar(); }

signals:
    void changed();

private:
    // Awaits the look started by iniciar(); never throws.
    QCoro::Task<void> buscar(QCoro::Task<std::optional<VersionNueva>> busqueda);

    QPointer<NavegadorWeb> m_navegador;
    Buscador m_buscar;
    bool m_iniciado = false;
    bool m_descartado = false;
    std::optional<VersionNueva> m_encontrada;
};

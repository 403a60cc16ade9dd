#pragma once
#include "core/carga.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MenuPublicoProvider;
struct CambiosDelMenu;

// The contact data page's logic: the six texts as the configuration held them when the page opened
// (a missing value as ""), and the save, which always sends all six, trimmed. The client does not
// reshape the social links or the phone numbers: the server does. It saves only while the holder
// has loaded: the texts of the start configuration are empty, and saving them would clear the
// restaurant's.
class DatosDelMenuState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPublicoProvider *menu READ menu WRITE setMenu NOTIFY menuChanged REQUIRED)
    Q_PROPERTY(QString direccion MEMBER m_direccion NOTIFY menuChanged)
    Q_PROPERTY(QString telefono MEMBER m_telefono NOTIFY menuChanged)
    Q_PROPERTY(QString bienvenida MEMBER m_bienvenida NOTIFY menuChanged)
    Q_PROPERTY(QString whatsapp MEMBER m_whatsapp NOTIFY menuChanged)
    Q_PROPERTY(QString instagram MEMBER m_instagram NOTIFY menuChanged)
    Q_PROPERTY(QString facebook MEMBER m_facebook NOTIFY menuChanged)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // The holder has loaded and no save runs.
    Q_PROPERTY(bool puedeGuardar READ puedeGuardar NOTIFY changed)
    // Why the last save did not go through (the server's refusal, or no answer); "" when it did.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(int maximoDeBienvenida READ maximoDeBienvenida CONSTANT)

public:
    explicit DatosDelMenuState(QObject *parent = nullptr);
    ~DatosDelMenuState() override;

    [[nodiscard]] MenuPublicoProvider *menu() const { return m_menu; }
    void setMenu(MenuPublicoProvider *menu);
    [[nodiscard]] bool ocupado() const { return m_envio.ocupado(); }
    [[nodiscard]] bool puedeGuardar() const;
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] static int maximoDeBienvenida() { return 140; }

    // The six fields' texts as typed; guardado() on success. Ignored until the holder has loaded and
    // while a save runs.
    Q_INVOKABLE void guardar(const QString &direccion, const QString &telefono, const QString &bienvenida,
                             const QString &whatsapp, const QString &instagram, const QString &facebook);

signals:
    void menuChanged();
    void changed();
    void guardado();

private:
    QCoro::Task<void> enviar(CambiosDelMenu cambios);

    QPointer<MenuPublicoProvider> m_menu;
    QMetaObject::Connection m_alCambiar;
    QString m_direccion, m_telefono, m_bienvenida, m_whatsapp, m_instagram, m_facebook;
    Envio m_envio;
    QString m_error;
};

#pragma once
#include "core/platform/descarga_sin_sesion.h"
#include "core/platform/selector_de_archivos.h"
#include "core/ui/operaciones_de_foto.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The photo field's logic: the shown address (taken once from `urlActual`, then changed only by the
// field's own upload and removal), the local preview of a picture handed to `elegir`, and one
// operation at a time. The crop view is the screen's: the field asks for it with `pedirAjuste` and is
// answered with `terminarAjuste`.
class SelectorDeFotoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OperacionesDeFoto *operaciones READ operaciones WRITE setOperaciones NOTIFY changed)
    Q_PROPERTY(SelectorDeArchivos *selector READ selector WRITE setSelector NOTIFY changed)
    Q_PROPERTY(DescargaSinSesion *descarga READ descarga WRITE setDescarga NOTIFY changed)
    // The caller's address; read once, by iniciar().
    Q_PROPERTY(QString urlActual READ urlActual WRITE setUrlActual NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo NOTIFY changed)

    Q_PROPERTY(QString direccionMostrada READ direccionMostradaParaQml NOTIFY changed)
    Q_PROPERTY(bool hayDireccion READ hayDireccion NOTIFY changed)
    // The shown address made absolute, for the picture loaded from the network.
    Q_PROPERTY(QString direccionCompleta READ direccionCompleta NOTIFY changed)
    // A QImage in a variant: the QML tools know no QImage type.
    Q_PROPERTY(QVariant vistaPrevia READ vistaPreviaComoVariante NOTIFY changed)
    Q_PROPERTY(bool hayVistaPrevia READ hayVistaPrevia NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // "Elegir" or "Cambiar", by the shown address only.
    Q_PROPERTY(QString textoDeElegir READ textoDeElegir NOTIFY changed)
    Q_PROPERTY(bool conAjustar READ conAjustar NOTIFY changed)
    Q_PROPERTY(bool conQuitar READ conQuitar NOTIFY changed)

public:
    static inline const QString kAyudaAlReencuadrar = QStringLiteral(
        "Estás reencuadrando la foto que ya está subida. Para recuperar lo que quedó fuera, elige el archivo "
        "original de nuevo.");

    explicit SelectorDeFotoState(QObject *parent = nullptr);
    ~SelectorDeFotoState() override;

    [[nodiscard]] OperacionesDeFoto *operaciones() const { return m_operaciones; }
    void setOperaciones(OperacionesDeFoto *operaciones);
    [[nodiscard]] SelectorDeArchivos *selector() const { return m_selector; }
    void setSelector(SelectorDeArchivos *selector);
    [[nodiscard]] DescargaSinSesion *descarga() const { return m_descarga; }
    void setDescarga(DescargaSinSesion *descarga);
    [[nodiscard]] const QString &urlActual() const { return m_urlActual; }
    void setUrlActual(const QString &url);
    [[nodiscard]] const QString &titulo() const { return m_titulo; }
    void setTitulo(const QString &titulo);

    [[nodiscard]] const std::optional<QString> &direccionMostrada() const { return m_mostrada; }
    [[nodiscard]] bool hayDireccion() const { return m_mostrada.has_value(); }
    [[nodiscard]] QString direccionCompleta() const;
    [[nodiscard]] QImage vistaPrevia() const { return m_vistaPrevia; }
    [[nodiscard]] QVariant vistaPreviaComoVariante() const { return QVariant::fromValue(m_vistaPrevia); }
    [[nodiscard]] const QByteArray &bytesDeLaVistaPrevia() const { return m_bytesDeLaVistaPrevia; }
    [[nodiscard]] bool hayVistaPrevia() const { return !m_bytesDeLaVistaPrevia.isEmpty(); }
    [[nodiscard]] bool ocupado() const { return m_ocupado; }
    [[nodiscard]] QString textoDeElegir() const;
    [[nodiscard]] bool conAjustar() const;
    [[nodiscard]] bool conQuitar() const;

    // Takes the caller's address as the shown one; the first call only.
    Q_INVOKABLE void iniciar();
    // "Elegir" / "Cambiar": the file dialog, then the crop view, then the owner's operation.
    Q_INVOKABLE void elegir();
    // "Ajustar": the stored picture downloaded and opened in the crop view again.
    Q_INVOKABLE void ajustarLaActual();
    // "Quitar".
    Q_INVOKABLE void quitar();
    // The crop view's result: the bytes to use, or null/undefined when the user left without any.
    Q_INVOKABLE void terminarAjuste(const QVariant &resultado);

    // The file name an upload carries: its extension follows the bytes actually sent, so that the
    // media type the server reads from it matches them.
    [[nodiscard]] static QString nombreSegunLosBytes(const QString &nombre, const QByteArray &bytes);

signals:
    void changed();
    // A notice for the window's snack bar.
    void aviso(const QString &texto);
    // Open the crop view on `bytes`, with `ayuda` as its help text ("" for the default one).
    void pedirAjuste(const QByteArray &bytes, const QString &ayuda);

private:
    enum class Paso { ninguno, eleccion, reencuadre };
    // The operations the field starts and nobody awaits: each applies its answer while the field lives.
    QCoro::Task<void> esperarLaEleccion(QPointer<SelectorDeArchivos> selector, QString titulo);
    QCoro::Task<void> esperarLaSubida(QPointer<OperacionesDeFoto> operaciones, QByteArray bytes,
                                      QString nombre, Paso paso);
    QCoro::Task<void> esperarLaDescarga(QPointer<DescargaSinSesion> descarga, QString direccion);
    QCoro::Task<void> esperarLaQuita(QPointer<OperacionesDeFoto> operaciones);
    QCoro::Task<void> esperarLaVista(QByteArray bytes, quint64 numero);
    void ponerOcupado(bool ocupado);
    void ponerVistaPrevia(const QByteArray &bytes);
    [[nodiscard]] QString direccionMostradaParaQml() const { return m_mostrada.value_or(QString()); }

    QPointer<OperacionesDeFoto> m_operaciones;
    QPointer<SelectorDeArchivos> m_selector;
    QPointer<DescargaSinSesion> m_descarga;
    QString m_urlActual;
    QString m_titulo;
    bool m_iniciado = false;
    std::optional<QString> m_mostrada;
    QByteArray m_bytesDeLaVistaPrevia;
    QImage m_vistaPrevia;
    quint64 m_vistasPedidas = 0;
    bool m_ocupado = false;
    // A choice or re-crop waiting for the crop view's answer, and the chosen file's name.
    Paso m_paso = Paso::ninguno;
    QString m_nombreElegido;
    bool m_eligiendo = false;
};

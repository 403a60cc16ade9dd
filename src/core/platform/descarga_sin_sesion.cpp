#include "core/platform/descarga_sin_sesion.h"

#include "core/app_exceptions.h"
#include "core/ui/ajustar_imagen.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

DescargaSinSesion::DescargaSinSesion(QObject *parent)
    : QObject(parent), m_limiteDeBytes(imagenes::kBytesMaximos) {}

QCoro::Task<QByteArray> DescargaSinSesion::descargar(QString direccion) {
    const QUrl url(direccion);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw AppException(QStringLiteral("dirección no válida"));
    QNetworkRequest pedido(url);
    // One answer from this address: a redirect is a status like any other.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    pedido.setRawHeader("Connection", "close");

    std::unique_ptr<QNetworkReply> respuesta(m_nam.get(pedido));
    QPointer<QNetworkReply> vivo(respuesta.get());
    enum class Corte { ninguno, tiempo, tamano } corte = Corte::ninguno;
    const qint64 limite = m_limiteDeBytes;
    auto cortar = [&corte, vivo](Corte motivo) {
        if (corte != Corte::ninguno || !vivo) return;
        corte = motivo;
        vivo->abort();
    };
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, respuesta.get(), [&cortar] { cortar(Corte::tiempo); });
    reloj.start(m_limiteDeTiempo);
    // A body that announces or brings more than the limit is stopped there, never held whole.
    QObject::connect(respuesta.get(), &QNetworkReply::metaDataChanged, respuesta.get(),
                     [&cortar, vivo, limite] {
                         const QVariant largo = vivo->header(QNetworkRequest::ContentLengthHeader);
                         if (largo.isValid() && largo.toLongLong() > limite) cortar(Corte::tamano);
                     });
    QObject::connect(respuesta.get(), &QNetworkReply::downloadProgress, respuesta.get(),
                     [&cortar, limite](qint64 recibidos, qint64) {
                         if (recibidos > limite) cortar(Corte::tamano);
                     });

    if (!respuesta->isFinished()) co_await respuesta.get();
    reloj.stop();
    if (corte == Corte::tiempo) throw AppException(QStringLiteral("Tiempo de espera agotado"));
    if (corte == Corte::tamano) throw AppException(imagenes::kDemasiadoPesada);
    const QVariant estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (estado.isValid() && estado.toInt() != 200)
        throw AppException(QStringLiteral("estado ") + QString::number(estado.toInt()));
    if (respuesta->error() != QNetworkReply::NoError) throw AppException(respuesta->errorString());
    if (!estado.isValid()) throw AppException(QStringLiteral("respuesta sin estado"));
    QByteArray cuerpo = respuesta->readAll();
    if (cuerpo.size() > limite) throw AppException(imagenes::kDemasiadoPesada);
    co_return cuerpo;
}

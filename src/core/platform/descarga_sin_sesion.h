#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>
#include <chrono>

// A plain GET of a stored picture by its absolute address, outside the REST client: no session
// header and no application header travel, the reply must be status 200, and the body may not pass
// a size limit. Failures are AppException with their text ("estado 404", "Tiempo de espera agotado",
// the transport's own text).
class DescargaSinSesion : public QObject {
    Q_OBJECT
public:
    explicit DescargaSinSesion(QObject *parent = nullptr);

    virtual QCoro::Task<QByteArray> descargar(QString direccion);

    // Tests shorten these; the product keeps 20 s and 20 MB.
    void setLimites(std::chrono::milliseconds tiempo, qint64 bytes) {
        m_limiteDeTiempo = tiempo;
        m_limiteDeBytes = bytes;
    }

private:
    QNetworkAccessManager m_nam;
    std::chrono::milliseconds m_limiteDeTiempo{20000};
    qint64 m_limiteDeBytes;
};

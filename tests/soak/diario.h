#pragma once
// The journal a till of the busy-night run keeps in its profile folder: one JSON object a line, written
// before the till acts (what it is about to send) and after (what the screen said was done), so that the
// driver can tell, after a SIGKILL, what had to arrive from what might have.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

class Diario {
public:
    explicit Diario(const QString &ruta) : m_archivo(ruta) {
        if (!m_archivo.open(QIODevice::Append | QIODevice::WriteOnly))
            qFatal("no se pudo abrir el diario %s", qPrintable(ruta));
    }
    // Reaches the kernel before returning, so a killed till loses nothing it wrote.
    void anotar(const QJsonObject &registro) {
        m_archivo.write(QJsonDocument(registro).toJson(QJsonDocument::Compact) + '\n');
        m_archivo.flush();
    }

    // Every whole line of the journal; a line cut by a kill in the middle of its write is left out.
    static QList<QJsonObject> leer(const QString &ruta) {
        QList<QJsonObject> out;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray &linea : f.readAll().split('\n')) {
            const QJsonDocument doc = QJsonDocument::fromJson(linea);
            if (doc.isObject()) out << doc.object();
        }
        return out;
    }

private:
    QFile m_archivo;
};

#pragma once
#include "core/app_exceptions.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>
#include <optional>

// One file the user chose, read whole.
struct ArchivoElegido {
    QString nombre;
    QByteArray bytes;
};

// A chosen file too large to be read: its message is shown as it is.
class ArchivoDemasiadoGrande : public AppException {
public:
    using AppException::AppException;
};

// The operating system's open-file dialog for one picture. Nothing when the user cancels; a file
// over `kBytesMaximos` is refused before it is read (ArchivoDemasiadoGrande); any other failure
// throws with its reason.
class SelectorDeArchivos : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<std::optional<ArchivoElegido>> elegirImagen(QString titulo) = 0;

    // The dialog's filter: every format this build can decode, by extension.
    [[nodiscard]] static QString filtroDeImagenes();
    // Reads `ruta` whole, refusing a file above the size limit before reading it.
    [[nodiscard]] static ArchivoElegido leer(const QString &ruta);
};

// The native dialog (QFileDialog, with the platform's own window where it has one).
class SelectorDeArchivosDelSistema final : public SelectorDeArchivos {
    Q_OBJECT
public:
    using SelectorDeArchivos::SelectorDeArchivos;
    QCoro::Task<std::optional<ArchivoElegido>> elegirImagen(QString titulo) override;
};

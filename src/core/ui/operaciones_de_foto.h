#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

// What the owner of a picture lets the photo field do with it, told by the owner (the field knows no
// endpoint). Each operation is present or not:
// - subir(bytes, nombre) uploads and answers the new stored address (none: the owner has no picture);
// - elegir(bytes, nombre) takes the cropped picture instead of an upload (an owner not yet on the
//   server); when present, nothing is ever uploaded by the field;
// - quitar() removes the stored picture.
class OperacionesDeFoto : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Las da el dueño de la foto")
    Q_PROPERTY(bool puedeSubir READ puedeSubir CONSTANT)
    Q_PROPERTY(bool puedeElegir READ puedeElegir CONSTANT)
    Q_PROPERTY(bool puedeQuitar READ puedeQuitar CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool puedeSubir() const { return false; }
    [[nodiscard]] virtual bool puedeElegir() const { return false; }
    [[nodiscard]] virtual bool puedeQuitar() const { return false; }

    virtual QCoro::Task<std::optional<QString>> subir(QByteArray bytes, QString nombre);
    virtual void elegir(const QByteArray &bytes, const QString &nombre);
    virtual QCoro::Task<void> quitar();
};

// The operations as functions, for an owner that has them at hand (a screen state over its
// provider): an empty function is an absent operation.
class OperacionesDeFotoConFunciones final : public OperacionesDeFoto {
    Q_OBJECT
public:
    using Subir = std::function<QCoro::Task<std::optional<QString>>(QByteArray, QString)>;
    using Elegir = std::function<void(const QByteArray &, const QString &)>;
    using Quitar = std::function<QCoro::Task<void>()>;

    OperacionesDeFotoConFunciones(Subir subir, Elegir elegir, Quitar quitar, QObject *parent = nullptr)
        : OperacionesDeFoto(parent), m_subir(std::move(subir)), m_elegir(std::move(elegir)),
          m_quitar(std::move(quitar)) {}

    [[nodiscard]] bool puedeSubir() const override { return bool(m_subir); }
    [[nodiscard]] bool puedeElegir() const override { return bool(m_elegir); }
    [[nodiscard]] bool puedeQuitar() const override { return bool(m_quitar); }

    QCoro::Task<std::optional<QString>> subir(QByteArray bytes, QString nombre) override;
    void elegir(const QByteArray &bytes, const QString &nombre) override;
    QCoro::Task<void> quitar() override;

private:
    Subir m_subir;
    Elegir m_elegir;
    Quitar m_quitar;
};

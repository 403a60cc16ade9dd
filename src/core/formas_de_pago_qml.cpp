#include "core/formas_de_pago_qml.h"

#include "core/etiqueta_de_mesa.h"
#include "core/formas_de_pago.h"
#include "core/orden_natural.h"

QString Formatos::nombreDeFormaDePago(const QVariant &codigo) const {
    return ::nombreDeFormaDePago(codigo);
}

bool Formatos::esSinCobro(const QVariant &codigo) const {
    return ::esSinCobro(codigo);
}

QString Formatos::etiquetaDeMesa(const QVariant &nombre) const {
    if (nombre.metaType() != QMetaType::fromType<QString>()) return ::etiquetaDeMesa(QString());
    return ::etiquetaDeMesa(nombre.toString());
}

int Formatos::compararNatural(const QString &a, const QString &b) const {
    return ::compararNatural(a, b);
}

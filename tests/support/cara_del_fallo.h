#pragma once
// How a screen's failed load is drawn, from its message and its "Reintentar": "enfatico" (the
// message in the theme's error colour, the filled accent button), "sereno" (the text colour, the
// outlined button), or what was found instead, so that a failed comparison says it.
#include "core/ui/app_theme.h"

#include <QByteArray>
#include <QColor>
#include <QQuickItem>
#include <QString>

inline QString caraDelFallo(const QQuickItem *texto, const QQuickItem *boton, const Tema &tema) {
    if (!texto || !boton) return QStringLiteral("(no está)");
    const QColor color = texto->property("color").value<QColor>();
    const QByteArray tipo(boton->metaObject()->className());
    if (color == tema.error && tipo.startsWith("BotonAcento")) return QStringLiteral("enfatico");
    if (color == tema.text && tipo.startsWith("BotonContorneado")) return QStringLiteral("sereno");
    return QStringLiteral("texto en %1, botón %2")
        .arg(color.name(QColor::HexArgb), QString::fromLatin1(tipo));
}

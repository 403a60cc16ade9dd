#include "core/ui/pilas_de_paginas.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWindow>

void vaciarPilasDePaginas(QObject *raiz) {
    if (!raiz) return;
    // Clearing a stack destroys its pages and whatever they hold, other stacks too: the stacks are
    // gathered first and each one cleared only while it still lives.
    QList<QPointer<QObject>> pilas;
    for (QObject *o : raiz->findChildren<QObject *>())
        if (o->inherits("QQuickStackView")) pilas << o;
    for (const QPointer<QObject> &pila : std::as_const(pilas))
        if (pila) QMetaObject::invokeMethod(pila, "clear");
    // The pages cleared are deleted later: now, while their contexts still stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void desmontarVentanas(const QList<QObject *> &raices) {
    QList<QPointer<QObject>> vivas;
    for (QObject *raiz : raices)
        vivas << raiz;
    for (const QPointer<QObject> &raiz : std::as_const(vivas)) {
        if (!raiz) continue;
        if (auto *ventana = qobject_cast<QWindow *>(raiz.data())) ventana->hide();
        vaciarPilasDePaginas(raiz);
    }
}

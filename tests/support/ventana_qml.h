#pragma once
// A window made from inline QML for screen tests, and the ways a person touches it: find an item by
// its object name, read its text, press it, type into it.
#include "core/ui/pilas_de_paginas.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <functional>
#include <memory>

class VentanaQml {
public:
    QQmlEngine engine;
    std::unique_ptr<QObject> raiz;
    QQuickWindow *window = nullptr;

    // The page stacks are emptied while the engine and every page's context are whole, as the
    // program does before its engine goes.
    ~VentanaQml() {
        if (window) window->hide();
        vaciarPilasDePaginas(raiz.get());
        raiz.reset();
    }

    // `qml` must make a Window; `url` names it in error messages. Waits until it is shown (and active
    // when `activa`, which keyboard tests need).
    bool abrir(const QByteArray &qml, const QString &url, const QVariantMap &propiedades, bool activa) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent componente(&engine);
        componente.setData(qml, QUrl(url));
        raiz.reset(componente.createWithInitialProperties(propiedades));
        if (!raiz) {
            qWarning().noquote() << componente.errorString();
            return false;
        }
        window = qobject_cast<QQuickWindow *>(raiz.get());
        if (!window) return false;
        window->requestActivate();
        if (!QTest::qWaitForWindowExposed(window)) return false;
        return !activa || QTest::qWaitForWindowActive(window);
    }

    // Depth-first among visual children: finds items that findChild misses (delegates, loaded items).
    static QQuickItem *buscarItem(QQuickItem *desde, const QString &nombre) {
        if (!desde) return nullptr;
        for (QQuickItem *hijo : desde->childItems()) {
            if (hijo->objectName() == nombre) return hijo;
            if (QQuickItem *encontrado = buscarItem(hijo, nombre)) return encontrado;
        }
        return nullptr;
    }

    // By object name, among QML children first, then among visual children.
    [[nodiscard]] QQuickItem *buscar(const QString &nombre) const {
        if (!raiz) return nullptr;
        if (auto *i = raiz->findChild<QQuickItem *>(nombre)) return i;
        return window ? buscarItem(window->contentItem(), nombre) : nullptr;
    }
    [[nodiscard]] QQuickItem *navegador() const { return buscar(QStringLiteral("navegador")); }
    [[nodiscard]] int profundidad() const { return navegador()->property("depth").toInt(); }
    [[nodiscard]] bool quieto() const { return !navegador()->property("busy").toBool(); }
    [[nodiscard]] QQuickItem *paginaActual() const {
        return navegador()->property("currentItem").value<QQuickItem *>();
    }
    // An item of the page on top, by its object name.
    [[nodiscard]] QQuickItem *enLaPagina(const QString &nombre) const {
        QQuickItem *pagina = paginaActual();
        if (!pagina) return nullptr;
        if (auto *i = pagina->findChild<QQuickItem *>(nombre)) return i;
        return buscarItem(pagina, nombre);
    }
    [[nodiscard]] bool visible(const QString &nombre) const {
        QQuickItem *i = enLaPagina(nombre);
        return i && i->isVisible();
    }
    [[nodiscard]] QString texto(const QString &nombre) const {
        QQuickItem *i = enLaPagina(nombre);
        return i ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    void pulsar(QQuickItem *i) const {
        QVERIFY(i);
        // A button can show its final text while its work still holds it busy (a receipt read and
        // printed after a charge, say): a person waits for it to wake, and so does the test.
        const QPointer<QQuickItem> vivo(i);
        const QString nombre = i->objectName();
        QTRY_VERIFY2(vivo && vivo->isVisible() && vivo->isEnabled(), qPrintable(nombre));
        // A control that has just appeared may not have been laid out yet: a press at its old place
        // lands on whatever was there.
        // Only its own layouts are waited for: a spinner elsewhere may keep the window polishing.
        // A control on a dialog or sheet waits until it has opened: a press during its opening
        // transition, which a loaded machine draws slowly, is lost.
        const auto colocado = [&] {
            for (const QQuickItem *a = vivo; a; a = a->parentItem()) {
                if (QQuickTest::qIsPolishScheduled(a)) return false;
                if (a->inherits("QQuickPopupItem") && a->parent() &&
                    a->parent()->property("opened").isValid() && !a->parent()->property("opened").toBool())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2(vivo && colocado(), qPrintable(nombre));
        const QPointF centro = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        // A tooltip over the control (the one of a button pressed before, still under the pointer)
        // would take the press: the pointer travels to the control, as a person's does, and the
        // tooltip goes before the press. Otherwise the press comes at once, as it always did.
        if (bajoUnaAyuda(centro)) {
            QTest::mouseMove(window, centro.toPoint());
            QTRY_VERIFY2(!bajoUnaAyuda(centro), qPrintable(nombre));
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, centro.toPoint());
    }
    // A tooltip on show over `punto` in the scene: a press there reaches the tooltip, not what is
    // under it.
    [[nodiscard]] bool bajoUnaAyuda(const QPointF &punto) const {
        if (!window) return false;
        for (QQuickItem *capa : window->contentItem()->childItems()) {
            if (!capa->inherits("QQuickOverlay")) continue;
            for (QQuickItem *emergente : capa->childItems())
                if (emergente->isVisible() && emergente->parent() &&
                    emergente->parent()->inherits("QQuickToolTip") &&
                    emergente->contains(emergente->mapFromScene(punto)))
                    return true;
        }
        return false;
    }
    void pulsar(const QString &nombre) const {
        QQuickItem *i = enLaPagina(nombre);
        QVERIFY2(i, qPrintable(nombre));
        pulsar(i);
    }
    // Types text into whatever has the focus, one key at a time (accents included).
    void teclear(const QString &texto) const {
        for (const QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Empties the field, focuses it and types as a person would.
    void escribir(const QString &nombre, const QString &texto) const {
        QQuickItem *i = enLaPagina(nombre);
        QVERIFY2(i, qPrintable(nombre));
        i->setProperty("text", QString());
        i->forceActiveFocus();
        QVERIFY2(i->hasActiveFocus(), qPrintable(nombre));
        teclear(texto);
        QCOMPARE(i->property("text").toString(), texto);
    }
};

// Depth-first through the items on show only, so a name used in two forms finds the one in sight.
inline QQuickItem *buscarVisible(QQuickItem *desde, const QString &nombre) {
    if (!desde) return nullptr;
    for (QQuickItem *hijo : desde->childItems()) {
        if (!hijo->isVisible()) continue;
        if (hijo->objectName() == nombre) return hijo;
        if (QQuickItem *encontrado = buscarVisible(hijo, nombre)) return encontrado;
    }
    return nullptr;
}

// How a person reads a screen's items: rows top to bottom (each left to right), or columns left to
// right (each top to bottom, as a board of columns).
enum class Lectura { porFilas, porColumnas };

// Every item on show below `desde` whose object name begins with `prefijo`, in reading order.
inline QList<QQuickItem *> visiblesQueEmpiezan(QQuickItem *desde, const QString &prefijo,
                                               Lectura lectura = Lectura::porFilas) {
    QList<QQuickItem *> out;
    std::function<void(QQuickItem *)> recorrer = [&](QQuickItem *item) {
        for (QQuickItem *hijo : item->childItems()) {
            if (!hijo->isVisible()) continue;
            if (hijo->objectName().startsWith(prefijo)) out << hijo;
            recorrer(hijo);
        }
    };
    recorrer(desde);
    std::sort(out.begin(), out.end(), [desde, lectura](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToItem(desde, QPointF()), pb = b->mapToItem(desde, QPointF());
        if (lectura == Lectura::porColumnas) return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

#pragma once
// Laying out the reports page: offscreen, over the application's own holder after it read the ten
// bodies of a month or of a year, the page is built and shown on each of its six tabs in turn (each
// laid out before the next), against QJsonDocument::fromJson of the same bytes in the same run. Only
// the rows in view are made, so a year should cost about what a month does.
#include "app/fogonaro_app.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "datos_de_reportes.h"
#include "features/reports/reports_provider.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace maquetar_reportes {

inline const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    color: AppTheme.background
    font: AppTheme.bodyMedium
    ReportsScreen {
        anchors.fill: parent
    }
}
)";

inline QQuickItem *buscar(QQuickItem *desde, const QString &nombre) {
    for (QQuickItem *hijo : desde->childItems()) {
        if (hijo->objectName() == nombre) return hijo;
        if (QQuickItem *i = buscar(hijo, nombre)) return i;
    }
    return nullptr;
}

inline void maquetar(benchmark::State &state, int dias) {
    const ReportsProvider::Cuerpos cuerpos = datos_de_reportes::cuerpos(dias);
    // The page's own load after its first frame finds nobody there and changes nothing shown.
    ServerAddress::set(direccionSinServidor());
    QTemporaryDir carpeta;
    FogonaroApp root(plataformaDePrueba(carpeta));
    ReportsProvider &reportes = *root.get<ReportsProvider>();
    try {
        reportes.aplicarCuerpos(cuerpos);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent componente(&engine);
    componente.setData(kVentana, QUrl(QStringLiteral("qrc:/bench_reports/Ventana.qml")));
    if (componente.isError()) {
        state.SkipWithError(qPrintable(componente.errorString()));
        return;
    }
    double suyo = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        std::unique_ptr<QObject> raiz;
        bool bien = true;
        QElapsedTimer reloj;
        reloj.start();
        raiz.reset(componente.create());
        auto *ventana = qobject_cast<QQuickWindow *>(raiz.get());
        bien = ventana && QTest::qWaitForWindowExposed(ventana);
        QQuickItem *pestanas = bien ? buscar(ventana->contentItem(), QStringLiteral("pestanas")) : nullptr;
        for (int i = 0; bien && pestanas && i < 6; ++i) {
            pestanas->setProperty("currentIndex", i);
            bien = QQuickTest::qWaitForPolish(ventana);
        }
        const double t = double(reloj.nsecsElapsed()) / 1e9;
        if (!bien || !pestanas) {
            state.SkipWithError("the page was not laid out");
            return;
        }
        reloj.restart();
        qsizetype n = 0;
        for (const QByteArray &c : cuerpos) {
            const QJsonDocument d = QJsonDocument::fromJson(c);
            n += d.isArray() ? d.array().size() : d.object().size();
        }
        benchmark::DoNotOptimize(n);
        const double b = double(reloj.nsecsElapsed()) / 1e9;
        state.SetIterationTime(t);
        suyo += t;
        base += b;
        ++vueltas;
    }
    state.counters["ms_per_layout"] = 1e3 * suyo / vueltas;
    state.counters["ms_per_parse"] = 1e3 * base / vueltas;
    state.counters["ratio_vs_parse"] = suyo / base;
}

// Before the first window: the style, fonts and icons the application sets at start-up.
inline void preparar() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    cargarIconos();
    cargarFuentes();
}

} // namespace maquetar_reportes

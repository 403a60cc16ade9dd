#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

class QQmlEngine;
class QJSEngine;

// Fixed colours derived from data, the same on every screen that shows it: an expense category keeps
// its colour in the expense list, the filters and the dashboard.
class AppColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Opaque ARGB, in this order.
    static constexpr std::array<quint32, 8> kPaletaDeCategorias{
        0xFF3F7A5A, 0xFF2E6B8A, 0xFFD98E2B, 0xFF7A4E8C, 0xFF8C2F22, 0xFF4A6B2A, 0xFFB5642B, 0xFF3A5C7A};

    using QObject::QObject;
    static AppColors *create(QQmlEngine *, QJSEngine *) { return new AppColors; }

    // h = h × 31 + each UTF-16 unit, kept to 31 bits; the palette entry h mod 8.
    [[nodiscard]] static QColor colorDeCategoria(const QString &id);
    Q_INVOKABLE QColor forCategory(const QString &id) const { return colorDeCategoria(id); }
};

#pragma once
#include <QObject>
#include <QString>

class Preferencias;

// This computer's choice of theme mode and text size, kept in the preferences. The interface changes
// first and the preference is written after, so a choice shows at once.
class AparienciaProvider final : public QObject {
    Q_OBJECT
    // "sistema" (follow the operating system), "claro" or "oscuro".
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
    // Text scale factor, within [kEscalaMinima, kEscalaMaxima].
    Q_PROPERTY(double escala READ escala NOTIFY changed)

public:
    static inline const QString kClaveTema = QStringLiteral("apariencia:tema");
    static inline const QString kClaveEscala = QStringLiteral("apariencia:escala");
    static inline const QString kSistema = QStringLiteral("sistema");
    static inline const QString kClaro = QStringLiteral("claro");
    static inline const QString kOscuro = QStringLiteral("oscuro");
    static constexpr double kEscalaMinima = 1.0;
    static constexpr double kEscalaMaxima = 1.3;

    // `preferencias` must outlive the holder.
    explicit AparienciaProvider(Preferencias &preferencias, QObject *parent = nullptr);

    [[nodiscard]] const QString &themeMode() const { return m_themeMode; }
    [[nodiscard]] double escala() const { return m_escala; }

    // Reads both preferences, then notifies once. A stored scale outside the range is brought into it
    // and an unreadable one is ignored: a damaged preference must not make every page unusable.
    Q_INVOKABLE void cargar();
    // `modo` is "sistema", "claro" or "oscuro"; any other text is refused (logged, nothing changes).
    Q_INVOKABLE void ponerTema(const QString &modo);
    // Kept within the range; a factor that is not a number is refused.
    Q_INVOKABLE void ponerEscala(double factor);

signals:
    void changed();

private:
    Preferencias &m_preferencias;
    QString m_themeMode = kSistema;
    double m_escala = 1.0;
};

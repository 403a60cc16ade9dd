#pragma once
#include "core/platform/preferencias.h"

#include <QObject>

// This computer's preferences store as an object QML can hand to the screens whose state reads it (the
// printers' settings): `KitchenDisplayState { preferencias: PreferenciasDelEquipo }`.
class PreferenciasDelEquipo : public QObject {
    Q_OBJECT
public:
    explicit PreferenciasDelEquipo(Preferencias &preferencias, QObject *parent = nullptr)
        : QObject(parent), m_preferencias(preferencias) {}

    [[nodiscard]] Preferencias &preferencias() const { return m_preferencias; }

private:
    Preferencias &m_preferencias;
};

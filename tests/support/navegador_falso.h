#pragma once
// A browser that writes down the addresses handed to the operating system and says yes or no as
// the test decides.
#include "core/platform/navegador_web.h"

#include <QStringList>

class NavegadorFalso final : public NavegadorWeb {
public:
    QStringList abiertas;
    bool acepta = true;

protected:
    bool abrirUrl(const QUrl &url) override {
        abiertas << url.toString();
        return acepta;
    }
};

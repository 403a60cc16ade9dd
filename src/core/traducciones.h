#pragma once
#include <QLocale>
#include <QStringList>

// Qt's own texts in Spanish: the reason a socket or a request failed ("Connection refused", "Host ...
// not found"), which the client's messages carry as they are, and the standard buttons of dialogs.
// Loads Qt's catalogues for `idioma` (Colombian Spanish, which falls back to Spanish) from Qt's
// translations folder, or from the copy built into the program where that folder lacks them (the
// Windows program), and installs them in the application. The catalogues loaded; one that cannot be
// found is left out with a line in the debug console.
QStringList cargarTraduccionesDeQt(const QLocale &idioma = QLocale(QLocale::Spanish, QLocale::Colombia));

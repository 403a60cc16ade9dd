#pragma once

#include <QStringList>

// The typefaces compiled into the program (the brand's and the icons') are the ones drawn, even where
// the system has copies of its own: with fontconfig those copies are set aside before the first
// window, so a family name never resolves to a system file. Debian's icon font package installs
// three copies of "Material Icons", one a WOFF2 file that FreeType inflated again at every start.
namespace FuentesPropias {

// The families the program carries.
QStringList familias();

// Call before the application object, which reads the fonts. True when the system's configuration
// now leaves out its copies of familias(); false where there is no fontconfig (Windows) or its
// configuration could not be built, and then nothing changed.
bool apartarCopiasDelSistema();

} // namespace FuentesPropias

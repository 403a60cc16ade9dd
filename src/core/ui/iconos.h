#pragma once
#include <QString>

// Loads the icon font compiled into the program; returns its family name ("" when it failed).
QString cargarIconos();

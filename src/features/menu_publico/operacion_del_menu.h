#pragma once
#include <QString>
#include <exception>

// What a page of the public menu says when a change of its own did not go through: the server's
// refusal as it came, or the connection's own words when no answer came (the save is a whole
// replacement, so pressing again is safe). Only the latter is also written to the debug console,
// under `que` ("guardar el horario").
[[nodiscard]] QString rechazoDelMenu(const std::exception_ptr &fallo, const QString &que);

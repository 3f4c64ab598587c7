#pragma once
// Bodies of the '#' commands that act on the registry and the process
// environment: addon, path, plugin, runtime and setEnv. The command objects
// of the command table call them with their argument text.

#include <QString>

namespace regCommands {

bool addon(const QString& text);
bool path(const QString& text);
bool plugin(const QString& text);
bool runtime(const QString& text);
bool setEnv(const QString& text);

} // namespace regCommands

#pragma once
// The station types the user may place: the registry's types minus those
// that "globals/GUI/hiddenStation" hides, made once per run.

#include <QString>
#include <QStringList>

#include <functional>

// A copy of the visible types, in the registry's key order. Any thread.
QStringList getVisibleStationTypes();

namespace orvellane {

// Drops the cached list, so that the next call reads registry and
// configuration again (a fresh catalogue in tests).
void resetVisibleStationTypes();

// The main window opens a type's documentation; until it is there the
// catalogue calls whatever was set here (nothing when unset).
using StationHelpHandler = std::function<void(const QString& i_typeName)>;
void setStationHelpHandler(StationHelpHandler i_handler);
void showStationHelp(const QString& i_typeName);

} // namespace orvellane

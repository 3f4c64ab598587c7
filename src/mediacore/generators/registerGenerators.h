#pragma once
// Enters the 22 signal generator station types in the station registry.

void registerGeneratorStations();

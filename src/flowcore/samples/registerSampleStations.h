#pragma once
// Registers flowcore's eleven sample stations, in their fixed order;
// flowcore's start-up calls it once.
void registerSampleStations();

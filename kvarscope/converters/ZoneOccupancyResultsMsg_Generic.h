#pragma once
// The sensor's zone occupancy (message id 41): per zone an index, two words
// and, in the generic layout, a freely sized list of further values.

#include <QVector>

struct ZoneOccupancyEntry
{
    // The visualizer indexes its zone parameters and colours with it.
    quint32 zoneIndex = 0;
    quint32 secondWord = 0;
    quint32 thirdWord = 0;
    // Empty in the simple layout.
    QVector<quint32> values;
};

struct ZoneOccupancyResultsMsg_Generic
{
    QVector<ZoneOccupancyEntry> zones;
};

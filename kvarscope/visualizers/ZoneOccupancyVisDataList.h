#pragma once
// The occupancy zones as the zone-occupancy visualizer hands them to the
// data manager once per image.

#include <QColor>
#include <QString>
#include <QVector>

#include <QtGlobal>

struct OccupancyZoneVisData
{
    qint32 zoneIndex = 0;
    QString name;
    QColor colour;
    // Bit n for object class n; bit 0 is set with bit 1 or bit 2.
    quint32 classFlags = 0;
    qint32 showOccupancy = 0;
    // Shown as a percentage.
    qint32 occupancy = 0;
    // Indexed by object class.
    QVector<qint32> values;
};

struct ZoneOccupancyVisDataList
{
    // True with the first image after the zone entries were rebuilt.
    bool changed = false;
    QVector<OccupancyZoneVisData> zones;
};

#pragma once
// The sensor's watched zones in one frame (message id 33): three vectors of
// values per zone, at most eight zones.

#include <QVector>

struct ZoneMonitoringZone
{
    qint32 zoneId = 0;
    QVector<qint32> valuesA;
    QVector<qint32> valuesB;
    QVector<qint32> valuesC;
};

struct ZoneMonitoringResult
{
    QVector<ZoneMonitoringZone> zones;
    qint32 frameNumber = 0;
};

#pragma once
// The monitored zones as the zone-monitoring visualizer hands them to the
// data manager once per image.

#include <QColor>
#include <QString>
#include <QVector>

#include <QtGlobal>

struct MonitoredZoneVisData
{
    qint32 zoneIndex = 0;
    QString label;
    QString name;
    QColor colour;
    quint32 objClassMask = 0;
    // The zone's three value lists of the current frame, indexed by object
    // class ("Count", "Avg" and "Max" in the data manager's boxes).
    QVector<qint32> valuesA = QVector<qint32>(9, 0);
    QVector<qint32> valuesB = QVector<qint32>(9, 0);
    QVector<qint32> valuesC = QVector<qint32>(9, 0);
};

struct ZoneMonitoringVisDataList
{
    // True with the first image after the zone entries were rebuilt.
    bool changed = false;
    // 1: one value per class; otherwise three.
    qint32 mode = 1;
    QVector<MonitoredZoneVisData> zones;
};

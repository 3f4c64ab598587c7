#pragma once
// The states of the sensor's three general-purpose inputs and outputs in
// one frame; -1 while no state was reported.

#include <QVector>

struct GpioStatus
{
    QVector<qint32> inputs{-1, -1, -1};
    QVector<qint32> outputs{-1, -1, -1};
};

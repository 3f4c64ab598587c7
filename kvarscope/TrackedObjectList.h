#pragma once
// The sensor's tracked objects of one frame (message id 31), decoded from any
// of its record layouts into one form.

#include "basecore/c3DPoint.h"
#include "basecore/cRect.h"

#include <QVector>

struct TrackedObject
{
    qint32 leadingWord = 0;
    qint32 trackId = 0;
    c3DPoint<double> position;
    c3DPoint<double> secondPoint;
    qint32 height = 0;
    cRect<double> boundingBox;
    qint32 dwell = 0;
    qint32 auxWord = 0;
    qint32 objectClass = 0;
    bool stateFlag = false;
    qint32 extraWord1 = 0;
    qint32 extraWord2 = 0;
};

struct TrackedObjectList
{
    QVector<TrackedObject> objects;
    qint32 frameNumber = 0;
    // 0 until a message with objects is decoded; 2 when the Y axis is the
    // vertical one, 1 when Z is.
    qint32 coordinateMode = 0;
};

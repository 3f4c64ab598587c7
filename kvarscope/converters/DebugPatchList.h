#pragma once
// The sensor's debug patches of one frame (message id 43): small 16-bit
// image patches of tracked objects, in message order.

#include "pixcore/cImg.h"

#include <QVector>

struct DebugPatch
{
    qint32 patchId = 0;
    // 0 from the decoder; the tracked-object visualizer counts a queued
    // patch's age in it.
    qint32 padWord = 0;
    qint32 patchInfo = 0;
    // 11 x 11, UInt16, one channel.
    cImg image;
};

struct DebugPatchList
{
    QVector<DebugPatch> patches;
};

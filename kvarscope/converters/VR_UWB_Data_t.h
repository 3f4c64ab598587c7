#pragma once
// One ultra-wideband distance measurement (message id 45), the payload's
// four words as they stand.

#include <QtGlobal>

struct VR_UWB_Data_t
{
    quint32 anchorIndex = 0;
    quint32 tagId = 0;
    qint32 distance = 0;
    quint32 tagHeight = 0;
};

#pragma once
// One "videoFilenames" vector as the player sends it: element 0 a vector
// whose entry 0 is the video's path.

#include "basecore/cVectorObj.h"

#include <QString>

namespace kvartest {

inline cVectorObj videoList(const QString& i_video)
{
    cVectorObj* element = new cVectorObj;
    (*element)[0u].setValData(i_video.toUtf8().constData(), cObj::ObjFlagNone);
    cVectorObj list;
    list.setSubObject(element, 0u, true);
    return list;
}

} // namespace kvartest

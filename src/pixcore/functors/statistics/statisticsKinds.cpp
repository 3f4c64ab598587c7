/*
 * Keeps one list, built on the first call and shared by later ones, so callers may hold on to the
 * reference.
 */
#include "statisticsKinds.h"

namespace statistics {

const QList<QPair<cImgType::ImageTypes, unsigned int>>& scalarAndColourKinds()
{
    static const QList<QPair<cImgType::ImageTypes, unsigned int>> kinds = {
        {cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1},
        {cImgType::Float32, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    return kinds;
}

} // namespace statistics

#pragma once
// The kinds the norms and the pixel-wise extremes take: one-channel
// UInt8, UInt16, SInt16 and Float32, RGB24 and RGB32, in this order.

#include "pixcore/cImgType.h"

#include <QList>
#include <QPair>

namespace statistics {

const QList<QPair<cImgType::ImageTypes, unsigned int>>& scalarAndColourKinds();

} // namespace statistics

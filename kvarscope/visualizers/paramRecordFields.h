#pragma once
// Reading the fixed-size fields of the zone parameter records: their
// zero-terminated texts and their corner lists.

#include "kvarscope/paramio/paramRecords.h"

#include "basecore/c2DPoint.h"
#include "basecore/cPolygon.h"

#include <QString>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace kvarscope {

// The UTF-8 text up to its terminating zero or the field's end.
inline QString recordText(const char* i_field, std::size_t i_size)
{
    return QString::fromUtf8(i_field, int(strnlen(i_field, i_size)));
}

// The first i_count corners, never more than the record's i_capacity.
inline cPolygon<int> recordPolygon(const sParamPoint_t* i_points, quint32 i_count, quint32 i_capacity)
{
    QVector<c2DPoint<int>> points;
    const quint32 count = std::min(i_count, i_capacity);
    points.reserve(int(count));
    for (quint32 k = 0; k < count; ++k)
        points.append(c2DPoint<int>(i_points[k].x, i_points[k].y));
    return cPolygon<int>(points);
}

} // namespace kvarscope

/*
 * Allocates the four offset maps and converts between stored offsets and absolute source
 * coordinates. Both coordinate accessors go through the plain value accessors, one subtracting the
 * pixel's own column or row and the other adding it back.
 */
#include "kvarscope/camera/zuvoLookUpTable.h"

#include <algorithm>

zuvoLookUpTable::zuvoLookUpTable(int i_width, int i_height) : zuvoLookUpTable(i_width, i_height, true) {}

zuvoLookUpTable::zuvoLookUpTable(int i_width, int i_height, bool i_clear)
{
    if (i_width <= 0 || i_height <= 0) {
        for (cv::Mat& map : m_maps)
            map = cv::Mat::zeros(std::max(i_height, 0), std::max(i_width, 0), CV_32FC1);
        return;
    }
    // One block for the four maps: a table made again and again (a loader
    // run per recording) then reuses its memory instead of mapping fresh
    // pages four times.
    cv::Mat block(4 * i_height, i_width, CV_32FC1);
    // Without clearing, the elements are undefined until the caller writes them.
    if (i_clear)
        block.setTo(0);
    // Each map is a view that keeps the shared block alive: with a height of 480, map 2 covers
    // block rows 960 to 1439. Copying a table copies only such views, so both tables then share
    // their values.
    for (int i = 0; i < 4; ++i)
        m_maps[i] = block.rowRange(i * i_height, (i + 1) * i_height);
}

void zuvoLookUpTable::clear()
{
    for (cv::Mat& map : m_maps)
        map.setTo(0);
}

void zuvoLookUpTable::setValue(int i_camera, int i_component, float i_value, int i_column, int i_row)
{
    map(i_camera, i_component).at<float>(i_row, i_column) = i_value;
}

float zuvoLookUpTable::value(int i_camera, int i_component, int i_column, int i_row) const
{
    return map(i_camera, i_component).at<float>(i_row, i_column);
}

void zuvoLookUpTable::setSourceCoordinate(int i_camera, int i_component, float i_coordinate, int i_column,
                                          int i_row)
{
    // A source column of 102.5 for the pixel in column 100 is stored as 2.5.
    const float own = float(i_component == 0 ? i_column : i_row);
    setValue(i_camera, i_component, i_coordinate - own, i_column, i_row);
}

float zuvoLookUpTable::sourceCoordinate(int i_camera, int i_component, int i_column, int i_row) const
{
    const float own = float(i_component == 0 ? i_column : i_row);
    return own + value(i_camera, i_component, i_column, i_row);
}

#include "kvarscope/camera/zuvoLookUpTable.h"

zuvoLookUpTable::zuvoLookUpTable(int i_width, int i_height)
{
    for (cv::Mat& map : m_maps)
        map = cv::Mat::zeros(i_height, i_width, CV_32FC1);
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
    const float own = float(i_component == 0 ? i_column : i_row);
    setValue(i_camera, i_component, i_coordinate - own, i_column, i_row);
}

float zuvoLookUpTable::sourceCoordinate(int i_camera, int i_component, int i_column, int i_row) const
{
    const float own = float(i_component == 0 ? i_column : i_row);
    return own + value(i_camera, i_component, i_column, i_row);
}

#pragma once
// The rectification table of a stereo pair: four maps of 32-bit floats,
// H rows by W columns, numbered 2 * camera + component (camera 0 left;
// component 0 column, 1 row). A stored value is the source coordinate in
// the unrectified image minus the rectified pixel's own coordinate, so a
// fresh table maps every pixel onto itself. No accessor checks its indices.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

class KVARSCOPE_EXPORT zuvoLookUpTable
{
public:
    zuvoLookUpTable(int i_width, int i_height);

    void clear();
    void setValue(int i_camera, int i_component, float i_value, int i_column, int i_row);
    float value(int i_camera, int i_component, int i_column, int i_row) const;
    void setSourceCoordinate(int i_camera, int i_component, float i_coordinate, int i_column, int i_row);
    float sourceCoordinate(int i_camera, int i_component, int i_column, int i_row) const;

    int width() const { return m_maps[0].cols; }
    int height() const { return m_maps[0].rows; }
    // The map of one camera and component.
    const cv::Mat& map(int i_camera, int i_component) const { return m_maps[2 * i_camera + i_component]; }
    cv::Mat& map(int i_camera, int i_component) { return m_maps[2 * i_camera + i_component]; }

private:
    cv::Mat m_maps[4];
};

#pragma once
// The rectification table of a stereo pair: four maps of 32-bit floats,
// H rows by W columns, numbered 2 * camera + component (camera 0 left;
// component 0 column, 1 row). A stored value is the source coordinate in
// the unrectified image minus the rectified pixel's own coordinate, so a
// fresh table maps every pixel onto itself. No accessor checks its indices.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <limits>
#include <string>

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

    // The sensor's raw table files. Kind 0: both cameras' x and y, 640 x 480
    // records of 12.4 values, little-endian; kind 1: one camera's axis, the
    // same values big-endian; kind 2: one axis at the odd rows and columns,
    // half-resolution 12.4 values, big-endian; kind 3: saveLutQvga2. A
    // pixel without source stores 0xFFFF. False, with the failure logged,
    // when the file cannot be opened or written completely.
    bool saveLut(const std::string& i_fileName, int i_kind, int i_camera, int i_axis) const;
    // Half the map's columns and rows of signed byte offsets, halved and
    // cut toward zero, -128 for a pixel without source; a pixel pair fills
    // one big-endian word, the first pixel in its low half.
    bool saveLutQvga2(const std::string& i_fileName, int i_camera) const;
    static bool fileExists(const std::string& i_fileName);
    // A coordinate in 1/i_steps pixel: times i_steps plus one half, cut
    // toward zero. A value beyond int, or not a number, gives INT_MAX, which
    // every table finds without source.
    // Inline and without branches, so that a loop over a row vectorises.
    static int toFixedPoint(double i_coordinate, int i_steps)
    {
        const double v = i_coordinate * i_steps + 0.5;
        const bool inRange =
            (v > double(std::numeric_limits<int>::min())) & (v < double(std::numeric_limits<int>::max()));
        // Only a value in range is cut, so the conversion never overflows.
        const int cut = int(inRange ? v : 0.0);
        return inRange ? cut : std::numeric_limits<int>::max();
    }
    // A VGA 12.4 value at or beyond these has no source: the integer part
    // of x is at most 638, of y at most 478, so that the bilinear neighbours
    // lie in the 640 x 480 image.
    static constexpr int kVgaLimitX = 639 * 16;
    static constexpr int kVgaLimitY = 479 * 16;
    static int toFixed12_4(double i_coordinate) { return toFixedPoint(i_coordinate, 16); }

private:
    friend class zuvoRectify;
    // Without the clearing, for the rectifier, which writes every element
    // or clears the table itself.
    zuvoLookUpTable(int i_width, int i_height, bool i_clear);

    cv::Mat m_maps[4];
};

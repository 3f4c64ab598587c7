#pragma once
// An image of the camera library: OpenCV pixels with a bit shift, a name, a
// count of equal images stacked vertically and a user flag.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

// 24 for any three-channel matrix, else 8 or 16 for 8-bit or 16-bit
// unsigned elements, 0 for anything else.
KVARSCOPE_EXPORT int bitsPerPixel(const cv::Mat& i_image);
// Element at row y, column x, without bounds checks.
KVARSCOPE_EXPORT std::uint8_t pixel8(const cv::Mat& i_image, int i_x, int i_y);
KVARSCOPE_EXPORT void setPixel8(cv::Mat& io_image, int i_x, int i_y, std::uint8_t i_value);
KVARSCOPE_EXPORT std::uint16_t pixel16(const cv::Mat& i_image, int i_x, int i_y);
KVARSCOPE_EXPORT void setPixel16(cv::Mat& io_image, int i_x, int i_y, std::uint16_t i_value);

class KVARSCOPE_EXPORT zuvoImage : public cv::Mat
{
public:
    zuvoImage() = default;
    // Shares the pixels.
    explicit zuvoImage(const cv::Mat& i_pixels);
    virtual ~zuvoImage();
    zuvoImage(const zuvoImage&) = default;
    zuvoImage& operator=(const zuvoImage&) = default;

    void assign(const cv::Mat& i_pixels);
    // Deep copies; the flag stays with this image.
    void copyTo(zuvoImage& o_other) const;
    void copyTo(cv::Mat& o_pixels) const;
    // Image i of the stack, sharing the pixels.
    cv::Mat subImage(int i_index) const;
    // Multiplies every pixel by 2^shift, saturated, when the shift is positive.
    void applyShift();

    void setShift(int i_shift) { m_shift = i_shift; }
    int shift() const { return m_shift; }
    void setName(const std::string& i_name) { m_name = i_name; }
    const std::string& name() const { return m_name; }
    void setSubImageCount(int i_count) { m_subImageCount = i_count; }
    int subImageCount() const { return m_subImageCount; }
    std::uint8_t setFlag(std::uint8_t i_flag) { return m_flag = i_flag; }
    std::uint8_t flag() const { return m_flag; }

    int bitsPerPixel() const { return ::bitsPerPixel(*this); }
    int width() const { return cols; }
    int height() const { return rows; }
    cv::Rect rect() const { return cv::Rect(0, 0, cols, rows); }

    // Reads the file as an 8-bit grey image; false, with nothing changed,
    // when it cannot be read.
    bool load(const std::string& i_fileName);
    // The format follows the extension. The parameter is the value of the
    // format's first quality or compression setting.
    bool save(const std::string& i_fileName) const;
    bool saveWithParameter(const std::string& i_fileName, int i_parameter) const;
    void show(const std::string& i_windowName, bool i_resizable) const;

    std::uint8_t pixel8(int i_x, int i_y) const { return ::pixel8(*this, i_x, i_y); }
    void setPixel8(int i_x, int i_y, std::uint8_t i_value) { ::setPixel8(*this, i_x, i_y, i_value); }
    std::uint16_t pixel16(int i_x, int i_y) const { return ::pixel16(*this, i_x, i_y); }
    void setPixel16(int i_x, int i_y, std::uint16_t i_value) { ::setPixel16(*this, i_x, i_y, i_value); }

private:
    int m_shift = 0;
    std::string m_name;
    int m_subImageCount = 1;
    std::uint8_t m_flag = 1;
};

/*
 * Adds metadata and file handling to an OpenCV matrix. Assignment and sub-images share pixel
 * buffers, whereas copyTo to another image makes a separate one. Loading, shifting and display act
 * on the matrix itself, and the free pixel functions work on plain matrices too.
 */
#include "kvarscope/camera/zuvoImage.h"

#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>

int bitsPerPixel(const cv::Mat& i_image)
{
    // Channels are tested first, so three 16-bit channels also give 24.
    if (i_image.channels() == 3)
        return 24;
    if (i_image.depth() == CV_8U)
        return 8;
    if (i_image.depth() == CV_16U)
        return 16;
    return 0;
}

std::uint8_t pixel8(const cv::Mat& i_image, int i_x, int i_y) { return i_image.ptr<std::uint8_t>(i_y)[i_x]; }
void setPixel8(cv::Mat& io_image, int i_x, int i_y, std::uint8_t i_value) { io_image.ptr<std::uint8_t>(i_y)[i_x] = i_value; }
std::uint16_t pixel16(const cv::Mat& i_image, int i_x, int i_y) { return i_image.ptr<std::uint16_t>(i_y)[i_x]; }
void setPixel16(cv::Mat& io_image, int i_x, int i_y, std::uint16_t i_value)
{
    io_image.ptr<std::uint16_t>(i_y)[i_x] = i_value;
}

zuvoImage::zuvoImage(const cv::Mat& i_pixels) : cv::Mat(i_pixels) {}

zuvoImage::~zuvoImage() = default;

void zuvoImage::assign(const cv::Mat& i_pixels) { cv::Mat::operator=(i_pixels); }

void zuvoImage::copyTo(zuvoImage& o_other) const
{
    // Copying into a new matrix leaves the target's old buffer untouched for other headers that
    // share it.
    cv::Mat pixels;
    cv::Mat::copyTo(pixels);
    o_other.assign(pixels);
    o_other.m_name = m_name;
    o_other.m_shift = m_shift;
    o_other.m_subImageCount = m_subImageCount;
}

void zuvoImage::copyTo(cv::Mat& o_pixels) const { cv::Mat::copyTo(o_pixels); }

cv::Mat zuvoImage::subImage(int i_index) const
{
    const int count = std::max(1, m_subImageCount);
    // Leftover rows belong to no part: 1000 rows in 3 parts give 333 each and omit the last row.
    const int part = rows / count;
    return rowRange(i_index * part, (i_index + 1) * part);
}

void zuvoImage::applyShift()
{
    // The cap of 62 keeps the 64-bit shift defined. With shift 3 an 8-bit 20 becomes 160 and 40
    // saturates at 255. The shift is kept, so another call multiplies again.
    if (m_shift > 0 && !empty())
        cv::Mat::operator=(*this * double(1LL << std::min(m_shift, 62)));
}

bool zuvoImage::load(const std::string& i_fileName)
{
    const cv::Mat read = cv::imread(i_fileName, cv::IMREAD_GRAYSCALE);
    if (read.empty())
        return false;
    // Reached only after a successful read; shift, sub-image count and flag keep their values.
    read.copyTo(*this);
    m_name = i_fileName;
    return data != nullptr && cols > 0 && rows > 0;
}

bool zuvoImage::save(const std::string& i_fileName) const
{
    cv::imwrite(i_fileName, *this);
    return true;
}

bool zuvoImage::saveWithParameter(const std::string& i_fileName, int i_parameter) const
{
    // Without a dot, npos + 1 wraps to 0 and the whole name is taken as the extension.
    std::string extension = i_fileName.substr(std::min(i_fileName.size(), i_fileName.rfind('.') + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Extensions not matched below use the JPEG quality key.
    int key = cv::IMWRITE_JPEG_QUALITY;
    if (extension == "png")
        key = cv::IMWRITE_PNG_COMPRESSION;
    else if (extension == "webp")
        key = cv::IMWRITE_WEBP_QUALITY;
    else if (extension == "pbm" || extension == "pgm" || extension == "ppm" || extension == "pxm")
        key = cv::IMWRITE_PXM_BINARY;
    else if (extension == "tif" || extension == "tiff")
        key = cv::IMWRITE_TIFF_COMPRESSION;
    cv::imwrite(i_fileName, *this, {key, i_parameter});
    return true;
}

void zuvoImage::show(const std::string& i_windowName, bool i_resizable) const
{
    // The window is created first because imshow alone would make an autosized one.
    cv::namedWindow(i_windowName, i_resizable ? cv::WINDOW_NORMAL : cv::WINDOW_AUTOSIZE);
    cv::imshow(i_windowName, *this);
}

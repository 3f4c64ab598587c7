/*
 * Wraps the caller's RGB24 rows in a cv::Mat header without copying them and converts into a
 * static Mat reused between calls.
 */
#include "cvtColorPeer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace cvpeer {

void rgbToHsvFull(const unsigned char* i_rgb, int i_step, int i_width, int i_height)
{
    static cv::Mat out;
    const cv::Mat in(i_height, i_width, CV_8UC3, const_cast<unsigned char*>(i_rgb), std::size_t(i_step));
    cv::cvtColor(in, out, cv::COLOR_RGB2HSV_FULL);
}

void setThreads(int i_count) { cv::setNumThreads(i_count); }

} // namespace cvpeer

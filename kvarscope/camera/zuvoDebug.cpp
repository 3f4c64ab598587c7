/*
 * Turns a matrix into text row by row and sends it to the log as one message, so its rows stay
 * together.
 */
#include "kvarscope/camera/zuvoDebug.h"

#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoText.h"

namespace zuvoDebug {

void traceMat(const std::string& i_label, const cv::Mat* i_matrix)
{
    std::string text = i_label + ":";
    if (!i_matrix) {
        text += " = 0\n";
    } else {
        text += "\n";
        cv::Mat m = *i_matrix;
        // Elements are read below as float or double only. Conversion gives the local header a new
        // buffer, so the caller's matrix keeps its type and values.
        if (m.depth() != CV_32F && m.depth() != CV_64F)
            m.convertTo(m, CV_64F);
        for (int r = 0; r < m.rows; ++r) {
            for (int c = 0; c < m.cols; ++c) {
                const double value = m.depth() == CV_32F ? double(m.at<float>(r, c)) : m.at<double>(r, c);
                text += zuvoText::formatFixed(value, 12, 7) + " ";
            }
            text += "\n";
        }
    }
    zuvoLog::log("zuvoDebug::traceMat: " + text, zuvoLog::eLog);
}

void traceMat(const std::string& i_label, const cv::Mat& i_matrix) { traceMat(i_label, &i_matrix); }

} // namespace zuvoDebug

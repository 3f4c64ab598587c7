/*
 * Sizes parameter vectors before values are written to them and checks them before values are
 * read, so that callers can index the rows directly as doubles.
 */
#include "kvarscope/camera/zuvoParameterVector.h"

#include "kvarscope/camera/zuvoLog.h"

#include <algorithm>

namespace zuvoParameterVector {

void growTo(cv::Mat& io_vector, int i_rows)
{
    if (io_vector.rows >= i_rows && io_vector.type() == CV_64FC1)
        return;
    cv::Mat grown = cv::Mat::zeros(i_rows, 1, CV_64FC1);
    if (!io_vector.empty() && io_vector.cols == 1) {
        cv::Mat kept;
        io_vector.convertTo(kept, CV_64F);
        // A longer column of another element type also gets here, so the smaller count keeps both
        // row ranges valid.
        const int rows = std::min(kept.rows, i_rows);
        kept.rowRange(0, rows).copyTo(grown.rowRange(0, rows));
    }
    io_vector = grown;
}

bool hasRows(const cv::Mat& i_vector, int i_index, int i_count, const std::string& i_className)
{
    if (i_index >= 0 && i_vector.type() == CV_64FC1 && i_vector.cols == 1 && i_vector.rows >= i_index + i_count)
        return true;
    zuvoLog::log(i_className + "::setParameters: Parameter vector too short!", zuvoLog::eError);
    return false;
}

} // namespace zuvoParameterVector

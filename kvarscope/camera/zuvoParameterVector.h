#pragma once
// The single-column 64-bit parameter vectors that camera models and poses
// write their values into and read them back from, an index advancing over
// the rows.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <string>

namespace zuvoParameterVector {

// Grows a shorter vector to i_rows, keeping its rows; a vector of another
// shape or element type becomes a 64-bit column.
KVARSCOPE_EXPORT void growTo(cv::Mat& io_vector, int i_rows);
// True when i_count rows from i_index on exist; otherwise logs
// "<class>::setParameters: Parameter vector too short!" at Error.
KVARSCOPE_EXPORT bool hasRows(const cv::Mat& i_vector, int i_index, int i_count, const std::string& i_className);

} // namespace zuvoParameterVector

#pragma once
// Writes matrices into the camera library's log.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

#include <string>

namespace zuvoDebug {

// Logs "label:" and the rows, each element fixed with 7 decimals in 12
// characters and a space; "label: = 0" for no matrix.
KVARSCOPE_EXPORT void traceMat(const std::string& i_label, const cv::Mat* i_matrix);
KVARSCOPE_EXPORT void traceMat(const std::string& i_label, const cv::Mat& i_matrix);

} // namespace zuvoDebug

/*
 * Caps OpenCV at one thread through a function-local static, initialised once even under
 * concurrent calls.
 */
#include "opencvThreads.h"

#include <opencv2/core.hpp>

void ippkit::openCvOnCallingThread()
{
    static const bool once = (cv::setNumThreads(1), true);
    (void)once;
}

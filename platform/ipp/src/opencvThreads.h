#ifndef IPP_SRC_OPENCVTHREADS_H
#define IPP_SRC_OPENCVTHREADS_H

namespace ippkit {

// OpenCV inside the kit runs on the calling thread: the first call sets
// cv::setNumThreads(1), so no kit call starts or wakes OpenCV's own pool
// on top of the image library's strips and the data-flow workers.
void openCvOnCallingThread();

} // namespace ippkit

#endif

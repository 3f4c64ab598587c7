#pragma once
// One row primitive of the kit's shape (source, source step, destination,
// destination step, size, then any trailing arguments) over horizontal
// strips of an image, each strip a task of Qt's global thread pool.
//
// The thread rule of the whole image library, for this runner and every
// later parallel functor:
// - every parallel step of an image operation runs on
//   QThreadPool::globalInstance(), whose size the library never changes;
//   the library makes no threads of its own;
// - OpenCV inside the kit runs on the calling thread (the kit sets
//   cv::setNumThreads(1) before its first OpenCV call), so strips never
//   start OpenCV's own threads on top of the pool;
// - the calling worker blocks in QFuture::waitForFinished, it does not spin,
//   so at most the running workers plus the pool's threads are busy (Qt
//   runs a strip that no pool thread has taken yet on the waiting thread).
//
// numThreads 1 runs one call on the calling thread and makes no task; below
// 1 it means QThread::idealThreadCount(). k = min(height, numThreads) strips
// of height / k rows, the last taking the remainder. The result is the first
// non-zero status in strip order, ippStsSizeErr (and no task) when the two
// images differ in size. Never throws.

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace stripParallel {

template <typename T>
T* rowOf(T* i_first, int i_step, int i_row)
{
    using Byte = std::conditional_t<std::is_const<T>::value, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(i_first) + static_cast<std::ptrdiff_t>(i_step) * i_row);
}

} // namespace stripParallel

template <typename S, typename D, typename... Trailing, typename... Args>
IppStatus runStripParallel(const cImg& i_source, cImg& io_destination, int i_numThreads,
                           IppStatus (*i_primitive)(const S*, int, D*, int, IppiSize, Trailing...), Args... i_trailing)
{
    if (i_source.getWidth() != io_destination.getWidth() || i_source.getHeight() != io_destination.getHeight())
        return ippStsSizeErr;
    const int width = int(io_destination.getWidth());
    const int height = int(io_destination.getHeight());
    const S* source = i_source.getConstPixel<S>(0, 0);
    const int sourceStep = int(i_source.getYPitch());
    // Private before any task starts, so that no task copies pixels.
    D* destination = io_destination.getPixel<D>(0, 0);
    const int destinationStep = int(io_destination.getYPitch());

    if (i_numThreads == 1 || height < 1)
        return i_primitive(source, sourceStep, destination, destinationStep, IppiSize{width, height}, i_trailing...);
    const int threads = i_numThreads < 1 ? QThread::idealThreadCount() : i_numThreads;
    const int strips = std::max(1, std::min(height, threads));
    const int rows = height / strips;

    QVarLengthArray<QFuture<IppStatus>, 64> tasks;
    for (int i = 0; i < strips; ++i) {
        const int first = i * rows;
        const IppiSize size{width, i == strips - 1 ? height - first : rows};
        const S* from = stripParallel::rowOf(source, sourceStep, first);
        D* to = stripParallel::rowOf(destination, destinationStep, first);
        tasks.append(QtConcurrent::run(QThreadPool::globalInstance(), [=] {
            return i_primitive(from, sourceStep, to, destinationStep, size, i_trailing...);
        }));
    }
    // Waited for from the last strip up: the pool's threads take strips from
    // the first, and a strip none of them has taken yet runs on this thread
    // inside waitForFinished, so on a busy machine the caller works instead
    // of sleeping until a late pool thread starts the tail.
    for (int i = strips - 1; i >= 0; --i)
        tasks[i].waitForFinished();
    IppStatus status = ippStsNoErr;
    for (int i = 0; i < strips && status == ippStsNoErr; ++i)
        status = tasks[i].result();
    return status;
}

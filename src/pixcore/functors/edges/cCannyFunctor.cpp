/*
 * Finds edges with the kit's Canny filter, cutting the image into horizontal strips that run in
 * Qt's global thread pool. operator () chooses the strip count, sizes one scratch buffer with a
 * separate slice per strip, then binds a kit call for each strip and waits for them all. The
 * buffer is kept between calls and belongs to one object, so a single functor must not run in two
 * threads at once. Copies take the settings but not the buffer.
 */
#include "pixcore/cCannyFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../filter/taskStatus.h"
#include "../functorChecks.h"

#include <ipp/ippcore.h>

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <functional>

using namespace filterSupport;

namespace {

const char* const kWhere = "cCannyFunctor::operator ()";

// Rows read beyond a seam: a strip at least this high keeps them inside the image.
int seamRows(int mask) { return mask == ippMskSize5x5 ? 3 : 2; }

} // namespace

cCannyFunctor::cCannyFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

// The buffer is left out on purpose of ownership: each destructor frees its own, and a shared
// pointer would be freed twice.
cCannyFunctor::cCannyFunctor(const cCannyFunctor& other)
    : cImgFunctor(other), low(other.low), high(other.high), borderType(other.borderType), filterType(other.filterType),
      maskSize(other.maskSize), norm(other.norm), numThreads(other.numThreads)
{
}

// The target keeps its own buffer, which stays valid because the next call compares its size with
// what the new settings need.
cCannyFunctor& cCannyFunctor::operator=(const cCannyFunctor& other)
{
    if (this != &other) {
        cImgFunctor::operator=(other);
        low = other.low;
        high = other.high;
        borderType = other.borderType;
        filterType = other.filterType;
        maskSize = other.maskSize;
        norm = other.norm;
        numThreads = other.numThreads;
    }
    return *this;
}

cCannyFunctor::~cCannyFunctor()
{
    ippFree(keptBuffer);
}

void cCannyFunctor::refreshParams(cObj* params)
{
    bindValue(params, numThreads, QStringLiteral("numThreads"));
    bindValue(params, low, QStringLiteral("low"));
    bindValue(params, high, QStringLiteral("high"));
    bindEnum<cCannyFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    bindEnum<cCannyFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
    bindEnum<cCannyFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
    bindEnum<cCannyFunctor>(params, filterType, QStringLiteral("filterType"), "EFilterType");
}

int cCannyFunctor::stripCount(int height) const
{
    const unsigned threads = numThreads == 0 ? unsigned(std::max(1, QThread::idealThreadCount())) : numThreads;
    const int mask = valueOf<cCannyFunctor>(maskSize, "EMaskSize", ippMskSize3x3);
    // Limits the count so that no strip is lower than seamRows: 100 rows with a 3x3 mask allow 50
    // strips, while 5 rows with a 5x5 mask allow 5 / 3 = 1. The maximum with 1 keeps later
    // divisions by the count valid for tiny images.
    const unsigned thick = unsigned(std::max(1, height / seamRows(mask)));
    return int(std::min(threads, thick));
}

QVector<int> cCannyFunctor::stripRows(int height) const
{
    const int n = stripCount(height);
    // 100 rows in 8 strips give seven of 12 and a last one of 16. This must stay the same split as
    // rowsOf in operator ().
    QVector<int> rows(n, height / n);
    rows.last() += height % n;
    return rows;
}

cImg cCannyFunctor::operator()(const cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    cImg result(cImgType::UInt8, img.getWidth(), img.getHeight(), 1);
    const auto filter = IppiDifferentialKernel(valueOf<cCannyFunctor>(filterType, "EFilterType", ippFilterSobel));
    const int border = valueOf<cCannyFunctor>(borderType, "EBorderType", ippBorderConst);
    const auto mask = IppiMaskSize(valueOf<cCannyFunctor>(maskSize, "EMaskSize", ippMskSize3x3));
    const auto normType = IppNormType(valueOf<cCannyFunctor>(norm, "ENorm", ippNormL1));

    const int width = int(img.getWidth());
    // Equal strips, the last with the remainder: worked out here rather
    // than through stripRows, which would allocate every frame.
    const int height = int(img.getHeight());
    const int n = stripCount(height);
    auto rowsOf = [&](int i) { return height / n + (i == n - 1 ? height % n : 0); };
    long long total = 0;
    long long stride = 0;
    for (int i = 0; i < n; ++i) {
        int size = 0;
        functorChecks::checkStatus(ippiCannyBorderGetSize(IppiSize{width, rowsOf(i)}, filter, mask, ipp8u, &size), kWhere);
        // Rounds up to a multiple of 64 so that each slice starts at the same alignment as the
        // buffer: 1000 becomes 1063 / 64 * 64 = 1024.
        const long long rounded = (static_cast<long long>(size) + 63) / 64 * 64;
        // The first strip's size serves as the distance between slices, since all strips but the
        // last have equal height. The last slice may be larger; it ends exactly at total.
        if (i == 0)
            stride = rounded;
        total += rounded;
    }
    // The kit allocates int lengths: a larger total cannot be had.
    if (total > INT_MAX)
        functorChecks::checkStatus(ippStsMemAllocErr, kWhere);
    // Frames of the same size and settings reuse the buffer. After a failed allocation keptSize is
    // 0, so the next call tries again.
    if (total != keptSize) {
        ippFree(keptBuffer);
        keptBuffer = static_cast<unsigned char*>(ippMalloc(int(total)));
        keptSize = keptBuffer ? int(total) : 0;
        ++allocations;
        if (!keptBuffer)
            functorChecks::checkStatus(ippStsMemAllocErr, kWhere);
    }

    const Ipp8u* src = firstOf<Ipp8u>(img);
    Ipp8u* dst = firstOf<Ipp8u>(result);
    const int srcStep = stepOf(img), dstStep = stepOf(result);
    const int stripHeight = height / n;
    auto strip = [&](int i) {
        // At a seam the flags tell the kit that real rows lie beyond the strip. Without them it
        // would apply the border rule there, as if the image ended.
        int stripBorder = border;
        if (i > 0)
            stripBorder |= ippBorderInMemTop;
        if (i < n - 1)
            stripBorder |= ippBorderInMemBottom;
        // With 100 rows and 8 strips, strip 7 starts at row 84. The long long keeps the byte
        // offset from overflowing int in a large image.
        const long long first = static_cast<long long>(i) * stripHeight;
        // std::bind stores the arguments by value, so the call can run after this lambda has
        // returned. Strips write separate rows and separate scratch slices and need no lock.
        return std::bind(ippiCannyBorder_8u_C1R, src + first * srcStep, srcStep, dst + first * dstStep, dstStep,
                         IppiSize{width, rowsOf(i)}, filter, mask, IppiBorderType(stripBorder), Ipp8u(0), low, high, normType,
                         keptBuffer + stride * i);
    };
    IppStatus status = ippStsNoErr;
    // A single strip runs in the calling thread and carries neither seam flag.
    if (n == 1) {
        status = strip(0)();
    } else {
        // The synchronizer also waits in its destructor, so no task outlives the images and the
        // buffer if an exception leaves this block.
        QFutureSynchronizer<IppStatus> tasks;
        tasks.setCancelOnWait(false);
        for (int i = 0; i < n; ++i)
            tasks.addFuture(QtConcurrent::run(QThreadPool::globalInstance(), strip(i)));
        // The results are read after all strips have finished; one failing strip does not stop the
        // others.
        tasks.waitForFinished();
        status = firstFailure(tasks);
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}

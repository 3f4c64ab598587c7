/*
 * Box filter that splits the image into horizontal strips and runs them on Qt's global thread
 * pool. The call operator fixes the strip count, keeps one scratch block with a slice per strip,
 * starts filterStrip for each and waits before it looks at the statuses. Strips share input and
 * result but write separate rows and use separate slices. The scratch block belongs to the object,
 * so calls on one object must not overlap.
 */
#include "pixcore/cFilterBoxFunctor.h"

#include "pixcore/cImg.h"

#include "filterSupport.h"
#include "../functorChecks.h"
#include "taskStatus.h"

#include <ipp/ippcore.h>

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>

using namespace filterSupport;

namespace {

const char* const kWhere = "cFilterBoxFunctor::operator ()";

// Rows [first, first + rows) of the image, as one call of the primitive.
struct Strip
{
    // Borrowed pointers: both images must outlive the task that uses the strip.
    const cImg* input;
    cImg* result;
    int first, rows;
    IppiSize mask;
    // An int and not the IPP enum, because in-memory flags are OR-ed into the border type.
    int border;
    Ipp8u* buffer;
};

template <typename T>
const T* rowOf(const cImg& i_image, int i_y)
{
    return reinterpret_cast<const T*>(i_image.getConstPixelPrivate(0, unsigned(i_y)));
}

IppStatus filterStrip(const Strip& s)
{
    // Full width, but only the strip's own rows; the rows around it are reached through the step.
    const IppiSize roi{int(s.input->getWidth()), s.rows};
    const IppiBorderType border = IppiBorderType(s.border);
    const int in = stepOf(*s.input), out = stepOf(*s.result);
    // The result is private already: its rows are written through the
    // constant accessor, so no task detaches it again.
    auto* dst = const_cast<unsigned char*>(s.result->getConstPixelPrivate(0, unsigned(s.first)));
    const Ipp8u zeros[4] = {0, 0, 0, 0};
    const Ipp16u zero16u = 0;
    const Ipp16s zero16s = 0;
    const Ipp32f zero32f = 0.0f;
    switch (s.input->getImgType()->getTypeId()) {
    case cImgType::UInt8:
        return ippiFilterBoxBorder_8u_C1R(rowOf<Ipp8u>(*s.input, s.first), in, dst, out, roi, s.mask, border, zeros, s.buffer);
    case cImgType::UInt16:
        return ippiFilterBoxBorder_16u_C1R(rowOf<Ipp16u>(*s.input, s.first), in, reinterpret_cast<Ipp16u*>(dst), out, roi, s.mask,
                                           border, &zero16u, s.buffer);
    case cImgType::SInt16:
        return ippiFilterBoxBorder_16s_C1R(rowOf<Ipp16s>(*s.input, s.first), in, reinterpret_cast<Ipp16s*>(dst), out, roi, s.mask,
                                           border, &zero16s, s.buffer);
    case cImgType::Float32:
        return ippiFilterBoxBorder_32f_C1R(rowOf<Ipp32f>(*s.input, s.first), in, reinterpret_cast<Ipp32f*>(dst), out, roi, s.mask,
                                           border, &zero32f, s.buffer);
    case cImgType::RGB32:
        return ippiFilterBoxBorder_8u_C4R(rowOf<Ipp8u>(*s.input, s.first), in, dst, out, roi, s.mask, border, zeros, s.buffer);
    default:
        return ippiFilterBoxBorder_8u_C3R(rowOf<Ipp8u>(*s.input, s.first), in, dst, out, roi, s.mask, border, zeros, s.buffer);
    }
}

} // namespace

cFilterBoxFunctor::cFilterBoxFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

// The scratch block is not copied: with a shared pointer both destructors would free it. The copy
// allocates its own on first use.
cFilterBoxFunctor::cFilterBoxFunctor(const cFilterBoxFunctor& other)
    : cImgFunctor(other), numThreads(other.numThreads), maskSize(other.maskSize), borderType(other.borderType)
{
}

cFilterBoxFunctor& cFilterBoxFunctor::operator=(const cFilterBoxFunctor& other)
{
    // The target keeps its own scratch block; the next call compares its size with what the new
    // settings need.
    if (this != &other) {
        cImgFunctor::operator=(other);
        numThreads = other.numThreads;
        maskSize = other.maskSize;
        borderType = other.borderType;
    }
    return *this;
}

cFilterBoxFunctor::~cFilterBoxFunctor()
{
    ippFree(keptBuffer);
}

void cFilterBoxFunctor::refreshParams(cObj* params)
{
    bindValue(params, numThreads, QStringLiteral("numThreads"));
    bindValue(params, maskSize, QStringLiteral("maskSize"));
    bindEnum<cFilterBoxFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cFilterBoxFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, kWhere);
    cImg result = newLike(input);
    firstOf<unsigned char>(result); // private before the tasks write it
    result.setRange(input.getRange());
    const IppiSize roi = functorChecks::roiOf(result);
    const IppiSize mask{maskSize.getX(), maskSize.getY()};
    const int border = valueOf<cFilterBoxFunctor>(borderType, "EBorderType", 0);

    // Below 1 means one strip per processor core. The line after keeps the count between 1 and the
    // image height: 8 threads on 3 rows give 3.
    const int n = numThreads < 1 ? QThread::idealThreadCount() : numThreads;
    const int k = int(std::min(unsigned(roi.height), unsigned(std::max(n, 1))));
    int size = 0;
    ippiFilterBoxBorderGetBufferSize(roi, mask, dataTypeOf(input), channelsOf(input), &size);
    // Rounded up to a multiple of 64, so 100 becomes 128 and neighbouring slices do not share a
    // 64-byte block. The 64-bit type keeps the product with k from overflowing.
    const long long slice = (static_cast<long long>(std::max(size, 0)) + 63) / 64 * 64;
    const long long total = slice * k;
    // Any change of the total reallocates, a smaller one too. A total of 0 needs no block, and the
    // pointer stays null.
    if (total != keptSize || (total > 0 && !keptBuffer)) {
        ippFree(keptBuffer);
        // Reset before the new allocation: if that fails and the check throws, the destructor does
        // not free the old block again.
        keptBuffer = nullptr;
        keptSize = 0;
        // The kit allocates int lengths: a larger total cannot be had.
        void* fresh = total > 0 && total <= INT_MAX ? ippMalloc(int(total)) : nullptr;
        if (total > 0 && !fresh)
            functorChecks::checkStatus(ippStsMemAllocErr, kWhere);
        keptBuffer = static_cast<unsigned char*>(fresh);
        keptSize = int(total);
        ++allocations;
    }

    // A strip reads the rows its mask reaches above and below it from the
    // image, so no strip is thinner than that reach: the rows read stay
    // inside the image. Every task keeps its slice all the same.
    const int reach = std::max((mask.height - 1) / 2, mask.height - 1 - (mask.height - 1) / 2);
    // With 10 rows, a reach of 4 and k = 8 this gives 2 strips of 5 rows. A mask one row high has
    // no reach and uses all k.
    const int strips = reach > 0 ? std::max(1, std::min(k, roi.height / reach)) : k;
    IppStatus status = ippStsNoErr;
    if (strips <= 1) {
        status = filterStrip(Strip{&input, &result, 0, roi.height, mask, border, keptBuffer});
    } else {
        // The synchronizer also waits in its destructor, so no task outlives the images if the
        // loop is left by an exception.
        QFutureSynchronizer<IppStatus> tasks;
        tasks.setCancelOnWait(false);
        for (int i = 0; i < strips; ++i) {
            // Each end equals the next start, so no row is lost or done twice: 10 rows in 3 strips
            // give 0-3, 3-6 and 6-10, the end excluded.
            const int first = int(static_cast<long long>(i) * roi.height / strips);
            const int end = int(static_cast<long long>(i + 1) * roi.height / strips);
            // At an inner seam the flags make IPP read the real neighbouring rows; without them
            // the border rule would apply there and leave visible lines. Only the outer edges of
            // the image keep the plain rule.
            int stripBorder = border;
            if (i > 0)
                stripBorder |= ippBorderInMemTop;
            if (i < strips - 1)
                stripBorder |= ippBorderInMemBottom;
            const Strip strip{&input, &result, first, end - first, mask, stripBorder, keptBuffer + slice * i};
            tasks.addFuture(QtConcurrent::run(QThreadPool::globalInstance(), filterStrip, strip));
        }
        // Must come before the statuses are read and before result is returned, as the tasks still
        // write its rows.
        tasks.waitForFinished();
        status = firstFailure(tasks);
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}

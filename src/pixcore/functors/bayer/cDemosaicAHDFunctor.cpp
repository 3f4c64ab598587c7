/*
 * Demosaics a one-channel Bayer image into RGB24 by splitting it into horizontal regions that run
 * as tasks on the global thread pool. Byte input is written directly to the result; 16-bit input
 * goes to m_work, where each task also scales its own rows. The caller waits for all tasks, checks
 * their statuses and, for 16-bit input, narrows the whole work image at the end.
 */
#include "pixcore/cDemosaicAHDFunctor.h"

#include "../filter/filterSupport.h"
#include "../filter/taskStatus.h"
#include "../functorChecks.h"
#include "bayerSupport.h"

#include <ipp/ippi.h>

#include <QFutureSynchronizer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const char* const kWhere = "cDemosaicAHDFunctor::operator ()";

// The kit reads the rows around a region itself; each region brings the
// temporary image the kit tiles its rows in.
const unsigned int kTmpRows = 30;

template <typename T, typename Demosaic>
IppStatus demosaicRegion(Demosaic i_demosaic, cImgType::ImageTypes i_tmpType, const T* i_src, IppiSize i_size, int i_srcStep,
                         T* i_dst, int i_dstStep, IppiBayerGrid i_grid, int i_first, int i_rows)
{
    // Allocated per call, so that concurrent regions never share the scratch rows.
    cImg tmp(i_tmpType, unsigned(i_size.width) + 6, kTmpRows, 1);
    // The step counts bytes, hence the detour through unsigned char. Only the destination is
    // advanced; the source pointer stays at the image start, because the rectangle passed below
    // selects the rows.
    T* dst = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(i_dst) + std::ptrdiff_t(i_dstStep) * i_first);
    return i_demosaic(i_src, IppiRect{0, i_first, i_size.width, i_rows}, i_size, i_srcStep, dst, i_dstStep, i_grid,
                      tmp.getPixel<T>(0, 0), int(tmp.getYPitch()));
}

} // namespace

cDemosaicAHDFunctor::cDemosaicAHDFunctor() = default;

cDemosaicAHDFunctor::~cDemosaicAHDFunctor() = default;

void cDemosaicAHDFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cBayerPatternFunctor>(params, pattern, QStringLiteral("pattern"), "EPattern");
    filterSupport::bindValue(params, numThreads, QStringLiteral("numThreads"));
    filterSupport::bindValue(params, uint16UsedBits, QStringLiteral("uint16UsedBits"));
}

cImg cDemosaicAHDFunctor::operator()(const cImg& input)
{
    // The constructor registers no supported inputs, so the accepted types and the single channel
    // are tested here by hand.
    if (!input.isValid())
        functorChecks::fail(QStringLiteral("%1: Invalid image.").arg(QLatin1String(kWhere)));
    const cImgType::ImageTypes type = input.getImgType()->getTypeId();
    if ((type != cImgType::UInt8 && type != cImgType::UInt16) || input.getNumChannels() != 1)
        functorChecks::fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                                .arg(QLatin1String(kWhere), input.getImgType()->getName())
                                .arg(input.getNumChannels()));
    cImg result(cImgType::RGB24, input.getWidth(), input.getHeight(), 1);
    const IppiBayerGrid grid = bayerSupport::gridOf(pattern);
    const IppiSize size = functorChecks::roiOf(input);
    // Zero threads means the machine's ideal count, but at least one.
    const unsigned int threads = numThreads == 0 ? unsigned(std::max(1, QThread::idealThreadCount())) : numThreads;
    // Capping at the height gives every region at least one row.
    const int regions = int(std::min(threads, unsigned(size.height)));
    const int rows = size.height / regions;
    const int srcStep = int(input.getYPitch());
    const bool words = type == cImgType::UInt16;
    // Every pointer is taken, and every image made private, before a task starts.
    if (words)
        bayerSupport::keepWorkImage(m_work, input);
    Ipp8u* bytes = result.getPixel<Ipp8u>(0, 0);
    const int bytesStep = int(result.getYPitch());
    Ipp16u* work = words ? m_work.getPixel<Ipp16u>(0, 0) : nullptr;
    const int workStep = words ? int(m_work.getYPitch()) : 0;
    // A local copy lets the tasks capture the value instead of the functor object.
    const unsigned int usedBits = uint16UsedBits;

    // Declared after the result, so it is destroyed first; its destructor waits for the tasks,
    // which keeps their target pixels alive if an exception leaves this function.
    QFutureSynchronizer<IppStatus> tasks;
    for (int k = 0; k < regions; ++k) {
        const int first = k * rows;
        // The last region takes the remainder: 10 rows in 4 regions give 2, 2, 2 and 4.
        const int count = k == regions - 1 ? size.height - first : rows;
        if (words) {
            const Ipp16u* src = input.getConstPixel<Ipp16u>(0, 0);
            tasks.addFuture(QtConcurrent::run(QThreadPool::globalInstance(), [=] {
                const IppStatus st = demosaicRegion(ippiDemosaicAHD_16u_C1C3R, cImgType::UInt16, src, size, srcStep, work,
                                                    workStep, grid, first, count);
                if (st != ippStsNoErr)
                    return st;
                // Scaling covers exactly the rows this task wrote, so no row is divided twice or
                // touched by two tasks.
                Ipp16u* region = reinterpret_cast<Ipp16u*>(reinterpret_cast<unsigned char*>(work) + std::ptrdiff_t(workStep) * first);
                return bayerSupport::scaleRows(region, workStep, IppiSize{size.width, count}, usedBits);
            }));
        } else {
            const Ipp8u* src = input.getConstPixel<Ipp8u>(0, 0);
            tasks.addFuture(QtConcurrent::run(QThreadPool::globalInstance(), [=] {
                return demosaicRegion(ippiDemosaicAHD_8u_C1C3R, cImgType::UInt8, src, size, srcStep, bytes, bytesStep, grid,
                                      first, count);
            }));
        }
    }
    // Nothing may read the statuses or the work image before this wait ends.
    tasks.waitForFinished();
    functorChecks::checkStatus(firstFailure(tasks), kWhere);
    if (words)
        functorChecks::checkStatus(bayerSupport::toBytes(m_work, result), kWhere);
    return result;
}
